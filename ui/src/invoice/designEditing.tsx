import { useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import {
  HANDLES,
  LINE_HANDLES,
  SNAP_DISTANCE,
  keepAnchorWhenTurned,
  resizeBox,
  rotatePoint,
  rotationFromPointer,
  snapLines,
  snapMove,
  type Handle,
  type Point,
  type SnapLines,
} from './designGeometry';
import type { DesignElement } from './types';

/** Dragging on the design layer: moving, resizing and turning the pressed element. */

export type DesignChange = (elements: DesignElement[], final: boolean) => void;
export type DragMode = { kind: 'move' } | { kind: 'resize'; handle: Handle } | { kind: 'rotate' };

const NO_GUIDES: SnapLines = { v: [], h: [] };

/** The window event a double click on an element raises, with the element id as its detail. */
export const EDIT_TEXT_EVENT = 'design:edit-text';

export function useDesignDrag({
  layer,
  elements,
  snap,
  onSelect,
  onChange,
}: {
  layer: RefObject<HTMLDivElement | null>;
  elements: readonly DesignElement[];
  snap: boolean;
  onSelect?: (id: string | null) => void;
  onChange?: DesignChange;
}) {
  const [guides, setGuides] = useState<SnapLines>(NO_GUIDES);
  const dragging = useRef(false);

  /** The pointer in page pixels, and page pixels per screen pixel's inverse (the zoom). */
  const measure = () => {
    const el = layer.current!;
    const r = el.getBoundingClientRect();
    const zoom = r.width / (el.offsetWidth || 1) || 1;
    return { at: (e: { clientX: number; clientY: number }): Point => ({ x: (e.clientX - r.left) / zoom, y: (e.clientY - r.top) / zoom }), zoom, size: { width: el.offsetWidth, height: el.offsetHeight } };
  };

  const begin = (e: ReactPointerEvent, el: DesignElement, mode: DragMode) => {
    if (e.button !== 0 || !layer.current) return;
    e.stopPropagation();
    onSelect?.(el.id);
    if (el.locked || !onChange || dragging.current) return;
    const { at, zoom, size } = measure();
    const start = at(e);
    const before = [...elements];
    const lines = snap ? snapLines(size, before.filter((o) => o.id !== el.id && !o.hidden)) : null;
    const rotation = el.rotation ?? 0;
    let latest: DesignElement[] | null = null;
    dragging.current = true;

    const move = (ev: PointerEvent) => {
      const p = at(ev);
      let patch: Partial<DesignElement>;
      if (mode.kind === 'move') {
        const landed = snapMove({ x: el.x + p.x - start.x, y: el.y + p.y - start.y, w: el.w, h: el.h }, lines, SNAP_DISTANCE / zoom);
        setGuides(landed.guides);
        patch = { x: landed.x, y: landed.y };
      } else if (mode.kind === 'resize') {
        const d = rotatePoint({ x: p.x - start.x, y: p.y - start.y }, -rotation);
        const box = resizeBox(el, mode.handle, d.x, d.y, { keepRatio: ev.shiftKey, minW: 8, minH: el.type === 'line' ? el.h : 8 });
        patch = keepAnchorWhenTurned(el, box, rotation);
      } else {
        patch = { rotation: rotationFromPointer({ x: el.x + el.w / 2, y: el.y + el.h / 2 }, p, ev.shiftKey) };
      }
      latest = before.map((o) => (o.id === el.id ? ({ ...o, ...patch } as DesignElement) : o));
      onChange(latest, false);
    };
    const end = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
      dragging.current = false;
      setGuides(NO_GUIDES);
      if (latest) onChange(latest, true);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
  };

  return { guides, begin };
}

const HANDLE_PLACE: Record<Handle, { left: string; top: string; cursor: string }> = {
  nw: { left: '0%', top: '0%', cursor: 'nwse-resize' },
  n: { left: '50%', top: '0%', cursor: 'ns-resize' },
  ne: { left: '100%', top: '0%', cursor: 'nesw-resize' },
  e: { left: '100%', top: '50%', cursor: 'ew-resize' },
  se: { left: '100%', top: '100%', cursor: 'nwse-resize' },
  s: { left: '50%', top: '100%', cursor: 'ns-resize' },
  sw: { left: '0%', top: '100%', cursor: 'nesw-resize' },
  w: { left: '0%', top: '50%', cursor: 'ew-resize' },
};

/** The resize handles and the rotation dot of the chosen element, drawn inside its (turned) box. */
export function SelectionHandles({ el, scale, begin }: { el: DesignElement; scale: number; begin: (e: ReactPointerEvent, el: DesignElement, mode: DragMode) => void }) {
  const size = 9 / scale;
  const line = el.type === 'line';
  const dot = 12 / scale;
  return (
    <>
      <div
        data-rotate-handle=""
        title="Rotate"
        onPointerDown={(e) => begin(e, el, { kind: 'rotate' })}
        style={{
          position: 'absolute',
          left: '50%',
          top: -30,
          width: dot,
          height: dot,
          transform: 'translate(-50%, -50%)',
          borderRadius: '50%',
          background: '#FFFFFF',
          border: `${1.5 / scale}px solid #3B82F6`,
          cursor: 'grab',
        }}
      />
      <div style={{ position: 'absolute', left: '50%', top: -30, height: 30, borderLeft: `${1 / scale}px solid #3B82F6`, pointerEvents: 'none' }} />
      {(line ? LINE_HANDLES : HANDLES).map((h) => (
        <div
          key={h}
          data-handle={h}
          onPointerDown={(e) => begin(e, el, { kind: 'resize', handle: h })}
          style={{
            position: 'absolute',
            ...HANDLE_PLACE[h],
            width: size,
            height: size,
            transform: 'translate(-50%, -50%)',
            background: '#FFFFFF',
            border: `${1.5 / scale}px solid #3B82F6`,
            borderRadius: 2 / scale,
          }}
        />
      ))}
    </>
  );
}

/** Dashed pink lines where a moving element snapped. */
export function SnapGuides({ guides, scale }: { guides: SnapLines; scale: number }) {
  const style = { position: 'absolute' as const, pointerEvents: 'none' as const, borderColor: '#EC4899', borderStyle: 'dashed' as const, borderWidth: 0 };
  return (
    <>
      {guides.v.map((x) => (
        <div key={`v${x}`} data-guide="v" style={{ ...style, left: x, top: 0, bottom: 0, borderLeftWidth: 1 / scale }} />
      ))}
      {guides.h.map((y) => (
        <div key={`h${y}`} data-guide="h" style={{ ...style, top: y, left: 0, right: 0, borderTopWidth: 1 / scale }} />
      ))}
    </>
  );
}
