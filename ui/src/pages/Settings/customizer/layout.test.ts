import { describe, expect, it } from 'vitest';
import { SECTIONS, type InvoiceSection } from '../../../shell/printSettings';
import { currentOrder, moveSection, previewPaper, shown, zoomStep } from './layout';

describe('section order', () => {
  const compact: InvoiceSection[] = ['header', 'buyer', 'items', 'totals', 'footer'];

  it('lists the default order when none is stored', () => {
    expect(currentOrder([])).toEqual([...SECTIONS]);
    expect(currentOrder(undefined)).toEqual([...SECTIONS]);
    expect(currentOrder(compact)).toEqual(compact);
  });

  it.each<[number, -1 | 1, InvoiceSection[] | null]>([
    [1, -1, ['buyer', 'header', 'items', 'totals', 'footer']],
    [1, 1, ['header', 'items', 'buyer', 'totals', 'footer']],
    [4, -1, ['header', 'buyer', 'items', 'footer', 'totals']],
    [0, -1, null],
    [4, 1, null],
    [7, 1, null],
  ])('section %i moved by %i', (index, by, expected) => {
    expect(moveSection(compact, index, by)).toEqual(expected);
  });
});

describe('zoomStep', () => {
  it.each([
    [1, 1, 1.1],
    [1, -1, 0.9],
    [1.4, 1, 1.5],
    [1.5, 1, 1.5],
    [0.7, -1, 0.6],
    [0.6, -1, 0.6],
  ] as const)('%d by %i step is %d', (zoom, by, expected) => {
    expect(zoomStep(zoom, by)).toBe(expected);
  });

  it('walks from 60% to 150% in ten even steps', () => {
    const seen = [0.6];
    while (seen.at(-1)! < 1.5) seen.push(zoomStep(seen.at(-1)!, 1));
    expect(seen).toEqual([0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2, 1.3, 1.4, 1.5]);
  });
});

describe('previewPaper and shown numbers', () => {
  it.each([
    ['A5', 'A5'],
    ['A4', 'A4'],
    ['Thermal', 'A4'],
  ])('%s paper previews on %s', (paper, page) => {
    expect(previewPaper(paper)).toBe(page);
  });

  it.each([
    [12, '12'],
    [12.345, '12.35'],
    [0.1 + 0.2, '0.3'],
    [-3.14159, '-3.14'],
    [undefined, ''],
  ])('%s is shown as %j', (n, text) => {
    expect(shown(n)).toBe(text);
  });
});
