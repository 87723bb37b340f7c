import { formatMoney, formatIndian } from '../format';
import { r2, readList } from '../reports/helpers';
import type { Voucher } from '../../print/voucher/voucher';
import { loanPosition, type LoanPosition } from './position';

/** A loan as the girvi lists read it, with its customer. */
export interface LoanRow {
  id: string;
  receipt_number: string;
  customer_id: string | null;
  items: string | null;
  valuation: number | null;
  loan_amount: number | null;
  interest_type: string | null;
  interest_rate: number | null;
  pledge_date: string | null;
  status: string | null;
  payments: string | null;
  created_at: string | null;
  customer_name: string | null;
  customer_phone: string | null;
  customer_address: string | null;
  customer_city: string | null;
}

/** A stored repayment entry. */
export interface RepaymentEntry {
  date: string;
  amount: number;
  type: string;
  interest_covered: number;
  principal_covered: number;
  notes?: string;
  requestId?: string;
}

export const isActiveStatus = (status: unknown): boolean => status === 'active' || status === 'defaulted';

/** The position of a listed loan now (or at `moment`). */
export const positionOf = (
  loan: Pick<LoanRow, 'loan_amount' | 'interest_rate' | 'pledge_date' | 'payments' | 'interest_type'>,
  moment: Date = new Date(),
): LoanPosition => loanPosition(loan.loan_amount, loan.interest_rate, loan.pledge_date, loan.payments, loan.interest_type, moment);

/** The cards over the active loans: principal out, interest accrued, how many. */
export function activeTotals(loans: readonly Parameters<typeof positionOf>[0][], moment: Date = new Date()) {
  let principal = 0;
  let interest = 0;
  for (const loan of loans) {
    const p = positionOf(loan, moment);
    principal += p.currentPrincipal;
    interest += p.accruedInterest;
  }
  return { principal: r2(principal), interest: r2(interest), count: loans.length };
}

/** The id and receipt number of a loan made at `ms`: "grv_<ms>" and "R-" with its last 6 digits. */
export function newLoanIds(ms: number): { id: string; receipt: string } {
  const digits = String(Math.trunc(ms));
  return { id: `grv_${digits}`, receipt: `R-${digits.slice(-6).padStart(6, '0')}` };
}

/** The stored entries in stored order; unreadable as none. */
export const repaymentsOf = (payments: unknown): RepaymentEntry[] => readList(payments) as unknown as RepaymentEntry[];

const PAYMENT_TYPE: Readonly<Record<string, string>> = { interest: 'Interest Only', principal: 'Principal Only', both: 'Both (Clears Interest First)' };

export const rateText = (rate: unknown): string => `${formatIndian(Number(rate) || 0, 2)}% per month`;

const partyOf = (loan: LoanRow): Voucher['party'] => ({
  name: loan.customer_name?.trim() || 'Unknown',
  phone: loan.customer_phone ?? undefined,
  address: [loan.customer_address, loan.customer_city].filter((p) => p && p.trim()).join(', ') || undefined,
});

const shopSignature = (shopName: string) => (shopName.trim() ? `For ${shopName.trim()}` : 'For the shop');

/** The pawn ticket handed over when a pledge is opened. */
export function pawnTicket(loan: LoanRow, shop: { shopName: string; licence: string }): Voucher {
  const compound = loan.interest_type === 'compound';
  return {
    title: 'Pawn Ticket',
    number: loan.receipt_number,
    date: loan.pledge_date ?? loan.created_at ?? '',
    party: partyOf(loan),
    rows: [
      ['Items pledged', loan.items?.trim() || '—'],
      ['Valuation', formatMoney(Number(loan.valuation) || 0)],
      ['Interest rate', `${rateText(loan.interest_rate)} (${compound ? 'compound' : 'simple'})`],
    ],
    amount: { label: 'Loan amount', value: Number(loan.loan_amount) || 0 },
    terms: [
      `Interest of ${rateText(loan.interest_rate)} is charged${compound ? ', compounded,' : ''} on the principal outstanding, counted in whole days at 30 days to a month, from the pledge date until repayment.`,
      'Interest and principal may be repaid at any time; every repayment is receipted with its interest and principal parts.',
      'The pledged items are returned on this ticket when the principal and the interest due are paid in full.',
      'The borrower declares that the pledged items are their own property.',
      'Keep this ticket safe and inform the shop at once if it is lost.',
    ],
    licence: shop.licence,
    signatures: ["Borrower's signature", shopSignature(shop.shopName)],
  };
}

/**
 * The receipt of the n-th stored repayment (1-based): "<receipt>-P<n>", the amount with its
 * interest and principal parts, and the principal still owed after it.
 */
export function repaymentReceipt(loan: LoanRow, n: number, shop: { shopName: string; licence: string }): Voucher | null {
  const entries = repaymentsOf(loan.payments);
  const entry = entries[n - 1];
  if (!entry) return null;
  const upTo = JSON.stringify(entries.slice(0, n));
  // The principal after the entry does not depend on the moment looked at.
  const after = loanPosition(loan.loan_amount, loan.interest_rate, loan.pledge_date, upTo, loan.interest_type, new Date(8.64e15));
  const rows: [string, string][] = [
    ['Loan receipt', loan.receipt_number],
    ['Payment type', PAYMENT_TYPE[entry.type] ?? String(entry.type ?? '')],
    ['Towards interest', formatMoney(Number(entry.interest_covered) || 0)],
    ['Towards principal', formatMoney(Number(entry.principal_covered) || 0)],
    ['Principal still owed', formatMoney(after.currentPrincipal)],
  ];
  if (entry.notes?.trim()) rows.push(['Notes', entry.notes.trim()]);
  return {
    title: 'Repayment Receipt',
    number: `${loan.receipt_number}-P${n}`,
    date: entry.date,
    party: partyOf(loan),
    rows,
    amount: { label: 'Amount received', value: Number(entry.amount) || 0 },
    licence: shop.licence,
    signatures: ["Borrower's signature", shopSignature(shop.shopName)],
  };
}
