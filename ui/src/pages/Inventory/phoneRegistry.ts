import { notify } from '../../lib/notify';
import { phoneScanner } from '../../lib/phoneScanner';
import { pictureFromDataUrl } from '../../lib/photos';
import { watchGridForPhones } from '../../lib/scanner/gridBroadcasts';
import { createRegistryHandler, type RegistryItem } from '../../lib/scanner/registry';
import { gridBroadcaster, scannerBridge } from '../../lib/scanner/scannerBridge';
import { inventoryStore } from '../../stores/inventoryStore';
import { STORED_PHOTO } from './bulk/bulkActions';
import { bulkGridStore } from './bulk/bulkGridStore';

/**
 * While the inventory screen is open, phones register tags here: the screen opens its bulk grid
 * and shows a piece when asked. Answers the function that takes it all back (and the attach target).
 */
export function registerInventoryScanner(screen: { openGrid: () => void; showItem: (item: RegistryItem) => void }): () => void {
  const handler = createRegistryHandler({
    lookup: (key) => inventoryStore.registry.byTag(key),
    bySku: (sku) => inventoryStore.registry.bySku(sku),
    byId: (id) => inventoryStore.registry.byId(id),
    generateSku: (prefix) => inventoryStore.generateSku(prefix),
    newItemId: () => inventoryStore.newItemId(),
    addItem: (record, id) => inventoryStore.addItem(record, id),
    storePhoto: async (id, dataUrl) => {
      const picture = await pictureFromDataUrl(dataUrl, STORED_PHOTO.maxSide, STORED_PHOTO.type, STORED_PHOTO.quality).catch(() => dataUrl);
      return inventoryStore.uploadItemPhoto(id, picture);
    },
    updateItem: (sku, change) => inventoryStore.registry.update(sku, change),
    setBarcode: (id, barcode) => inventoryStore.registry.setBarcode(id, barcode),
    grid: bulkGridStore,
    attachTarget: () => phoneScanner.attachTarget(),
    clearAttachTarget: () => phoneScanner.setAttachTarget(null),
    openGrid: screen.openGrid,
    showItem: screen.showItem,
    rowSaved: (barcode, sku) => gridBroadcaster.rowSaved(barcode, sku),
    notify: { success: (m) => notify.success(m), error: (m) => notify.error(m) },
    random: Math.random,
    year: () => new Date().getFullYear(),
  });
  const unregister = scannerBridge.registerPage('inventory', handler);
  const unwatch = watchGridForPhones(bulkGridStore, gridBroadcaster);
  return () => {
    unwatch();
    unregister();
    phoneScanner.setAttachTarget(null);
  };
}
