import customerSql from '@sql/reports/statement_customer.sql?raw';
import billsSql from '@sql/reports/statement_bills.sql?raw';
import girviSql from '@sql/reports/statement_girvi.sql?raw';
import refundsSql from '@sql/reports/statement_refunds.sql?raw';
import schemesSql from '@sql/reports/statement_schemes.sql?raw';
import urdSql from '@sql/reports/statement_urd.sql?raw';
import { describe, expect, it } from 'vitest';
import type { Row } from '../../db';
import { buildCustomerStatement } from './customerStatement';
import { fakeDb, payments } from './fixtures';

const customer = {
  id: 'c1',
  name: 'Asha Mehta',
  phone: '9876543210',
  gstin: '27AAAAA0000A1Z5',
  address: '12 MG Road',
  city: 'Pune',
  state: 'Maharashtra',
  advance_balance: 1500,
  loyalty_points: 42,
};
const bill = (id: string, number: string, date: string, total: number, balance: number, list: Record<string, unknown>[], over: Row = {}): Row => ({
  id,
  bill_number: number,
  bill_type: 'GST Invoice',
  status: 'final',
  date: `${date}T10:00:00`,
  created_at: `${date}T10:00:00`,
  items: '[]',
  total,
  balance_due: balance,
  old_gold_exchange: '[]',
  payments: payments(...list),
  ...over,
});

// In the order the statement reads them: by date.
const bills: Row[] = [
  // February, outside the range: collected in March, ₹2,000 of it paid with bill 107.
  bill('b4', '104', '2026-02-20', 3000, 0, [
    { type: 'UPI', amount: 1000, date: '2026-03-02T11:00:00', kind: 'collection' },
    { type: 'Cash', amount: 2000, date: '2026-03-25T10:00:00', kind: 'collection', note: 'Paid with bill 107', paidWithBillId: 'b7' },
  ]),
  // ₹10,000: ₹4,000 at sale, ₹6,000 collected 12 days later.
  bill(
    'b1',
    '101',
    '2026-03-01',
    10000,
    0,
    [
      { type: 'Cash', amount: 4000, date: '2026-03-01T10:00:00' },
      { type: 'Cash', amount: 6000, date: '2026-03-13T12:00:00', kind: 'collection' },
    ],
    { items: JSON.stringify([{ name: 'Ring', category: 'Gold', purity: '22K', grossWeight: 2, netWeight: 2, totalValue: 10000 }]) },
  ),
  bill('b2', '102', '2026-03-05', 5000, 0, [{ type: 'Cash', amount: 5000, date: '2026-03-05T10:00:00' }], {
    status: 'cancelled',
    items: JSON.stringify([{ name: 'Chain', grossWeight: 5, totalValue: 5000 }]),
  }),
  bill('b3', '103', '2026-03-10', 8000, 5000, [{ type: 'UPI', amount: 3000, date: '2026-03-10T10:00:00', details: { refId: 'UTR99' } }]),
  bill('b5', '105', '2026-03-15', 2000, 0, [], { bill_type: 'returned' }),
  // ₹30,000 after ₹11,760 of old gold: ₹3,000 from the advance and ₹20,000 cash, ₹7,000 owed.
  bill(
    'b6',
    '106',
    '2026-03-20',
    30000,
    7000,
    [
      { type: 'Cash', amount: 3000, date: '2026-03-20T10:00:00', isAdvanceCredit: true, details: { note: 'Advance Credit Applied' } },
      { type: 'Cash', amount: 20000, date: '2026-03-20T10:00:00' },
    ],
    {
      items: JSON.stringify([{ name: 'Necklace', category: 'Gold', purity: '22K', pcs: 1, grossWeight: 10, stoneWeight: 0.5, netWeight: 0, totalValue: 41760 }]),
      old_gold_exchange: JSON.stringify([{ metal: 'Gold', purity: '22K', weight: 2, metalRate: 6000, deductionPercent: 2 }]),
    },
  ),
  // ₹1,000 bill paid ₹3,000: ₹2,000 went to bill 104.
  bill('b7', '107', '2026-03-25', 1000, 0, [{ type: 'Cash', amount: 3000, date: '2026-03-25T10:00:00' }], { dues_paid: 2000 }),
];

