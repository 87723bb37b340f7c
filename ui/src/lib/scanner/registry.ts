import { toNumber } from '../format';
import { roundTo } from '../money';
import { huidProblem } from '../huid';
import { isInStock, tagLookupKey } from '../lineEntry';
import type { AttachTarget } from '../phoneScanner';
import { titleCase } from '../text';
import type { ItemRecord } from '../../stores/inventoryStore';
import { mergePhoneDetails, type BulkGridStore, type PhoneDetails } from '../../pages/Inventory/bulk/bulkGridStore';
import { emptyRow, fallbackSku, itemFromRow, skuPrefix, type BulkRow } from '../../pages/Inventory/bulk/bulkRows';
import { phoneNotice, scanCode, shownCode, statusWord } from './codes';
import { dataOf, fail, succeed, type Answer, type PhoneRequest } from './types';

/** A stock piece as the tag registry reads it. */
export interface RegistryItem {
  id: string;
  sku?: string | null;
  barcode?: string | null;
  name?: string | null;
  category?: string | null;
  subcategory?: string | null;
  metal_type?: string | null;
  purity?: string | null;
  gross_weight?: number | string | null;
  stone_weight?: number | string | null;
  net_weight?: number | string | null;
  huid?: string | null;
  status?: string | null;
}

/** The columns a phone may change on a piece still in stock. */
export interface PhoneItemChange {
  name: string;
  category: string;
  subcategory: string;
  purity: string;
  grossWeight: number;
  stoneWeight: number;
  netWeight: number;
  fineWeight: number;
  huid: string | null;
}

export interface RegistryDeps {
  /** The piece a tag names (barcode, then SKU, then HUID; in stock first); rejects when it cannot be read. */
  lookup: (key: string) => Promise<RegistryItem | undefined>;
  bySku: (sku: string) => Promise<RegistryItem | undefined>;
  byId: (id: string) => Promise<RegistryItem | undefined>;
  generateSku: (prefix: string) => Promise<string>;
  newItemId: () => string;
  /** The new piece's id, or false when it was not stored (the store says why on the desktop). */
  addItem: (record: ItemRecord, id: string) => Promise<string | false>;
  /** Stores a row's picture as the piece's photo: its path, or nothing when it could not be stored. */
  storePhoto: (itemId: string, dataUrl: string) => Promise<string | undefined>;
  /** Rows changed: 0 when the piece is gone or no longer in stock. The lists on screen read again. */
  updateItem: (sku: string, change: PhoneItemChange) => Promise<number>;
  /** Rows changed; the lists on screen read again. */
  setBarcode: (id: string, barcode: string) => Promise<number>;
  grid: Pick<BulkGridStore, 'rows' | 'upsertPhoneRow' | 'markPhoneRowSaved'>;
  attachTarget: () => AttachTarget | null;
  clearAttachTarget: () => void;
  openGrid: () => void;
  showItem: (item: RegistryItem) => void;
  /** Tells the phones a row of the grid was saved. */
  rowSaved: (barcode: string, sku: string) => void;
  notify: { success: (message: string) => void; error: (message: string) => void };
  random: () => number;
  year: () => number;
}

export const REGISTRY_TEXTS = {
  empty: 'The scanned code was empty.',
  synced: 'Synced with the desktop.',
  saveFirst: 'Save the item first.',
  nameRequired: 'Item name is required.',
  grossRequired: 'Gross weight is required and must be more than 0.',
  saveFailed: 'The desktop could not save this item. Check the desktop for details.',
  noLongerInInventory: 'That item is no longer in inventory.',
  noLongerExists: 'That inventory item no longer exists.',
  newTag: 'New tag. Enter its details here or on the desktop.',
} as const;

/** The details of a grid row as the phone shows them (weights as typed text). */
export function rowDetails(row: BulkRow) {
  return {
    name: row.name,
    metal: row.category,
    subcategory: row.subcategory,
    purity: row.purity,
    grossWeight: row.gross_weight,
    stoneWeight: row.stone_weight,
    huid: row.huid,
  };
}

