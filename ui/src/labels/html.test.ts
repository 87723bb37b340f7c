import { describe, expect, it } from 'vitest';
import { code128Modules } from './codes';
import { buildLabelHtml, labelPages, sheetPosition } from './html';
import { SAMPLE_LABEL_ITEM, toLabelItem } from './items';
import { templateById } from './templates';
import type { LabelItem, TagTemplate } from './types';

const tpl = (id: string, over: Partial<TagTemplate> = {}): TagTemplate => ({ ...templateById(id, []), ...over });
const labels = (n: number): LabelItem[] => Array.from({ length: n }, (_, i) => ({ ...SAMPLE_LABEL_ITEM, id: `i${i}`, sku: `R-${i}`, code: `R-${i}` }));
const pagesIn = (html: string) => html.split('<div class="page">').slice(1);
const tagsIn = (page: string) => page.split('<div class="tag').slice(1).map((t) => (t.startsWith(' empty') ? null : /<div class="line first">([^<]*)/.exec(t)?.[1]));

describe('pages', () => {
  it('starts an A4 65-label sheet after 7 used stickers at row 2, column 3', () => {
    const t = tpl('a4-65');
    const pages = labelPages(t, labels(3), 7);
    expect(pages).toHaveLength(1);
    const first = pages[0]!.findIndex((c) => c !== null);
    expect(first).toBe(7);
    expect(sheetPosition(t, first)).toEqual({ row: 2, column: 3 });
    const html = buildLabelHtml(t, labels(3), 'Shop', 7);
    expect(tagsIn(pagesIn(html)[0]!)).toEqual([null, null, null, null, null, null, null, 'Gold Ring', 'Gold Ring', 'Gold Ring']);
    expect(html).toContain('@page { size: A4; margin: 0; }');
    expect(html).toContain('grid-template-columns:repeat(5, 38.1mm)');
    expect(html).toContain('padding:10.7mm 0 0 4.7mm');
  });

  it('fills a sheet page before starting the next, and never skips a whole sheet', () => {
    const t = tpl('a4-24');
    expect(labelPages(t, labels(30), 0).map((p) => p.length)).toEqual([24, 6]);
    expect(labelPages(t, labels(2), 22).map((p) => p.length)).toEqual([24]);
    expect(labelPages(t, labels(2), 23).map((p) => p.length)).toEqual([24, 1]);
    expect(labelPages(t, labels(1), 500)[0]!.filter((c) => c === null)).toHaveLength(23);
  });

  it('puts three labels on a 2-across roll on two pages, the second with one label; rolls ignore the skip count', () => {
    const t = tpl('rect-38x25-2up');
    const html = buildLabelHtml(t, labels(3), '', 5);
    const pages = pagesIn(html);
    expect(pages.map((p) => tagsIn(p).length)).toEqual([2, 1]);
    expect(html).toContain('@page { size: 78mm 25mm; margin: 0; }');
    expect(html).toContain('.page:last-child{break-after:auto');
  });
});

describe('tag contents', () => {
  it('escapes the texts, puts the first line in bold and shows a bad code as "Bad barcode"', () => {
    const item = { ...toLabelItem({ id: 'x', name: '<b>Haar & Set</b>', barcode: 'Café' }), net: 2 };
    const html = buildLabelHtml(tpl('rect-50x25', { fields: ['name', 'net'] }), [item], '');
    expect(html).toContain('<div class="line first">&lt;b&gt;Haar &amp; Set&lt;/b&gt;</div><div class="line">N 2.000g</div>');
    expect(html).toContain('<span class="bad">Bad barcode</span>');
    expect(html).not.toContain('<b>Haar');
  });

  it('shows the price with "₹" on the page', () => {
    expect(buildLabelHtml(tpl('receipt-80'), [SAMPLE_LABEL_ITEM], 'Shop')).toContain('>₹25,500<');
  });

  it.each([
    ['dumbbell-95x12', 'width:30mm;padding:0.6mm;gap:0.8mm', 'width="10.5mm"'],
    ['round-20', 'max-width:90%', 'width="11mm"'],
    ['rect-38x25-2up', 'padding:1mm;gap:1.2mm', 'width="23mm"'],
    ['rect-50x25', 'padding:1mm 1.5mm', 'height="8mm"'],
  ])('lays out %s', (id, box, code) => {
    const html = buildLabelHtml(tpl(id), [SAMPLE_LABEL_ITEM], 'Shop');
    expect(html).toContain(box);
    expect(html).toContain(code);
  });

  it.each([
    ['round', '50%'],
    ['rounded', '2mm'],
    ['rect', '0'],
  ] as const)('rounds the corners of a %s tag by %s', (shape, radius) => {
    expect(buildLabelHtml(tpl('rect-50x25', { shape }), [SAMPLE_LABEL_ITEM], '')).toContain(`border-radius:${radius};`);
  });

  it('encodes Code 128 for printable ASCII only', () => {
    expect(code128Modules('R-0001')).toMatch(/^[01]+$/);
    expect(code128Modules('Café')).toBeNull();
    expect(code128Modules('')).toBeNull();
  });
});
