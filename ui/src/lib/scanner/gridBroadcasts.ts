import type { BulkGridStore } from '../../pages/Inventory/bulk/bulkGridStore';
import type { BulkRow } from '../../pages/Inventory/bulk/bulkRows';
import { rowDetails } from './registry';

/** How long a row must stay unchanged before the phones are told its details. */
export const ROW_UPDATE_QUIET_MS = 300;

export interface Timers {
  setTimeout: (fn: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
}

const tagKey = (barcode: string) => barcode.trim().toUpperCase();

/**
 * Tells the phones about rows of the bulk grid: a row's details once it has been quiet for 300 ms
 * (every change of the same tag starts the wait again), a save at once.
 */
const realTimers: Timers = {
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

export function createRowBroadcaster(send: (message: unknown) => void, timers: Timers = realTimers) {
  const waiting = new Map<string, unknown>();
  return {
    rowUpdate(barcode: string, details: unknown) {
      const key = tagKey(barcode);
      if (waiting.has(key)) timers.clearTimeout(waiting.get(key));
      waiting.set(
        key,
        timers.setTimeout(() => {
          waiting.delete(key);
          send({ event: 'ROW_UPDATE', barcode, details });
        }, ROW_UPDATE_QUIET_MS),
      );
    },
    rowSaved(barcode: string, sku: string) {
      const key = tagKey(barcode);
      if (waiting.has(key)) timers.clearTimeout(waiting.get(key));
      waiting.delete(key);
      send({ event: 'ROW_SAVED', barcode, sku });
    },
  };
}

export type RowBroadcaster = ReturnType<typeof createRowBroadcaster>;

/** A row the phones follow: scanned on a phone, with a tag, not saved yet. */
const followed = (row: BulkRow) => row.fromPhone && !row.savedSku && row.barcode.trim() !== '';

const detailsText = (row: BulkRow) => JSON.stringify(rowDetails(row));

/**
 * Follows the grid while the inventory screen is open: a followed row whose details changed is
 * broadcast (after the quiet time), and a phone row saved from the grid at once. Answers the stop.
 */
export function watchGridForPhones(grid: Pick<BulkGridStore, 'state' | 'onPhoneRowSaved'>, broadcaster: RowBroadcaster): () => void {
  let seen = new Map(grid.state.get().rows.map((r) => [r.id, `${r.barcode}|${detailsText(r)}`]));
  const stopRows = grid.state.subscribe(() => {
    const next = new Map<string, string>();
    for (const row of grid.state.get().rows) {
      const text = `${row.barcode}|${detailsText(row)}`;
      next.set(row.id, text);
      if (followed(row) && seen.get(row.id) !== text) broadcaster.rowUpdate(row.barcode.trim(), rowDetails(row));
    }
    seen = next;
  });
  const stopSaved = grid.onPhoneRowSaved((tag, sku) => broadcaster.rowSaved(tag, sku));
  return () => {
    stopRows();
    stopSaved();
  };
}
