import customerSql from '@sql/reports/statement_customer.sql?raw';
import billsSql from '@sql/reports/statement_bills.sql?raw';
import girviSql from '@sql/reports/statement_girvi.sql?raw';
import refundsSql from '@sql/reports/statement_refunds.sql?raw';
import schemesSql from '@sql/reports/statement_schemes.sql?raw';
import urdSql from '@sql/reports/statement_urd.sql?raw';
import { billTotals, oldMetalValue } from '../../billTotals';
import { isEstimateBill, isReturnedBill, parseExchangeList } from '../../billTypes';
import type { BuildControl, ReportDocument, ReportRow, ReportTable } from '../document';
import { dayOf, daysBetween, inRange, num, periodLabel, r2, r3, readJson, readList, stamp, text } from '../helpers';
import { reader, type BuilderDeps } from './deps';
import { loanPosition } from '../../girvi/position';
import { billLines, exchangeEntryValue, itemColumns, itemRow, lineSums } from './lines';
import { modeLabel, readReceipts } from './receipts';

export const CUSTOMER_NOT_FOUND = 'Customer not found.';

const REFUND_NOTES: Record<string, string> = { cancel: 'Bill cancelled', return: 'Goods returned', delete: 'Bill deleted' };

/** How old metal was bought for a payment mode: "Bought for cash", "Bought for bank transfer". */
function boughtFor(mode: unknown): string {
  const label = modeLabel(mode);
  const words: Record<string, string> = { Cash: 'cash', Bank: 'bank transfer', 'Bank Transfer': 'bank transfer' };
  return `Bought for ${words[label] ?? label}`;
}

const titleCase = (s: string) => (s ? s.charAt(0).toUpperCase() + s.slice(1) : s);

