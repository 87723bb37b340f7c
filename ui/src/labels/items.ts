import { purityText } from '../invoice/values';
import { formatIndian, toNumber } from '../lib/format';
import { roundRupees, roundTo } from '../lib/money';
import type { FieldKey, LabelItem, LabelSourceRow, TagTemplate } from './types';

const text = (v: unknown): string => (v == null ? '' : String(v).trim());
const weight = (v: unknown): number => {
  const n = toNumber(v);
  return Number.isFinite(n) ? n : 0;
};

/** A label item from an items row, with one copy. */
export function toLabelItem(row: LabelSourceRow): LabelItem {
  const id = text(row.id);
  const sku = text(row.sku);
  return {
    id,
    name: text(row.name),
    sku,
    code: text(row.barcode) || sku || id,
    purity: text(row.purity),
    category: text(row.category),
    gross: weight(row.gross_weight),
    net: weight(row.net_weight),
    stone: weight(row.stone_weight),
    huid: text(row.huid),
    price: weight(row.mrp),
    copies: 1,
  };
}

/** Each item repeated for its copies, in order; fewer than one copy still counts once. */
export function expandCopies(items: readonly LabelItem[]): LabelItem[] {
  const out: LabelItem[] = [];
  for (const item of items) {
    const n = Math.max(1, Math.floor(Number.isFinite(item.copies) ? item.copies : 1));
    for (let i = 0; i < n; i++) out.push(item);
  }
  return out;
}

/** The item the settings screen previews and test-prints. */
export const SAMPLE_LABEL_ITEM: LabelItem = {
  id: 'sample',
  name: 'Gold Ring',
  sku: 'R-0001',
  code: '8901234567890',
  purity: '22K',
  category: 'Gold',
  gross: 4.125,
  net: 3.9,
  stone: 0.225,
  huid: 'AB12CD',
  price: 25500,
  copies: 1,
};

/** What the "Print tags" preview shows before any item is chosen. */
export const DIALOG_SAMPLE_ITEM: LabelItem = {
  id: 'sample',
  name: 'Sample Ring',
  sku: 'R-0001',
  code: 'R-0001',
  purity: '22K',
  category: 'Gold',
  gross: 4.125,
  net: 3.9,
  stone: 0,
  huid: '',
  price: 25500,
  copies: 1,
};

/**
 * The fineness goes with the carat ("22K916", "Silver 925") when the tag's printed face is at
 * least this wide. Narrower faces (the ring dumbbell, 25 mm stickers, round stickers) keep the
 * purity as it was typed ("22K") so the weights beside it are not cut short.
 */
export const FULL_PURITY_MIN_MM = 30;

export const faceWidthMm = (t: TagTemplate): number => (t.shape === 'dumbbell' ? t.printableMm || t.widthMm / 3 : t.widthMm);

const grams = (prefix: string, g: number) => (g ? `${prefix} ${roundTo(g, 3).toFixed(3)}g` : '');

/** The text one field prints for an item; empty when the item has nothing for it. */
export function fieldText(key: FieldKey, item: LabelItem, template: TagTemplate, shopName: string): string {
  switch (key) {
    case 'shop':
      return shopName.trim();
    case 'name':
      return item.name;
    case 'sku':
      return item.sku;
    case 'purity':
      return faceWidthMm(template) >= FULL_PURITY_MIN_MM ? purityText(item.purity, item.category) : item.purity;
    case 'gross':
      return grams('G', item.gross);
    case 'net':
      return grams('N', item.net);
    case 'stone':
      return grams('S', item.stone);
    case 'huid':
      return item.huid ? `HUID ${item.huid}` : '';
    case 'price':
      return roundRupees(item.price) ? `₹${formatIndian(roundRupees(item.price), 0)}` : '';
    case 'category':
      return item.category;
    case 'custom':
      return (template.customText ?? '').trim();
  }
}

/** The template's field texts for an item, in order, empty ones left out. */
export const fieldTexts = (template: TagTemplate, item: LabelItem, shopName: string): string[] =>
  template.fields.map((k) => fieldText(k, item, template, shopName)).filter((t) => t !== '');
