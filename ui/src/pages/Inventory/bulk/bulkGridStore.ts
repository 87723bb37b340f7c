import { toNumber } from '../../../lib/format';
import { createStore } from '../../../lib/store';
import { randomUuid } from '../../../lib/uuid';
import { type BulkRow, emptyRow, emptyRows, GRID_ROWS, recompute } from './bulkRows';

/**
 * The bulk grid's rows, kept for the whole run: they outlive the screen until saved or discarded.
 * The phone scanner fills and marks rows here too (by the tag it scanned).
 */

export interface BulkGridState {
  rows: BulkRow[];
  saving: boolean;
}

/** Item details as the phone sends them. */
export interface PhoneDetails {
  name?: string;
  metal?: string;
  subcategory?: string;
  purity?: string;
  grossWeight?: number | string;
  stoneWeight?: number | string;
  huid?: string;
}

const sameTag = (a: string, b: string) => a.trim().toUpperCase() === b.trim().toUpperCase();

/** A weight from the phone: a number of at least 0 (as number or text), else nothing. */
function phoneWeight(value: unknown): string | undefined {
  if (value === undefined || value === null) return undefined;
  const text = String(value).trim();
  if (text === '' || !/^\+?(\d+\.?\d*|\.\d+)$/.test(text)) return undefined;
  const grams = toNumber(text);
  return grams > 0 ? String(grams) : '';
}

/** The row with the phone's non-empty details laid over it. */
export function mergePhoneDetails(row: BulkRow, details: PhoneDetails): BulkRow {
  const text = (value: unknown) => (typeof value === 'string' && value.trim() ? value.trim() : undefined);
  const next = { ...row };
  next.name = text(details.name) ?? next.name;
  next.category = text(details.metal) ?? next.category;
  next.subcategory = text(details.subcategory) ?? next.subcategory;
  next.purity = text(details.purity) ?? next.purity;
  next.huid = text(details.huid)?.toUpperCase() ?? next.huid;
  next.gross_weight = phoneWeight(details.grossWeight) ?? next.gross_weight;
  next.stone_weight = phoneWeight(details.stoneWeight) ?? next.stone_weight;
  return recompute(next);
}

const isBlank = (r: BulkRow) => !r.savedSku && ![r.barcode, r.name, r.gross_weight, r.huid].some((t) => t.trim());

export function createBulkGridStore(newId: () => string = randomUuid) {
  const state = createStore<BulkGridState>({ rows: emptyRows(GRID_ROWS, newId), saving: false });
  const savedListeners = new Set<(tag: string, sku: string) => void>();

  const setRows = (rows: BulkRow[]) => state.set({ ...state.get(), rows });

  return {
    state,
    newId,
    rows: () => state.get().rows,
    setRows,
    update(fn: (rows: BulkRow[]) => BulkRow[]) {
      setRows(fn(state.get().rows));
    },
    setSaving(saving: boolean) {
      state.set({ ...state.get(), saving });
    },
    /** Back to 30 empty rows. */
    reset() {
      setRows(emptyRows(GRID_ROWS, newId));
    },

    /**
     * A tag scanned on the phone, with the details typed there: merged into the unsaved row of that
     * tag, else into the first blank row, else into a new row at the end (a saved row of the tag
     * stays as it was saved). Answers the row.
     */
    upsertPhoneRow(tag: string, details: PhoneDetails = {}): BulkRow {
      const rows = [...state.get().rows];
      let index = rows.findIndex((r) => !r.savedSku && r.barcode.trim() !== '' && sameTag(r.barcode, tag));
      if (index < 0) index = rows.findIndex(isBlank);
      if (index < 0) {
        rows.push(emptyRow(newId()));
        index = rows.length - 1;
      }
      const row = mergePhoneDetails({ ...rows[index]!, barcode: rows[index]!.barcode || tag.trim(), fromPhone: true }, details);
      rows[index] = row;
      setRows(rows);
      return row;
    },

    /** The phone saved the piece of this tag as `sku`: the row shows it as saved. */
    markPhoneRowSaved(tag: string, sku: string) {
      const rows = state.get().rows.map((r) =>
        r.barcode.trim() !== '' && sameTag(r.barcode, tag) ? { ...r, savedSku: sku, fromPhone: true } : r,
      );
      setRows(rows);
    },

    /** Called whenever a row that came from the phone is saved here (so the phone can be told). */
    onPhoneRowSaved(listener: (tag: string, sku: string) => void): () => void {
      savedListeners.add(listener);
      return () => savedListeners.delete(listener);
    },
    phoneRowSaved(tag: string, sku: string) {
      for (const listener of [...savedListeners]) listener(tag, sku);
    },
  };
}

export type BulkGridStore = ReturnType<typeof createBulkGridStore>;

export const bulkGridStore: BulkGridStore = createBulkGridStore();