const sameTag = (a: string | null | undefined, b: string) => (a ?? '').trim().toUpperCase() === b.trim().toUpperCase();
const nameOf = (item: RegistryItem) => item.name ?? '';

function detailsOf(request: PhoneRequest): PhoneDetails {
  const details = dataOf(request).details;
  return details && typeof details === 'object' && !Array.isArray(details) ? (details as PhoneDetails) : {};
}

/** A piece's values as a grid row, so the phone's details merge into them the same way. */
function rowOfItem(item: RegistryItem): BulkRow {
  const weight = (value: unknown) => (toNumber(value) > 0 ? String(toNumber(value)) : '');
  return {
    ...emptyRow(item.id),
    barcode: item.barcode ?? '',
    name: item.name ?? '',
    category: item.category || item.metal_type || '',
    subcategory: item.subcategory ?? '',
    purity: item.purity ?? '',
    gross_weight: weight(item.gross_weight),
    stone_weight: weight(item.stone_weight),
    huid: item.huid ?? '',
  };
}

/** Why a row cannot become a piece in stock, or null. */
function invalid(row: BulkRow): Answer | null {
  if (!row.name.trim()) return fail('validation', REGISTRY_TEXTS.nameRequired);
  if (!(toNumber(row.gross_weight) > 0)) return fail('validation', REGISTRY_TEXTS.grossRequired);
  const huid = huidProblem(row.huid);
  return huid ? fail('validation', huid) : null;
}

/**
 * Tag registration on the inventory screen: new tags become rows of the bulk grid (filled from the
 * phone or here) and pieces in stock, known tags show their piece, and a tag can be put on a piece.
 */
