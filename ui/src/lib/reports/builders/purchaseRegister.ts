import purchaseRegisterSql from '@sql/reports/purchase_register.sql?raw';
import type { BuildControl, ReportDocument, ReportRow } from '../document';
import { dayOf, num, periodLabel, r2, text } from '../helpers';
import { reader, type BuilderDeps } from './deps';
import { paidOnBill, readReceipts } from './receipts';

/** Vendor bills of the range with their tax and what is still owed on them. */
export async function buildPurchaseRegister(
  { from, to }: { from: string; to: string },
  control?: BuildControl,
  deps?: BuilderDeps,
): Promise<ReportDocument> {
  const read = reader(deps, control, 1);
  const rows = await read('Purchase bills', purchaseRegisterSql, [from, to]);

  let total = 0;
  let tax = 0;
  let owed = 0;
  const purchases: ReportRow[] = rows.map((b) => {
    const row = {
      date: dayOf(b.date) || text(b.date),
      invoice: text(b.vendor_bill_number).trim() || text(b.bill_number),
      vendor: text(b.vendor_name) || 'Unknown',
      gstin: text(b.vendor_gstin),
      taxable: r2(num(b.subtotal) - num(b.discount_amount)),
      cgst: r2(b.cgst),
      sgst: r2(b.sgst),
      igst: r2(b.igst),
      total: r2(b.total),
      paid: paidOnBill(readReceipts(b)),
      balance: r2(b.balance_due),
    };
    total += row.total;
    tax += row.cgst + row.sgst + row.igst;
    owed += row.balance;
    return row;
  });

  return {
    title: 'Purchase register',
    period: periodLabel(from, to),
    fileName: `Purchase_Register_${from}_to_${to}`,
    landscape: true,
    summary: [
      { label: 'Purchase bills', value: rows.length },
      { label: 'Purchases', value: r2(total), type: 'money' },
      { label: 'Input tax (ITC)', value: r2(tax), type: 'money' },
      { label: 'Owed to vendors', value: r2(owed), type: 'money' },
    ],
    tables: [
      {
        name: 'Purchases',
        columns: [
          { key: 'date', label: 'Date', type: 'date' },
          { key: 'invoice', label: 'Vendor invoice' },
          { key: 'vendor', label: 'Vendor' },
          { key: 'gstin', label: 'GSTIN' },
          { key: 'taxable', label: 'Taxable', type: 'money', total: true },
          { key: 'cgst', label: 'CGST', type: 'money', total: true },
          { key: 'sgst', label: 'SGST', type: 'money', total: true },
          { key: 'igst', label: 'IGST', type: 'money', total: true },
          { key: 'total', label: 'Invoice value', type: 'money', total: true },
          { key: 'paid', label: 'Paid', type: 'money', total: true },
          { key: 'balance', label: 'Balance', type: 'money', total: true },
        ],
        rows: purchases,
      },
    ],
  };
}
