import { describe, expect, it } from 'vitest';
import {
  amountSign,
  buildHistory,
  filterHistory,
  historyDate,
  ledgerCsv,
  ledgerFileName,
  parseDayText,
  parseStoredDate,
  rupees,
  totalRemaining,
  type HistoryEntry,
} from './customerHistory';

const bills = [
  {
    id: 'b1',
    bill_number: '101',
    bill_type: 'GST Invoice',
    status: 'final',
    date: '2025-03-05T14:30:00',
    total: 52000,
    balance_due: 12000,
    payments: JSON.stringify([
      { type: 'Cash', amount: 30000, date: '2025-03-05T14:35:00' },
      { type: 'UPI', amount: 10000 }, // no date: the bill's
    ]),
  },
  { id: 'b2', bill_number: 'EST-7', bill_type: 'Estimate', status: null, date: '2025-04-01T10:00:00', total: 8000, balance_due: 0, payments: '[]' },
  { id: 'b3', bill_number: '102', bill_type: 'returned', status: 'final', date: '2025-04-10T11:00:00', total: 5000, balance_due: 0, payments: null },
  { id: 'b4', bill_number: 'P-1', bill_type: 'purchase', status: 'final', date: '2025-04-11T11:00:00', total: 90000, balance_due: 0, payments: '[]' },
  { id: 'b5', bill_number: '103', bill_type: 'GST Invoice', status: 'cancelled', date: '2025-02-01T09:00:00', total: 7000, balance_due: 7000, payments: 'not json' },
];
const urds = [
  { id: 'u1', urd_number: 'URD-1', date: '2025-03-20T12:00:00', metal: 'Gold', purity: '22K', amount: 14000.5, status: 'returned' },
  { id: 'u2', urd_number: 'URD-2', date: '2025-01-02', metal: 'Silver', purity: '999', amount: 900, status: 'in_stock' },
];
const girvi = [{ id: 'g1', receipt_number: 'R-123456', pledge_date: '2025-03-10', loan_amount: 50000, valuation: 125000, status: 'active' }];

const history = buildHistory(bills, urds, girvi);
const brief = (list: readonly HistoryEntry[]) => list.map((e) => `${e.type}:${e.ref}`);

describe("a customer's history", () => {
  it('has one entry per sale, estimate, return, payment, old-metal purchase and loan, newest first', () => {
    expect(brief(history)).toEqual([
      'Return:102',
      'Estimate:EST-7',
      'URD:URD-1',
      'Girvi:R-123456',
      'Payment:101', // 14:35
      'Sale:101', // 14:30
      'Payment:101', // the bill's time, after the bill in list order
      'Sale:103',
      'URD:URD-2',
    ]);
  });

  it('describes each kind of entry', () => {
    const by = (key: string) => history.find((e) => e.key === key)!;
    expect(by('bill:b1')).toMatchObject({ amount: 52000, description: 'Invoice 101', mark: 'Credit Pending', status: null });
    expect(by('bill:b2')).toMatchObject({ description: 'Invoice EST-7', mark: null });
    expect(by('bill:b5')).toMatchObject({ status: 'cancelled', mark: 'Credit Pending' });
    expect(by('pay:b1:0')).toMatchObject({ amount: 30000, description: 'Payment (Cash) for 101', date: '2025-03-05T14:35:00' });
    expect(by('pay:b1:1')).toMatchObject({ amount: 10000, description: 'Payment (UPI) for 101', date: '2025-03-05T14:30:00' });
    expect(by('urd:u1')).toMatchObject({ amount: 14000.5, description: 'Old Gold (Gold 22K)', mark: 'Returned', status: 'returned' });
    expect(by('urd:u2')).toMatchObject({ description: 'Old Gold (Silver 999)', mark: null });
    expect(by('girvi:g1')).toMatchObject({ amount: 50000, description: 'Pawn Loan (₹1,25,000 Val)', status: 'active' });
  });

  it('puts entries without a readable date last', () => {
    const list = buildHistory([{ id: 'x', bill_number: '9', bill_type: 'sale', date: 'someday', total: 1 }], urds, []);
    expect(brief(list)).toEqual(['URD:URD-1', 'URD:URD-2', 'Sale:9']);
  });

  it.each([
    ['all', '', '', 9],
    ['sales', '', '', 4],
    ['transactions', '', '', 5],
    ['all', '2025-03-05', '2025-03-05', 3], // the whole of both days
    ['all', '2025-03-06', '', 4],
    ['all', '', '2025-01-02', 1],
    ['transactions', '2025-03-01', '2025-03-31', 4],
  ] as const)('tab %s from %j to %j holds %i', (tab, from, to, count) => {
    expect(filterHistory(history, tab, from, to)).toHaveLength(count);
  });

  it.each([
    ['Sale', ''], // what the customer bought: its amount, no minus
    ['Estimate', ''],
    ['Return', '+'],
    ['Payment', '+'],
    ['URD', '+'],
    ['Girvi', '+'],
  ] as const)('%s amounts carry %s', (type, sign) => {
    expect(amountSign(type)).toBe(sign);
  });

  it('owes the balance of sales and estimates that are neither drafts nor cancelled', () => {
    expect(totalRemaining(bills)).toBe(12000);
    expect(totalRemaining([...bills, { bill_type: null, status: 'draft', balance_due: 500 }, { bill_type: null, balance_due: '250.5' }])).toBe(12250.5);
  });
});

