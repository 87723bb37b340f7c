import { describe, expect, it } from 'vitest';
import {
  ALREADY_CANCELLED_NOTE,
  canConfirm,
  deletesCancelledBill,
  reasonToSend,
  reportSections,
  moneyArgs,
  reportSummary,
  returnData,
  returnDoneMessage,
  returnEstimate,
  type DependencyReport,
} from './billActions';

// Bill 1042 of Kavya Raman: one piece back to stock, one line never in stock, one exchange row still
// received and one already melted, 46 points, two payments, a repair, a scheme, two edits.
const full: DependencyReport = {
  bill: { number: '1042', type: 'GST Invoice', status: 'final', customer: 'Kavya Raman', total: 46684, balanceDue: 1234.5 },
  stockItems: [{ id: 'itm_1', name: 'Gold Chain', sku: 'GOL26-0007' }],
  unregisteredLines: ['Silver Payal', 'Toe Ring'],
  urdPurchases: [
    { ref: 'URD-42', status: 'received' },
    { ref: 'URD-43', status: 'melted' },
  ],
  loyaltyPoints: 46,
  payments: { count: 2, amount: 45449.5 },
  repairs: ['RPR-7', 'RPR-9'],
  schemeEnrollments: 1,
  editHistory: 2,
  numberFreed: true,
};

const section = (report: DependencyReport, action: 'cancel' | 'delete', title: string) =>
  reportSections(report, action).find((s) => s.title === title);

describe('what a cancel or a delete undoes', () => {
  it('lists everything for a delete', () => {
    expect(reportSections(full, 'delete')).toEqual([
      {
        title: 'Back into stock (1)',
        lines: ['Gold Chain · GOL26-0007'],
        note: 'Not linked to inventory, nothing to put back: Silver Payal, Toe Ring',
      },
      { title: 'Old gold / exchange (URD)', lines: ['URD-42 — will be marked returned', 'URD-43 — already melted, left as is'] },
      { title: 'Loyalty points', lines: ['46 points taken back from the customer'] },
      { title: 'Payments on this bill', lines: ['2 payment(s), ₹45,449.5 — removed with the bill'] },
      { title: 'Linked repairs', lines: ['RPR-7, RPR-9 — unlinked from this bill'] },
      { title: 'Scheme adjustments', lines: ['1 enrolment(s) set back to active'] },
      { title: 'Edit history', lines: ['2 edit record(s) removed'] },
      { title: 'Bill number', lines: ['1042 will be used by the next new bill'] },
    ]);
  });

  it('keeps the payments on a cancelled bill and leaves the history and number alone', () => {
    const titles = reportSections(full, 'cancel').map((s) => s.title);
    expect(titles).not.toContain('Edit history');
    expect(titles).not.toContain('Bill number');
    expect(section(full, 'cancel', 'Payments on this bill')?.lines).toEqual([
      '2 payment(s), ₹45,449.5 — kept on the cancelled bill as its record',
    ]);
  });

  it('shows only what applies to a bare draft', () => {
    const draft: DependencyReport = { bill: { number: 'DRAFT-3F2A9C01', status: 'draft', total: 0 }, payments: { count: 0, amount: 0 }, numberFreed: false };
    expect(reportSections(draft, 'delete')).toEqual([{ title: 'Back into stock (0)', lines: ['No inventory pieces.'], note: undefined }]);
  });

  it('deleting a cancelled bill touches no stock, URD or points again', () => {
    const cancelled = { ...full, bill: { ...full.bill, status: 'cancelled' } };
    expect(deletesCancelledBill(cancelled, 'delete')).toBe(true);
    expect(deletesCancelledBill(cancelled, 'cancel')).toBe(false);
    expect(reportSections(cancelled, 'delete').map((s) => s.title)).toEqual([
      'Payments on this bill',
      'Linked repairs',
      'Scheme adjustments',
      'Edit history',
      'Bill number',
    ]);
    expect(ALREADY_CANCELLED_NOTE).toBe(
      'This bill was already cancelled, so its stock and points were reversed then. Deleting removes it and frees its number.',
    );
  });

  it('sums the bill up', () => {
    expect(reportSummary(full)).toEqual([
      ['Customer', 'Kavya Raman'],
      ['Total', '₹46,684'],
      ['Balance due', '₹1,234.5'],
    ]);
    expect(reportSummary({ bill: { customer: null, total: null } })[0]).toEqual(['Customer', '—']);
  });
});

