import { formatIndian, keepDecimal, toNumber } from '../../../lib/format';
import { huidProblem, normaliseHuid } from '../../../lib/huid';
import { fineWeightOf, puritiesFor } from '../../../lib/purity';
import { titleCase } from '../../../lib/text';
import type { ItemRecord } from '../../../stores/inventoryStore';

/**
 * The rows of the bulk entry grid and what happens to them as they are typed into, moved through
 * with Enter and saved. Weights are kept as typed text ("" when empty), so half-typed numbers
 * survive; net and fine weight are worked out from them.
 */

export interface BulkRow {
  id: string;
  /** The tag or barcode scanned or typed. */
  barcode: string;
  name: string;
  /** The metal: "Gold", "Silver" or "" when not chosen yet. Stored as both category and metal type. */
  category: string;
  subcategory: string;
  purity: string;
  gross_weight: string;
  /** Less (stone) weight. */
  stone_weight: string;
  net_weight: string;
  fine_weight: string;
  mrp: string;
  hsn_code: string;
  huid: string;
  /** A picture as a data URL, until the row is saved. */
  photo_path: string;
  /** A phone created or filled the row. */
  fromPhone: boolean;
  /** The SKU the row was saved as. */
  savedSku: string;
}

export type BulkField =
  | 'barcode'
  | 'name'
  | 'category'
  | 'subcategory'
  | 'purity'
  | 'gross_weight'
  | 'stone_weight'
  | 'mrp'
  | 'huid';

export const GRID_ROWS = 30;
export const METALS = ['Gold', 'Silver'] as const;
export const DEFAULT_HSN = '7113';

/** Where Enter goes from each field along a row. */
export const ENTER_ORDER: readonly BulkField[] = [
  'barcode', 'name', 'category', 'subcategory', 'purity', 'gross_weight', 'stone_weight', 'mrp', 'huid',
];

export function emptyRow(id: string): BulkRow {
  return {
    id,
    barcode: '',
    name: '',
    category: '',
    subcategory: '',
    purity: '',
    gross_weight: '',
    stone_weight: '',
    net_weight: '',
    fine_weight: '',
    mrp: '',
    hsn_code: DEFAULT_HSN,
    huid: '',
    photo_path: '',
    fromPhone: false,
    savedSku: '',
  };
}

export const emptyRows = (count: number, newId: () => string): BulkRow[] =>
  Array.from({ length: count }, () => emptyRow(newId()));

const weightText = (grams: number): string => (grams > 0 ? grams.toFixed(3) : '');

/** Net and fine weight from the typed gross, less weight and purity. */
export function recompute(row: BulkRow): BulkRow {
  const gross = Math.max(0, toNumber(row.gross_weight));
  const less = Math.max(0, toNumber(row.stone_weight));
  const net = Math.max(0, Math.round((gross - less) * 1000) / 1000);
  const fine = fineWeightOf(net, row.purity, row.category);
  return { ...row, net_weight: weightText(net), fine_weight: weightText(fine) };
}

/** The row after typing `value` into `field`. Choosing a metal starts its purity at the first of its list. */
export function setField(row: BulkRow, field: BulkField, value: string): BulkRow {
  let next: BulkRow;
  switch (field) {
    case 'gross_weight':
    case 'stone_weight':
    case 'mrp':
      next = { ...row, [field]: keepDecimal(value) };
      break;
    case 'huid':
      next = { ...row, huid: value.toUpperCase().replace(/\s/g, '').slice(0, 6) };
      break;
    case 'category':
      next = { ...row, category: value, purity: value ? puritiesFor(value)[0]! : '' };
      break;
    default:
      next = { ...row, [field]: value };
  }
  return recompute(next);
}

/** A weight as shown once its field is left: three decimals, or empty for 0 or less. */
export function settledWeight(text: string): string {
  const grams = toNumber(text);
  return grams > 0 ? grams.toFixed(3) : '';
}

/** `target` with `source`'s metal, purity (or the first of the metal's list) and subcategory, when it has no metal. */
export function inheritFrom(source: BulkRow, target: BulkRow): BulkRow {
  if (target.category || !source.category) return target;
  return recompute({
    ...target,
    category: source.category,
    purity: source.purity || puritiesFor(source.category)[0]!,
    subcategory: source.subcategory,
  });
}

/** The grid with `count` rows more, each taking the last row's metal, purity and subcategory. */
export function addRows(rows: readonly BulkRow[], count: number, newId: () => string): BulkRow[] {
  const out = [...rows];
  for (let i = 0; i < count; i++) {
    const last = out[out.length - 1];
    const row = emptyRow(newId());
    out.push(last ? inheritFrom(last, row) : row);
  }
  return out;
}

export function removeRow(rows: readonly BulkRow[], id: string): BulkRow[] {
  return rows.length <= 1 ? [...rows] : rows.filter((r) => r.id !== id);
}

export type EnterMove =
  | { to: 'cell'; index: number; field: BulkField }
  | { to: 'save' };

/**
 * Where Enter in `field` of row `index` goes. From the HUID it is the next row's name: that row
 * takes this row's metal when it has none, and a new row is added after the last.
 */
export function enterMove(
  rows: readonly BulkRow[],
  index: number,
  field: BulkField,
  newId: () => string,
): { rows: BulkRow[]; move: EnterMove } {
  const row = rows[index];
  if (!row) return { rows: [...rows], move: { to: 'save' } };
  if (field === 'name' && row.name.trim() === '') return { rows: [...rows], move: { to: 'save' } };
  if (field !== 'huid') {
    const next = ENTER_ORDER[ENTER_ORDER.indexOf(field) + 1] ?? 'huid';
    return { rows: [...rows], move: { to: 'cell', index, field: next } };
  }
  const out = index === rows.length - 1 ? addRows(rows, 1, newId) : [...rows];
  out[index + 1] = inheritFrom(row, out[index + 1]!);
  return { rows: out, move: { to: 'cell', index: index + 1, field: 'name' } };
}

