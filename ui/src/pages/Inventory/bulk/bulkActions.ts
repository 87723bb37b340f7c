import { pictureFromDataUrl } from '../../../lib/photos';
import { notify } from '../../../lib/notify';
import { navigationGuard } from '../../../shell/navigationGuard';
import { inventoryStore } from '../../../stores/inventoryStore';
import { bulkGridStore } from './bulkGridStore';
import { isIncomplete, pendingMessage } from './bulkRows';
import { guardMayLeave, saveBulkRows, saveErrorToast, saveOutcome, settleRows } from './bulkSave';

/** Saving the grid and leaving the screen with rows in it. */

export const BULK_GUARD_LABELS = {
  save: 'Save items & continue',
  draft: 'Keep as draft & continue',
  discard: 'Discard rows',
} as const;

/** Photos are stored as WebP within 800 px (JPEG when the engine cannot write WebP). */
export const STORED_PHOTO = { maxSide: 800, type: 'image/webp', quality: 0.7 } as const;
/** Photos held in a row until it is saved. */
export const ROW_PHOTO = { maxSide: 800, type: 'image/jpeg', quality: 0.85 } as const;

/**
 * "Save All to Inventory": saves the ready rows, shows the notices and answers whether the grid
 * may close and whether leaving the screen may go on.
 */
export async function saveGrid(): Promise<{ close: boolean; mayLeave: boolean }> {
  if (bulkGridStore.state.get().saving) return { close: false, mayLeave: false };
  const before = bulkGridStore.rows();
  bulkGridStore.setSaving(true);
  try {
    const result = await saveBulkRows(before, {
      findByTag: (key) => inventoryStore.findByTag(key),
      generateSku: (prefix) => inventoryStore.generateSku(prefix),
      newItemId: () => inventoryStore.newItemId(),
      addItem: (record, id) => inventoryStore.addItem(record, id),
      uploadPhoto: (id, data) => inventoryStore.uploadItemPhoto(id, data),
      storedPicture: (data) => pictureFromDataUrl(data, STORED_PHOTO.maxSide, STORED_PHOTO.type, STORED_PHOTO.quality),
      random: Math.random,
      year: new Date().getFullYear(),
      newRowId: bulkGridStore.newId,
    });
    if (!result.noValid) {
      // Rows typed or scanned while saving are kept as they are now.
      const rows = settleRows(bulkGridStore.rows(), result.saved, bulkGridStore.newId);
      bulkGridStore.setRows(rows);
      result.incomplete = rows.filter(isIncomplete).length;
      for (const [tag, sku] of result.phoneSaved) bulkGridStore.phoneRowSaved(tag, sku);
      void inventoryStore.fetchSubcategories();
    }
    const outcome = saveOutcome(result);
    if (outcome.success) notify.success(outcome.success);
    for (const error of outcome.errors) notify.error(error);
    if (outcome.warning) notify.warning(outcome.warning);
    return { close: outcome.close, mayLeave: guardMayLeave(result, before) };
  } catch (error) {
    notify.error(saveErrorToast(error instanceof Error ? error.message : String(error)));
    return { close: false, mayLeave: false };
  } finally {
    bulkGridStore.setSaving(false);
  }
}

/** Asks before the inventory screen is left with unsaved grid rows. Answers the unregister function. */
export function registerBulkGuard(): () => void {
  return navigationGuard.register({
    pending: () => pendingMessage(bulkGridStore.rows()),
    labels: BULK_GUARD_LABELS,
    run: async (choice) => {
      switch (choice) {
        case 'save':
          return (await saveGrid()).mayLeave;
        case 'draft':
          return true;
        case 'discard':
          bulkGridStore.reset();
          return true;
      }
    },
  });
}
