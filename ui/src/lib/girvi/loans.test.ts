import { describe, expect, it } from 'vitest';
import { activeTotals, newLoanIds, pawnTicket, repaymentReceipt, type LoanRow } from './loans';

const loan = (over: Partial<LoanRow> = {}): LoanRow => ({
  id: 'grv_1',
  receipt_number: 'R-123456',
  customer_id: 'c1',
  items: '2 Gold Bangles (30g)',
  valuation: 150000,
  loan_amount: 10000,
  interest_type: 'simple',
  interest_rate: 2,
  pledge_date: '2026-01-01',
  status: 'active',
  payments: '[]',
  created_at: '2026-01-01T10:00:00',
  customer_name: 'Asha',
  customer_phone: '9876543210',
  customer_address: 'MG Road',
  customer_city: 'Pune',
  ...over,
});
const shop = { shopName: 'Lakshmi Jewellers', licence: 'ML/42/2024' };

describe('girvi loans', () => {
  it.each([
    [1726655054000, 'grv_1726655054000', 'R-054000'],
    [1700000000001, 'grv_1700000000001', 'R-000001'],
  ])('ids of a loan made at %s', (ms, id, receipt) => {
    expect(newLoanIds(ms)).toEqual({ id, receipt });
  });

  it('adds up the active loans as they stand at the moment', () => {
    const moment = new Date(2026, 0, 46, 12);
    const paid = JSON.stringify([{ date: '2026-02-15T10:00:00', amount: 5000, type: 'both', interest_covered: 300, principal_covered: 4700 }]);
    expect(activeTotals([loan(), loan({ payments: paid }), loan({ payments: 'garbage' })], moment)).toEqual({
      principal: 25300,
      interest: 600,
      count: 3,
    });
  });

  it('prints the pawn ticket with the loan, the licence and the shop signature', () => {
    const t = pawnTicket(loan(), shop);
    expect(t).toMatchObject({
      title: 'Pawn Ticket',
      number: 'R-123456',
      date: '2026-01-01',
      party: { name: 'Asha', phone: '9876543210', address: 'MG Road, Pune' },
      amount: { label: 'Loan amount', value: 10000 },
      licence: 'ML/42/2024',
      signatures: ["Borrower's signature", 'For Lakshmi Jewellers'],
    });
    expect(t.rows).toEqual([
      ['Items pledged', '2 Gold Bangles (30g)'],
      ['Valuation', '₹1,50,000.00'],
      ['Interest rate', '2.00% per month (simple)'],
    ]);
    expect(t.terms?.[0]).toContain('2.00% per month');
    expect(pawnTicket(loan({ customer_name: null, customer_address: null, customer_city: null }), { shopName: '', licence: '' })).toMatchObject({
      party: { name: 'Unknown', address: undefined },
      signatures: ["Borrower's signature", 'For the shop'],
    });
  });

  it('receipts the n-th repayment with the principal left after it, not after later ones', () => {
    const payments = JSON.stringify([
      { date: '2026-01-31T10:00:00', amount: 200, type: 'interest', interest_covered: 200, principal_covered: 0, notes: '' },
      { date: '2026-02-15T11:00:00', amount: 5000, type: 'both', interest_covered: 100, principal_covered: 4900, notes: 'GPay 1234' },
      { date: '2026-03-01T11:00:00', amount: 5100, type: 'principal', interest_covered: 0, principal_covered: 5100 },
    ]);
    const r = repaymentReceipt(loan({ payments }), 2, shop);
    expect(r).toMatchObject({ title: 'Repayment Receipt', number: 'R-123456-P2', date: '2026-02-15T11:00:00', amount: { value: 5000 } });
    expect(r?.rows).toEqual([
      ['Loan receipt', 'R-123456'],
      ['Payment type', 'Both (Clears Interest First)'],
      ['Towards interest', '₹100.00'],
      ['Towards principal', '₹4,900.00'],
      ['Principal still owed', '₹5,100.00'],
      ['Notes', 'GPay 1234'],
    ]);
    expect(repaymentReceipt(loan({ payments }), 3, shop)?.rows[4]).toEqual(['Principal still owed', '₹0.00']);
    expect(repaymentReceipt(loan({ payments }), 4, shop)).toBeNull();
  });
});