/** One customer's bills, items, payments, old gold, loans and schemes, with the range's figures. */
export async function buildCustomerStatement(
  { customerId, from, to }: { customerId: string; from: string; to: string },
  control?: BuildControl,
  deps?: BuilderDeps,
): Promise<ReportDocument> {
  const read = reader(deps, control, 6);
  const customer = (await read('Customer', customerSql, [customerId]))[0];
  if (!customer) throw new Error(CUSTOMER_NOT_FOUND);
  const bills = await read('Bills', billsSql, [customerId]);
  const urds = await read('Old gold bought', urdSql, [customerId, from, to]);
  const loans = await read('Girvi', girviSql, [customerId]);
  const schemes = await read('Schemes', schemesSql, [customerId]);
  const refunds = await read('Refunds', refundsSql, [customerId, from, to]);

  const billRows: ReportRow[] = [];
  const itemRows: ReportRow[] = [];
  const paymentRows: ReportRow[] = [];
  const oldGoldRows: ReportRow[] = [];
  const sum = { bills: 0, pcs: 0, net: 0, value: 0, oldGold: 0, paidAtSale: 0, onCredit: 0, collections: 0, received: 0 };
  let longestDays = 0;
  let outstanding = 0;

  for (const b of bills) {
    const cancelled = b.status === 'cancelled';
    const returned = isReturnedBill({ bill_type: text(b.bill_type) });
    if (!cancelled && !returned) outstanding += num(b.balance_due);

    const receipts = readReceipts(b);
    let paidAtSale = 0;
    let collected = 0;
    let lastCollection = '';
    for (const r of receipts) {
      if (r.collection) {
        collected += r.paid;
        if (r.at > lastCollection) lastCollection = r.at;
      } else {
        paidAtSale += r.paid;
      }
      if (!(r.moneyIn > 0) || !inRange(r.at, from, to)) continue;
      const details = readJson<Record<string, unknown>>(r.entry.details, {});
      paymentRows.push({
        at: r.at,
        billNo: text(b.bill_number),
        paid: r.collection ? 'Credit collection' : 'Paid at sale',
        mode: r.mode,
        reference: text(details.refId || details.chequeNo || details.reference),
        note: text(r.entry.note ?? r.entry.notes ?? details.note),
        amount: r.moneyIn,
      });
      sum.received += r.moneyIn;
      if (r.collection) sum.collections += 1;
    }

    if (!inRange(stamp(b.date), from, to)) continue;
    const lines = billLines(b);
    const sums = lineSums(lines);
    // The stored total is the final payable, old metal already taken off.
    const payable = billTotals(b).finalPayable;
    const oldGold = r2(oldMetalValue(b.old_gold_exchange));
    const onCredit = !cancelled && !returned && payable - paidAtSale > 0.5;
    const balance = cancelled || returned ? 0 : r2(b.balance_due);
    let status: string;
    if (cancelled) status = 'Cancelled';
    else if (returned) status = 'Returned';
    else if (balance > 0.5) status = paidAtSale + collected > 0 ? 'Part paid' : 'Unpaid';
    else status = onCredit ? 'Credit · cleared' : 'Paid';

    if (onCredit) {
      sum.onCredit += 1;
      if (collected > 0 && balance <= 0.5 && lastCollection) {
        const days = Math.round(daysBetween(dayOf(b.date), lastCollection.slice(0, 10)));
        if (days > longestDays) longestDays = days;
      }
    }
    const row = {
      date: dayOf(b.date),
      billNo: text(b.bill_number),
      type: returned ? 'Return' : isEstimateBill({ bill_type: text(b.bill_type) }) ? 'Estimate' : 'Tax invoice',
      pcs: sums.pcs,
      gross: sums.gross,
      net: sums.net,
      amount: cancelled ? 0 : r2(b.total),
      oldGold,
      paidAtSale: r2(paidAtSale),
      paidLater: r2(collected),
      balance,
      status,
    };
    billRows.push(row);
    if (!cancelled && !returned) {
      sum.bills += 1;
      sum.pcs += row.pcs;
      sum.net += row.net;
      sum.value += row.amount;
      sum.oldGold += row.oldGold;
      sum.paidAtSale += row.paidAtSale;
    }
    if (cancelled) continue;
    for (const line of lines) itemRows.push(itemRow(b, line));
    for (const entry of parseExchangeList(b.old_gold_exchange)) {
      const e = entry && typeof entry === 'object' ? (entry as Record<string, unknown>) : {};
      oldGoldRows.push({
        date: dayOf(b.date),
        reference: text(b.bill_number),
        how: 'Exchange on bill',
        metal: text(e.metal) || 'Gold',
        purity: text(e.purity),
        weight: r3(e.weight),
        value: exchangeEntryValue(e),
      });
    }
  }

  for (const f of refunds) {
    const at = stamp(f.date);
    if (!inRange(at, from, to) || !(num(f.amount) > 0)) continue;
    paymentRows.push({
      at,
      billNo: text(f.bill_number),
      paid: 'Refund',
      mode: modeLabel(f.mode),
      reference: '',
      note: REFUND_NOTES[text(f.action)] ?? text(f.action),
      amount: -r2(f.amount),
    });
    sum.received -= r2(f.amount);
  }
  paymentRows.sort((a, b) => (String(a.at) < String(b.at) ? -1 : String(a.at) > String(b.at) ? 1 : 0));

  for (const u of urds) {
    oldGoldRows.push({
      date: dayOf(u.date) || text(u.date),
      reference: text(u.urd_number),
      how: boughtFor(u.payment_mode),
      metal: text(u.metal) || 'Gold',
      purity: text(u.purity),
      weight: r3(u.net_weight),
      value: r2(u.amount),
    });
  }

  const now = deps?.now ?? new Date();
  const girviRows = loans.map((g) => {
    const closed = g.status === 'closed';
    const position = loanPosition(g.loan_amount, g.interest_rate, g.pledge_date, g.payments, g.interest_type, now);
    return {
      receipt: text(g.receipt_number),
      pledged: dayOf(g.pledge_date) || text(g.pledge_date),
      loan: r2(g.loan_amount),
      rate: num(g.interest_rate),
      status: titleCase(text(g.status) || 'active'),
      // A closed loan is settled, whatever its repayments add up to.
      principalDue: closed ? 0 : position.currentPrincipal,
      interestDue: closed ? 0 : position.accruedInterest,
      interestPaid: position.totalInterestPaid,
    };
  });

  const schemeRows = schemes.map((e) => {
    const paid = readList(e.installments).filter((i) => num(i.amount) > 0);
    const duration = num(e.duration_months);
    return {
      scheme: text(e.scheme_name) || 'Unknown scheme',
      started: dayOf(e.start_date) || text(e.start_date),
      installments: `${paid.length} / ${duration > 0 ? duration : '?'}`,
      paid: r2(paid.reduce((s, i) => s + num(i.amount), 0)),
      status: titleCase(text(e.status) || 'active'),
    };
  });

  const name = text(customer.name);
  const heading = [name, text(customer.phone), text(customer.gstin) ? `GSTIN ${text(customer.gstin)}` : '']
    .filter((s) => s.trim() !== '')
    .join(' · ');
  const address = [customer.address, customer.city, customer.state]
    .map((v) => text(v).trim())
    .filter((s) => s !== '')
    .join(', ');

  const tables: ReportTable[] = [
    {
      name: 'Bills',
      columns: [
        { key: 'date', label: 'Date', type: 'date' },
        { key: 'billNo', label: 'Bill no' },
        { key: 'type', label: 'Type' },
        { key: 'pcs', label: 'Pcs', type: 'number' },
        { key: 'gross', label: 'Gross wt', type: 'weight' },
        { key: 'net', label: 'Net wt', type: 'weight' },
        { key: 'amount', label: 'Amount', type: 'money', total: true },
        { key: 'oldGold', label: 'Old gold', type: 'money', total: true },
        { key: 'paidAtSale', label: 'Paid at sale', type: 'money', total: true },
        { key: 'paidLater', label: 'Paid later', type: 'money', total: true },
        { key: 'balance', label: 'Balance', type: 'money', total: true },
        { key: 'status', label: 'Status' },
      ],
      rows: billRows,
    },
    { name: 'Items purchased', columns: itemColumns(false), rows: itemRows },
    {
      name: 'Payments',
      columns: [
        { key: 'at', label: 'Date', type: 'datetime' },
        { key: 'billNo', label: 'Bill no' },
        { key: 'paid', label: 'Paid' },
        { key: 'mode', label: 'Mode' },
        { key: 'reference', label: 'Reference' },
        { key: 'note', label: 'Note' },
        { key: 'amount', label: 'Amount', type: 'money', total: true },
      ],
      rows: paymentRows,
    },
  ];
  if (oldGoldRows.length) {
    tables.push({
      name: 'Old gold',
      columns: [
        { key: 'date', label: 'Date', type: 'date' },
        { key: 'reference', label: 'Reference' },
        { key: 'how', label: 'How' },
        { key: 'metal', label: 'Metal' },
        { key: 'purity', label: 'Purity' },
        { key: 'weight', label: 'Weight', type: 'weight' },
        { key: 'value', label: 'Value', type: 'money', total: true },
      ],
      rows: oldGoldRows,
    });
  }
  if (girviRows.length) {
    tables.push({
      name: 'Girvi',
      columns: [
        { key: 'receipt', label: 'Receipt' },
        { key: 'pledged', label: 'Pledged', type: 'date' },
        { key: 'loan', label: 'Loan', type: 'money' },
        { key: 'rate', label: 'Rate %/month', type: 'number' },
        { key: 'status', label: 'Status' },
        { key: 'principalDue', label: 'Principal due', type: 'money', total: true },
        { key: 'interestDue', label: 'Interest due', type: 'money', total: true },
        { key: 'interestPaid', label: 'Interest paid', type: 'money', total: true },
      ],
      rows: girviRows,
    });
  }
  if (schemeRows.length) {
    tables.push({
      name: 'Schemes',
      columns: [
        { key: 'scheme', label: 'Scheme' },
        { key: 'started', label: 'Started', type: 'date' },
        { key: 'installments', label: 'Installments' },
        { key: 'paid', label: 'Paid', type: 'money', total: true },
        { key: 'status', label: 'Status' },
      ],
      rows: schemeRows,
    });
  }

  return {
    title: 'Customer statement',
    period: periodLabel(from, to),
    subtitle: [heading, ...(address ? [address] : [])],
    fileName: `Statement_${name.replace(/\W+/g, '_')}_${from}_to_${to}`,
    landscape: true,
    summary: [
      { label: 'Bills in period', value: sum.bills },
      { label: 'Pieces bought', value: sum.pcs },
      { label: 'Net weight bought', value: r3(sum.net), type: 'weight' },
      { label: 'Purchase value', value: r2(sum.value), type: 'money' },
      { label: 'Old gold adjusted', value: r2(sum.oldGold), type: 'money' },
      { label: 'Paid at the time of sale', value: r2(sum.paidAtSale), type: 'money' },
      { label: 'Bills taken on credit', value: sum.onCredit },
      { label: 'Credit collections in period', value: sum.collections },
      { label: 'Amount received in period', value: r2(sum.received), type: 'money' },
      { label: 'Longest days to clear a credit bill', value: longestDays },
      { label: 'Outstanding today (all bills)', value: r2(outstanding), type: 'money' },
      { label: 'Advance balance', value: r2(customer.advance_balance), type: 'money' },
      { label: 'Loyalty points', value: num(customer.loyalty_points) },
    ],
    tables,
  };
}

