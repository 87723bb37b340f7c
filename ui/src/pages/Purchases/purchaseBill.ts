/**
 * The purchase screen's own arithmetic and checks: a line's amount, the bill's preview figures,
 * what is checked before a bill, a payment or a vendor is sent, and how a stored bill reads in
 * the list. The back end computes and stores the figures itself; these are what the dialog shows
 * while it is typed.
 */

import { parseDayText } from '../../lib/customerHistory';
import { formatIndian, toNumber } from '../../lib/format';
import { round2, roundTo } from '../../lib/money';
import { titleCase } from '../../lib/text';
import { T } from './texts';

export const GST_RATE = 0.015;

export type PaymentMode = 'bank_transfer' | 'cheque' | 'cash' | 'upi';
export const PAYMENT_MODES: readonly PaymentMode[] = ['bank_transfer', 'cheque', 'cash', 'upi'];

/** A line as typed in the dialog. */
export interface LineDraft {
  description: string;
  quantity: string;
  weight: string;
  rate: string;
}

export const emptyLine = (): LineDraft => ({ description: '', quantity: '1', weight: '', rate: '' });

export interface LineValues {
  quantity: number;
  weight: number;
  rate: number;
}

/**
 * Weight × rate when there is a weight, otherwise quantity × rate, to the paisa (the weight taken
 * to the milligram and the rate to the paisa first, as the bill stores them).
 */
export function lineAmount({ quantity, weight, rate }: LineValues): number {
  const grams = roundTo(weight, 3);
  const perUnit = round2(rate);
  return round2(grams > 0 ? grams * perUnit : quantity * perUnit);
}

/** The most a typed value may be: a slip of the finger is refused rather than stored. */
export const LIMITS = { quantity: 100_000, weight: 1_000_000, rate: 10_000_000, amount: 100_000_000 } as const;

/** A typed line as numbers for the live amount: unreadable text counts as 0, an empty quantity as 1. */
export function draftValues(line: LineDraft): LineValues {
  return {
    quantity: line.quantity.trim() === '' ? 1 : toNumber(line.quantity),
    weight: toNumber(line.weight),
    rate: toNumber(line.rate),
  };
}

export interface BillFigures {
  subtotal: number;
  cgst: number;
  sgst: number;
  total: number;
  /** What is left after the payment made with the bill, never below 0 on screen. */
  balanceDue: number;
}

/** Subtotal of the line amounts, CGST and SGST at 1.5 % each to the paisa, and the total. */
export function billFigures(amounts: readonly number[], paidNow: number): BillFigures {
  const subtotal = round2(amounts.reduce((sum, a) => sum + a, 0));
  const cgst = round2(subtotal * GST_RATE);
  const sgst = cgst;
  const total = round2(subtotal + cgst + sgst);
  return { subtotal, cgst, sgst, total, balanceDue: Math.max(0, round2(total - paidNow)) };
}

/**
 * A typed amount or weight: an empty field is `empty`, a number of 0 or more is that number, and
 * anything else (a lone ".", a sign, letters) is null.
 */
export function readTyped(text: string, empty: number): number | null {
  const t = text.trim();
  if (t === '') return empty;
  if (!/^(\d+\.?\d*|\.\d+)$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) && n >= 0 ? n : null;
}

export interface BillDraft {
  vendorId: string;
  /** The invoice date as typed, dd/mm/yyyy. */
  date: string;
  invoiceNumber: string;
  lines: readonly LineDraft[];
  notes: string;
  paidNow: string;
  mode: PaymentMode;
}

/** What `secure_save_purchase_bill` takes as `bill`. */
export interface PurchaseBillInput {
  vendorId: string;
  date: string;
  invoiceNumber: string;
  items: { description: string; quantity: number; weight: number; rate: number }[];
  notes: string;
  initialPayment: { amount: number; mode: PaymentMode };
}

export type Checked<T> = { ok: true; value: T } | { ok: false; error: string };

const refuse = (error: string): { ok: false; error: string } => ({ ok: false, error });

