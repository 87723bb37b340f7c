import byHuidSql from '@sql/items/in_stock_by_huid.sql?raw';
import byNameSql from '@sql/items/in_stock_by_name.sql?raw';
import bySkuSql from '@sql/items/in_stock_by_sku.sql?raw';
import insertUnregisteredSql from '@sql/items/insert_unregistered.sql?raw';
import { computeLine, type BillLine } from './computeLine';
import type { Row, SqlValue } from './db';

/**
 * After a bill is saved, the pieces its lines sold are marked in stock. A line taken from a stock
 * piece carries the piece's id and the save itself marked it; the others are matched here, one
 * indexed lookup per line: by HUID, else by SKU, else by name and purity among the pieces in
 * stock. A line that matches no piece is recorded as an "unregistered" item, so the sale of
 * something never taken into stock still shows in the stock ledger.
 */

export interface StockMarkingDeps {
  query: (sql: string, params: readonly SqlValue[]) => Promise<Row[]>;
  execute: (sql: string, params: readonly SqlValue[]) => Promise<number>;
  /** `secure_move_stock` with {itemId, movement, refType, refId, toStatus}. */
  moveStock: (move: StockMove) => Promise<unknown>;
  /** Milliseconds since 1970. */
  nowMs: () => number;
  /** A whole number 0–999. */
  random: () => number;
  log: Pick<Console, 'error'>;
}

export interface StockMove {
  itemId: string;
  movement: 'SALE';
  refType: 'BILL';
  refId: string;
  toStatus: 'sold';
}

/** A line whose piece could not be marked, and why. */
export interface StockFailure {
  name: string;
  error: string;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

/** The lookups tried for a line, in order: HUID, SKU, then name and purity. */
export function stockLookups(line: Pick<BillLine, 'huid' | 'sku' | 'name' | 'purity'>): { sql: string; params: string[] }[] {
  const lookups: { sql: string; params: string[] }[] = [];
  const huid = text(line.huid).toUpperCase();
  const sku = text(line.sku);
  if (huid) lookups.push({ sql: byHuidSql, params: [huid] });
  if (sku) lookups.push({ sql: bySkuSql, params: [sku] });
  lookups.push({ sql: byNameSql, params: [text(line.name).toLowerCase(), text(line.purity).toLowerCase()] });
  return lookups;
}

/**
 * The values of the unregistered item for a line: id "unreg_<ms>_<n>", SKU and barcode "UNREG-"
 * with the last 6 digits of the milliseconds, the weights as negatives (the piece went out without
 * coming in), status "unregistered".
 */
export function unregisteredItemParams(line: BillLine, ms: number, n: number): SqlValue[] {
  const code = `UNREG-${String(ms).slice(-6)}`;
  const category = text(line.category) || 'Gold';
  return [
    `unreg_${ms}_${n}`,
    code,
    code,
    text(line.name) || 'Unregistered Item',
    category,
    'General',
    category,
    text(line.purity) || '22K',
    -(Number(line.grossWeight) || 0),
    0,
    -computeLine(line).netWeight,
    0,
    'per_gram',
    0,
    '7113',
    text(line.huid),
    0,
    0,
    'unregistered',
    '',
    '',
  ];
}

/**
 * Marks the stock of the lines that carry no piece id; answers the lines that failed. A failure of
 * one line is logged and the next line goes on; nothing here undoes the saved bill.
 */
export async function markSoldLines(lines: readonly BillLine[], deps: StockMarkingDeps): Promise<StockFailure[]> {
  const failures: StockFailure[] = [];
  const failed = (name: string, message: string, error: unknown) => {
    deps.log.error(message, error);
    failures.push({ name, error: errorText(error) });
  };
  // Two lines recorded within one millisecond must not share an SKU.
  let lastMs = 0;
  for (const line of lines) {
    const name = text(line.name);
    if (!name || text(line.itemId)) continue;
    try {
      const itemId = await findPiece(line, deps.query);
      if (itemId) {
        await deps.moveStock({ itemId, movement: 'SALE', refType: 'BILL', refId: line.id || 'BILL', toStatus: 'sold' });
        continue;
      }
    } catch (error) {
      failed(name, 'Failed to deduct stock on bill save', error);
      continue;
    }
    lastMs = Math.max(deps.nowMs(), lastMs + 1);
    try {
      await deps.execute(insertUnregisteredSql, unregisteredItemParams(line, lastMs, deps.random()));
    } catch (error) {
      failed(name, 'Failed to create unregistered stock record', error);
    }
  }
  return failures;
}

/** The id of the first piece in stock that a lookup finds, or null. */
async function findPiece(line: BillLine, query: StockMarkingDeps['query']): Promise<string | null> {
  for (const lookup of stockLookups(line)) {
    const [row] = await query(lookup.sql, lookup.params);
    if (row?.id != null) return String(row.id);
  }
  return null;
}

/** The cashier's warning when some lines' stock could not be marked. */
export function stockWarning(failures: readonly StockFailure[]): string | null {
  if (failures.length === 0) return null;
  const names = [...new Set(failures.map((f) => f.name))].join(', ');
  return `The bill is saved, but the stock was not updated for ${names}: ${failures[0]!.error}`;
}