const filled = (text: string) => text.trim() !== '';

/** Ready to save: not saved yet, with a name and a gross weight above 0. */
export const isValid = (row: BulkRow): boolean => !row.savedSku && filled(row.name) && toNumber(row.gross_weight) > 0;

/** A tag was scanned but the row cannot be saved yet. */
export const isIncomplete = (row: BulkRow): boolean => !row.savedSku && filled(row.barcode) && !isValid(row);

/** Work that leaving the screen would lose. */
export const isPending = (row: BulkRow): boolean =>
  !row.savedSku && [row.barcode, row.name, row.gross_weight, row.huid].some(filled);

/** Anything typed or attached (such rows show their placeholders and survive a save). */
export const hasContent = (row: BulkRow): boolean =>
  !!row.savedSku ||
  [row.barcode, row.name, row.subcategory, row.gross_weight, row.stone_weight, row.mrp, row.huid, row.photo_path].some(
    filled,
  );

export function pendingMessage(rows: readonly BulkRow[]): string | null {
  const n = rows.filter(isPending).length;
  return n === 0 ? null : `${n} unsaved ${n === 1 ? 'row' : 'rows'} in Bulk Inventory.`;
}

export interface MetalTotals {
  gross: number;
  net: number;
  fine: number;
}

/** Sums of gross, net and fine weight of the Gold rows and of the Silver rows. */
export function metalTotals(rows: readonly BulkRow[]): { gold: MetalTotals; silver: MetalTotals } {
  const zero = (): MetalTotals => ({ gross: 0, net: 0, fine: 0 });
  const out = { gold: zero(), silver: zero() };
  for (const row of rows) {
    const metal = row.category.trim().toLowerCase();
    const into = metal === 'gold' ? out.gold : metal === 'silver' ? out.silver : null;
    if (!into) continue;
    into.gross += toNumber(row.gross_weight);
    into.net += toNumber(row.net_weight);
    into.fine += toNumber(row.fine_weight);
  }
  return out;
}

/** "G 12.000 g · N 11.000 g · F 10.076 g", as the stock summary writes weights. */
export const totalsText = (t: MetalTotals): string =>
  `G ${formatIndian(t.gross, 3)} g · N ${formatIndian(t.net, 3)} g · F ${formatIndian(t.fine, 3)} g`;

/** The three letters of the metal a SKU series starts with ("GOL" when none). */
export const skuPrefix = (metal: string): string => (metal.trim() || 'Gold').slice(0, 3).toUpperCase();

/** A SKU when the series cannot be read: the prefix, the year's last two digits and a number 1000–9999. */
export const fallbackSku = (prefix: string, year: number, random: () => number): string =>
  `${prefix}${String(year % 100).padStart(2, '0')}-${1000 + Math.floor(random() * 9000)}`;

/** A random 12-digit number, for a piece that has neither tag nor a SKU with letters or digits. */
export const randomTag = (random: () => number): string =>
  String(100_000_000_000 + Math.floor(random() * 900_000_000_000));

/** The stock item a grid row becomes under `sku`. */
export function itemFromRow(row: BulkRow, sku: string, random: () => number): ItemRecord {
  const metal = row.category.trim() || 'Gold';
  const fromSku = sku.replace(/[^A-Z0-9]/gi, '');
  return {
    sku,
    barcode: row.barcode.trim() || fromSku || randomTag(random),
    name: titleCase(row.name.trim()),
    category: metal,
    subcategory: titleCase(row.subcategory.trim()),
    metal_type: metal,
    purity: row.purity.trim() || (metal.toLowerCase() === 'gold' ? '22K' : '925'),
    gross_weight: toNumber(row.gross_weight),
    stone_weight: toNumber(row.stone_weight),
    net_weight: toNumber(row.net_weight),
    fine_weight: toNumber(row.fine_weight),
    making_charge_type: 'per_gram',
    making_charge_value: 0,
    hsn_code: row.hsn_code.trim() || DEFAULT_HSN,
    huid: normaliseHuid(row.huid) || null,
    purchase_price: 0,
    mrp: toNumber(row.mrp),
    status: 'in_stock',
    photo_path: null,
    vendor_id: null,
  };
}

/** Why a row that looks ready may not be saved as it is, or null. */
export const rowProblem = (row: BulkRow): string | null => {
  const huid = huidProblem(row.huid);
  return huid ? `${titleCase(row.name.trim())}: ${huid}` : null;
};

/** The grid after a save: the rows not saved that hold something, then empty rows up to 30. */
export function rowsAfterSave(rows: readonly BulkRow[], newId: () => string): BulkRow[] {
  const kept = rows.filter((r) => !r.savedSku && hasContent(r));
  return kept.length >= GRID_ROWS ? kept : [...kept, ...emptyRows(GRID_ROWS - kept.length, newId)];
}

/** The subcategories that contain the typed text (any case), in list order. */
export function matchingSubcategories(list: readonly string[], typed: string): string[] {
  const wanted = typed.trim().toLowerCase();
  return wanted ? list.filter((s) => s.toLowerCase().includes(wanted)) : [...list];
}

/** The "+ Add" entry's name when the typed text matches no entry, else null. */
export function newSubcategory(list: readonly string[], typed: string): string | null {
  const wanted = typed.trim();
  if (!wanted) return null;
  return matchingSubcategories(list, wanted).length > 0 ? null : titleCase(wanted);
}