/** The checks before a bill is sent, in the order a person filling the dialog meets them. */
export function checkBill(d: BillDraft): Checked<PurchaseBillInput> {
  if (!d.vendorId) return refuse(T.selectVendor);
  const date = parseDayText(d.date);
  if (!date) return refuse(T.badDate);
  if (d.lines.length === 0 || d.lines.some((l) => l.description.trim() === '')) return refuse(T.describeItems);
  const invoiceNumber = d.invoiceNumber.trim();
  if (!invoiceNumber) return refuse(T.enterInvoiceNumber);
  const items: PurchaseBillInput['items'] = [];
  for (const [i, line] of d.lines.entries()) {
    const row = d.lines.length > 1 ? i + 1 : null;
    const values: number[] = [];
    for (const [text, empty, field, max] of [
      [line.quantity, 1, T.qty, LIMITS.quantity],
      [line.weight, 0, T.weight, LIMITS.weight],
      [line.rate, 0, T.rate, LIMITS.rate],
    ] as const) {
      const n = readTyped(text, empty);
      if (n === null) return refuse(T.notANumber(field, row));
      if (n > max) return refuse(T.aboveLimit(field, formatIndian(max, 0), row));
      values.push(n);
    }
    const [quantity = 1, weight = 0, rate = 0] = values;
    items.push({ description: line.description.trim(), quantity, weight, rate });
  }
  const paid = readTyped(d.paidNow, 0);
  if (paid === null) return refuse(T.notANumber(T.paidNow, null));
  if (paid > LIMITS.amount) return refuse(T.aboveLimit(T.paidNow, formatIndian(LIMITS.amount, 0), null));
  const { total } = billFigures(items.map(lineAmount), 0);
  // A payment above the bill would leave a balance below zero: the vendor would owe the shop.
  if (round2(paid) > total) return refuse(T.paidAboveTotal);
  if (!PAYMENT_MODES.includes(d.mode)) return refuse(T.chooseMode);
  return {
    ok: true,
    value: { vendorId: d.vendorId, date, invoiceNumber, items, notes: d.notes.trim(), initialPayment: { amount: paid, mode: d.mode } },
  };
}

/** The amount of a payment to a vendor, to the paisa: above 0 and at most the balance. */
export function checkPayment(typed: string, balance: number): Checked<number> {
  const amount = readTyped(typed, 0);
  const owed = Math.max(0, round2(balance));
  if (amount === null || !(round2(amount) > 0) || round2(amount) > owed) return refuse(T.validAmount(formatIndian(owed, 2)));
  return { ok: true, value: round2(amount) };
}

export interface VendorDraft {
  name: string;
  phone: string;
  gstin: string;
  address: string;
  bankDetails: string;
}

export function checkVendor(v: VendorDraft): Checked<VendorDraft> {
  const name = titleCase(v.name.trim());
  const phone = v.phone.trim();
  if (!name) return refuse(T.nameRequired);
  if (!phone) return refuse(T.phoneRequired);
  return { ok: true, value: { name, phone, gstin: v.gstin.trim().toUpperCase(), address: v.address.trim(), bankDetails: v.bankDetails.trim() } };
}

/** "Sona Traders (27AAAPL1234C1Z5)", or "(No GST)" without a GSTIN. */
export function vendorLabel(v: { name: unknown; gstin?: unknown }): string {
  const gstin = typeof v.gstin === 'string' ? v.gstin.trim() : '';
  return `${String(v.name ?? '')} (${gstin || T.noGst})`;
}

/** A stored bill's number as the list shows it: the vendor's invoice number, or its own. */
export function invoiceLabel(b: { vendor_bill_number?: unknown; bill_number?: unknown }): string {
  const own = typeof b.vendor_bill_number === 'string' ? b.vendor_bill_number.trim() : '';
  return `#${own || String(b.bill_number ?? '')}`;
}

/** The stored lines of a bill; anything unreadable is no lines. */
export function storedLines(items: unknown): { description: string }[] {
  let list: unknown = items;
  if (typeof items === 'string') {
    try {
      list = JSON.parse(items);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(list)) return [];
  return list.map((l) => ({
    description: l && typeof l === 'object' && typeof (l as { description?: unknown }).description === 'string' ? (l as { description: string }).description.trim() : '',
  }));
}

/** "2 item(s): 22K Gold Bangles", with every description for the tooltip. */
export function itemsSummary(items: unknown): { text: string; tooltip: string } {
  const lines = storedLines(items);
  const first = lines[0]?.description ?? '';
  return { text: T.itemsSummary(lines.length, first || '...'), tooltip: lines.map((l) => l.description).filter(Boolean).join(', ') };
}

/** A bill still has something to pay when its balance is above 0 to the paisa. */
export const hasBalance = (balance: unknown): boolean => round2(toNumber(balance)) > 0;

/**
 * What a number field holds after ArrowUp or ArrowDown: `step` more or less (a weight by the
 * milligram, money by the paisa), never below 0; null for any other key.
 */
export function stepped(key: string, value: string, step: number, decimals: number): string | null {
  if (key !== 'ArrowUp' && key !== 'ArrowDown') return null;
  return Math.max(0, roundTo(toNumber(value) + (key === 'ArrowUp' ? step : -step), decimals)).toFixed(decimals);
}

/** The key handler of a stepped number field. */
export function stepOnArrows(e: { key: string; preventDefault: () => void }, value: string, step: number, decimals: number, set: (v: string) => void): void {
  const next = stepped(e.key, value, step, decimals);
  if (next === null) return;
  e.preventDefault();
  set(next);
}
