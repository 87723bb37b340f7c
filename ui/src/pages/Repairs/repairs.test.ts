import { describe, expect, it } from 'vitest';
import {
  addDays,
  checkCost,
  checkTicket,
  customerInitial,
  isOverdue,
  isTicketClash,
  karigarFirstWord,
  newRepairIds,
  repairReceipt,
  STAGES,
  stageText,
  type RepairRow,
  type TicketForm,
} from './repairs';

describe('overdue', () => {
  // 5 January 2026 00:00 UTC is 05:30 in India.
  const cases: [string, string | null, string, boolean][] = [
    ['expected today, before 05:30 IST', '2026-01-05', '2026-01-05T05:29:59+05:30', false],
    ['expected today, from 05:30 IST', '2026-01-05', '2026-01-05T05:30:01+05:30', true],
    ['expected yesterday', '2026-01-04', '2026-01-05T00:10:00+05:30', true],
    ['expected tomorrow', '2026-01-06', '2026-01-05T23:59:00+05:30', false],
    ['no expected date', null, '2026-01-05T12:00:00+05:30', false],
    ['unreadable expected date', 'soon', '2026-01-05T12:00:00+05:30', false],
    ['expected date with a time part', '2026-01-04T18:00:00', '2026-01-04T06:00:00+05:30', true],
  ];
  it.each(cases)('%s', (_, expected, now, late) => {
    expect(isOverdue({ status: 'in_progress', expected_date: expected }, new Date(now))).toBe(late);
  });

  it.each([
    ['received', true],
    ['in_progress', true],
    ['ready', true],
    [null, true],
    ['delivered', false],
  ] as const)('a late ticket in stage %s is overdue: %s', (status, late) => {
    expect(isOverdue({ status, expected_date: '2020-01-01' }, new Date('2026-01-05T12:00:00Z'))).toBe(late);
  });
});

describe('stage words', () => {
  it('offers the four stages in order, each with its column and empty text', () => {
    expect(STAGES.map((s) => [s.value, s.option, s.column])).toEqual([
      ['received', '1. Received', 'Received'],
      ['in_progress', '2. In Progress (Karigar)', 'In Progress'],
      ['ready', '3. Ready for Pickup', 'Ready for Pickup'],
      ['delivered', '4. Delivered to Customer', 'Delivered (Recent)'],
    ]);
    expect(STAGES.slice(0, 3).map((s) => s.empty)).toEqual(['No items received', 'No active repairs', 'No items awaiting pickup']);
  });

  it.each([
    ['in_progress', 'in progress'],
    ['ready', 'ready'],
    [null, 'received'],
    ['some_odd_stage', 'some odd stage'],
  ] as const)('%s reads %s in the list', (status, text) => expect(stageText(status)).toBe(text));

  it.each([
    ['Asha Mehta', 'A'],
    ['  ravi', 'R'],
    ['', '?'],
    [null, '?'],
  ] as const)('the initial of %s is %s', (name, initial) => expect(customerInitial(name)).toBe(initial));

  it.each([
    ['Ramesh Kumar Soni', 'Ramesh'],
    ['  Suresh  ', 'Suresh'],
    [null, ''],
  ] as const)('the karigar %s shows as %s', (name, first) => expect(karigarFirstWord(name)).toBe(first));
});

describe('ticket numbers', () => {
  it.each([
    [0, 'REP-1000'],
    [0.5, 'REP-5500'],
    [0.999999, 'REP-9999'],
  ])('a draw of %s gives %s', (draw, receipt) => {
    expect(newRepairIds(1767600000123, () => draw)).toEqual({ id: 'rep_1767600000123', receipt });
  });

  it.each([
    ['UNIQUE constraint failed: repairs.receipt_number', true],
    ['UNIQUE constraint failed: repairs.id', true],
    ['UNIQUE constraint failed: girvi.receipt_number', false],
    ['PERMISSION_DENIED: Your role does not allow this.', false],
  ])('%s is a number clash: %s', (message, clash) => expect(isTicketClash(new Error(message))).toBe(clash));
});

