import {
  getBillDiscount,
  getFinalPayable,
  getGrandTotal,
  getGstSplit,
  getMetalSubtotal,
  getNetPayable,
  getOldGoldValue,
  getRoundOff,
  getSubtotal,
  getTotalExtraCharges,
  getTotalMakingCharges,
  type BillState,
} from '../../stores/billStore';
import { exchangeLabel } from '../../lib/billTypes';
import type { GstConfig } from '../../shell/settingsStore';

/** Every figure of the "Bill Summary" panel, top to bottom, unrounded. */
export interface SummaryFigures {
  metalSubtotal: number;
  making: number;
  extra: number;
  subtotal: number;
  discount: number;
  cgst: number;
  sgst: number;
  igst: number;
  grandTotal: number;
  exchangeLabel: string;
  oldMetal: number;
  netPayable: number;
  roundOff: number;
  /** Dues on the customer's earlier bills; the panel shows it only when it is not 0. */
  previousBalance: number;
  /** What the customer pays for this bill, in whole rupees. */
  finalPayable: number;
  /** The "Final Payable" line: this bill's final payable plus the previous balance. */
  finalWithPrevious: number;
}

export function summaryFigures(s: BillState, gst: GstConfig, previousBalance: number): SummaryFigures {
  const split = getGstSplit(s, gst);
  const finalPayable = getFinalPayable(s, gst);
  return {
    metalSubtotal: getMetalSubtotal(s),
    making: getTotalMakingCharges(s),
    extra: getTotalExtraCharges(s),
    subtotal: getSubtotal(s),
    discount: getBillDiscount(s),
    ...split,
    grandTotal: getGrandTotal(s, gst),
    exchangeLabel: exchangeLabel(s.oldGoldExchanges),
    oldMetal: getOldGoldValue(s),
    netPayable: getNetPayable(s, gst),
    roundOff: getRoundOff(s, gst),
    previousBalance,
    finalPayable,
    finalWithPrevious: finalPayable + previousBalance,
  };
}

/** "+ ₹1,200.00" for a positive previous balance; a negative one keeps its own sign. */
export const signedPrevious = (value: number, money: (n: number) => string): string =>
  value > 0 ? `+ ${money(value)}` : money(value);
