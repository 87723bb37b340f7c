import { keepDecimal, toNumber } from '../../lib/format';
import { roundTo } from '../../lib/money';

/** The collection dialog's rules: what the amount field keeps, the checks, and the command's arguments. */

export const MODES = ['Cash', 'Bank', 'UPI', 'Cheque'] as const;
export type CollectionMode = (typeof MODES)[number];

export const AMOUNT_INVALID = 'Enter a valid payment amount.';
export const AMOUNT_TOO_HIGH = 'Amount exceeds the outstanding balance.';

/** What the amount field keeps of typed text: digits and one decimal point. */
export const cleanAmount = (typed: string): string => keepDecimal(typed);

/** Keys the amount field refuses outright (a number input would take them). */
export const refusedAmountKey = (key: string): boolean => key === 'e' || key === 'E' || key === '+' || key === '-';

const paise = (n: number) => roundTo(n, 2);

/** Why the typed amount cannot be recorded against `outstanding`; null when it can. */
export function amountProblem(typed: string, outstanding: number): string | null {
  const amount = toNumber(typed);
  if (!(amount > 0)) return AMOUNT_INVALID;
  if (paise(amount) > paise(outstanding)) return AMOUNT_TOO_HIGH;
  return null;
}

/** "Outstanding will be": what is left once the typed amount is in. */
export const outstandingAfter = (outstanding: number, typed: string): number => paise(outstanding - toNumber(typed));

export interface CollectionForm {
  /** YYYY-MM-DD, or '' for now. */
  date: string;
  mode: CollectionMode;
  amount: string;
  note: string;
  accNote: string;
}

export const freshForm = (today: string): CollectionForm => ({ date: today, mode: 'Cash', amount: '', note: '', accNote: '' });

/** The arguments of secure_collect_credit. */
export function collectArgs(token: string, customerId: string, form: CollectionForm) {
  return {
    token,
    customerId,
    amount: paise(toNumber(form.amount)),
    date: form.date,
    mode: form.mode,
    note: form.note.trim(),
    accountNote: form.accNote.trim(),
  };
}

/** What secure_collect_credit answers. */
export interface CollectAnswer {
  customerId: string;
  total: number;
  applied: { billId: string; bill: string; amount: number; balanceDue: number }[];
  outstanding: number;
}

/** The fields Enter walks through, in order; after the last one comes the record button. */
export const FIELD_ORDER = ['date', 'mode', 'amount', 'note', 'accNote', 'record'] as const;
export type FieldName = (typeof FIELD_ORDER)[number];

export function nextField(field: FieldName): FieldName {
  const i = FIELD_ORDER.indexOf(field);
  return FIELD_ORDER[Math.min(FIELD_ORDER.length - 1, i + 1)]!;
}
