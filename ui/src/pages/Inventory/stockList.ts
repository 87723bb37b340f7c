import { format } from 'date-fns';
import type { SqlValue } from '../../lib/db';
import { parseStoredDate } from '../../lib/customerHistory';
import { toNumber } from '../../lib/format';
import { containsPattern } from '../../stores/inventoryStore';

/** What the stock list shows, and how it asks the back end for it. */

export type StockTab = 'in_stock' | 'sold' | 'unregistered';
export const TABS: readonly StockTab[] = ['in_stock', 'sold', 'unregistered'];

export interface StockFilters {
  tab: StockTab;
  /** '' for every metal, else the category "Gold" or "Silver". */
  metal: '' | 'Gold' | 'Silver';
  /** '' for every subcategory; compared in any case. */
  subcategory: string;
  search: string;
}

export const NO_FILTERS: StockFilters = { tab: 'in_stock', metal: '', subcategory: '', search: '' };

/** An items row as the list reads it. */
export interface StockRow {
  id: string;
  sku: string | null;
  barcode: string | null;
  name: string | null;
  category: string | null;
  subcategory: string | null;
  metal_type: string | null;
  purity: string | null;
  gross_weight: number | null;
  stone_weight: number | null;
  net_weight: number | null;
  fine_weight: number | null;
  making_charge_type: string | null;
  making_charge_value: number | null;
  hsn_code: string | null;
  huid: string | null;
  purchase_price: number | null;
  mrp: number | null;
  status: string | null;
  photo_path: string | null;
  vendor_id: string | null;
  created_at: string | null;
}

/** A pool of untagged pieces of one category, subcategory, purity and status. */
export interface PoolRow {
  pool: true;
  key: string;
  name: string;
  sku: string;
  category: string;
  subcategory: string;
  purity: string;
  status: string;
  pieces: number;
  gross_weight: number;
  net_weight: number;
  fine_weight: number;
  mrp: number;
}

export type ListRow = ({ pool?: false } & StockRow) | PoolRow;

/** The first values of the list, count and pool statements, for these filters. */
export function filterParams(f: StockFilters): SqlValue[] {
  const search = f.search.trim();
  return [f.tab, f.metal, f.subcategory.trim(), search, containsPattern(search)];
}

/** The SKU with everything but A–Z and 0–9 removed: the barcode a piece without a tag of its own carries. */
export const skuTag = (sku: string | null | undefined): string => (sku ?? '').replace(/[^A-Z0-9]/g, '');

/** A piece carries a tag of its own when its barcode is set and is not just its SKU's letters and digits. */
export function hasOwnTag(row: Pick<StockRow, 'barcode' | 'sku'>): boolean {
  const barcode = row.barcode ?? '';
  return barcode !== '' && barcode !== skuTag(row.sku);
}

/** A pool row from the statement's group. */
export function toPoolRow(g: Record<string, unknown>): PoolRow {
  const category = String(g.category ?? '');
  const subcategory = String(g.subcategory || 'General');
  const purity = String(g.purity ?? '');
  const status = String(g.status ?? 'in_stock');
  return {
    pool: true,
    key: `pool|${category}|${subcategory}|${purity}|${status}`,
    name: `${category} ${purity} ${subcategory} Pool`,
    sku: `POOL-${category.slice(0, 3).toUpperCase()}-${purity}`,
    category,
    subcategory,
    purity,
    status,
    pieces: toNumber(g.pieces),
    gross_weight: toNumber(g.gross_weight),
    net_weight: toNumber(g.net_weight),
    fine_weight: toNumber(g.fine_weight),
    mrp: toNumber(g.mrp),
  };
}

/** What a piece's QR code holds: its code, name and purity, and gross weight; null without a code. */
export function qrContent(row: Pick<StockRow, 'barcode' | 'sku' | 'name' | 'purity' | 'gross_weight'>): string | null {
  const code = row.barcode || row.sku || '';
  if (!code) return null;
  return [code, `${row.name ?? ''} (${row.purity ?? ''})`, `${toNumber(row.gross_weight).toFixed(3)}g`].join(' | ');
}

/** When a piece was entered: "14/12/2026, 03:05 PM"; empty when unreadable. */
export function savedAt(created: string | null | undefined): string {
  const at = parseStoredDate(created);
  return at ? format(at, 'dd/MM/yyyy, hh:mm a') : '';
}

/** The tab a stored status belongs to; none for statuses set elsewhere (for example "transferred"). */
export function tabOf(status: string | null | undefined): StockTab | null {
  const s = status || 'in_stock';
  return (TABS as readonly string[]).includes(s) ? (s as StockTab) : null;
}

export interface MetalSummary {
  pieces: number;
  gross: number;
  net: number;
  fine: number;
}

/** The header's Gold and Silver figures from the summary statement's rows. */
export function readSummary(rows: readonly Record<string, unknown>[]): Record<'Gold' | 'Silver', MetalSummary> {
  const empty = (): MetalSummary => ({ pieces: 0, gross: 0, net: 0, fine: 0 });
  const out = { Gold: empty(), Silver: empty() };
  for (const r of rows) {
    if (r.category !== 'Gold' && r.category !== 'Silver') continue;
    out[r.category] = {
      pieces: toNumber(r.pieces),
      gross: toNumber(r.gross_weight),
      net: toNumber(r.net_weight),
      fine: toNumber(r.fine_weight),
    };
  }
  return out;
}

/** What the header shows by the stock display setting: pieces only, weights only, or both. */
export function summaryParts(mode: string | undefined): { pieces: boolean; weights: boolean } {
  if (mode === 'count') return { pieces: true, weights: false };
  if (mode === 'weight_value') return { pieces: false, weights: true };
  return { pieces: true, weights: true };
}
