import { describe, expect, it } from 'vitest';
import {
  ALREADY_CANCELLED_NOTE,
  canConfirm,
  deletesCancelledBill,
  reasonToSend,
  reportSections,
  reportSummary,
  returnData,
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
      '2 payment(s), ₹45,449.5 — kept on the cancelled bill; refund the customer separately',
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
