import { notify } from '../../lib/notify';
import { createBillingHandler, type PricingRates } from '../../lib/scanner/billing';
import { scannerBridge } from '../../lib/scanner/scannerBridge';
import { billStore } from '../../stores/billStore';
import { inventoryStore } from '../../stores/inventoryStore';
import { placeLine } from './stockScan';

/**
 * While the desk is open, a phone's scans land on the bill: priced with the desk's rates of the
 * moment. Answers the function that takes the desk off the scanner.
 */
export function registerBillingScanner(rates: () => PricingRates): () => void {
  const handler = createBillingHandler({
    findByTag: (key) => inventoryStore.findByTag(key),
    lines: () => billStore.get().items,
    addLine: (line) => void placeLine(line),
    setPieces: (lineId, pcs) => billStore.updateItem(lineId, { pcs }),
    rates,
    notify: { success: (m) => notify.success(m), error: (m) => notify.error(m) },
  });
  return scannerBridge.registerPage('billing', handler);
}
