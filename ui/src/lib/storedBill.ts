import { format, isValid, parse } from 'date-fns';
import type { BillView, InvoiceCustomer } from '../invoice/types';
import { billTotals } from './billTotals';
import { isEstimateBill, parseExchangeList, paymentsTotal } from './billTypes';
import { MAKING_CHARGE_TYPES, metalOf, type BillLine, type ExchangeEntry, type MakingChargeType } from './computeLine';
import { toNumber } from './format';
import type { PaymentEntry } from './payments';
import { randomUuid } from './uuid';

/**
 * A stored `bills` row read back for the screens that list bills: its invoice for the print
 * dialog, and the bill the desk loads to edit it.
 */

export type StoredBillRow = Record<string, unknown>;

export const CANNOT_PRINT = 'Cannot print - invalid data format';
export const CANNOT_EDIT = 'Cannot edit this bill - invalid data format.';

/** A JSON list column: a list as it is, text parsed; empty text or null is an empty list. */
function listOf(value: unknown): Record<string, unknown>[] | null {
  let parsed = value;
  if (value === null || value === undefined) return [];
  if (typeof value === 'string') {
    if (value.trim() === '') return [];
    try {
      parsed = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (!Array.isArray(parsed)) return null;
  return parsed.filter((e): e is Record<string, unknown> => !!e && typeof e === 'object');
}

const text = (v: unknown): string => (v === null || v === undefined ? '' : String(v));
const isQuotationRow = (row: StoredBillRow) => isEstimateBill({ bill_type: text(row.bill_type) });

/** The invoice of a stored bill; throws `CANNOT_PRINT` when its lines or payments cannot be read. */
export function storedBillView(row: StoredBillRow, customer: InvoiceCustomer | null): BillView {
  const items = listOf(row.items);
  const payments = listOf(row.payments);
  if (!items || !payments) throw new Error(CANNOT_PRINT);
  const totals = billTotals(row);
  const balance = toNumber(row.balance_due);
  return {
    id: text(row.id),
    billNumber: text(row.bill_number),
    date: text(row.date),
    isQuotation: isQuotationRow(row),
    customer,
    items,
    subtotal: totals.subtotal,
    gstTotal: totals.gstTotal,
    grandTotal: totals.grandTotal,
    discount: totals.discount,
    roundOff: totals.roundOff,
    oldGoldValue: totals.oldGoldValue,
    finalPayable: totals.finalPayable,
    igstMode: toNumber(row.igst) > 0,
    oldGoldExchanges: parseExchangeList(row.old_gold_exchange) as BillView['oldGoldExchanges'],
    payments: payments as BillView['payments'],
    notes: text(row.notes) || undefined,
    amountPaid: paymentsTotal(payments),
    balanceDue: balance > 0 ? balance : 0,
  };
}

const makingType = (v: unknown): MakingChargeType =>
  MAKING_CHARGE_TYPES.includes(v as MakingChargeType) ? (v as MakingChargeType) : 'per_gram';

/** A stored line as the desk edits it: numbers read as numbers, a fresh id when it had none. */
export function deskLine(stored: Record<string, unknown>, newId: () => string = randomUuid): BillLine {
  const line: BillLine = {
    id: text(stored.id) || newId(),
    name: text(stored.name),
    category: text(stored.category) || metalOf(stored.category),
    purity: text(stored.purity),
    pcs: toNumber(stored.pcs) || 1,
    grossWeight: toNumber(stored.grossWeight),
    stoneWeight: toNumber(stored.stoneWeight),
    netWeight: toNumber(stored.netWeight),
    fineWeight: toNumber(stored.fineWeight),
    makingChargeType: makingType(stored.makingChargeType),
    makingChargeValue: toNumber(stored.makingChargeValue),
    extraCharges: toNumber(stored.extraCharges),
    hsnCode: text(stored.hsnCode),
    discount: toNumber(stored.discount),
    discountType: 'flat',
    metalRate: toNumber(stored.metalRate),
    totalValue: toNumber(stored.totalValue),
    gstAmount: toNumber(stored.gstAmount),
  };
  if (text(stored.huid)) line.huid = text(stored.huid);
  if (text(stored.sku)) line.sku = text(stored.sku);
  if (text(stored.itemId)) line.itemId = text(stored.itemId);
  return line;
}

function deskExchange(stored: unknown): ExchangeEntry {
  const e = stored && typeof stored === 'object' ? (stored as Record<string, unknown>) : {};
  return {
    description: text(e.description),
    weight: toNumber(e.weight),
    metal: metalOf(e.metal),
    purity: text(e.purity),
    metalRate: toNumber(e.metalRate),
    deductionPercent: toNumber(e.deductionPercent),
  };
}

/** A stored day (ISO, or already day/month/year) as the desk's date field types it. */
export function typedBillDate(stored: unknown): string {
  const t = text(stored).trim();
  const dmy = /^(\d{1,2})\/(\d{1,2})\/(\d{4})/.exec(t);
  if (dmy) return `${dmy[1]!.padStart(2, '0')}/${dmy[2]!.padStart(2, '0')}/${dmy[3]}`;
  const iso = /^(\d{4})-(\d{2})-(\d{2})/.exec(t);
  return iso ? `${iso[3]}/${iso[2]}/${iso[1]}` : '';
}

export interface DeskLoad {
  items: BillLine[];
  customerId: string | null;
  discount: number;
  payments: PaymentEntry[];
  exchanges: ExchangeEntry[];
  isQuotation: boolean;
  igstMode: boolean;
  editing: { id: string; billNumber: string; billType: string; date: string; notes: string };
}

/** What the desk takes from a stored bill to edit it; throws `CANNOT_EDIT` when it cannot be read. */
export function storedBillForDesk(row: StoredBillRow, newId: () => string = randomUuid): DeskLoad {
  const items = listOf(row.items);
  const payments = listOf(row.payments);
  if (!items || !payments || !text(row.id)) throw new Error(CANNOT_EDIT);
  return {
    items: items.map((line) => deskLine(line, newId)),
    customerId: text(row.customer_id) || null,
    discount: billTotals(row).discount,
    payments: payments as unknown as PaymentEntry[],
    exchanges: parseExchangeList(row.old_gold_exchange).map(deskExchange),
    isQuotation: isQuotationRow(row),
    igstMode: toNumber(row.igst) > 0,
    editing: {
      id: text(row.id),
      billNumber: text(row.bill_number),
      billType: text(row.bill_type),
      date: typedBillDate(row.date),
      notes: text(row.notes),
    },
  };
}

/** "05 Jan 2026, 03:07 PM"; a day/month/year text is read as such; unreadable dates as stored. */
export function dayBookDate(stored: unknown): string {
  const t = text(stored).trim();
  const dmy = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(t);
  let at: Date | null = null;
  if (dmy) at = parse(`${dmy[1]}/${dmy[2]}/${dmy[3]}`, 'd/M/yyyy', new Date(2000, 0, 1));
  else if (/^\d{4}-\d{2}-\d{2}/.test(t)) {
    const iso = t.length === 10 ? `${t}T00:00:00` : t.replace(' ', 'T');
    at = new Date(iso);
  }
  return at && isValid(at) ? format(at, 'dd MMM yyyy, hh:mm a') : t;
}

export type DayBookBadge = 'Draft' | 'Estimate' | 'Tax Invoice';

/** The type badge and the marks beside it. */
export function dayBookKind(row: { bill_type?: unknown; status?: unknown }): { badge: DayBookBadge; marks: ('CANCELLED' | 'RETURNED')[] } {
  const status = text(row.status);
  const type = text(row.bill_type);
  const badge: DayBookBadge = status === 'draft' ? 'Draft' : type === 'quotation' || type === 'Estimate' ? 'Estimate' : 'Tax Invoice';
  const marks: ('CANCELLED' | 'RETURNED')[] = [];
  if (status === 'cancelled') marks.push('CANCELLED');
  if (status === 'returned' || type === 'returned') marks.push('RETURNED');
  return { badge, marks };
}

/** Which of a row's actions the day book offers (before the user's own rights). */
export function dayBookActions(row: { bill_type?: unknown; status?: unknown }) {
  const status = text(row.status);
  const returned = status === 'returned' || text(row.bill_type) === 'returned';
  return {
    print: true,
    returnBill: !returned && status !== 'cancelled' && status !== 'draft',
    edit: status !== 'cancelled',
    remove: true,
  };
}
