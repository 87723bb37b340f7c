import { parseStoredDate } from '../customerHistory';
import { num, r2, readList } from '../reports/helpers';

/** Where a pledge loan stands at a moment: principal still owed, interest accrued and not paid. */
export interface LoanPosition {
  currentPrincipal: number;
  accruedInterest: number;
  totalInterestPaid: number;
  totalPrincipalPaid: number;
}

const DAY_MS = 86_400_000;

/**
 * Interest runs on the principal outstanding between repayments, in whole days at 30 days a
 * month: simple P × r × m, or compound (P + I) × ((1 + r)^m − 1). A repayment takes its interest
 * part off the interest (what exceeds it is lost) and its principal part off the principal; once
 * the principal is 0 nothing more accrues. A payments text that does not parse counts as none.
 */
export function loanPosition(
  principal: unknown,
  ratePercent: unknown,
  pledgeDate: unknown,
  payments: unknown,
  interestType: unknown,
  moment: Date = new Date(),
): LoanPosition {
  let p = num(principal);
  let interest = 0;
  let interestPaid = 0;
  let principalPaid = 0;
  const r = num(ratePercent) / 100;
  const compound = interestType === 'compound';
  let last = parseStoredDate(pledgeDate)?.getTime() ?? Number.NaN;

  const accrueTo = (at: number) => {
    // No readable pledge date: interest counts from the first date known.
    if (Number.isNaN(last)) {
      last = at;
      return;
    }
    const days = Math.max(0, Math.floor((at - last) / DAY_MS));
    if (days > 0 && p > 0) {
      const months = days / 30;
      interest += compound ? (p + interest) * ((1 + r) ** months - 1) : p * r * months;
    }
    // An entry dated before the last accrual never moves it back.
    if (at > last) last = at;
  };

  const entries = readList(payments)
    .map((e) => ({ e, at: parseStoredDate(e.date)?.getTime() }))
    .filter((x): x is { e: Record<string, unknown>; at: number } => x.at !== undefined)
    .sort((a, b) => a.at - b.at);
  for (const { e, at } of entries) {
    accrueTo(at);
    const toInterest = num(e.interest_covered);
    const toPrincipal = num(e.principal_covered);
    interest = Math.max(0, interest - toInterest);
    p = Math.max(0, p - toPrincipal);
    interestPaid += toInterest;
    principalPaid += toPrincipal;
  }
  accrueTo(moment.getTime());
  return {
    currentPrincipal: r2(p),
    accruedInterest: r2(interest),
    totalInterestPaid: r2(interestPaid),
    totalPrincipalPaid: r2(principalPaid),
  };
}

export type PaymentType = 'interest' | 'principal' | 'both';

export interface PaymentSplit {
  interestCovered: number;
  principalCovered: number;
}

/**
 * How a repayment divides: "interest" all to interest, "principal" all to principal, "both" the
 * accrued interest first and the rest to principal (all to interest when it does not exceed the
 * interest). Parts are to the paisa and add up to the amount.
 */
export function splitPayment(type: PaymentType, amount: number, accrued: number): PaymentSplit {
  const a = r2(amount);
  if (type === 'principal') return { interestCovered: 0, principalCovered: a };
  if (type === 'both' && a > r2(accrued)) {
    const toInterest = r2(Math.max(0, accrued));
    return { interestCovered: toInterest, principalCovered: r2(a - toInterest) };
  }
  return { interestCovered: a, principalCovered: 0 };
}