describe('dates and money', () => {
  it.each([
    ['2025-03-05T14:30:00', '05 Mar 2025, 02:30 PM'],
    ['2025-03-05 09:05', '05 Mar 2025, 09:05 AM'],
    ['2025-12-31', '31 Dec 2025, 12:00 AM'],
    ['yesterday', 'yesterday'],
    ['', ''],
  ])('%j is shown as %j', (stored, shown) => {
    expect(historyDate(stored)).toBe(shown);
  });

  it.each<[string, string | null]>([
    ['05/03/2025', '2025-03-05'], // day first: the 5th of March
    ['5/3/2025', '2025-03-05'],
    [' 31-12-2025 ', '2025-12-31'],
    ['29.02.2024', '2024-02-29'],
    ['29/02/2025', null], // no such day
    ['13/13/2025', null],
    ['03/31/2025', null], // month first is not read
    ['2025-03-05', null],
    ['05/03/25', null],
    ['', null],
  ])('the typed day %j is %j', (typed, day) => {
    expect(parseDayText(typed)).toBe(day);
  });

  it('filters by the days typed, whole days at both ends', () => {
    const day = (typed: string) => parseDayText(typed) ?? '';
    expect(filterHistory(history, 'all', day('05/03/2025'), day('05/03/2025'))).toHaveLength(3);
    expect(filterHistory(history, 'all', day('05/03/2025'), day('not yet'))).toHaveLength(filterHistory(history, 'all', '2025-03-05', '').length);
  });

  it('reads a time with a zone as that moment', () => {
    expect(parseStoredDate('2025-03-05T09:00:00Z')?.getTime()).toBe(Date.UTC(2025, 2, 5, 9));
    expect(parseStoredDate(42)).toBeNull();
  });

  it.each([
    [125000, '₹1,25,000'],
    [99.5, '₹99.5'],
    [1234.567, '₹1,234.57'],
    [0, '₹0'],
    [-50, '-₹50'],
  ])('rupees(%d) → %s', (n, shown) => {
    expect(rupees(n)).toBe(shown);
  });
});

describe('the ledger export', () => {
  it('writes a header and one quoted line per entry, each ending in a line feed', () => {
    const entries = filterHistory(history, 'all', '2025-03-10', '2025-03-20');
    expect(ledgerCsv(entries)).toBe(
      'Date,Type,Description,Ref Number,Amount\n' +
        '"20 Mar 2025, 12:00 PM","URD","Old Gold (Gold 22K)","URD-1","Rs. 14,000.50"\n' +
        '"10 Mar 2025, 12:00 AM","Girvi","Pawn Loan (₹1,25,000 Val)","R-123456","Rs. 50,000.00"\n',
    );
  });

  it('doubles quotes inside values and writes only the header for no entries', () => {
    const [entry] = buildHistory([{ id: 'q', bill_number: '5"A', bill_type: 'sale', date: '2025-01-01T00:00:00', total: 1234567 }], [], []);
    expect(ledgerCsv([entry!]).split('\n')[1]).toBe('"01 Jan 2025, 12:00 AM","Sale","Invoice 5""A","5""A","Rs. 12,34,567.00"');
    expect(ledgerCsv([])).toBe('Date,Type,Description,Ref Number,Amount\n');
  });

  it.each([
    ['Asha Mehta', 'Customer_Ledger_Asha Mehta_1700000000000.csv'],
    ['A/B: C', 'Customer_Ledger_A_B_ C_1700000000000.csv'],
  ])('names the file for %j', (name, file) => {
    expect(ledgerFileName(name, 1700000000000)).toBe(file);
  });
});