function db(over: { customer?: Row[] } = {}) {
  return fakeDb([
    [customerSql, over.customer ?? [customer]],
    [billsSql, bills],
    [urdSql, [{ urd_number: 'URD-9', date: '2026-03-08', payment_mode: 'cash', metal: 'Silver', purity: '999', net_weight: 50, amount: 4500 }]],
    [
      girviSql,
      [
        { receipt_number: 'R-1', loan_amount: 50000, interest_rate: 2, interest_type: 'simple', pledge_date: '2026-01-01', status: 'active', payments: '[]' },
        {
          receipt_number: 'R-2',
          loan_amount: 10000,
          interest_rate: 2,
          interest_type: 'simple',
          pledge_date: '2025-10-01',
          status: 'closed',
          payments: payments({ date: '2025-10-31T10:00:00', amount: 200, type: 'interest', interest_covered: 200, principal_covered: 0 }),
        },
      ],
    ],
    [
      schemesSql,
      [
        {
          scheme_name: 'Swarna Nidhi',
          duration_months: 11,
          start_date: '2026-01-05',
          status: 'active',
          installments: payments({ month: 1, amount: 5000 }, { month: 2, amount: 5000 }, { month: 3, amount: 5000 }),
        },
        { scheme_name: null, duration_months: null, start_date: '2026-02-01', status: 'active', installments: '[]' },
      ],
    ],
    [refundsSql, [{ bill_number: '102', action: 'cancel', mode: 'Cash', amount: 5000, date: '2026-03-06T16:00:00' }]],
  ]);
}

async function statement() {
  const { query, calls } = db();
  const doc = await buildCustomerStatement({ customerId: 'c1', from: '2026-03-01', to: '2026-03-31' }, undefined, {
    query,
    now: new Date(2026, 2, 16, 12, 0, 0), // 74 days after 1 January
  });
  const table = (name: string) => doc.tables.find((t) => t.name === name)!;
  return { doc, calls, table, figures: Object.fromEntries(doc.summary!.map((s) => [s.label, s.value])) };
}

