import { computeLine, exchangeValue, syncTotalValue, type BillLine, type ExchangeEntry } from '../lib/computeLine';
import { round2, roundRupees } from '../lib/money';
import type { BillCustomer } from '../lib/paymentChecks';
import type { PaymentEntry } from '../lib/payments';
import { createStore } from '../lib/store';
import type { GstConfig } from '../shell/settingsStore';

/** The bill being composed on the billing desk; it outlives moves between screens. */

export type { PaymentEntry, PaymentType } from '../lib/payments';

/** A stored bill (draft or final) loaded for editing. */
export interface EditingBill {
  id: string;
  billNumber: string;
  billType: string;
  /** Day/month/year. */
  date: string;
  notes: string;
}

export interface BillState {
  items: BillLine[];
  customerId: string | null;
  selectedCustomer: BillCustomer | null;
  /** As entered: rupees, or percent when `discountIsPercent`. */
  discountAmount: number;
  discountIsPercent: boolean;
  /** All GST as IGST instead of CGST + SGST: the place of supply is outside the shop's state. */
  igstMode: boolean;
  /** The state code of the place of supply; null for the shop's own state. */
  placeOfSupply: string | null;
  oldGoldExchanges: ExchangeEntry[];
  payments: PaymentEntry[];
  /** Estimates carry no GST. */
  isQuotation: boolean;
  editingBill: EditingBill | null;
}

export const emptyBill = (): BillState => ({
  items: [],
  customerId: null,
  selectedCustomer: null,
  discountAmount: 0,
  discountIsPercent: false,
  igstMode: false,
  placeOfSupply: null,
  oldGoldExchanges: [],
  payments: [],
  isQuotation: false,
  editingBill: null,
});

// Totals of the bill in progress, unrounded unless said.

const finite = (n: number) => (Number.isFinite(n) ? n : 0);
const sumLines = (s: BillState, pick: (line: BillLine) => number) =>
  s.items.reduce((sum, line) => sum + finite(pick(line)), 0);

export const getSubtotal = (s: BillState): number => sumLines(s, (l) => computeLine(l).amount);
export const getMetalSubtotal = (s: BillState): number => sumLines(s, (l) => computeLine(l).metalValue);
export const getTotalMakingCharges = (s: BillState): number => sumLines(s, (l) => computeLine(l).makingCharge);
export const getTotalExtraCharges = (s: BillState): number => sumLines(s, (l) => computeLine(l).extraCharges);
export const getTotalGrossWeight = (s: BillState): number => sumLines(s, (l) => l.grossWeight);
export const getTotalStoneWeight = (s: BillState): number => sumLines(s, (l) => l.stoneWeight);
export const getTotalNetWeight = (s: BillState): number => sumLines(s, (l) => computeLine(l).netWeight);

/** The bill discount in rupees, between 0 and the subtotal. */
export function getBillDiscount(s: BillState): number {
  const subtotal = getSubtotal(s);
  const discount = s.discountIsPercent ? (subtotal * s.discountAmount) / 100 : s.discountAmount;
  return Math.min(Math.max(0, finite(discount)), subtotal);
}

export const getOldGoldValue = (s: BillState): number =>
  s.oldGoldExchanges.reduce((sum, entry) => sum + finite(exchangeValue(entry)), 0);

/**
 * GST on the discounted bill, component by component, before it is split and rounded. With
 * "net_off" the old metal comes off the taxed amount too. Estimates carry none.
 */
function gstBeforeRounding(s: BillState, gst: GstConfig): number {
  if (s.isQuotation || s.editingBill?.billType === 'Estimate') return 0;
  const subtotal = getSubtotal(s);
  if (subtotal <= 0) return 0;
  const discount = getBillDiscount(s);
  let share = Math.min(1, discount / subtotal);
  if (gst.oldGoldGstMode === 'net_off') share = 1 - Math.max(0, subtotal - discount - getOldGoldValue(s)) / subtotal;
  const components = [
    [gst.metal, getMetalSubtotal(s)],
    [gst.making, getTotalMakingCharges(s)],
    [gst.extra, getTotalExtraCharges(s)],
  ] as const;
  return components.reduce(
    (sum, [c, total]) => (c.enabled ? sum + (total * (1 - share) * finite(Number(c.rate))) / 100 : sum),
    0,
  );
}

/** The GST of the bill: the sum of its taxes, each rounded to the paisa. */
export function getGstTotal(s: BillState, gst: GstConfig): number {
  const { cgst, sgst, igst } = getGstSplit(s, gst);
  return round2(cgst + sgst + igst);
}

export const getGrandTotal = (s: BillState, gst: GstConfig): number =>
  Math.max(0, getSubtotal(s) - getBillDiscount(s)) + getGstTotal(s, gst);

/** The grand total less the old metal, before rounding. */
export const getNetPayable = (s: BillState, gst: GstConfig): number =>
  Math.max(0, getGrandTotal(s, gst) - getOldGoldValue(s));

/** What the customer pays, in whole rupees (halves up). */
export const getFinalPayable = (s: BillState, gst: GstConfig): number => roundRupees(getNetPayable(s, gst));

