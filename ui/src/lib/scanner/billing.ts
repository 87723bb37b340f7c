import type { BillLine } from '../computeLine';
import { toNumber } from '../format';
import { roundTo } from '../money';
import { isInStock, lineFromStockItem, tagLookupKey, type StockItem } from '../lineEntry';
import type { DeskRates, LRates } from '../rates';
import { randomUuid } from '../uuid';
import type { TagLookup } from '../../stores/inventoryStore';
import { phoneNotice, scanCode, shownCode, statusWord } from './codes';
import { fail, succeed, type Answer, type PhoneRequest } from './types';

/** The day's rates the billing desk prices lines with. */
export interface PricingRates extends DeskRates {
  lRates: LRates;
}

export interface BillingDeps {
  findByTag: (key: string) => Promise<TagLookup>;
  lines: () => readonly BillLine[];
  /** Puts a new line on the bill (the untouched last line, else a new one). */
  addLine: (line: BillLine) => void;
  setPieces: (lineId: string, pcs: number) => void;
  rates: () => PricingRates;
  notify: { success: (message: string) => void; error: (message: string) => void };
  uuid?: () => string;
}

export const BILLING_TEXTS = {
  wrongPage: 'The desktop is on Billing. Open Inventory on the desktop to register or attach tags.',
  empty: 'INVALID — the scanned code was empty.',
  unknown: 'INVALID — this tag is not in inventory.',
  lookupFailed: 'The desktop could not read its stock. Try the tag again.',
} as const;

const sameSku = (a: string | null | undefined, b: string | null | undefined) =>
  !!a?.trim() && !!b?.trim() && a.trim().toUpperCase() === b.trim().toUpperCase();

/** Instant billing: a scanned tag adds its piece to the bill on the desk, or one more of it. */
export function createBillingHandler(deps: BillingDeps) {
  return async (request: PhoneRequest): Promise<Answer> => {
    if (request.action !== 'scan') return fail('wrong_page', BILLING_TEXTS.wrongPage);
    const code = scanCode(request);
    const key = tagLookupKey(code);
    if (!key) return fail('invalid', BILLING_TEXTS.empty);
    const lookup = await deps.findByTag(key);
    if ('failed' in lookup) throw new Error(BILLING_TEXTS.lookupFailed);
    const item: StockItem | undefined = lookup.found;
    if (!item) {
      deps.notify.error(phoneNotice(`Invalid tag: ${shownCode(code)} is not in inventory`));
      return fail('invalid', BILLING_TEXTS.unknown, { barcode: code });
    }
    const name = item.name ?? '';
    if (!isInStock(item)) {
      const status = statusWord(item.status);
      deps.notify.error(phoneNotice(`${name} is ${status} and cannot be billed`));
      return fail('not_in_stock', `${name} is ${status} — it cannot be billed.`, { barcode: code });
    }
    const same = deps.lines().find((line) => sameSku(line.sku, item.sku));
    if (same) {
      const pcs = (toNumber(same.pcs) > 0 ? toNumber(same.pcs) : 1) + 1;
      deps.setPieces(same.id, pcs);
      deps.notify.success(phoneNotice(`${name}: quantity now ${pcs}`));
      return succeed('qty_increased', `${name} — quantity now ${pcs}`, { barcode: code, pcs });
    }
    const { lRates, ...rates } = deps.rates();
    const line = lineFromStockItem(item, rates, lRates, deps.uuid ?? randomUuid);
    deps.addLine(line);
    deps.notify.success(phoneNotice(`Added ${name} to the bill`));
    return succeed('added', `Added ${name} — ${line.grossWeight.toFixed(3)} g`, {
      barcode: code,
      item: { name, grossWeight: roundTo(line.grossWeight, 3), netWeight: roundTo(line.netWeight, 3), purity: line.purity },
    });
  };
}
