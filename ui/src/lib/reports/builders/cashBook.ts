import billPaymentsSql from '@sql/reports/bill_payments.sql?raw';
import billRefundsSql from '@sql/reports/bill_refunds.sql?raw';
import girviSql from '@sql/reports/girvi.sql?raw';
import repairsSql from '@sql/reports/repairs_delivered.sql?raw';
import schemeInstallmentsSql from '@sql/reports/scheme_installments.sql?raw';
import urdPaidSql from '@sql/reports/urd_paid.sql?raw';
import { isSaleOrEstimateBill } from '../../billTypes';
import type { Row } from '../../db';
import { formatIndian } from '../../format';
import type { BuildControl, ReportDocument } from '../document';
import { inRange, num, periodLabel, r2, r3, readList, stamp, text } from '../helpers';
import { reader, type BuilderDeps } from './deps';
import { modeLabel, readReceipts } from './receipts';

/** One movement of money in the cash book. */
export interface MoneyEntry {
  /** The moment, as `stamp` gives it. */
  at: string;
  type: string;
  reference: string;
  party: string;
  mode: string;
  details: string;
  in: number;
  out: number;
  /** Who the money came from or went to: "c:<customer id>", "v:<vendor id>", "s:<seller ID>", or a key of its own when unknown. */
  partyKey: string;
  phone: string;
  pan: string;
}

/** What the money reports read for a range. */
export interface MoneyReads {
  entries: MoneyEntry[];
  /** The bills whose payments were read (any day; each entry counted by its own day). */
  bills: Row[];
}

export const CASH_BOOK_NOTE =
  'Includes sale receipts, later collections against credit bills, vendor payments, old gold bought for cash/bank, girvi loans and repayments, scheme installments and repair charges. Old gold adjusted against a bill is not cash and is not listed.' +
  ' Money given back on a cancelled bill or for returned goods is listed as a refund; a deleted bill leaves the book together with its payments. The customer’s advance used on a bill is not money in, and money paid with a new bill toward older bills is listed once, on the older bills.';

const REFUND_DETAILS: Record<string, string> = { cancel: 'Bill cancelled', return: 'Goods returned', delete: 'Bill deleted' };

const customerKey = (id: unknown, fallback: string): string => (text(id).trim() ? `c:${text(id).trim()}` : fallback);