describe('confirming', () => {
  const cancelled = { ...full, bill: { ...full.bill, status: 'cancelled' } };
  it.each<[string, DependencyReport | null, 'cancel' | 'delete', boolean, boolean]>([
    ['before the report arrives', null, 'delete', false, false],
    ['with the report', full, 'cancel', false, true],
    ['while working', full, 'delete', true, false],
    ['cancelling a cancelled bill', cancelled, 'cancel', false, false],
    ['deleting a cancelled bill', cancelled, 'delete', false, true],
  ])('%s', (_case, report, action, working, allowed) => {
    expect(canConfirm(report, action, working)).toBe(allowed);
  });

  it.each([
    ['  Entered by mistake ', 'Entered by mistake'],
    ['   ', null],
    ['', null],
  ])('reason %j is sent as %j', (typed, sent) => {
    expect(reasonToSend(typed)).toBe(sent);
  });
});

describe('a return', () => {
  it.each<[string, string, number]>([
    ['refunds what was paid', '[{"type":"Cash","amount":3000},{"type":"UPI","amount":2000}]', 5000],
    ['refunds the total when nothing was paid', '[]', 46684],
  ])('%s', (_case, payments, refund) => {
    expect(returnData({ id: 'b-1', bill_number: '1042', customer_id: 'cust_1', total: 46684, payments }, 'Defective clasp')).toEqual({
      originalBillId: 'b-1',
      customerId: 'cust_1',
      refundAmount: refund,
      originalTotal: 46684,
      notes: 'Defective clasp',
    });
  });
});

describe('money back', () => {
  it.each([
    ['a refund by UPI', { settlement: 'refund', refundMode: 'UPI' }, 500, { settlement: 'refund', refundMode: 'UPI' }],
    ['kept as advance', { settlement: 'advance', refundMode: 'UPI' }, 500, { settlement: 'advance' }],
    ['nothing to give back', { settlement: 'advance', refundMode: 'Cash' }, 0, {}],
  ] as const)('%s', (_case, choice, money, args) => {
    expect(moneyArgs(choice, money)).toEqual(args);
  });

  // Lines of ₹6,180 and ₹4,120 (tax included); ₹2,000 still owed; ₹3,000 of advance and ₹5,300 paid.
  const report: DependencyReport = {
    bill: { number: '1001', balanceDue: 2000 },
    advanceToRestore: 3000,
    moneyToSettle: 5300,
    lines: [
      { id: 'l1', name: 'Ring', value: 6180 },
      { id: 'l2', name: 'Chain', value: 4120 },
      { id: 'l3', name: 'Stud', value: 999, returned: true },
    ],
  };
  it.each([
    ['one line: the goods clear what is owed first', ['l2'], { value: 4120, back: 2120, whole: false }],
    ['every line left: what the report gives back', ['l1', 'l2'], { value: 10300, back: 8300, whole: true }],
    ['a line returned already is not counted', ['l1', 'l3'], { value: 6180, back: 4180, whole: false }],
  ])('a return of %s', (_case, chosen, estimate) => {
    expect(returnEstimate(report, new Set(chosen))).toEqual(estimate);
  });

  it('says what came back and how', () => {
    expect(
      returnDoneMessage({ creditNoteNumber: 'CN-4', money: { advanceRestored: 3000, amount: 1250.5, settlement: 'refund', mode: 'UPI' } }),
    ).toBe('Bill returned successfully! Credit note CN-4 issued. ₹3,000.00 back to the advance. Refund ₹1,250.50 by UPI.');
    expect(returnDoneMessage({ money: { amount: 700, settlement: 'advance' } })).toBe('Bill returned successfully! ₹700.00 kept as advance.');
  });
});
