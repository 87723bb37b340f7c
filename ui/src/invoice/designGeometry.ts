/** The arithmetic of editing the design layer: snapping moves, resizing and turning elements. */

export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface Point {
  x: number;
  y: number;
}

/** Screen pixels within which a moving edge or centre jumps to a line. */
export const SNAP_DISTANCE = 5;
/** The dot grid's spacing in page pixels. */
export const GRID_STEP = 16;

export interface SnapLines {
  /** Vertical lines (x positions). */
  v: number[];
  /** Horizontal lines (y positions). */
  h: number[];
}

/** The lines a moving element may snap to: the page's edges and middle, and every other box's edges and centre. */
export function snapLines(page: { width: number; height: number }, others: readonly Box[]): SnapLines {
  const v = [0, page.width / 2, page.width];
  const h = [0, page.height / 2, page.height];
  for (const b of others) {
    v.push(b.x, b.x + b.w / 2, b.x + b.w);
    h.push(b.y, b.y + b.h / 2, b.y + b.h);
  }
  return { v, h };
}

/**
 * The shift that puts the nearest of `edges` on the nearest of `lines`, when they are within
 * `distance`; 0 and no guide otherwise.
 */
export function snapAxis(edges: readonly number[], lines: readonly number[], distance: number): { shift: number; guide: number | null } {
  let best: { shift: number; guide: number | null } = { shift: 0, guide: null };
  let bestGap = Infinity;
  for (const line of lines) {
    for (const edge of edges) {
      const gap = Math.abs(line - edge);
      if (gap <= distance && gap < bestGap) {
        bestGap = gap;
        best = { shift: line - edge, guide: line };
      }
    }
  }
  return best;
}

/**
 * Where a box dragged to (x, y) lands: with snapping on, its left, centre and right (top, middle,
 * bottom) jump to the nearest line within `distance`; then rounded to whole pixels.
 */
export function snapMove(
  box: Box,
  lines: SnapLines | null,
  distance: number,
): { x: number; y: number; guides: SnapLines } {
  if (!lines) return { x: Math.round(box.x), y: Math.round(box.y), guides: { v: [], h: [] } };
  const sx = snapAxis([box.x, box.x + box.w / 2, box.x + box.w], lines.v, distance);
  const sy = snapAxis([box.y, box.y + box.h / 2, box.y + box.h], lines.h, distance);
  return {
    x: Math.round(box.x + sx.shift),
    y: Math.round(box.y + sy.shift),
    guides: { v: sx.guide === null ? [] : [sx.guide], h: sy.guide === null ? [] : [sy.guide] },
  };
}

export type Handle = 'n' | 's' | 'e' | 'w' | 'ne' | 'nw' | 'se' | 'sw';
export const HANDLES: readonly Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
export const LINE_HANDLES: readonly Handle[] = ['e', 'w'];

/**
 * The box after dragging `handle` by (dx, dy) in the box's own frame. The opposite side stays;
 * width and height keep their minimums; a corner with `keepRatio` keeps the proportions, led by
 * the side that moved more.
 */
export function resizeBox(
  start: Box,
  handle: Handle,
  dx: number,
  dy: number,
  { keepRatio = false, minW = 8, minH = 8 }: { keepRatio?: boolean; minW?: number; minH?: number } = {},
): Box {
  const west = handle.includes('w');
  const east = handle.includes('e');
  const north = handle.startsWith('n');
  const south = handle.startsWith('s');
  let w = start.w + (east ? dx : west ? -dx : 0);
  let h = start.h + (south ? dy : north ? -dy : 0);
  w = Math.max(minW, w);
  h = Math.max(minH, h);
  const corner = (east || west) && (north || south);
  if (keepRatio && corner && start.w > 0 && start.h > 0) {
    const fx = w / start.w;
    const fy = h / start.h;
    let f = Math.abs(fx - 1) >= Math.abs(fy - 1) ? fx : fy;
    f = Math.max(f, minW / start.w, minH / start.h);
    w = start.w * f;
    h = start.h * f;
  }
  const x = west ? start.x + start.w - w : start.x;
  const y = north ? start.y + start.h - h : start.y;
  return { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) };
}

const rad = (deg: number) => (deg * Math.PI) / 180;

/** The point turned by `degrees` (clockwise on screen, as CSS turns). */
export function rotatePoint(p: Point, degrees: number): Point {
  const c = Math.cos(rad(degrees));
  const s = Math.sin(rad(degrees));
  return { x: p.x * c - p.y * s, y: p.x * s + p.y * c };
}

/**
 * A box resized in its own frame while turned by `degrees` about its centre, moved so the part
 * that was held still (the opposite side or corner) stays where it was on the page.
 */
export function keepAnchorWhenTurned(start: Box, resized: Box, degrees: number): Box {
  if (!degrees) return resized;
  const moved = { x: resized.x + resized.w / 2 - (start.x + start.w / 2), y: resized.y + resized.h / 2 - (start.y + start.h / 2) };
  const turned = rotatePoint(moved, degrees);
  return { ...resized, x: Math.round(resized.x + turned.x - moved.x), y: Math.round(resized.y + turned.y - moved.y) };
}

/**
 * The rotation that points the element's top at the pointer: whole degrees, 15° steps with
 * `coarse`, 0 to 359, and exactly 0, 90, 180 or 270 when within 3° of one.
 */
export function rotationFromPointer(centre: Point, pointer: Point, coarse = false): number {
  const angle = (Math.atan2(pointer.y - centre.y, pointer.x - centre.x) * 180) / Math.PI + 90;
  let deg = coarse ? Math.round(angle / 15) * 15 : Math.round(angle);
  deg = ((deg % 360) + 360) % 360;
  for (const right of [0, 90, 180, 270, 360]) {
    if (Math.abs(deg - right) <= 3) return right % 360;
  }
  return deg;
}
