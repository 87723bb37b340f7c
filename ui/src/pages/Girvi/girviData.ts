import activePositionsSql from '@sql/girvi/active_positions.sql?raw';
import byIdSql from '@sql/girvi/by_id.sql?raw';
import closeSql from '@sql/girvi/close.sql?raw';
import countSql from '@sql/girvi/count.sql?raw';
import insertSql from '@sql/girvi/insert.sql?raw';
import pageSql from '@sql/girvi/page.sql?raw';
import tabCountsSql from '@sql/girvi/tab_counts.sql?raw';
import { invoke } from '../../host';
import { dbExecute, dbQuery } from '../../lib/db';
import { newLoanIds, type LoanRow, type RepaymentEntry } from '../../lib/girvi/loans';
import type { PaymentType } from '../../lib/girvi/position';
import { sessionStore } from '../../shell/sessionStore';

export type Tab = 'active' | 'closed';
export const PAGE_SIZE = 50;

/** The loans of a tab matching the search, newest first, a page at a time. */
export const loanPage = (tab: Tab, search: string, offset: number) =>
  dbQuery<LoanRow & Record<string, unknown>>(pageSql, [tab, search.trim(), String(PAGE_SIZE), String(offset)]) as Promise<LoanRow[]>;

export async function loanCount(tab: Tab, search: string): Promise<number> {
  const rows = await dbQuery(countSql, [tab, search.trim()]);
  return Number(rows[0]?.n ?? 0);
}

export async function tabCounts(): Promise<{ active: number; closed: number }> {
  const rows = await dbQuery(tabCountsSql);
  return { active: Number(rows[0]?.active ?? 0), closed: Number(rows[0]?.closed ?? 0) };
}

/** What the cards need of every active loan: its amount, rate, dates and repayments. */
export const activeLoans = () => dbQuery(activePositionsSql) as Promise<Pick<LoanRow, 'loan_amount' | 'interest_rate' | 'interest_type' | 'pledge_date' | 'payments'>[]>;

export async function loanById(id: string): Promise<LoanRow | null> {
  const rows = (await dbQuery(byIdSql, [id])) as unknown as LoanRow[];
  return rows[0] ?? null;
}

export interface NewPledge {
  customerId: string;
  items: string;
  valuation: number;
  loanAmount: number;
  rate: number;
  pledgeDate: string;
}

const isReceiptClash = (e: unknown) => /UNIQUE constraint failed: girvi\.(receipt_number|id)/.test(e instanceof Error ? e.message : String(e));

/**
 * Opens the loan. Its receipt number is the last six digits of the moment it was made, so two
 * loans made 1,000 seconds apart to the millisecond clash: the next millisecond is tried then.
 */
export async function createPledge(p: NewPledge, now: () => number = Date.now): Promise<{ id: string; receipt: string }> {
  let ms = now();
  for (let attempt = 0; ; attempt++) {
    const ids = newLoanIds(ms);
    try {
      await dbExecute(insertSql, [
        ids.id, ids.receipt, p.customerId, p.items, String(p.valuation), String(p.loanAmount),
        'simple', String(p.rate), 'monthly', p.pledgeDate, '', '',
      ]);
      return ids;
    } catch (e) {
      if (!isReceiptClash(e) || attempt >= 20) throw e;
      ms += 1;
    }
  }
}

/** Releases a loan; false when it was already closed. */
export async function closeLoan(id: string): Promise<boolean> {
  return (await dbExecute(closeSql, [id])) > 0;
}

export interface PaymentAnswer {
  loanId: string;
  status: string;
  entry: RepaymentEntry;
  position: number;
}

export const recordPayment = (a: {
  loanId: string;
  amount: number;
  type: PaymentType;
  interestCovered: number;
  principalCovered: number;
  notes: string;
  requestId: string;
}) => invoke<PaymentAnswer>('secure_girvi_payment', { token: sessionStore.get().token ?? '', ...a });