describe('customer statement', () => {
  it('heads the statement with the customer', async () => {
    const { doc, calls } = await statement();
    expect(doc).toMatchObject({
      title: 'Customer statement',
      period: '01/03/2026 – 31/03/2026',
      subtitle: ['Asha Mehta · 9876543210 · GSTIN 27AAAAA0000A1Z5', '12 MG Road, Pune, Maharashtra'],
      fileName: 'Statement_Asha_Mehta_2026-03-01_to_2026-03-31',
      landscape: true,
    });
    expect(calls.map((c) => c.params)).toEqual([['c1'], ['c1'], ['c1', '2026-03-01', '2026-03-31'], ['c1'], ['c1'], ['c1', '2026-03-01', '2026-03-31']]);
    expect(doc.tables.map((t) => t.name)).toEqual(['Bills', 'Items purchased', 'Payments', 'Old gold', 'Girvi', 'Schemes']);
  });

  it("lists the range's bills with what was paid at sale and later, and each one's status", async () => {
    const { table } = await statement();
    expect(table('Bills').rows.map((r) => [r.billNo, r.type, r.amount, r.oldGold, r.paidAtSale, r.paidLater, r.balance, r.status])).toEqual([
      ['101', 'Tax invoice', 10000, 0, 4000, 6000, 0, 'Credit · cleared'],
      ['102', 'Tax invoice', 0, 0, 5000, 0, 0, 'Cancelled'],
      ['103', 'Tax invoice', 8000, 0, 3000, 0, 5000, 'Part paid'],
      ['105', 'Return', 2000, 0, 0, 0, 0, 'Returned'],
      ['106', 'Tax invoice', 30000, 11760, 23000, 0, 7000, 'Part paid'],
      ['107', 'Tax invoice', 1000, 0, 1000, 0, 0, 'Paid'],
    ]);
    expect(table('Bills').rows[4]).toMatchObject({ date: '2026-03-20', pcs: 1, gross: 10, net: 9.5 });
    expect(table('Items purchased').rows.map((r) => `${r.billNo} ${r.item}`)).toEqual(['101 Ring', '106 Necklace']);
    expect(table('Items purchased').columns.some((c) => c.key === 'customer')).toBe(false);
  });

  it('lists the money received in the range once, refunds taken off', async () => {
    const { table, figures } = await statement();
    expect(table('Payments').rows.map((r) => `${String(r.at).slice(0, 10)} ${r.billNo} ${r.paid} ${r.mode} ${r.amount}${r.reference ? ` ${r.reference}` : ''}${r.note ? ` (${r.note})` : ''}`)).toEqual([
      '2026-03-01 101 Paid at sale Cash 4000',
      '2026-03-02 104 Credit collection UPI 1000',
      '2026-03-05 102 Paid at sale Cash 5000',
      '2026-03-06 102 Refund Cash -5000 (Bill cancelled)',
      '2026-03-10 103 Paid at sale UPI 3000 UTR99',
      '2026-03-13 101 Credit collection Cash 6000',
      '2026-03-20 106 Paid at sale Cash 20000',
      '2026-03-25 104 Credit collection Cash 2000 (Paid with bill 107)',
      '2026-03-25 107 Paid at sale Cash 1000',
    ]);
    expect(figures['Amount received in period']).toBe(37000);
    expect(figures['Credit collections in period']).toBe(3);
  });

  it('sums the range over the bills that stand', async () => {
    const { figures } = await statement();
    expect(figures).toEqual({
      'Bills in period': 4,
      'Pieces bought': 2,
      'Net weight bought': 11.5,
      'Purchase value': 49000,
      'Old gold adjusted': 11760,
      'Paid at the time of sale': 31000,
      // 101, 103 and 106: the stored total is what was payable after old gold
      'Bills taken on credit': 3,
      'Credit collections in period': 3,
      'Amount received in period': 37000,
      'Longest days to clear a credit bill': 12,
      'Outstanding today (all bills)': 12000,
      'Advance balance': 1500,
      'Loyalty points': 42,
    });
  });

  it('adds old gold, loans and schemes', async () => {
    const { table } = await statement();
    expect(table('Old gold').rows).toEqual([
      { date: '2026-03-20', reference: '106', how: 'Exchange on bill', metal: 'Gold', purity: '22K', weight: 2, value: 11760 },
      { date: '2026-03-08', reference: 'URD-9', how: 'Bought for cash', metal: 'Silver', purity: '999', weight: 50, value: 4500 },
    ]);
    expect(table('Girvi').rows).toEqual([
      // 50,000 × 2% × 74/30 months
      { receipt: 'R-1', pledged: '2026-01-01', loan: 50000, rate: 2, status: 'Active', principalDue: 50000, interestDue: 2466.67, interestPaid: 0 },
      { receipt: 'R-2', pledged: '2025-10-01', loan: 10000, rate: 2, status: 'Closed', principalDue: 0, interestDue: 0, interestPaid: 200 },
    ]);
    expect(table('Schemes').rows).toEqual([
      { scheme: 'Swarna Nidhi', started: '2026-01-05', installments: '3 / 11', paid: 15000, status: 'Active' },
      { scheme: 'Unknown scheme', started: '2026-02-01', installments: '0 / ?', paid: 0, status: 'Active' },
    ]);
  });

  it('leaves out the tables of old gold, loans and schemes when they are empty, and keeps the others', async () => {
    const { query } = fakeDb([
      [customerSql, [{ id: 'c2', name: 'Ravi', phone: '', gstin: '' }]],
      [billsSql, []],
      [urdSql, []],
      [girviSql, []],
      [schemesSql, []],
      [refundsSql, []],
    ]);
    const doc = await buildCustomerStatement({ customerId: 'c2', from: '2026-03-01', to: '2026-03-31' }, undefined, { query });
    expect(doc.tables.map((t) => t.name)).toEqual(['Bills', 'Items purchased', 'Payments']);
    expect(doc.subtitle).toEqual(['Ravi']);
    expect(doc.tables[2]!.columns.map((c) => `${c.label}:${c.type ?? ''}`)).toEqual(['Date:datetime', 'Bill no:', 'Paid:', 'Mode:', 'Reference:', 'Note:', 'Amount:money']);
  });

  it('refuses an unknown customer', async () => {
    const { query, calls } = db({ customer: [] });
    await expect(buildCustomerStatement({ customerId: 'nobody', from: '2026-03-01', to: '2026-03-31' }, undefined, { query })).rejects.toThrow('Customer not found.');
    expect(calls).toHaveLength(1);
  });
});