/** Every movement of money of the range, in time order. */
export async function readMoneyEntries(from: string, to: string, read: ReturnType<typeof reader>): Promise<MoneyReads> {
  const entries: MoneyEntry[] = [];
  const within = (at: string) => inRange(at, from, to);

  const bills = await read('Bill payments', billPaymentsSql, [from, to]);
  for (const b of bills) {
    const purchase = b.bill_type === 'purchase';
    const billNo = text(b.bill_number);
    const reference = purchase ? text(b.vendor_bill_number).trim() || billNo : billNo;
    const party = purchase ? text(b.vendor_name) || 'Vendor' : text(b.customer_name) || 'Walk-in';
    const partyKey = purchase
      ? text(b.vendor_id).trim()
        ? `v:${text(b.vendor_id).trim()}`
        : `b:${text(b.id)}`
      : customerKey(b.customer_id, `b:${text(b.id)}`);
    const sale = isSaleOrEstimateBill({ bill_type: text(b.bill_type) });
    for (const r of readReceipts(b)) {
      const amount = purchase ? r.amount : r.moneyIn;
      if (!(amount > 0) || !within(r.at)) continue;
      entries.push({
        at: r.at,
        type: purchase ? 'Vendor payment' : r.collection ? 'Credit collection' : sale ? 'Sale' : 'Bill',
        reference,
        party,
        mode: r.mode,
        details: b.status === 'cancelled' ? 'Bill cancelled' : text(r.entry.note ?? r.entry.notes),
        in: purchase ? 0 : r2(amount),
        out: purchase ? r2(amount) : 0,
        partyKey,
        phone: purchase ? '' : text(b.customer_phone),
        pan: purchase ? '' : text(b.customer_pan),
      });
    }
  }

  for (const f of await read('Refunds', billRefundsSql, [from, to])) {
    const at = stamp(f.date);
    if (!within(at) || !(num(f.amount) > 0)) continue;
    entries.push({
      at,
      type: 'Refund',
      reference: text(f.bill_number),
      party: text(f.customer_name) || 'Walk-in',
      mode: modeLabel(f.mode),
      details: REFUND_DETAILS[text(f.action)] ?? text(f.action),
      in: 0,
      out: r2(f.amount),
      partyKey: customerKey(f.customer_id, `r:${text(f.id)}`),
      phone: '',
      pan: '',
    });
  }

  for (const u of await read('Old gold bought', urdPaidSql, [from, to])) {
    const at = stamp(u.date);
    if (!within(at)) continue;
    const seller = text(u.seller_id_ref).trim();
    entries.push({
      at,
      type: 'Old gold purchase',
      reference: text(u.urd_number),
      party: text(u.customer_name) || 'Seller',
      mode: modeLabel(u.payment_mode),
      details: `${text(u.metal)} ${text(u.purity)} ${r3(u.net_weight).toFixed(3)} g`,
      in: 0,
      out: r2(u.amount),
      partyKey: customerKey(u.customer_id, seller ? `s:${text(u.seller_id_type)}:${seller}` : `u:${text(u.id)}`),
      phone: text(u.customer_phone),
      pan: text(u.customer_pan) || (seller ? `${text(u.seller_id_type) || 'ID'} ${seller}`.trim() : ''),
    });
  }

  for (const g of await read('Girvi', girviSql)) {
    const who = {
      reference: text(g.receipt_number),
      party: text(g.customer_name) || 'Unknown',
      partyKey: customerKey(g.customer_id, `g:${text(g.id)}`),
      phone: text(g.customer_phone),
      pan: text(g.customer_pan),
    };
    const pledged = stamp(g.pledge_date);
    if (within(pledged) && num(g.loan_amount) > 0) {
      entries.push({ ...who, at: pledged, type: 'Girvi loan', mode: 'Cash', details: 'Loan given', in: 0, out: r2(g.loan_amount) });
    }
    for (const p of readList(g.payments)) {
      const at = stamp(p.date);
      if (!within(at) || !(num(p.amount) > 0)) continue;
      entries.push({
        ...who,
        at,
        type: 'Girvi repayment',
        mode: modeLabel(p.mode),
        details: `Interest ${formatIndian(r2(p.interest_covered))} · Principal ${formatIndian(r2(p.principal_covered))}`,
        in: r2(p.amount),
        out: 0,
      });
    }
  }

  for (const e of await read('Scheme installments', schemeInstallmentsSql)) {
    for (const i of readList(e.installments)) {
      const at = stamp(i.date);
      if (!within(at) || !(num(i.amount) > 0)) continue;
      entries.push({
        at,
        type: 'Scheme installment',
        reference: text(e.scheme_name),
        party: text(e.customer_name) || 'Unknown',
        mode: modeLabel(i.payment_mode),
        details: `Month ${text(i.month)}`,
        in: r2(i.amount),
        out: 0,
        partyKey: customerKey(e.customer_id, `e:${text(e.id)}`),
        phone: text(e.customer_phone),
        pan: text(e.customer_pan),
      });
    }
  }

  for (const r of await read('Repairs', repairsSql, [from, to])) {
    const at = stamp(r.delivery_date);
    if (!within(at)) continue;
    entries.push({
      at,
      type: 'Repair',
      reference: text(r.receipt_number),
      party: text(r.customer_name) || 'Walk-in',
      mode: 'Cash',
      details: text(r.item_description),
      in: r2(r.actual_cost),
      out: 0,
      partyKey: customerKey(r.customer_id, `p:${text(r.id)}`),
      phone: text(r.customer_phone),
      pan: text(r.customer_pan),
    });
  }

  // Stable: entries of one moment keep the order they were read in.
  entries.sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));
  return { entries, bills };
}

export const MONEY_READS = 6;

/** All money in and out of the range. */
export async function buildCashBook(
  { from, to }: { from: string; to: string },
  control?: BuildControl,
  deps?: BuilderDeps,
): Promise<ReportDocument> {
  const { entries } = await readMoneyEntries(from, to, reader(deps, control, MONEY_READS));

  let moneyIn = 0;
  let moneyOut = 0;
  const byMode = new Map<string, number>();
  for (const e of entries) {
    moneyIn += e.in;
    moneyOut += e.out;
    byMode.set(e.mode, (byMode.get(e.mode) ?? 0) + e.in - e.out);
  }

  return {
    title: 'Cash book',
    period: periodLabel(from, to),
    fileName: `Cash_Book_${from}_to_${to}`,
    landscape: true,
    summary: [
      { label: 'Money in', value: r2(moneyIn), type: 'money' },
      { label: 'Money out', value: r2(moneyOut), type: 'money' },
      { label: 'Net', value: r2(moneyIn - moneyOut), type: 'money' },
      ...[...byMode].map(([mode, net]) => ({ label: `${mode} (in − out)`, value: r2(net), type: 'money' as const })),
    ],
    tables: [
      {
        name: 'Entries',
        columns: [
          { key: 'at', label: 'Date & time', type: 'datetime' },
          { key: 'type', label: 'Type' },
          { key: 'reference', label: 'Reference' },
          { key: 'party', label: 'Party' },
          { key: 'mode', label: 'Mode' },
          { key: 'details', label: 'Details' },
          { key: 'in', label: 'In', type: 'money', total: true },
          { key: 'out', label: 'Out', type: 'money', total: true },
        ],
        rows: entries.map((e) => ({
          at: e.at,
          type: e.type,
          reference: e.reference,
          party: e.party,
          mode: e.mode,
          details: e.details,
          in: e.in > 0 ? e.in : undefined,
          out: e.out > 0 ? e.out : undefined,
        })),
        note: CASH_BOOK_NOTE,
      },
    ],
  };
}

