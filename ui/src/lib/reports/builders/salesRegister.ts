import salesRegisterCountSql from '@sql/reports/sales_register_count.sql?raw';
import salesRegisterSql from '@sql/reports/sales_register.sql?raw';
import { billTotals, oldMetalValue } from '../../billTotals';
import { isEstimateBill } from '../../billTypes';
import type { BuildControl, ReportDocument, ReportRow } from '../document';
import { dayOf, monthsOf, num, periodLabel, r2, r3, text } from '../helpers';
import { reader, type BuilderDeps } from './deps';
import { billLines, itemColumns, itemRow, lineSums } from './lines';
import { paidOnBill, readReceipts } from './receipts';

export interface SalesRegisterParams {
  from: string;
  to: string;
  /** Estimates are listed unless this is false. */
  includeEstimates?: boolean;
}

/**
 * Bills one register holds at most: every line of them is kept for the export, and a longer
 * period would not fit in the page's memory (a year of a busy shop is about 300,000).
 */
export const SALES_REGISTER_MAX_BILLS = 400_000;
export const tooManyBills = (n: number) =>
  `This period holds ${n.toLocaleString('en-IN')} bills, more than one register can hold (${SALES_REGISTER_MAX_BILLS.toLocaleString('en-IN')}). Choose a shorter period, a financial year at most.`;

/**
 * Every sale and estimate of the range that is neither a draft nor cancelled, and every line sold.
 * The bills are read a month at a time, so a long period shows its progress and can be stopped.
 */
export async function buildSalesRegister(
  { from, to, includeEstimates = true }: SalesRegisterParams,
  control?: BuildControl,
  deps?: BuilderDeps,
): Promise<ReportDocument> {
  const estimatesFlag = includeEstimates ? '1' : '0';
  const months = monthsOf(from, to);
  const read = reader(deps, control, months.length + 1);
  const [counted] = await read('Counting bills', salesRegisterCountSql, [from, to, estimatesFlag]);
  const count = num(counted?.n);
  if (count > SALES_REGISTER_MAX_BILLS) throw new Error(tooManyBills(count));

  const bills: ReportRow[] = [];
  const items: ReportRow[] = [];
  let invoices = 0;
  let estimates = 0;
  let sales = 0;
  let gst = 0;
  let received = 0;
  let credit = 0;
  let netWeight = 0;
  for (const month of months) {
    for (const b of await read(month.label, salesRegisterSql, [month.from, month.to, estimatesFlag])) {
      const estimate = isEstimateBill({ bill_type: text(b.bill_type) });
      if (estimate && !includeEstimates) continue;
      const lines = billLines(b);
      const sums = lineSums(lines);
      const customer = text(b.customer_name) || 'Walk-in';
      const row = {
        date: dayOf(b.date) || text(b.date),
        billNo: text(b.bill_number),
        type: estimate ? 'Estimate' : 'Tax invoice',
        customer,
        phone: text(b.customer_phone),
        pcs: sums.pcs,
        gross: sums.gross,
        net: sums.net,
        taxable: r2(num(b.subtotal) - billTotals(b).discount),
        cgst: r2(b.cgst),
        sgst: r2(b.sgst),
        igst: r2(b.igst),
        total: r2(b.total),
        oldGold: r2(oldMetalValue(b.old_gold_exchange)),
        paid: paidOnBill(readReceipts(b)),
        balance: r2(b.balance_due),
      };
      bills.push(row);
      for (const line of lines) items.push(itemRow(b, line, customer));
      if (estimate) estimates += 1;
      else invoices += 1;
      sales += row.total;
      gst += row.cgst + row.sgst + row.igst;
      received += row.paid;
      credit += row.balance;
      netWeight += row.net;
    }
  }

  return {
    title: 'Sales register',
    period: periodLabel(from, to),
    fileName: `Sales_Register_${from}_to_${to}`,
    landscape: true,
    summary: [
      { label: 'Tax invoices', value: invoices },
      { label: 'Estimates', value: estimates },
      { label: 'Sales value', value: r2(sales), type: 'money' },
      { label: 'GST collected', value: r2(gst), type: 'money' },
      { label: 'Received against these bills', value: r2(received), type: 'money' },
      { label: 'Still on credit', value: r2(credit), type: 'money' },
      { label: 'Net weight sold', value: r3(netWeight), type: 'weight' },
    ],
    tables: [
      {
        name: 'Bills',
        columns: [
          { key: 'date', label: 'Date', type: 'date' },
          { key: 'billNo', label: 'Bill no' },
          { key: 'type', label: 'Type' },
          { key: 'customer', label: 'Customer' },
          { key: 'phone', label: 'Phone' },
          { key: 'pcs', label: 'Pcs', type: 'number', total: true },
          { key: 'gross', label: 'Gross wt', type: 'weight', total: true },
          { key: 'net', label: 'Net wt', type: 'weight', total: true },
          { key: 'taxable', label: 'Taxable', type: 'money', total: true },
          { key: 'cgst', label: 'CGST', type: 'money', total: true },
          { key: 'sgst', label: 'SGST', type: 'money', total: true },
          { key: 'igst', label: 'IGST', type: 'money', total: true },
          { key: 'total', label: 'Total', type: 'money', total: true },
          { key: 'oldGold', label: 'Old gold', type: 'money', total: true },
          { key: 'paid', label: 'Paid', type: 'money', total: true },
          { key: 'balance', label: 'Balance', type: 'money', total: true },
        ],
        rows: bills,
      },
      { name: 'Items sold', columns: itemColumns(true), rows: items },
    ],
  };
}
