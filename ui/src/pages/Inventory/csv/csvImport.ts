import Papa from 'papaparse';
import { huidProblem, normaliseHuid } from '../../../lib/huid';
import { fineWeightOf } from '../../../lib/purity';
import type { ItemRecord } from '../../../stores/inventoryStore';

/**
 * Stock from a spreadsheet: the template the shop fills in, how each line becomes an item, and
 * sending the items to the back end in batches (each batch stored in one transaction, a refused
 * line reported by its row number while the others are kept).
 */

export const TEMPLATE_FILE = 'inventory_template.csv';

export const CSV_COLUMNS = [
  'sku', 'barcode', 'name', 'category', 'subcategory', 'metal_type', 'purity', 'gross_weight', 'stone_weight',
  'fine_weight', 'making_charge_type', 'making_charge_value', 'hsn_code', 'huid', 'purchase_price', 'mrp',
] as const;

export type CsvColumn = (typeof CSV_COLUMNS)[number];

const TEMPLATE_SAMPLE = [
  'SKU-1001', '890123456789', 'Gold Necklace', 'Gold', 'Necklace', 'Gold', '22K', '15.500', '0.500', '13.740',
  'per_gram', '450', '7113', 'HUID12', '75000', '85000',
];

export const templateText = (): string => [CSV_COLUMNS.join(','), TEMPLATE_SAMPLE.join(',')].join('\n');

type NumberColumn = 'gross_weight' | 'stone_weight' | 'net_weight' | 'fine_weight' | 'making_charge_value' | 'purchase_price' | 'mrp';

/** An item as the import command takes it; an empty SKU takes the next of its category's series. */
export type ImportItem = Omit<ItemRecord, NumberColumn | 'huid' | 'status' | 'photo_path' | 'vendor_id'> &
  Record<NumberColumn, number> & { huid: string; status: 'in_stock' };

const TEXT_DEFAULTS: Record<string, string> = {
  name: 'Imported Item',
  category: 'Gold',
  subcategory: 'Misc',
  metal_type: 'Gold',
  purity: '22K',
  making_charge_type: 'per_gram',
  hsn_code: '7113',
};

const AMOUNTS: [CsvColumn, string][] = [
  ['gross_weight', 'Gross weight'],
  ['stone_weight', 'Stone weight'],
  ['fine_weight', 'Fine weight'],
  ['making_charge_value', 'Making charge'],
  ['purchase_price', 'Purchase price'],
  ['mrp', 'MRP'],
];

export const notANumber = (label: string) => `${label} is not a number.`;
export const negative = (label: string) => `${label} cannot be negative.`;

/**
 * A number as shops write it in a sheet: "1,25,000", "₹ 85000", "Rs. 450", "15.5 g" and blank (0)
 * all read; anything else is not a number.
 */
