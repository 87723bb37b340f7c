import billPaymentsSql from '@sql/reports/bill_payments.sql?raw';
import billRefundsSql from '@sql/reports/bill_refunds.sql?raw';
import girviSql from '@sql/reports/girvi.sql?raw';
import repairsSql from '@sql/reports/repairs_delivered.sql?raw';
import schemeInstallmentsSql from '@sql/reports/scheme_installments.sql?raw';
import urdPaidSql from '@sql/reports/urd_paid.sql?raw';
import { describe, expect, it } from 'vitest';
import type { Row } from '../../db';
import { buildCashReceipts, REPORT_CASH_RECEIPTS } from './cashReceipts';
import { fakeDb, payments } from './fixtures';

const people: Record<string, Row> = {
  c1: { customer_name: 'Asha', customer_phone: '9876543210', customer_pan: 'ABCDE1234F' },
  c2: { customer_name: 'Ravi', customer_phone: '9123456780', customer_pan: '' },
  c3: { customer_name: 'Kiran', customer_phone: '9000000003', customer_pan: 'KIRAN1234K' },
  c4: { customer_name: 'Farhan', customer_phone: '9000000004', customer_pan: 'FARHA1234N' },
  c5: { customer_name: 'Meena', customer_phone: '9000000005', customer_pan: 'MEENA1234K' },
};
const cash = (amount: number, date: string, more: Row = {}) => ({ type: 'Cash', amount, date: `${date}T11:00:00`, ...more });
const sale = (number: string, customer: string | null, date: string, list: Row[], more: Row = {}): Row => ({
  id: `b${number}`,
  bill_number: number,
  bill_type: 'GST Invoice',
  status: 'final',
  date: `${date}T11:00:00`,
  created_at: `${date}T11:00:00`,
  customer_id: customer,
  ...(customer ? people[customer] : {}),
  payments: payments(...list),
  ...more,
});

const bills: Row[] = [
  // Exactly ₹2,00,000 for one bill, in two payments of one day.
  sale('201', 'c1', '2026-03-02', [cash(150000, '2026-03-02'), cash(50000, '2026-03-02')]),
  // ₹1,99,999.99 over two bills of one day, and a paisa of girvi interest the same day.
  sale('202', 'c2', '2026-03-03', [cash(120000, '2026-03-03')]),
  sale('203', 'c2', '2026-03-03', [cash(79999.99, '2026-03-03')]),
  // A walk-in just below the limit.
  sale('204', null, '2026-03-03', [cash(199999.99, '2026-03-03')]),
  // ₹1,00,000 at sale and ₹1,00,000 collected weeks later: one bill's cash together.
  sale('205', 'c3', '2026-03-04', [cash(100000, '2026-03-04'), cash(100000, '2026-03-20', { kind: 'collection' })]),
  // The advance used is no cash received.
  sale('206', 'c4', '2026-03-04', [cash(150000, '2026-03-04', { isAdvanceCredit: true }), cash(60000, '2026-03-04')]),
  // ₹2,50,000 in cash on one bill, ₹1,00,000 of it toward the January bill.
  sale('207', 'c5', '2026-03-05', [cash(250000, '2026-03-05')], { dues_paid: 100000 }),
  sale('150', 'c5', '2026-01-10', [cash(100000, '2026-03-05', { kind: 'collection', paidWithBillId: 'b207' })]),
  {
    id: 'pb_1',
    bill_number: 'PUR-pb_1',
    vendor_bill_number: 'INV-77',
    bill_type: 'purchase',
    date: '2026-03-06',
    vendor_id: 'v1',
    vendor_name: 'Sona Traders',
    payments: payments(
      { date: '2026-03-06', amount: 10000, mode: 'cash' },
      { date: '2026-03-07 12:00:00', amount: 6000, mode: 'cash' },
      { date: '2026-03-07 16:00:00', amount: 4000.01, mode: 'cash' },
    ),
  },
];
const urd: Row[] = [
  { id: 'u1', urd_number: 'URD-1', customer_id: 'c2', ...people.c2, date: '2026-03-08', metal: 'Gold', purity: '22K', net_weight: 1.5, amount: 10000, payment_mode: 'cash' },
  { id: 'u2', urd_number: 'URD-2', customer_id: '', date: '2026-03-09', metal: 'Gold', purity: '22K', net_weight: 1, amount: 6000, payment_mode: 'cash', seller_id_type: 'PAN', seller_id_ref: 'PQRSX1234Z' },
  { id: 'u3', urd_number: 'URD-3', customer_id: '', date: '2026-03-09T17:00:00', metal: 'Gold', purity: '18K', net_weight: 0.8, amount: 4000.01, payment_mode: 'cash', seller_id_type: 'PAN', seller_id_ref: 'PQRSX1234Z' },
  { id: 'u4', urd_number: 'URD-4', customer_id: 'c1', ...people.c1, date: '2026-03-09', metal: 'Gold', purity: '22K', net_weight: 8, amount: 50000, payment_mode: 'bank' },
];
const girvi: Row[] = [
  {
    id: 'g1',
    receipt_number: 'R-5',
    customer_id: 'c2',
    ...people.c2,
    loan_amount: 90000,
    pledge_date: '2025-11-03',
    payments: payments({ date: '2026-03-03T15:00:00', amount: 0.01, type: 'interest', interest_covered: 0.01, principal_covered: 0 }),
  },
];

