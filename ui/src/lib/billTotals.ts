import { parseExchangeList } from './billTypes';
import { exchangeValue } from './computeLine';
import { toNumber } from './format';
import { round2, roundRupees } from './money';

/** The columns of a stored `bills` row that its totals come from. */
export interface StoredBillAmounts {
  subtotal?: unknown;
  discount_amount?: unknown;
  cgst?: unknown;
  sgst?: unknown;
  igst?: unknown;
  total?: unknown;
  status?: unknown;
  old_gold_exchange?: unknown;
}

export interface BillTotals {
  subtotal: number;
  discount: number;
  gstTotal: number;
  grandTotal: number;
  oldGoldValue: number;
  finalPayable: number;
  roundOff: number;
}

/** The old-metal value of a stored exchange list (JSON text or list). */
export function oldMetalValue(stored: unknown): number {
  return parseExchangeList(stored).reduce<number>((sum, entry) => sum + exchangeValue(entry), 0);
}

/**
 * The amounts of a stored bill. Some older bills hold a percentage in `discount_amount`; the
 * discount is read as a percentage only when that, and not the rupee reading, gives the stored
 * total (within a rupee).
 */
export function billTotals(row: StoredBillAmounts): BillTotals {
  const subtotal = toNumber(row.subtotal);
  // Each tax counts as the paise it is printed with (older bills stored unrounded halves).
  const gstTotal = round2(round2(toNumber(row.cgst)) + round2(toNumber(row.sgst)) + round2(toNumber(row.igst)));
  const oldGold = oldMetalValue(row.old_gold_exchange);
  const stored = toNumber(row.total);
  const entered = Math.max(0, toNumber(row.discount_amount));
  const draft = row.status === 'draft';

  const payable = (discount: number) => roundRupees(Math.max(0, subtotal - discount + gstTotal - oldGold));
  const asRupees = Math.min(entered, subtotal);
  const asPercent = Math.min((subtotal * entered) / 100, subtotal);
  const readAsPercent =
    !draft &&
    entered > 0 &&
    Math.abs(payable(asRupees) - stored) > 1 &&
    Math.abs(payable(asPercent) - stored) <= 1;
  const discount = readAsPercent ? asPercent : asRupees;

  const grandTotal = Math.max(0, subtotal - discount) + gstTotal;
  const net = Math.max(0, grandTotal - oldGold);
  // A draft keeps its grand total before old metal in `total`.
  const finalPayable = draft || !(stored > 0) ? roundRupees(net) : stored;
  return {
    subtotal,
    discount: round2(discount),
    gstTotal,
    grandTotal: round2(grandTotal),
    oldGoldValue: round2(oldGold),
    finalPayable,
    roundOff: round2(finalPayable - net),
  };
}
