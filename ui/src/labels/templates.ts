import type { FieldKey, TagTemplate } from './types';

/** The tag sizes every shop has; the user's own copies follow them in every list. */

const tag = (t: Omit<TagTemplate, 'gapXmm' | 'gapYmm' | 'fontPt' | 'builtIn'> & Partial<TagTemplate>): TagTemplate => ({
  gapXmm: 2,
  gapYmm: 3,
  fontPt: 7,
  builtIn: true,
  ...t,
});

export const BUILT_IN_TEMPLATES: readonly TagTemplate[] = [
  tag({ id: 'dumbbell-95x12', name: 'Jewellery tag 95 × 12 mm (dumbbell)', widthMm: 95, heightMm: 12, shape: 'dumbbell', printableMm: 30, columns: 1, code: 'qr', fields: ['sku', 'gross', 'net', 'purity'], fontPt: 6 }),
  tag({ id: 'dumbbell-75x10', name: 'Ring tag 75 × 10 mm (dumbbell)', widthMm: 75, heightMm: 10, shape: 'dumbbell', printableMm: 25, columns: 1, code: 'qr', fields: ['sku', 'net', 'purity'], fontPt: 5 }),
  tag({ id: 'rect-50x25', name: 'Label 50 × 25 mm', widthMm: 50, heightMm: 25, shape: 'rect', columns: 1, code: 'code128', fields: ['shop', 'name', 'gross', 'net', 'purity', 'huid'] }),
  tag({ id: 'rect-38x25-2up', name: 'Label 38 × 25 mm, 2 across', widthMm: 38, heightMm: 25, shape: 'rect', columns: 2, code: 'qr', fields: ['name', 'sku', 'gross', 'net', 'purity'] }),
  tag({ id: 'rect-25x15-3up', name: 'Small label 25 × 15 mm, 3 across', widthMm: 25, heightMm: 15, shape: 'rounded', columns: 3, code: 'qr', fields: ['sku', 'net'], fontPt: 5 }),
  tag({ id: 'round-20', name: 'Round sticker 20 mm', widthMm: 20, heightMm: 20, shape: 'round', columns: 3, code: 'qr', fields: ['sku'], fontPt: 5 }),
  tag({
    id: 'a4-65', name: 'A4 sheet 65 labels (38.1 × 21.2 mm)', widthMm: 38.1, heightMm: 21.2, shape: 'rounded', columns: 5, code: 'code128',
    fields: ['name', 'sku', 'net', 'purity'], sheet: { rows: 13, marginTopMm: 10.7, marginLeftMm: 4.7 }, gapXmm: 2.5, gapYmm: 0, fontPt: 6,
  }),
  tag({
    id: 'a4-24', name: 'A4 sheet 24 labels (64 × 33.9 mm)', widthMm: 64, heightMm: 33.9, shape: 'rounded', columns: 3, code: 'qr',
    fields: ['shop', 'name', 'sku', 'gross', 'net', 'purity', 'price'], sheet: { rows: 8, marginTopMm: 13, marginLeftMm: 7 }, gapXmm: 2.5, gapYmm: 0,
  }),
  tag({ id: 'receipt-80', name: 'Thermal receipt 80 mm strip', widthMm: 72, heightMm: 30, shape: 'rect', columns: 1, code: 'qr', fields: ['shop', 'name', 'sku', 'gross', 'net', 'purity', 'price'], gapYmm: 4, fontPt: 8 }),
];

/** The size new printers and stored profiles without a usable one fall back to. */
export const FALLBACK_TEMPLATE_ID = 'rect-50x25';

/** Built-in sizes first, then the user's own. */
export const listTemplates = (own: readonly TagTemplate[]): TagTemplate[] => [...BUILT_IN_TEMPLATES, ...own];

export function templateById(id: string | undefined, own: readonly TagTemplate[]): TagTemplate {
  const all = listTemplates(own);
  return all.find((t) => t.id === id) ?? all.find((t) => t.id === FALLBACK_TEMPLATE_ID)!;
}

export const LABEL_FIELDS: readonly { key: FieldKey; name: string }[] = [
  { key: 'shop', name: 'Shop name' },
  { key: 'name', name: 'Item name' },
  { key: 'sku', name: 'SKU / tag no.' },
  { key: 'purity', name: 'Purity' },
  { key: 'gross', name: 'Gross weight' },
  { key: 'net', name: 'Net weight' },
  { key: 'stone', name: 'Stone weight' },
  { key: 'huid', name: 'HUID' },
  { key: 'price', name: 'Price / MRP' },
  { key: 'category', name: 'Category' },
  { key: 'custom', name: 'Custom text' },
];

/** Labels on one A4 sheet, or 0 for a roll. */
export const sheetCapacity = (t: TagTemplate): number => (t.sheet ? Math.max(1, t.sheet.rows) * Math.max(1, t.columns) : 0);