export const getRoundOff = (s: BillState, gst: GstConfig): number => getFinalPayable(s, gst) - getNetPayable(s, gst);

export interface GstSplit {
  cgst: number;
  sgst: number;
  igst: number;
}

/** CGST and SGST half each, or all IGST in IGST mode; each tax rounded to the paisa. */
export function getGstSplit(s: BillState, gst: GstConfig): GstSplit {
  const total = gstBeforeRounding(s, gst);
  if (s.igstMode) return { cgst: 0, sgst: 0, igst: round2(total) };
  const half = round2(total / 2);
  return { cgst: half, sgst: half, igst: 0 };
}

/**
 * The place of supply and the tax it brings: outside the shop's state the bill is taxed IGST.
 * A shop whose state is not known taxes CGST + SGST.
 */
export function placeOfSupplyChange(placeOfSupply: string | null, shopStateCode: string | null | undefined): Pick<BillState, 'placeOfSupply' | 'igstMode'> {
  const shop = (shopStateCode ?? '').trim();
  const chosen = (placeOfSupply ?? '').trim();
  if (!chosen || chosen === shop) return { placeOfSupply: null, igstMode: false };
  return { placeOfSupply: chosen, igstMode: shop !== '' };
}

/** The discount field's value held in range: a percentage at most 100, rupees at most the subtotal. */
export function heldDiscount(value: number, isPercent: boolean, subtotal: number): number {
  const n = Math.max(0, finite(value));
  return Math.min(n, isPercent ? 100 : Math.max(0, subtotal));
}

export function createBillStore(initial: BillState = emptyBill()) {
  const store = createStore<BillState>(initial);
  const change = (partial: Partial<BillState>) => store.set({ ...store.get(), ...partial });
  const state = () => store.get();

  return {
    ...store,
    /** Lines keep `totalValue` equal to their amount. */
    addItem(line: BillLine) {
      change({ items: [...state().items, syncTotalValue(line)] });
    },
    updateItem(id: string, partial: Partial<BillLine>) {
      change({ items: state().items.map((line) => (line.id === id ? syncTotalValue({ ...line, ...partial, id }) : line)) });
    },
    removeItem(id: string) {
      change({ items: state().items.filter((line) => line.id !== id) });
    },
    setCustomer(customerId: string | null) {
      change({ customerId });
    },
    setSelectedCustomer(selectedCustomer: BillCustomer | null) {
      change({ selectedCustomer });
    },
    setIgstMode(igstMode: boolean) {
      change({ igstMode });
    },
    /** The place of supply as a state code (empty or the shop's own: the shop's state). */
    setPlaceOfSupply(placeOfSupply: string | null, shopStateCode: string | null | undefined) {
      change(placeOfSupplyChange(placeOfSupply, shopStateCode));
    },
    setGlobalDiscount(discountAmount: number, discountIsPercent = false) {
      change({ discountAmount, discountIsPercent });
    },
    addOldGold(entry: ExchangeEntry) {
      change({ oldGoldExchanges: [...state().oldGoldExchanges, entry] });
    },
    updateOldGold(index: number, entry: ExchangeEntry) {
      change({ oldGoldExchanges: state().oldGoldExchanges.map((e, i) => (i === index ? entry : e)) });
    },
    removeOldGold(index: number) {
      change({ oldGoldExchanges: state().oldGoldExchanges.filter((_e, i) => i !== index) });
    },
    setOldGoldList(oldGoldExchanges: ExchangeEntry[]) {
      change({ oldGoldExchanges: [...oldGoldExchanges] });
    },
    setPayments(payments: PaymentEntry[]) {
      change({ payments: [...payments] });
    },
    setIsQuotation(isQuotation: boolean) {
      change({ isQuotation });
    },
    setEditingBill(editingBill: EditingBill | null) {
      change({ editingBill });
    },
    /** Everything back to empty; the next bill is supplied in the shop's own state again. */
    clearBill() {
      store.set(emptyBill());
    },
    resetBill() {
      store.set(emptyBill());
    },

    getSubtotal: () => getSubtotal(state()),
    getMetalSubtotal: () => getMetalSubtotal(state()),
    getTotalMakingCharges: () => getTotalMakingCharges(state()),
    getTotalExtraCharges: () => getTotalExtraCharges(state()),
    getTotalGrossWeight: () => getTotalGrossWeight(state()),
    getTotalStoneWeight: () => getTotalStoneWeight(state()),
    getTotalNetWeight: () => getTotalNetWeight(state()),
    getBillDiscount: () => getBillDiscount(state()),
    getOldGoldValue: () => getOldGoldValue(state()),
    getGstTotal: (gst: GstConfig) => getGstTotal(state(), gst),
    getGrandTotal: (gst: GstConfig) => getGrandTotal(state(), gst),
    getNetPayable: (gst: GstConfig) => getNetPayable(state(), gst),
    getFinalPayable: (gst: GstConfig) => getFinalPayable(state(), gst),
    getRoundOff: (gst: GstConfig) => getRoundOff(state(), gst),
    getGstSplit: (gst: GstConfig) => getGstSplit(state(), gst),
  };
}

export type BillStore = ReturnType<typeof createBillStore>;

export const billStore: BillStore = createBillStore();