describe('money moved under schemes, loan repayments and later collections', () => {
  const scheme = { scheme_name: 'Swarna 3', duration_months: 3, monthly_amount: 5000, benefit_type: 'free_installment', benefit_value: '1' };
  const paid = (month: number, date: string, mode = 'cash') => ({ month, date, amount: 5000, payment_mode: mode, notes: '' });
  const enrolments = [
    {
      id: 's_en_1', scheme_id: 'sch_1', created_at: '2025-01-05T10:00:00', start_date: '2025-01-05', status: 'redeemed', ...scheme,
      installments: JSON.stringify([paid(1, '2025-01-05 10:05:00'), paid(2, '2025-02-05 11:00:00', 'upi'), paid(3, '2025-03-05 12:00:00')]),
    },
    // Its scheme type is gone: the money paid still shows, under the scheme's id.
    { id: 's_en_2', scheme_id: 'sch_gone', created_at: '2025-04-01T09:00:00', status: 'active', scheme_name: null, duration_months: null, monthly_amount: null, installments: JSON.stringify([paid(1, '2025-04-01 09:10:00')]) },
    { id: 's_en_3', scheme_id: 'sch_1', created_at: '2025-05-01T09:00:00', status: 'active', ...scheme, installments: 'not json' },
  ];
  const loans = [
    {
      id: 'g2', receipt_number: 'R-9', pledge_date: '2025-01-10', loan_amount: 40000, valuation: 80000, status: 'closed',
      payments: JSON.stringify([
        { date: '2025-02-10T10:00:00', amount: 800, type: 'interest', interest_covered: 800, principal_covered: 0 },
        { date: '2025-03-10T10:00:00', amount: 40800, type: 'both', interest_covered: 800, principal_covered: 40000 },
      ]),
    },
  ];
  const collected = [
    {
      id: 'b9', bill_number: '301', bill_type: 'GST Invoice', status: 'final', date: '2025-01-20T10:00:00', total: 30000, balance_due: 0,
      payments: JSON.stringify([
        { type: 'Cash', amount: 20000, date: '2025-01-20T10:00:00' },
        { type: 'UPI', amount: 10000, date: '2025-02-01T16:00:00', kind: 'collection', note: 'Second part' },
      ]),
    },
  ];
  const all = buildHistory(collected, [], loans, enrolments);
  const by = (key: string) => all.find((e) => e.key === key);

  it('lists each instalment, the joining and the redemption of an enrolment', () => {
    expect(all.filter((e) => e.type === 'Scheme').map((e) => [e.key, e.amount, e.date])).toEqual([
      ['scheme:s_en_3', 0, '2025-05-01T09:00:00'], // an unreadable list: the joining only
      ['scheme:s_en_2:0', 5000, '2025-04-01 09:10:00'],
      ['scheme:s_en_2', 0, '2025-04-01T09:00:00'],
      ['scheme:s_en_1:2', 5000, '2025-03-05 12:00:00'],
      ['scheme:s_en_1:1', 5000, '2025-02-05 11:00:00'],
      ['scheme:s_en_1:0', 5000, '2025-01-05 10:05:00'],
      ['scheme:s_en_1', 0, '2025-01-05T10:00:00'],
      ['scheme:s_en_1:redeemed', 15000 + 5000, ''], // paid + one free month; the row keeps no date: last
    ]);
    expect(by('scheme:s_en_1')).toMatchObject({ description: 'Scheme Enrolment (Swarna 3, 3 × ₹5,000)', status: 'redeemed', memo: true });
    expect(by('scheme:s_en_1:1')).toMatchObject({ description: 'Scheme Instalment 2/3 (UPI) for Swarna 3', ref: 's_en_1-2' });
    expect(by('scheme:s_en_1:redeemed')).toMatchObject({ description: 'Scheme Redeemed to Advance (Swarna 3)', ref: 's_en_1' });
    expect(by('scheme:s_en_2:0')).toMatchObject({ description: 'Scheme Instalment 1 (Cash) for sch_gone' });
  });

  it.each([
    ['discount_making_charge', 15000],
    ['bonus_amount', 15000],
    ['free_installment', 20000],
  ])('a redeemed %s scheme credited %d', (benefit_type, credited) => {
    const [row] = buildHistory([], [], [], [{ ...enrolments[0], benefit_type }]).filter((e) => e.key.endsWith(':redeemed'));
    expect(row?.amount).toBe(credited);
  });

  it('gives a loan one entry and one per repayment', () => {
    expect(all.filter((e) => e.type === 'Girvi').map((e) => [e.description, e.amount])).toEqual([
      ['Girvi Repayment (both) for R-9', 40800],
      ['Girvi Repayment (interest) for R-9', 800],
      ['Pawn Loan (₹80,000 Val)', 40000],
    ]);
  });

  it('marks a later collection on a bill, listed once among its payments', () => {
    const payments = all.filter((e) => e.type === 'Payment');
    expect(payments.map((e) => [e.description, e.amount, e.status])).toEqual([
      ['Payment (UPI) for 301', 10000, 'collection'],
      ['Payment (Cash) for 301', 20000, null],
    ]);
  });

  it('files scheme entries under Transactions with a plus', () => {
    expect(filterHistory(all, 'sales', '', '').some((e) => e.type === 'Scheme')).toBe(false);
    expect(filterHistory(all, 'transactions', '', '').filter((e) => e.type === 'Scheme')).toHaveLength(8);
    expect(amountSign('Scheme')).toBe('+');
  });
});
