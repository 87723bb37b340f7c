import { computeLine, metalOf } from '../lib/computeLine';
import { toNumber } from '../lib/format';
import { round2, roundTo } from '../lib/money';
import { customerStateCode, GST_STATES, shopStateCodeOf } from '../lib/gstStates';
import { SECTIONS, defaultPrintOptions, type InvoiceSection, type PrintOptionFlag, type PrintSettings } from '../shell/printSettings';
import type { BillView, InvoicePaper, Orientation } from './types';

/** The values every layout shares, worked out from the bill and the print settings. */

export const WALK_IN = 'Walk-in Customer';

export const docTitle = (bill: Pick<BillView, 'isQuotation'>): string =>
  bill.isQuotation ? 'ESTIMATE / QUOTATION' : 'TAX INVOICE';

/** A stored date-time or day read as local time; today when absent or unreadable. */
export function billDate(date: string | undefined, now: Date = new Date()): Date {
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?/.exec(date ?? '');
  if (!m) return now;
  const at = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4] ?? 0), Number(m[5] ?? 0), Number(m[6] ?? 0));
  return Number.isNaN(at.getTime()) ? now : at;
}

/** The bill date as India writes it short: 5/1/2026. */
export const shortDate = (date: string | undefined, now: Date = new Date()): string =>
  billDate(date, now).toLocaleDateString('en-IN');

const grouping = new Map<string, Intl.NumberFormat>();
function grouped(value: number, min: number, max: number): string {
  const key = `${min}-${max}`;
  let f = grouping.get(key);
  if (!f) grouping.set(key, (f = new Intl.NumberFormat('en-IN', { minimumFractionDigits: min, maximumFractionDigits: max })));
  const n = roundTo(Number.isFinite(value) ? value : 0, max);
  const text = f.format(Math.abs(n));
  return n < 0 && /[1-9]/.test(text) ? `-${text}` : text;
}

/** Money on the page, to the paisa: "₹" and Indian grouping (₹1,91,750.00; -₹0.40). */
export const pageMoney = (value: unknown): string => {
  const shown = grouped(toNumber(value), 2, 2);
  return shown.startsWith('-') ? `-₹${shown.slice(1)}` : `₹${shown}`;
};
/** A rate: Indian grouping, no forced decimals, at most 3 (7,250 or 92.5). */
export const pageRate = (value: unknown): string => grouped(toNumber(value), 0, 3);
/** Grams with 3 decimals. */
export const grams = (value: unknown): string => toNumber(value).toFixed(3);

/** The option flags in force: the defaults overlaid with the stored ones. */
export interface Options {
  /** Shows unless the flag is off. */
  notOff(flag: PrintOptionFlag | 'showWatermark'): boolean;
  /** Shows only when the flag is on. */
  on(flag: PrintOptionFlag): boolean;
}

export function effectiveOptions(settings: Pick<PrintSettings, 'printOptions'>): Options {
  const flags: Record<string, boolean | undefined> = { ...defaultPrintOptions(), ...(settings.printOptions ?? {}) };
  return {
    notOff: (flag) => flags[flag] !== false,
    on: (flag) => flags[flag] === true,
  };
}

export interface Colours {
  accent: string;
  headerBg: string;
  tableHeaderBg: string;
  border: string;
  text: string;
}

export function colours(settings: Partial<PrintSettings>, blackAndWhite: boolean): Colours {
  if (blackAndWhite) return { accent: '#000000', headerBg: '#FFFFFF', tableHeaderBg: '#F1F5F9', border: '#000000', text: '#000000' };
  return {
    accent: settings.accentColor || '#C9A84C',
    headerBg: settings.headerBgColor || '#FAF8F5',
    tableHeaderBg: settings.tableHeaderBgColor || '#F8FAFC',
    border: settings.borderColor || '#E2E8F0',
    text: settings.textColor || '#1E293B',
  };
}

/** The CSS font family of the settings' font. */
export function fontStack(font: string | undefined): string {
  switch (font) {
    case 'Cinzel':
      return 'Cinzel, Georgia, serif';
    case 'Playfair':
      return '"Playfair Display", Georgia, serif';
    case 'Outfit':
      return 'Outfit, "Inter Variable", sans-serif';
    case 'RobotoMono':
      return '"Roboto Mono", ui-monospace, monospace';
    default:
      // The application ships Inter as a variable font under that name.
      return 'Inter, "Inter Variable", sans-serif';
  }
}

/** The page box in CSS pixels: A5 portrait is 559 × 794, everything else A4 portrait size. */
export function pageBox(paper: InvoicePaper, orientation: Orientation): { width: number; height: number } {
  return paper === 'A5' && orientation === 'portrait' ? { width: 559, height: 794 } : { width: 794, height: 1123 };
}

