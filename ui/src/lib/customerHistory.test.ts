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
