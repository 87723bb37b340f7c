import { describe, expect, it } from 'vitest';
import type { DesignElement } from '../../../../invoice/types';
import { duplicateElement, newElement, nextPlace, nudge, reorder, type Order } from './elements';

const box = (id: string, over: Partial<DesignElement> = {}): DesignElement =>
  ({ id, type: 'rect', x: 10, y: 20, w: 100, h: 50, fill: 'transparent', strokeWidth: 2, dash: 'solid', ...over }) as DesignElement;
const ids = (list: readonly DesignElement[]) => list.map((e) => e.id).join('');

describe('nextPlace', () => {
  it.each([
    [0, 60],
    [1, 74],
    [7, 158],
    [8, 60],
    [13, 130],
  ])('after %i elements the next goes to %i, %i', (count, at) => {
    expect(nextPlace(count)).toEqual({ x: at, y: at });
  });
});

describe('newElement', () => {
  it.each([
    ['heading', { type: 'text', text: 'Heading', fontSize: 26, fontWeight: 800, w: 300, h: 38, color: '#800000' }],
    [{ field: 'billNumber' }, { type: 'text', text: '{{billNumber}}', w: 240, h: 28, fontSize: 14 }],
    ['rect', { type: 'rect', w: 200, h: 100, stroke: '#800000', fill: 'transparent' }],
    ['qr', { type: 'qr', w: 96, h: 96 }],
  ] as const)('%j', (kind, expected) => {
    expect(newElement(kind, 3, '#800000', 'el_x')).toMatchObject({ id: 'el_x', x: 102, y: 102, ...expected });
  });
});

describe('reorder', () => {
  const list = ['a', 'b', 'c', 'd'].map((id) => box(id));
  it.each<[string, Order, string]>([
    ['b', 'front', 'acdb'],
    ['b', 'forward', 'acbd'],
    ['b', 'backward', 'bacd'],
    ['c', 'back', 'cabd'],
    ['d', 'front', 'abcd'],
    ['d', 'forward', 'abcd'],
    ['a', 'backward', 'abcd'],
    ['a', 'back', 'abcd'],
    ['zz', 'front', 'abcd'],
  ])('%s to the %s gives %s', (id, order, expected) => {
    expect(ids(reorder(list, id, order))).toBe(expected);
    expect(ids(list)).toBe('abcd');
  });
});

describe('duplicateElement', () => {
  it('puts an unlocked copy 16 px right and down just above the original', () => {
    const list = [box('a'), box('b', { locked: true, name: 'Seal' }), box('c')];
    const { list: after, copy } = duplicateElement(list, 'b', 'b2')!;
    expect(ids(after)).toBe('abb2c');
    expect(copy).toMatchObject({ id: 'b2', x: 26, y: 36, w: 100, h: 50, locked: false, name: 'Seal' });
    expect(list[1]!.locked).toBe(true);
  });

  it('answers null for an element that is not there', () => {
    expect(duplicateElement([box('a')], 'x')).toBeNull();
  });
});

describe('nudge', () => {
  it('moves an unlocked element and leaves a locked one', () => {
    const list = [box('a'), box('b', { locked: true })];
    expect(nudge(list, 'a', 10, -1)[0]).toMatchObject({ x: 20, y: 19 });
    expect(nudge(list, 'b', 10, -1)[1]).toMatchObject({ x: 10, y: 20 });
  });
});
