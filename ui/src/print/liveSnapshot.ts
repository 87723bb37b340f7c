import type { InvoiceCustomer, BillView } from '../invoice/types';
import { localTimestamp } from '../lib/dates';
import type { GstConfig } from '../shell/settingsStore';
import {
  getBillDiscount,
  getFinalPayable,
  getGrandTotal,
  getGstTotal,
  getOldGoldValue,
  getRoundOff,
  getSubtotal,
  type BillState,
} from '../stores/billStore';

/** The invoice of the bill in progress on the desk, dated now. */
export function liveSnapshot(
  state: BillState,
  gst: GstConfig,
  customers: readonly (InvoiceCustomer & { id: string })[],
  now: Date = new Date(),
): BillView {
  const customer = customers.find((c) => c.id === state.customerId) ?? state.selectedCustomer ?? null;
  return {
    billNumber: state.editingBill?.billNumber ?? '',
    date: localTimestamp(now),
    isQuotation: state.isQuotation,
    customer,
    items: state.items,
    subtotal: getSubtotal(state),
    gstTotal: getGstTotal(state, gst),
    grandTotal: getGrandTotal(state, gst),
    discount: getBillDiscount(state),
    roundOff: getRoundOff(state, gst),
    oldGoldValue: getOldGoldValue(state),
    finalPayable: getFinalPayable(state, gst),
    igstMode: state.igstMode,
    placeOfSupply: state.placeOfSupply,
    oldGoldExchanges: state.oldGoldExchanges,
    payments: state.payments,
    notes: state.editingBill?.notes,
  };
}

/** The shop's GST rate when every taxed part of a bill carries the same one; null otherwise. */
export function shopGstRate(gst: GstConfig): number | null {
  const rates = [gst.metal, gst.making, gst.extra].filter((c) => c.enabled).map((c) => Number(c.rate));
  return rates.length > 0 && rates.every((r) => r === rates[0]) ? rates[0]! : null;
}
