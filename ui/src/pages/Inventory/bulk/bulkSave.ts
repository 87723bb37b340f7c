import { tagLookupKey } from '../../../lib/lineEntry';
import type { ItemRecord, TagLookup } from '../../../stores/inventoryStore';
import {
  type BulkRow,
  fallbackSku,
  isIncomplete,
  isPending,
  isValid,
  itemFromRow,
  rowProblem,
  rowsAfterSave,
  skuPrefix,
} from './bulkRows';

/** What saving the grid needs from the stock and the photo store. */
export interface BulkSaveDeps {
  findByTag: (key: string) => Promise<TagLookup>;
  generateSku: (prefix: string) => Promise<string>;
  newItemId: () => string;
  addItem: (record: ItemRecord, id: string) => Promise<string | false>;
  /** Stores a picture for the item; its path, or undefined when it could not be stored. */
  uploadPhoto: (itemId: string, dataUrl: string) => Promise<string | undefined>;
  /** The row's picture as it is stored (WebP, or the JPEG when WebP cannot be made). */
  storedPicture: (dataUrl: string) => Promise<string>;
  random: () => number;
  year: number;
  newRowId: () => string;
}

export const NO_VALID_ROW = 'Please enter at least one valid item with a Name and Gross Weight.';
export const savedToast = (n: number) => `Saved ${n} ${n === 1 ? 'item' : 'items'} to Inventory`;
export const incompleteToast = (k: number) => `${k} scanned tag(s) still need a name and gross weight.`;
export const tagUsedProblem = (row: string, owner: string) => `A tag in row "${row}" is already used by ${owner}`;
export const tagUncheckedProblem = (row: string) => `The tag in row "${row}" could not be checked; the row was not saved.`;
export const notSavedProblem = (name: string) => `${name} was not saved`;
export const saveErrorToast = (error: string) => `Error saving bulk inventory: ${error}`;

export interface BulkSaveResult {
  /** No row was ready: nothing was tried. */
  noValid: boolean;
  /** Rows saved: row id → SKU. */
  saved: Map<string, string>;
  /** One text per row that could not be saved. */
  problems: string[];
  /** The grid after the save: unsaved rows with content, padded to 30. */
  rows: BulkRow[];
  /** Rows with a tag still waiting for a name or weight. */
  incomplete: number;
  /** Rows from the phone that were saved: tag → SKU. */
  phoneSaved: [string, string][];
}

/**
 * Saves the ready rows one by one, in grid order: a row whose tag already names a piece is skipped
 * (and kept), every other gets the next SKU of its metal's series and becomes a stock item.
 */
export async function saveBulkRows(rows: readonly BulkRow[], deps: BulkSaveDeps): Promise<BulkSaveResult> {
  const saved = new Map<string, string>();
  const problems: string[] = [];
  const phoneSaved: [string, string][] = [];
  const valid = rows.filter(isValid);
  if (valid.length === 0) {
    return { noValid: true, saved, problems, rows: [...rows], incomplete: rows.filter(isIncomplete).length, phoneSaved };
  }

  for (const row of valid) {
    const name = row.name.trim();
    const problem = rowProblem(row);
    if (problem) {
      problems.push(problem);
      continue;
    }
    const key = tagLookupKey(row.barcode);
    if (key) {
      const lookup = await deps.findByTag(key);
      if ('failed' in lookup) {
        problems.push(tagUncheckedProblem(name));
        continue;
      }
      if (lookup.found) {
        problems.push(tagUsedProblem(name, lookup.found.name || lookup.found.sku || 'another item'));
        continue;
      }
    }
    const prefix = skuPrefix(row.category);
    let sku: string;
    try {
      sku = await deps.generateSku(prefix);
    } catch {
      sku = fallbackSku(prefix, deps.year, deps.random);
    }
    const record = itemFromRow(row, sku, deps.random);
    const id = deps.newItemId();
    if (row.photo_path) {
      // A picture that cannot be stored leaves the piece without one; the save goes on.
      const picture = await deps.storedPicture(row.photo_path).catch(() => row.photo_path);
      record.photo_path = (await deps.uploadPhoto(id, picture)) ?? null;
    }
    if ((await deps.addItem(record, id)) === false) {
      problems.push(notSavedProblem(record.name));
      continue;
    }
    saved.set(row.id, sku);
    if (row.fromPhone && row.barcode.trim()) phoneSaved.push([row.barcode.trim(), sku]);
  }

  const after = settleRows(rows, saved, deps.newRowId);
  return { noValid: false, saved, problems, rows: after, incomplete: after.filter(isIncomplete).length, phoneSaved };
}

/**
 * The grid once rows are saved: `saved` (row id → SKU) marked, then only the unsaved rows with
 * content kept, padded to 30. Applied to the rows as they are now, which may have changed meanwhile.
 */
export function settleRows(rows: readonly BulkRow[], saved: ReadonlyMap<string, string>, newId: () => string): BulkRow[] {
  const marked = rows.map((r) => (saved.has(r.id) ? { ...r, savedSku: saved.get(r.id)! } : r));
  return rowsAfterSave(marked, newId);
}

/** The notices after a save, and whether the grid may close (nothing wrong, nothing left waiting). */
export function saveOutcome(result: BulkSaveResult): {
  success: string | null;
  errors: string[];
  warning: string | null;
  close: boolean;
} {
  if (result.noValid) return { success: null, errors: [NO_VALID_ROW], warning: null, close: false };
  const n = result.saved.size;
  return {
    success: n > 0 ? savedToast(n) : null,
    errors: result.problems,
    warning: result.incomplete > 0 ? incompleteToast(result.incomplete) : null,
    close: result.problems.length === 0 && result.incomplete === 0,
  };
}

/** The guard's "save" answer: leave unless nothing was ready while unsaved rows remain. */
export const guardMayLeave = (result: BulkSaveResult, before: readonly BulkRow[]): boolean =>
  !(result.noValid && before.some(isPending));