/** The sections in the settings' order, the default order when it is empty. */
export function sectionOrder(settings: Pick<PrintSettings, 'sectionOrder'>): readonly string[] {
  const order = settings.sectionOrder as readonly string[] | undefined;
  return order && order.length > 0 ? order : SECTIONS;
}

export const isSection = (key: string): key is InvoiceSection => (SECTIONS as readonly string[]).includes(key);

/** Gold fineness in parts per thousand by carat. */
const FINENESS: Readonly<Record<string, string>> = { '24': '999', '23': '958', '22': '916', '21': '875', '20': '833', '18': '750', '14': '585', '10': '417', '9': '375' };

/**
 * Purity as the hallmark states it: carat with fineness for gold ("22K916"), "Silver 925" for
 * silver. A purity it cannot read is printed as given.
 */
export function purityText(purity: unknown, category: unknown): string {
  const given = (purity == null ? '' : String(purity)).trim();
  if (!given) return '';
  if (metalOf(category) === 'Silver' || /silver/i.test(given)) {
    const m = /\b(\d{3})\b/.exec(given);
    return m ? `Silver ${m[1]}` : given;
  }
  const carat = /^(\d{1,2})\s*(?:K|KT|CT|CARAT)\s*(\d{3})?$/i.exec(given);
  if (carat) {
    const k = String(Number(carat[1]));
    const fineness = carat[2] ?? FINENESS[k];
    return fineness ? `${k}K${fineness}` : `${k}K`;
  }
  if (/^\d{3}$/.test(given)) {
    const k = Object.keys(FINENESS).find((c) => FINENESS[c] === given);
    if (k) return `${k}K${given}`;
  }
  return given;
}

/**
 * The label of a line's extra charge: on a hallmarked piece (one with a HUID) it is the
 * hallmarking charge, otherwise other charges (stones and the like).
 */
export const extraChargeLabel = (huid: string): string => (huid && huid !== '-' ? 'Hallmarking' : 'Other charges');

/** One bill line with what the page shows of it. */
export interface LineView {
  name: string;
  category: string;
  purity: string;
  /** Carat with fineness ("22K916"), or the purity as given. */
  purityText: string;
  hsn: string;
  huid: string;
  pcs: number;
  grossWeight: number;
  stoneWeight: number;
  netWeight: number;
  metalRate: number;
  metalValue: number;
  makingChargeValue: number;
  makingCharge: number;
  extraCharges: number;
  amount: number;
}

const text = (v: unknown): string => (v == null ? '' : String(v));

export function lineViews(bill: Pick<BillView, 'items'>): LineView[] {
  return bill.items.map((line) => {
    const figures = computeLine(line);
    return {
      name: text(line.name).trim() || 'Jewellery Item',
      category: text(line.category).trim(),
      purity: text(line.purity),
      purityText: purityText(line.purity, line.category),
      hsn: text(line.hsnCode).trim() || '7113',
      huid: text(line.huid).trim() || '-',
      pcs: toNumber(line.pcs) || 1,
      grossWeight: toNumber(line.grossWeight),
      stoneWeight: toNumber(line.stoneWeight),
      netWeight: figures.netWeight,
      metalRate: toNumber(line.metalRate),
      metalValue: figures.metalValue,
      makingChargeValue: toNumber(line.makingChargeValue),
      makingCharge: figures.makingCharge,
      extraCharges: figures.extraCharges,
      amount: figures.amount,
    };
  });
}

export interface LineTotals {
  pcs: number;
  grossWeight: number;
  stoneWeight: number;
  netWeight: number;
}

export const lineTotals = (lines: readonly LineView[]): LineTotals =>
  lines.reduce(
    (t, l) => ({
      pcs: t.pcs + l.pcs,
      grossWeight: t.grossWeight + l.grossWeight,
      stoneWeight: t.stoneWeight + l.stoneWeight,
      netWeight: t.netWeight + l.netWeight,
    }),
    { pcs: 0, grossWeight: 0, stoneWeight: 0, netWeight: 0 },
  );

/** Weight × rate less the deduction, of a stored exchange line. */
export const exchangeNet = (e: { weight?: unknown; metalRate?: unknown; deductionPercent?: unknown }): number =>
  toNumber(e.weight) * toNumber(e.metalRate) * (1 - toNumber(e.deductionPercent) / 100);

/**
 * The bill's own GST rate in per cent: its GST over its taxable value (subtotal less discount),
 * else the shop's one rate when every taxed part shares it; null when neither tells.
 */
export function gstRatePercent(bill: Pick<BillView, 'gstTotal' | 'subtotal' | 'discount'>, shopRate?: number | null): number | null {
  const taxable = toNumber(bill.subtotal) - toNumber(bill.discount);
  if (taxable > 0) return roundTo((toNumber(bill.gstTotal) / taxable) * 100, 2);
  return shopRate ?? null;
}

