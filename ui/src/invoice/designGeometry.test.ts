import { describe, expect, it } from 'vitest';
import {
  keepAnchorWhenTurned,
  resizeBox,
  rotatePoint,
  rotationFromPointer,
  snapLines,
  snapMove,
  type Box,
  type Handle,
} from './designGeometry';

const page = { width: 794, height: 1123 };
const other: Box = { x: 300, y: 500, w: 100, h: 40 };
const lines = snapLines(page, [other]);

describe('snapLines', () => {
  it('takes the page edges and middle and every other box’s edges and centre', () => {
    expect(lines.v).toEqual([0, 397, 794, 300, 350, 400]);
    expect(lines.h).toEqual([0, 561.5, 1123, 500, 520, 540]);
  });
});

describe('snapMove', () => {
  it.each<[string, Box, { x: number; y: number }, number[], number[]]>([
    ['left edge to the page edge', { x: 3, y: 200, w: 50, h: 20 }, { x: 0, y: 200 }, [0], []],
    ['right edge to the other box’s left edge', { x: 246.4, y: 200, w: 50, h: 20 }, { x: 250, y: 200 }, [300], []],
    ['centre to the page centre', { x: 368, y: 200, w: 60, h: 20 }, { x: 367, y: 200 }, [397], []],
    ['top to the other box’s middle', { x: 120, y: 516, w: 50, h: 20 }, { x: 120, y: 520 }, [], [520]],
    ['bottom to the page bottom', { x: 120, y: 1098, w: 50, h: 20 }, { x: 120, y: 1103 }, [], [1123]],
    ['both axes at once', { x: 302, y: 498, w: 10, h: 30 }, { x: 300, y: 500 }, [300], [500]],
    // 6 px away is beyond reach: only rounded.
    ['too far to snap', { x: 106.4, y: 200.6, w: 50, h: 20 }, { x: 106, y: 201 }, [], []],
  ])('%s', (_name, box, at, v, h) => {
    expect(snapMove(box, lines, 5)).toEqual({ ...at, guides: { v, h } });
  });

  it('picks the nearest line when several are within reach', () => {
    // Left edge 2 px from 300, right edge 1 px from 400 … the right edge wins.
    expect(snapMove({ x: 298, y: 100, w: 101, h: 10 }, lines, 5).x).toBe(299);
  });

  it('only rounds when snapping is off', () => {
    expect(snapMove({ x: 2.4, y: 519.6, w: 50, h: 20 }, null, 5)).toEqual({ x: 2, y: 520, guides: { v: [], h: [] } });
  });

  it('reaches further in page pixels on a zoomed-out page', () => {
    const box = { x: 7, y: 200, w: 50, h: 20 };
    expect(snapMove(box, lines, 5).x).toBe(7);
    expect(snapMove(box, lines, 5 / 0.6).x).toBe(0);
  });
});

describe('resizeBox', () => {
  const start: Box = { x: 100, y: 100, w: 200, h: 100 };
  it.each<[Handle, number, number, boolean, Box]>([
    ['e', 30, 99, false, { x: 100, y: 100, w: 230, h: 100 }],
    ['w', 30, 0, false, { x: 130, y: 100, w: 170, h: 100 }],
    ['n', 50, -20, false, { x: 100, y: 80, w: 200, h: 120 }],
    ['s', 0, 25.6, false, { x: 100, y: 100, w: 200, h: 126 }],
    ['se', 40, 10, false, { x: 100, y: 100, w: 240, h: 110 }],
    ['nw', -20, -30, false, { x: 80, y: 70, w: 220, h: 130 }],
    // With Shift a corner keeps 2:1, led by the side that grew more.
    ['se', 40, 10, true, { x: 100, y: 100, w: 240, h: 120 }],
    ['se', 10, 50, true, { x: 100, y: 100, w: 300, h: 150 }],
    ['nw', 100, 0, true, { x: 200, y: 150, w: 100, h: 50 }],
    ['ne', -100, 20, true, { x: 100, y: 150, w: 100, h: 50 }],
    // An edge handle ignores Shift.
    ['e', 100, 0, true, { x: 100, y: 100, w: 300, h: 100 }],
    // Never below the minimum; the held side stays put.
    ['w', 500, 0, false, { x: 292, y: 100, w: 8, h: 100 }],
    ['sw', 0, -400, false, { x: 100, y: 100, w: 200, h: 8 }],
    ['se', -400, -400, true, { x: 100, y: 100, w: 16, h: 8 }],
  ])('%s by (%d, %d), keep ratio %s', (handle, dx, dy, keepRatio, expected) => {
    expect(resizeBox(start, handle, dx, dy, { keepRatio })).toEqual(expected);
  });

  it('keeps a line’s own height as its minimum', () => {
    const line = { x: 10, y: 10, w: 240, h: 2 };
    expect(resizeBox(line, 'e', -300, 0, { minW: 8, minH: 2 })).toEqual({ x: 10, y: 10, w: 8, h: 2 });
  });
});

describe('keepAnchorWhenTurned', () => {
  const start: Box = { x: 100, y: 100, w: 200, h: 100 };
  it('leaves an upright box as resized', () => {
    const resized = resizeBox(start, 'e', 40, 0);
    expect(keepAnchorWhenTurned(start, resized, 0)).toEqual(resized);
  });

  it('keeps the held side of a turned box where it was on the page', () => {
    // Turned 90°: the west edge's middle sits at the centre + R(-100, 0) = (200, 50).
    const resized = resizeBox(start, 'e', 40, 0);
    const moved = keepAnchorWhenTurned(start, resized, 90);
    const centre = { x: moved.x + moved.w / 2, y: moved.y + moved.h / 2 };
    const west = rotatePoint({ x: -moved.w / 2, y: 0 }, 90);
    expect({ x: centre.x + west.x, y: centre.y + west.y }).toEqual({ x: 200, y: 50 });
  });
});

describe('rotationFromPointer', () => {
  const c = { x: 100, y: 100 };
  it.each<[string, { x: number; y: number }, boolean, number]>([
    ['straight above is upright', { x: 100, y: 0 }, false, 0],
    ['right is a quarter turn', { x: 200, y: 100 }, false, 90],
    ['below is upside down', { x: 100, y: 200 }, false, 180],
    ['left is three quarters', { x: 0, y: 100 }, false, 270],
    ['whole degrees', { x: 100 + 100 * Math.sin((37.4 * Math.PI) / 180), y: 100 - 100 * Math.cos((37.4 * Math.PI) / 180) }, false, 37],
    ['within 3° of upright snaps to it', { x: 105, y: 0 }, false, 0],
    ['within 3° below upright snaps to 0, not 360', { x: 95, y: 0 }, false, 0],
    ['4° is kept', { x: 100 + 100 * Math.sin((4 * Math.PI) / 180), y: 100 - 100 * Math.cos((4 * Math.PI) / 180) }, false, 4],
    ['Shift steps by 15°', { x: 100 + 100 * Math.sin((37.4 * Math.PI) / 180), y: 100 - 100 * Math.cos((37.4 * Math.PI) / 180) }, true, 30],
    ['Shift near a full turn', { x: 100 - 100 * Math.sin((8 * Math.PI) / 180), y: 100 - 100 * Math.cos((8 * Math.PI) / 180) }, true, 345],
  ])('%s', (_name, pointer, coarse, degrees) => {
    expect(rotationFromPointer(c, pointer, coarse)).toBe(degrees);
  });
});
