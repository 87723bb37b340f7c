import { useRef, type CSSProperties } from 'react';
import { EDIT_TEXT_EVENT, SelectionHandles, SnapGuides, useDesignDrag, type DesignChange } from './designEditing';
import { GRID_STEP } from './designGeometry';
import { fillPlaceholders, type PlaceholderValues } from './placeholders';
import { QrCode } from './QrCode';
import type { DesignElement } from './types';

export interface DesignEditingProps {
  /** Pressing an element chooses it; pressing the empty layer chooses nothing. */
  onSelect?: (id: string | null) => void;
  /** Every step of a drag (final false) and the list once more when the pointer is let go (final true). */
  onChange?: DesignChange;
  /** Moves snap to the page and the other elements. */
  snap?: boolean;
  /** A dot grid behind the elements. */
  grid?: boolean;
  /** The page's zoom, so handles keep their size on screen. */
  scale?: number;
}

/** The free design layer: elements drawn over the page in list order (later ones on top). */
export function DesignLayer({
  elements,
  values,
  editing = false,
  selectedId = null,
  onSelect,
  onChange,
  snap = true,
  grid = false,
  scale = 1,
}: {
  elements: readonly DesignElement[];
  values: PlaceholderValues;
  editing?: boolean;
  selectedId?: string | null;
} & DesignEditingProps) {
  const layer = useRef<HTMLDivElement>(null);
  const { guides, begin } = useDesignDrag({ layer, elements, snap, onSelect, onChange });
  const gridDot = `${1 / scale}px`;
  return (
    <div
      ref={layer}
      data-design-layer=""
      onPointerDown={editing ? (e) => e.button === 0 && onSelect?.(null) : undefined}
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 30,
        pointerEvents: editing ? 'auto' : 'none',
        userSelect: editing ? 'none' : undefined,
        touchAction: editing ? 'none' : undefined,
        backgroundImage: editing && grid ? `radial-gradient(circle, #94A3B8 ${gridDot}, transparent ${gridDot})` : undefined,
        backgroundSize: editing && grid ? `${GRID_STEP}px ${GRID_STEP}px` : undefined,
      }}
    >
      {elements.map((el) =>
        el.hidden && !editing ? null : (
          <div
            key={el.id}
            data-element-id={el.id}
            onPointerDown={editing ? (e) => begin(e, el, { kind: 'move' }) : undefined}
            onDoubleClick={editing ? () => window.dispatchEvent(new CustomEvent(EDIT_TEXT_EVENT, { detail: el.id })) : undefined}
            style={{
              position: 'absolute',
              left: el.x,
              top: el.y,
              width: el.w,
              height: el.h,
              opacity: el.hidden ? 0.25 : (el.opacity ?? 1),
              transform: el.rotation ? `rotate(${el.rotation}deg)` : undefined,
              transformOrigin: 'center',
              outline: editing && el.id === selectedId ? `${1 / scale}px solid #3B82F6` : undefined,
              cursor: editing ? (el.locked ? 'default' : 'move') : undefined,
            }}
          >
            <ElementBody el={el} values={values} />
            {editing && el.id === selectedId && !el.locked && onChange && <SelectionHandles el={el} scale={scale} begin={begin} />}
          </div>
        ),
      )}
      {editing && <SnapGuides guides={guides} scale={scale} />}
    </div>
  );
}

function ElementBody({ el, values }: { el: DesignElement; values: PlaceholderValues }) {
  switch (el.type) {
    case 'text': {
      const style: CSSProperties = {
        width: '100%',
        height: '100%',
        overflow: 'visible',
        whiteSpace: 'pre-wrap',
        overflowWrap: 'break-word',
        fontSize: el.fontSize,
        fontWeight: el.fontWeight,
        color: el.color,
        textAlign: el.align,
        fontFamily: el.fontFamily,
        lineHeight: el.lineHeight,
        fontStyle: el.italic ? 'italic' : undefined,
        textDecoration: el.underline ? 'underline' : undefined,
        letterSpacing: el.letterSpacing ? `${el.letterSpacing}px` : undefined,
        background: el.fill && el.fill !== 'transparent' ? el.fill : undefined,
      };
      return <div style={style}>{fillPlaceholders(el.text, values)}</div>;
    }
    case 'line':
      return (
        <div
          style={{
            position: 'absolute',
            left: 0,
            right: 0,
            top: '50%',
            transform: 'translateY(-50%)',
            borderTop: `${el.strokeWidth}px ${el.dash} ${el.stroke || '#000000'}`,
          }}
        />
      );
    case 'rect':
    case 'ellipse':
      return (
        <div
          style={{
            width: '100%',
            height: '100%',
            boxSizing: 'border-box',
            background: el.fill,
            border: el.strokeWidth > 0 ? `${el.strokeWidth}px ${el.dash} ${el.stroke || '#000000'}` : 'none',
            borderRadius: el.type === 'ellipse' ? '50%' : (el.radius ?? 0),
          }}
        />
      );
    case 'image':
      return el.src ? (
        <img src={el.src} alt="" style={{ width: '100%', height: '100%', objectFit: el.fit }} />
      ) : (
        <div
          style={{
            width: '100%',
            height: '100%',
            border: '1px dashed #94A3B8',
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            fontSize: 11,
            color: '#64748B',
          }}
        >
          Choose an image
        </div>
      );
    case 'qr':
      return <QrCode text={fillPlaceholders(el.qr, values)} size={Math.max(16, Math.min(el.w, el.h))} color={el.color} />;
  }
}

/** The stored design layer: elements of a known type with a box; anything else is dropped. */
export function designElementsOf(stored: unknown): DesignElement[] {
  if (!Array.isArray(stored)) return [];
  const types = new Set(['text', 'line', 'rect', 'ellipse', 'image', 'qr']);
  return stored.filter(
    (e): e is DesignElement =>
      !!e && typeof e === 'object' && types.has((e as DesignElement).type) && typeof (e as DesignElement).id === 'string' &&
      [e.x, e.y, e.w, e.h].every((n: unknown) => typeof n === 'number' && Number.isFinite(n)),
  );
}

/** The watermark: large, faint, turned −45°, centred over the page, never selectable. */
export function Watermark({ text, opacity, color, page }: { text: string; opacity: number; color: string; page: { width: number; height: number } }) {
  // As large as fits along the page's diagonal, at most 96 px.
  const diagonal = Math.hypot(page.width, page.height) * 0.8;
  const fontSize = Math.round(Math.max(24, Math.min(96, diagonal / (Math.max(1, [...text].length) * 0.95))));
  return (
    <div
      aria-hidden
      data-watermark=""
      style={{
        position: 'absolute',
        inset: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        pointerEvents: 'none',
        userSelect: 'none',
        overflow: 'hidden',
        zIndex: 0,
      }}
    >
      <span
        style={{
          transform: 'rotate(-45deg)',
          fontSize,
          fontWeight: 900,
          letterSpacing: '0.2em',
          textTransform: 'uppercase',
          whiteSpace: 'nowrap',
          color,
          opacity,
        }}
      >
        {text}
      </span>
    </div>
  );
}
