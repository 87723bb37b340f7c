import billPaymentsSql from '@sql/reports/bill_payments.sql?raw';
import billRefundsSql from '@sql/reports/bill_refunds.sql?raw';
import girviSql from '@sql/reports/girvi.sql?raw';
import repairsSql from '@sql/reports/repairs_delivered.sql?raw';
import schemeInstallmentsSql from '@sql/reports/scheme_installments.sql?raw';
import urdPaidSql from '@sql/reports/urd_paid.sql?raw';
import { describe, expect, it } from 'vitest';
import type { Row } from '../../db';
import { BUILD_CANCELLED } from '../document';
import { buildCashBook } from './cashBook';
import { fakeDb, payments } from './fixtures';

interface Fixture {
  bills?: Row[];
  refunds?: Row[];
  urd?: Row[];
  girvi?: Row[];
  schemes?: Row[];
  repairs?: Row[];
}

function db(f: Fixture) {
  return fakeDb([
    [billPaymentsSql, f.bills ?? []],
    [billRefundsSql, f.refunds ?? []],
    [urdPaidSql, f.urd ?? []],
    [girviSql, f.girvi ?? []],
    [schemeInstallmentsSql, f.schemes ?? []],
    [repairsSql, f.repairs ?? []],
  ]);
}

async function book(from: string, to: string, f: Fixture) {
  const { query, calls } = db(f);
  const doc = await buildCashBook({ from, to }, undefined, { query });
  const rows = doc.tables[0]!.rows;
  const line = (r: Row) => `${r.type} ${r.reference} ${r.mode} ${r.in ?? ''}/${r.out ?? ''}${r.details ? ` ${r.details}` : ''}`;
  const figure = (label: string) => doc.summary!.find((s) => s.label === label)?.value;
  return { doc, rows, lines: rows.map(line), figure, calls };
}

const sale = (over: Row): Row => ({
  id: 'b1',
  bill_number: '101',
  bill_type: 'GST Invoice',
  status: 'final',
  date: '2026-03-01T10:00:00',
  created_at: '2026-03-01T10:00:00',
  customer_id: 'c1',
  customer_name: 'Asha',
  ...over,
});