async function report() {
  const { query } = fakeDb([
    [billPaymentsSql, bills],
    [billRefundsSql, []],
    [urdPaidSql, urd],
    [girviSql, girvi],
    [schemeInstallmentsSql, []],
    [repairsSql, []],
  ]);
  return buildCashReceipts({ from: '2026-03-01', to: '2026-03-31' }, undefined, { query });
}

describe('cash receipts', () => {
  it('lists cash of ₹2,00,000 or more from one customer on a day or for a bill', async () => {
    const doc = await report();
    const rows = doc.tables[0]!.rows.map((r) => `${r.date} ${r.customer} ${r.pan} ${r.basis} [${r.reference}] ${r.amount}`);
    expect(rows).toEqual([
      '2026-03-02 Asha ABCDE1234F One bill [201] 200000',
      '2026-03-03 Ravi Not recorded One day [202, 203, R-5] 200000',
      '2026-03-04 Kiran KIRAN1234K One bill [205] 200000',
      '2026-03-05 Meena MEENA1234K One day [207, 150] 250000',
    ]);
    expect(doc.tables[0]!.rows[0]).toMatchObject({ phone: '9876543210' });
  });

  it('lists cash paid above ₹10,000 to one person in a day', async () => {
    const doc = await report();
    expect(doc.tables[1]!.rows).toEqual([
      { party: 'Sona Traders', phone: '', pan: '', date: '2026-03-07', what: 'Vendor payment', reference: 'INV-77', amount: 10000.01 },
      { party: 'Seller', phone: '', pan: 'PAN PQRSX1234Z', date: '2026-03-09', what: 'Old gold bought', reference: 'URD-2, URD-3', amount: 10000.01 },
    ]);
  });

  it('sums up and explains both tables', async () => {
    const doc = await report();
    expect(doc.summary!.map((s) => [s.label, s.value])).toEqual([
      ['Cash received in period', 1109999.99],
      ['Receipts of ₹2,00,000 or more', 4],
      ['Of them without PAN', 1],
      ['Cash paid for old gold and to vendors', 40000.02],
      ['Cash payments above ₹10,000', 2],
      ['Cash paid in those', 20000.02],
    ]);
    expect(doc).toMatchObject({ title: 'Cash receipts', period: '01/03/2026 – 31/03/2026', fileName: 'Cash_Receipts_2026-03-01_to_2026-03-31' });
    expect(doc.tables.map((t) => t.name)).toEqual(['Cash received ₹2,00,000 or more', 'Cash paid above ₹10,000']);
    expect(doc.tables.every((t) => (t.note ?? '').length > 0)).toBe(true);
    expect(doc.tables[0]!.columns.map((c) => c.label)).toEqual(['Customer', 'Phone', 'PAN', 'Counted for', 'Date', 'Bills and receipts', 'Cash received']);
    expect(doc.tables[1]!.columns.map((c) => c.label)).toEqual(['Paid to', 'Phone', 'PAN / ID', 'Date', 'For', 'References', 'Cash paid']);
  });

  it('is in the report registry', () => {
    expect(REPORT_CASH_RECEIPTS).toMatchObject({ id: 'cashreceipts', title: 'Cash receipts' });
    expect(REPORT_CASH_RECEIPTS.description).not.toMatch(/\n/);
  });
});
