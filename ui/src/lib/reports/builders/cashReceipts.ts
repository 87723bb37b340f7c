import type { BuildControl, ReportDocument, ReportRow } from '../document';
import { dayOf, inRange, periodLabel, r2, text } from '../helpers';
import { MONEY_READS, readMoneyEntries, type MoneyEntry } from './cashBook';
import { reader, type BuilderDeps } from './deps';
import { isCashMode, readReceipts } from './receipts';

export const REPORT_CASH_RECEIPTS = {
  id: 'cashreceipts',
  title: 'Cash receipts',
  description: 'Cash of ₹2,00,000 or more from one customer on a day or for a bill, and cash paid out above ₹10,000 to one person in a day.',
} as const;

/** Cash received from one person on one day, or for one bill, at or above this is reported. */
export const CASH_RECEIPT_LIMIT = 200000;
/** Cash paid to one person on one day above this cannot be claimed as an expense. */
export const CASH_PAYMENT_LIMIT = 10000;

export const CASH_RECEIPTS_NOTE =
  'Cash of ₹2,00,000 or more from one person on one day, or for one bill (all its cash payments together), may not be taken (Income-tax Act, section 269ST) and belongs in the yearly statement of cash receipts. Sale receipts, credit collections, girvi repayments, scheme installments and repair charges in cash count; the customer’s advance used on a bill does not. A bill without a customer is judged on its own.';
export const CASH_PAYMENTS_NOTE =
  'Cash paid to one person above ₹10,000 in one day — old gold bought for cash, vendor bills paid in cash — cannot be claimed as an expense (Income-tax Act, section 40A(3)). Pay such amounts by bank transfer or cheque.';

const NO_PAN = 'Not recorded';

interface Group {
  who: MoneyEntry;
  day: string;
  amount: number;
  refs: string[];
  kinds: Set<string>;
}

function addTo(groups: Map<string, Group>, key: string, e: MoneyEntry, amount: number, kind: string) {
  let g = groups.get(key);
  if (!g) {
    g = { who: e, day: e.at.slice(0, 10), amount: 0, refs: [], kinds: new Set() };
    groups.set(key, g);
  }
  g.amount = r2(g.amount + amount);
  if (e.reference && !g.refs.includes(e.reference)) g.refs.push(e.reference);
  g.kinds.add(kind);
  if (!g.who.pan && e.pan) g.who = e;
}

/** Large cash receipts and cash payments of the range, as the income-tax limits on cash count them. */
export async function buildCashReceipts(
  { from, to }: { from: string; to: string },
  control?: BuildControl,
  deps?: BuilderDeps,
): Promise<ReportDocument> {
  const { entries, bills } = await readMoneyEntries(from, to, reader(deps, control, MONEY_READS));

  // Cash in from one known person on one day.
  const days = new Map<string, Group>();
  const paidOut = new Map<string, Group>();
  let cashIn = 0;
  let cashOut = 0;
  for (const e of entries) {
    if (!isCashMode(e.mode)) continue;
    if (e.in > 0) {
      cashIn += e.in;
      if (e.partyKey.startsWith('c:')) addTo(days, `${e.partyKey}|${e.at.slice(0, 10)}`, e, e.in, e.type);
    }
    if (e.out > 0 && (e.type === 'Old gold purchase' || e.type === 'Vendor payment')) {
      cashOut += e.out;
      addTo(paidOut, `${e.partyKey}|${e.at.slice(0, 10)}`, e, e.out, e.type === 'Vendor payment' ? 'Vendor payment' : 'Old gold bought');
    }
  }

  const received: ReportRow[] = [];
  // One bill: all its cash together, whenever it came, once some of it came in the range.
  for (const b of bills) {
    if (b.bill_type === 'purchase') continue;
    const cash = readReceipts(b).filter((r) => isCashMode(r.mode) && r.moneyIn > 0);
    if (!cash.some((r) => inRange(r.at, from, to))) continue;
    const amount = r2(cash.reduce((s, r) => s + r.moneyIn, 0));
    if (!(amount >= CASH_RECEIPT_LIMIT)) continue;
    received.push({
      customer: text(b.customer_name) || 'Walk-in',
      phone: text(b.customer_phone),
      pan: text(b.customer_pan) || NO_PAN,
      basis: 'One bill',
      date: dayOf(b.date) || text(b.date),
      reference: text(b.bill_number),
      amount,
    });
  }
  // A day whose cash is one bill's, already listed for that bill, is not listed again.
  const billsListed = new Map(received.map((r) => [String(r.reference), Number(r.amount)]));
  for (const g of days.values()) {
    if (!(g.amount >= CASH_RECEIPT_LIMIT)) continue;
    if (g.refs.length === 1 && (billsListed.get(g.refs[0]!) ?? -1) >= g.amount) continue;
    received.push({
      customer: g.who.party,
      phone: g.who.phone,
      pan: g.who.pan || NO_PAN,
      basis: 'One day',
      date: g.day,
      reference: g.refs.join(', '),
      amount: g.amount,
    });
  }
  received.sort((a, b) => String(a.date).localeCompare(String(b.date)) || String(a.customer).localeCompare(String(b.customer)));

  const paid: ReportRow[] = [];
  for (const g of paidOut.values()) {
    if (!(g.amount > CASH_PAYMENT_LIMIT)) continue;
    paid.push({
      party: g.who.party,
      phone: g.who.phone,
      pan: g.who.pan,
      date: g.day,
      what: [...g.kinds].join(', '),
      reference: g.refs.join(', '),
      amount: g.amount,
    });
  }
  paid.sort((a, b) => String(a.date).localeCompare(String(b.date)) || String(a.party).localeCompare(String(b.party)));

  return {
    title: REPORT_CASH_RECEIPTS.title,
    period: periodLabel(from, to),
    fileName: `Cash_Receipts_${from}_to_${to}`,
    summary: [
      { label: 'Cash received in period', value: r2(cashIn), type: 'money' },
      { label: 'Receipts of ₹2,00,000 or more', value: received.length },
      { label: 'Of them without PAN', value: received.filter((r) => r.pan === NO_PAN).length },
      { label: 'Cash paid for old gold and to vendors', value: r2(cashOut), type: 'money' },
      { label: 'Cash payments above ₹10,000', value: paid.length },
      { label: 'Cash paid in those', value: r2(paid.reduce((s, r) => s + Number(r.amount), 0)), type: 'money' },
    ],
    tables: [
      {
        name: 'Cash received ₹2,00,000 or more',
        columns: [
          { key: 'customer', label: 'Customer' },
          { key: 'phone', label: 'Phone' },
          { key: 'pan', label: 'PAN' },
          { key: 'basis', label: 'Counted for' },
          { key: 'date', label: 'Date', type: 'date' },
          { key: 'reference', label: 'Bills and receipts' },
          // A bill's cash is also in its day's: no total.
          { key: 'amount', label: 'Cash received', type: 'money' },
        ],
        rows: received,
        note: CASH_RECEIPTS_NOTE,
      },
      {
        name: 'Cash paid above ₹10,000',
        columns: [
          { key: 'party', label: 'Paid to' },
          { key: 'phone', label: 'Phone' },
          { key: 'pan', label: 'PAN / ID' },
          { key: 'date', label: 'Date', type: 'date' },
          { key: 'what', label: 'For' },
          { key: 'reference', label: 'References' },
          { key: 'amount', label: 'Cash paid', type: 'money', total: true },
        ],
        rows: paid,
        note: CASH_PAYMENTS_NOTE,
      },
    ],
  };
}