describe('cash book', () => {
  const credit = sale({
    payments: payments(
      { type: 'Cash', amount: 4000, date: '2026-03-01T10:00:00' },
      { type: 'UPI', amount: 6000, date: '2026-03-03T12:00:00', kind: 'collection', note: 'Jama' },
    ),
  });

  it('lists a 3 March collection on a 1 March bill on 3 March only, as a credit collection', async () => {
    const first = await book('2026-03-01', '2026-03-01', { bills: [credit] });
    expect(first.lines).toEqual(['Sale 101 Cash 4000/']);
    const third = await book('2026-03-03', '2026-03-03', { bills: [credit] });
    expect(third.lines).toEqual(['Credit collection 101 UPI 6000/ Jama']);
    expect(third.calls[0]!.params).toEqual(['2026-03-03', '2026-03-03']);
  });

  it("still lists a cancelled bill's payments, and the money given back as a refund", async () => {
    const { lines, figure } = await book('2026-03-01', '2026-03-05', {
      bills: [sale({ status: 'cancelled', payments: payments({ type: 'Cash', amount: 5000, date: '2026-03-01T10:00:00' }) })],
      refunds: [{ id: 'f1', bill_number: '101', customer_id: 'c1', customer_name: 'Asha', action: 'cancel', mode: 'Cash', amount: 5000, date: '2026-03-02T16:00:00' }],
    });
    expect(lines).toEqual(['Sale 101 Cash 5000/ Bill cancelled', 'Refund 101 Cash /5000 Bill cancelled']);
    expect(figure('Net')).toBe(0);
    expect(figure('Cash (in − out)')).toBe(0);
  });

  it('counts money that paid older dues with a new bill once', async () => {
    // ₹10,000 bill paid ₹15,000 in cash; ₹5,000 went to the 1 February bill.
    const paying = sale({
      id: 'b2',
      bill_number: '102',
      date: '2026-03-05T11:00:00',
      payments: payments({ type: 'Cash', amount: 15000, date: '2026-03-05T11:00:00' }),
      dues_paid: 5000,
    });
    const older = sale({
      id: 'b0',
      bill_number: '90',
      date: '2026-02-01T10:00:00',
      payments: payments(
        { type: 'Cash', amount: 1000, date: '2026-02-01T10:00:00' },
        { type: 'Cash', amount: 5000, date: '2026-03-05T11:00:00', kind: 'collection', note: 'Paid with bill 102', paidWithBillId: 'b2' },
      ),
    });
    const { lines, figure } = await book('2026-03-01', '2026-03-31', { bills: [paying, older] });
    expect(lines).toEqual(['Sale 102 Cash 10000/', 'Credit collection 90 Cash 5000/ Paid with bill 102']);
    expect(figure('Money in')).toBe(15000);
  });

  it("does not count the customer's advance used as money in", async () => {
    const { lines, figure } = await book('2026-03-01', '2026-03-01', {
      bills: [
        sale({
          payments: payments(
            { type: 'Cash', amount: 3000, date: '2026-03-01T10:00:00', isAdvanceCredit: true, details: { note: 'Advance Credit Applied' } },
            { type: 'Card', amount: 7000, date: '2026-03-01T10:00:00' },
          ),
        }),
      ],
    });
    expect(lines).toEqual(['Sale 101 Card 7000/']);
    expect(figure('Money in')).toBe(7000);
  });

  it('lists every kind of money in time order, whatever form each screen stored its time in', async () => {
    const { rows, lines, doc } = await book('2026-03-01', '2026-03-31', {
      bills: [
        sale({ payments: payments({ type: 'UPI', amount: 2000, date: '2026-03-01T10:00:00' }) }),
        {
          id: 'pb_1',
          bill_number: 'PUR-pb_1',
          vendor_bill_number: 'INV/26/7',
          bill_type: 'purchase',
          date: '2026-02-20',
          payments: payments({ date: '2026-02-20', amount: 50000, mode: 'bank_transfer', notes: 'Initial Payment' }, { date: '2026-03-01 18:00:00', amount: 20000, mode: 'cash', notes: '' }),
          vendor_id: 'v1',
          vendor_name: 'Sona Traders',
        },
        { id: 'x1', bill_number: '7', bill_type: 'returned', status: 'final', date: '2026-03-04T10:00:00', payments: payments({ type: 'Cash', amount: 100 }) },
      ],
      urd: [
        { id: 'u1', urd_number: 'URD-4', date: '2026-03-02', metal: 'Gold', purity: '22K', net_weight: 4.5, amount: 30000, payment_mode: 'bank', customer_name: null },
        { id: 'u2', urd_number: 'URD-5', date: '2026-03-02T15:00:00', metal: 'Silver', purity: '999', net_weight: 100.1234, amount: 8000, payment_mode: 'cash', customer_name: 'Ravi' },
      ],
      girvi: [
        {
          receipt_number: 'R-1',
          customer_name: 'Asha',
          loan_amount: 50000,
          pledge_date: '2026-03-03',
          payments: payments(
            { date: '2026-03-20T11:00:00', amount: 1500, type: 'interest', interest_covered: 1500, principal_covered: 0 },
            { date: '2026-04-20T11:00:00', amount: 1500, type: 'interest', interest_covered: 1500, principal_covered: 0 },
          ),
        },
        { receipt_number: 'R-0', customer_name: 'Ravi', loan_amount: 9000, pledge_date: '2026-01-03', payments: '[]' },
      ],
      schemes: [
        {
          customer_name: 'Meena',
          scheme_name: 'Swarna Nidhi',
          installments: payments(
            { month: 1, date: '2026-02-05 10:00:00', amount: 5000, payment_mode: 'cash' },
            { month: 2, date: '2026-03-05 10:00:00', amount: 5000, payment_mode: 'upi' },
          ),
        },
      ],
      repairs: [{ receipt_number: 'REP-1', customer_name: 'Kiran', item_description: 'Chain solder', delivery_date: '2026-03-06T17:00:00', actual_cost: 350 }],
    });
    expect(lines).toEqual([
      'Sale 101 UPI 2000/',
      'Vendor payment INV/26/7 Cash /20000',
      'Old gold purchase URD-4 Bank /30000 Gold 22K 4.500 g',
      'Old gold purchase URD-5 Cash /8000 Silver 999 100.123 g',
      'Girvi loan R-1 Cash /50000 Loan given',
      'Bill 7 Cash 100/',
      'Scheme installment Swarna Nidhi UPI 5000/ Month 2',
      'Repair REP-1 Cash 350/ Chain solder',
      'Girvi repayment R-1 Cash 1500/ Interest 1,500.00 · Principal 0.00',
    ]);
    expect(rows[1]).toMatchObject({ at: '2026-03-01T18:00:00', party: 'Sona Traders' });
    expect(rows[2]).toMatchObject({ party: 'Seller' });
    expect(doc.summary!.map((s) => [s.label, s.value])).toEqual([
      ['Money in', 8950],
      ['Money out', 108000],
      ['Net', -99050],
      ['UPI (in − out)', 7000],
      ['Cash (in − out)', -76050],
      ['Bank (in − out)', -30000],
    ]);
  });

  it('is the document the report screen saves', async () => {
    const { doc } = await book('2026-03-01', '2026-03-31', {});
    expect(doc).toMatchObject({ title: 'Cash book', period: '01/03/2026 – 31/03/2026', fileName: 'Cash_Book_2026-03-01_to_2026-03-31', landscape: true });
    const table = doc.tables[0]!;
    expect(table.name).toBe('Entries');
    expect(table.columns.map((c) => [c.label, c.type ?? '', c.total ?? false])).toEqual([
      ['Date & time', 'datetime', false],
      ['Type', '', false],
      ['Reference', '', false],
      ['Party', '', false],
      ['Mode', '', false],
      ['Details', '', false],
      ['In', 'money', true],
      ['Out', 'money', true],
    ]);
    expect(table.note).toMatch(/^Includes sale receipts, later collections against credit bills, vendor payments, old gold bought for cash\/bank, girvi loans and repayments, scheme installments and repair charges\. Old gold adjusted against a bill is not cash and is not listed\./);
    expect(doc.summary!.map((s) => s.label)).toEqual(['Money in', 'Money out', 'Net']);
  });

  it('stops between reads when asked to, and says how far it got', async () => {
    const { query } = db({});
    const steps: string[] = [];
    const stop = new AbortController();
    const build = buildCashBook({ from: '2026-03-01', to: '2026-03-31' }, {
      signal: stop.signal,
      onProgress: (done, total, label) => {
        steps.push(`${done}/${total} ${label}`);
        if (label === 'Old gold bought' && done === 3) stop.abort();
      },
    }, { query });
    await expect(build).rejects.toThrow(BUILD_CANCELLED);
    expect(steps.at(-1)).toBe('3/6 Old gold bought');
  });

  it('fails with the database error', async () => {
    await expect(buildCashBook({ from: '2026-03-01', to: '2026-03-31' }, undefined, { query: async () => Promise.reject(new Error('database is locked')) })).rejects.toThrow('database is locked');
  });
});