describe('amounts typed', () => {
  const field = 'Est. Cost (₹)';
  it.each([
    ['', false, { value: 0 }],
    ['', true, { error: `${field} is required.` }],
    ['0', true, { value: 0 }],
    ['500', false, { value: 500 }],
    ['499.999', false, { value: 500 }],
    ['.5', false, { value: 0.5 }],
    ['-5', false, { error: `${field} must be a number of 0 or more.` }],
    ['.', false, { error: `${field} must be a number of 0 or more.` }],
    ['1e3', false, { error: `${field} must be a number of 0 or more.` }],
    ['100000000', false, { value: 100000000 }],
    ['100000000.01', false, { error: `${field} must be at most ₹10,00,00,000.` }],
  ] as const)('%j (required %s) → %j', (text, required, out) => expect(checkCost(text, field, required)).toEqual(out));
});

describe('new ticket check', () => {
  const good: TicketForm = {
    customerId: 'c1',
    karigarId: '',
    item: ' 22K Chain ',
    issue: 'Broken clasp',
    received: '05/01/2026',
    expected: '08/01/2026',
    estimate: '350.5',
    notes: '',
  };

  it('hands back the values to write', () => {
    expect(checkTicket(good)).toEqual({
      values: {
        customerId: 'c1',
        karigarId: '',
        item: '22K Chain',
        issue: 'Broken clasp',
        receivedDate: '2026-01-05',
        expectedDate: '2026-01-08',
        estimate: 350.5,
        notes: '',
      },
    });
  });

  it.each([
    ['no customer', { customerId: null }, 'Please select a customer'],
    ['no item', { item: '  ' }, 'Item Description is required.'],
    ['no issue', { issue: '' }, 'Issue / Repair Needed is required.'],
    ['no received date', { received: '' }, 'Received Date is required.'],
    ['a day that does not exist', { expected: '31/02/2026' }, 'Expected Date must be a date as dd/mm/yyyy.'],
    ['expected before received', { expected: '04/01/2026' }, 'Expected Date cannot be before the Received Date.'],
    ['a cost that is not a number', { estimate: '12.5.0' }, 'Est. Cost (₹) must be a number of 0 or more.'],
  ] as const)('%s is refused', (_, change, error) => {
    expect(checkTicket({ ...good, ...change })).toEqual({ error });
  });

  it('counts an empty estimate as 0', () => {
    const r = checkTicket({ ...good, estimate: '' });
    expect('values' in r && r.values.estimate).toBe(0);
  });
});

describe('dates and receipt', () => {
  it.each([
    ['2026-01-05', 3, '2026-01-08'],
    ['2026-02-27', 3, '2026-03-02'],
    ['2024-12-30', 3, '2025-01-02'],
  ])('%s + %i days is %s', (day, n, out) => expect(addDays(day, n)).toBe(out));

  const ticket: RepairRow = {
    id: 'rep_1',
    receipt_number: 'REP-4321',
    customer_id: 'c1',
    karigar_id: null,
    item_description: 'Chain',
    issue_description: 'Solder joint',
    received_date: '2026-01-05',
    expected_date: '2026-01-08',
    delivery_date: null,
    estimated_cost: 350,
    actual_cost: null,
    status: 'received',
    notes: 'private note',
    created_at: '2026-01-05T11:00:00',
    customer_name: 'Asha',
    customer_phone: '9876543210',
    customer_address: 'MG Road',
    customer_city: 'Pune',
    karigar_name: null,
  };

  it('prints what was taken in, the dates and the estimate, never the internal notes', () => {
    const v = repairReceipt(ticket, 'Sona Jewellers');
    expect(v.number).toBe('REP-4321');
    expect(v.party).toEqual({ name: 'Asha', phone: '9876543210', address: 'MG Road, Pune' });
    expect(v.rows).toEqual([
      ['Item', 'Chain'],
      ['Repair needed', 'Solder joint'],
      ['Received on', '05/01/2026'],
      ['Expected on', '08/01/2026'],
    ]);
    expect(v.amount).toEqual({ label: 'Estimated cost', value: 350 });
    expect(JSON.stringify(v)).not.toContain('private note');
    expect(v.signatures).toEqual(["Customer's signature", 'For Sona Jewellers']);
  });

  it('of a delivered ticket shows the final cost, with the estimate beside the dates', () => {
    const v = repairReceipt({ ...ticket, status: 'delivered', delivery_date: '2026-01-07T17:00:00', actual_cost: 0, customer_name: null }, '');
    expect(v.party.name).toBe('Unknown');
    expect(v.rows.slice(4)).toEqual([
      ['Delivered on', '07/01/2026'],
      ['Estimated cost', '₹350.00'],
    ]);
    expect(v.amount).toEqual({ label: 'Final cost', value: 0 });
    expect(v.signatures[1]).toBe('For the shop');
  });
});