/** 1.5 → "1.5%", 3 → "3%". */
export const percentText = (p: number): string => `${roundTo(p, 2)}%`;

/**
 * A state as the boxed form writes it: "24-Gujarat" from a code or a name; the text as given
 * when it is neither; empty when there is none.
 */
export function stateCell(codeOrName: string | null | undefined): string {
  const given = (codeOrName ?? '').trim();
  if (!given) return '';
  const state = GST_STATES.find((s) => s.code === given.padStart(2, '0') || s.name.toLowerCase() === given.toLowerCase());
  return state ? `${state.code}-${state.name}` : given;
}

/** The shop's state as the invoice writes it ("24-Gujarat"); from the GSTIN when none is chosen. */
export const shopStateText = (settings: Pick<PrintSettings, 'shopStateCode' | 'shopGstin'>): string => stateCell(shopStateCodeOf(settings));

/**
 * The place of supply of a bill as a state code: the one it was billed with; else, for IGST, the
 * buyer's state, and the shop's own state otherwise. Null when none is known.
 */
export function placeOfSupplyCode(
  bill: Pick<BillView, 'placeOfSupply' | 'igstMode' | 'customer'>,
  settings: Pick<PrintSettings, 'shopStateCode' | 'shopGstin'>,
): string | null {
  const chosen = (bill.placeOfSupply ?? '').trim();
  if (chosen) return chosen;
  return bill.igstMode ? customerStateCode(bill.customer) : shopStateCodeOf(settings);
}

/** The amounts an invoice prints, each to the paisa. */
export interface InvoiceFigures {
  subtotal: number;
  discount: number;
  /** The taxable value: the subtotal less the discount. */
  taxable: number;
  cgst: number;
  sgst: number;
  igst: number;
  /** The whole GST rate in per cent; null when it cannot be told. */
  ratePercent: number | null;
  roundOff: number;
  /** The value of the invoice itself: taxable value, taxes and the round-off. */
  invoiceTotal: number;
  oldGold: number;
  /** What this bill leaves to pay once the old metal is taken off. */
  afterExchange: number;
  previousDues: number;
  /** Money received with the bill; shown with the balance due when there is any. */
  paid: number;
  hasPayments: boolean;
  balanceDue: number;
  /** This bill and the older dues: what is to pay when nothing was received. */
  payable: number;
}

export function invoiceFigures(bill: BillView, shopRate?: number | null): InvoiceFigures {
  const subtotal = round2(toNumber(bill.subtotal));
  const discount = round2(toNumber(bill.discount));
  const taxable = round2(Math.max(0, subtotal - discount));
  const gst = bill.isQuotation ? 0 : round2(toNumber(bill.gstTotal));
  const cgst = bill.igstMode ? 0 : round2(gst / 2);
  const sgst = bill.igstMode ? 0 : round2(gst - cgst);
  const igst = bill.igstMode ? gst : 0;
  const previousDues = round2(toNumber(bill.previousBalance));
  const payable = round2(toNumber(bill.finalPayable));
  const afterExchange = round2(payable - previousDues);
  const paymentsSum = bill.payments.reduce((sum, p) => sum + toNumber(p.amount), 0);
  const paid = round2(toNumber(bill.amountPaid) > 0 ? toNumber(bill.amountPaid) : paymentsSum);
  const hasPayments = paid > 0;
  // A saved bill knows its balance; the bill in progress owes what the entries leave.
  const balanceDue = round2(bill.id ? Math.max(0, toNumber(bill.balanceDue)) : Math.max(0, payable - paid));
  const oldGold = round2(toNumber(bill.oldGoldValue));
  // The round-off makes the invoice total what, less the old metal, is paid in whole rupees; a
  // bill whose old metal covers it all is not rounded.
  const unrounded = round2(taxable + gst);
  const rounded = round2(afterExchange + oldGold);
  const invoiceTotal = afterExchange > 0 && Math.abs(rounded - unrounded) < 1 ? rounded : unrounded;
  const roundOff = round2(invoiceTotal - unrounded);
  return {
    subtotal,
    discount,
    taxable,
    cgst,
    sgst,
    igst,
    ratePercent: gstRatePercent({ gstTotal: gst, subtotal: taxable, discount: 0 }, shopRate),
    roundOff,
    invoiceTotal,
    oldGold,
    afterExchange,
    previousDues,
    paid,
    hasPayments,
    balanceDue,
    payable,
  };
}

/** "CGST (1.5%):" — a tax with its share of the rate, when the rate is known. */
export const taxLabel = (name: string, figures: Pick<InvoiceFigures, 'ratePercent'>, share: number): string =>
  figures.ratePercent === null ? `${name}:` : `${name} (${percentText(figures.ratePercent * share)}):`;