export function createRegistryHandler(deps: RegistryDeps) {
  const duplicate = (code: string, owner: RegistryItem): Answer => {
    deps.notify.error(phoneNotice(`Tag ${shownCode(code)} is already used by ${nameOf(owner)}`));
    return fail('duplicate', `This tag already belongs to ${nameOf(owner)} (${owner.sku ?? ''}).`, {
      barcode: code,
      owner: { id: owner.id, name: nameOf(owner), sku: owner.sku ?? '' },
    });
  };

  const lookup = (code: string) => deps.lookup(tagLookupKey(code) ?? '');

  const saveNew = async (code: string, details: PhoneDetails): Promise<Answer> => {
    // The grid's own row of the tag, when it has one, so what was typed on the desktop is kept.
    const gridRow = deps.grid.rows().find((r) => !r.savedSku && sameTag(r.barcode, code));
    const row = mergePhoneDetails({ ...(gridRow ?? emptyRow('')), barcode: code }, details);
    const problem = invalid(row);
    if (problem) return problem;
    const owner = await lookup(code);
    if (owner) return duplicate(code, owner);
    const prefix = skuPrefix(row.category);
    let sku: string;
    try {
      sku = await deps.generateSku(prefix);
    } catch {
      sku = fallbackSku(prefix, deps.year(), deps.random);
    }
    const record = itemFromRow(row, sku, deps.random);
    const id = deps.newItemId();
    // A picture taken on the desktop for this row; one that cannot be stored leaves the piece without.
    if (row.photo_path) record.photo_path = (await deps.storePhoto(id, row.photo_path)) ?? null;
    if ((await deps.addItem(record, id)) === false) return fail('save_failed', REGISTRY_TEXTS.saveFailed);
    deps.grid.upsertPhoneRow(code, details);
    deps.grid.markPhoneRowSaved(code, sku);
    deps.rowSaved(code, sku);
    deps.notify.success(phoneNotice(`Saved ${record.name} to inventory`));
    return succeed('saved', `Saved ${record.name} to inventory (SKU ${sku}).`, { barcode: code, sku });
  };

  const updateBySku = async (code: string, sku: string, details: PhoneDetails): Promise<Answer> => {
    const item = await deps.bySku(sku);
    if (!item) return fail('not_found', REGISTRY_TEXTS.noLongerInInventory);
    if (!isInStock(item)) {
      return fail('not_in_stock', `${nameOf(item)} is ${statusWord(item.status)} and can no longer be changed here.`);
    }
    const row = mergePhoneDetails(rowOfItem(item), details);
    const problem = invalid(row);
    if (problem) return problem;
    const category = row.category.trim() || 'Gold';
    const name = titleCase(row.name.trim());
    const changed = await deps.updateItem(sku, {
      name,
      category,
      subcategory: titleCase(row.subcategory.trim()),
      purity: row.purity.trim(),
      grossWeight: toNumber(row.gross_weight),
      stoneWeight: toNumber(row.stone_weight),
      netWeight: toNumber(row.net_weight),
      fineWeight: toNumber(row.fine_weight),
      huid: row.huid.trim().toUpperCase() || null,
    });
    if (changed === 0) return fail('not_found', REGISTRY_TEXTS.noLongerInInventory);
    deps.grid.markPhoneRowSaved(code, sku);
    deps.notify.success(phoneNotice(`Updated ${name}`));
    return succeed('updated', `Updated ${name}.`, { barcode: code, sku });
  };

  const attach = async (code: string, target: AttachTarget): Promise<Answer> => {
    const item = await deps.byId(target.id);
    if (!item) return fail('not_found', REGISTRY_TEXTS.noLongerExists);
    const name = nameOf(item);
    if (sameTag(item.barcode, code)) return succeed('attached', `This tag is already on ${name}.`, { barcode: code });
    const owner = await lookup(code);
    if (owner && owner.id !== item.id) return duplicate(code, owner);
    if ((await deps.setBarcode(item.id, code)) === 0) return fail('not_found', REGISTRY_TEXTS.noLongerExists);
    deps.notify.success(phoneNotice(`Tag ${shownCode(code)} attached to ${name}`));
    return succeed('attached', `Tag attached to ${name}.`, { barcode: code });
  };

  return async (request: PhoneRequest): Promise<Answer> => {
    const code = scanCode(request);
    if (!code) return fail('invalid', REGISTRY_TEXTS.empty);
    switch (request.action) {
      case 'registry_update': {
        const owner = await lookup(code);
        if (owner) return fail('duplicate', `This tag already belongs to ${nameOf(owner)}.`);
        deps.grid.upsertPhoneRow(code, detailsOf(request));
        return succeed('row_updated', REGISTRY_TEXTS.synced);
      }
      case 'registry_save':
        return saveNew(code, detailsOf(request));
      case 'registry_update_item': {
        const sku = dataOf(request).sku;
        const wanted = typeof sku === 'string' ? sku.trim() : '';
        if (!wanted) return fail('validation', REGISTRY_TEXTS.saveFirst);
        return updateBySku(code, wanted, detailsOf(request));
      }
      case 'scan':
        break;
      default:
        return fail('unsupported', `Unknown request "${request.action}".`);
    }
    const target = deps.attachTarget();
    if (target) {
      const answer = await attach(code, target);
      if (answer.ok) deps.clearAttachTarget();
      return answer;
    }
    const item = await lookup(code);
    if (item) {
      deps.showItem(item);
      const gross = roundTo(toNumber(item.gross_weight), 3);
      const net = roundTo(toNumber(item.net_weight) || Math.max(0, gross - toNumber(item.stone_weight)), 3);
      return succeed('found', `${nameOf(item)} — already registered. Shown on the desktop.`, {
        item: { name: nameOf(item), sku: item.sku ?? '', purity: item.purity ?? '', grossWeight: gross, netWeight: net, status: item.status ?? 'in_stock' },
      });
    }
    const row = deps.grid.upsertPhoneRow(code, {});
    deps.openGrid();
    return succeed('registry_ready', REGISTRY_TEXTS.newTag, { barcode: code, details: rowDetails(row) });
  };
}