export function lenientNumber(text: string): number | null {
  let t = text.trim().replace(/^(₹|rs\.?|inr)\s*/i, '').replace(/\s*(g|gm|gms|grams?)$/i, '');
  if (t === '') return 0;
  // Commas only as digit grouping (Indian 1,25,000 or 125,000): "12,5" is not read as 125.
  if (t.includes(',')) {
    if (!/^[-+]?(\d{1,3}(,\d{2})*,\d{3}|\d{1,3}(,\d{3})+)(\.\d*)?$/.test(t)) return null;
    t = t.replace(/,/g, '');
  }
  if (!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** A random 12-digit number: the barcode of a line that gives none. */
export const randomBarcode = (random: () => number): string =>
  String(100_000_000_000 + Math.floor(random() * 900_000_000_000));

/** One line of the sheet (by column name) as an item, or why it cannot be one. */
export function mapCsvRow(
  cells: Readonly<Partial<Record<string, string>>>,
  random: () => number,
): { item: ImportItem } | { problem: string } {
  const text = (column: string) => (cells[column] ?? '').trim();
  const amounts = {} as Record<CsvColumn, number>;
  for (const [column, label] of AMOUNTS) {
    const n = lenientNumber(text(column));
    if (n === null) return { problem: notANumber(label) };
    if (n < 0) return { problem: negative(label) };
    amounts[column] = n;
  }
  const huid = text('huid');
  const problem = huidProblem(huid);
  if (problem) return { problem };
  const orDefault = (column: string) => text(column) || TEXT_DEFAULTS[column] || '';
  const gross = amounts.gross_weight;
  const stone = amounts.stone_weight;
  const net = Math.max(0, Math.round((gross - stone) * 1000) / 1000);
  return {
    item: {
      sku: text('sku'),
      barcode: text('barcode') || randomBarcode(random),
      name: orDefault('name'),
      category: orDefault('category'),
      subcategory: orDefault('subcategory'),
      metal_type: orDefault('metal_type'),
      purity: orDefault('purity'),
      gross_weight: gross,
      stone_weight: stone,
      net_weight: net,
      // A sheet without fine weights still gives each piece its fine weight, from net weight and purity.
      fine_weight: text('fine_weight') ? amounts.fine_weight : fineWeightOf(net, orDefault('purity'), orDefault('category')),
      making_charge_type: orDefault('making_charge_type'),
      making_charge_value: amounts.making_charge_value,
      hsn_code: orDefault('hsn_code'),
      huid: normaliseHuid(huid),
      purchase_price: amounts.purchase_price,
      mrp: amounts.mrp,
      status: 'in_stock',
    },
  };
}

/** A line that could not be stored: its row number in the sheet (the header is row 1) and why. */
export interface FailedRow {
  row: number;
  reason: string;
}

export interface ParsedSheet {
  /** Items with the sheet row each came from. */
  items: { row: number; item: ImportItem }[];
  failed: FailedRow[];
}

/**
 * Reads the sheet: the first line names the columns (any case, any order; unknown ones are left
 * out), empty lines are skipped but still counted in the row numbers.
 */
export function parseSheet(csv: string, random: () => number = Math.random): ParsedSheet {
  const { data } = Papa.parse<string[]>(csv.replace(/^\uFEFF/, ''), { header: false, skipEmptyLines: false });
  const out: ParsedSheet = { items: [], failed: [] };
  const [header, ...lines] = data;
  if (!header) return out;
  const names = header.map((h) => h.trim().toLowerCase());
  lines.forEach((cells, i) => {
    if (cells.length === 1 && (cells[0] ?? '').trim() === '') return;
    const row = i + 2;
    const byName: Record<string, string> = {};
    names.forEach((name, c) => {
      if (name && !(name in byName)) byName[name] = cells[c] ?? '';
    });
    const mapped = mapCsvRow(byName, random);
    if ('problem' in mapped) out.failed.push({ row, reason: mapped.problem });
    else out.items.push({ row, item: mapped.item });
  });
  return out;
}

export const IMPORT_BATCH = 250;

export interface BatchAnswer {
  saved: number;
  failed: { index: number; reason: string }[];
}

/**
 * Sends the items in batches of `batchSize`, telling `progress` how many lines are done. A batch
 * the back end refuses as a whole (no permission, signed out) stops the import: its lines and all
 * later ones are listed with that reason.
 */
export async function sendInBatches(
  sheet: ParsedSheet,
  send: (items: ImportItem[]) => Promise<BatchAnswer>,
  progress: (done: number, total: number) => void,
  batchSize = IMPORT_BATCH,
): Promise<{ saved: number; failed: FailedRow[] }> {
  const total = sheet.items.length + sheet.failed.length;
  const failed = [...sheet.failed];
  let saved = 0;
  let done = sheet.failed.length;
  progress(done, total);
  for (let start = 0; start < sheet.items.length; start += batchSize) {
    const batch = sheet.items.slice(start, start + batchSize);
    let answer: BatchAnswer;
    try {
      answer = await send(batch.map((b) => b.item));
    } catch (error) {
      const reason = error instanceof Error ? error.message : String(error);
      for (const b of sheet.items.slice(start)) failed.push({ row: b.row, reason });
      break;
    }
    saved += answer.saved;
    for (const f of answer.failed) {
      const line = batch[f.index];
      if (line) failed.push({ row: line.row, reason: f.reason });
    }
    done += batch.length;
    progress(done, total);
  }
  failed.sort((a, b) => a.row - b.row);
  return { saved, failed };
}

export const importedToast = (n: number) => `Successfully imported ${n} items from CSV.`;
