import { keepDigits, toNumber } from './format';
import { cleanDecimalTyping } from './lineEntry';

/** Payment entries: how the payment dialog's form becomes an entry, and how an entry reads. */

export type PaymentType = 'Cash' | 'UPI' | 'Card' | 'Cheque' | 'NEFT/RTGS';

export const PAYMENT_MODES: readonly PaymentType[] = ['Cash', 'UPI', 'Card', 'Cheque', 'NEFT/RTGS'];

/** One payment; the list is stored as JSON text in `bills.payments`. */
export interface PaymentEntry {
  type: PaymentType;
  amount: number;
  /** Local timestamp, YYYY-MM-DDTHH:MM:SS. */
  date: string;
  /** Only the keys that were filled in; absent when none was. */
  details?: PaymentDetails;
  /** The customer's advance applied. */
  isAdvanceCredit?: boolean;
}

export interface PaymentDetails {
  refId?: string;
  upiApp?: string;
  bankName?: string;
  cardType?: string;
  cardHolderName?: string;
  cardLast4?: string;
  chequeNo?: string;
  /** YYYY-MM-DD. */
  chequeDate?: string;
  note?: string;
}

export const UPI_APPS: readonly { value: string; label: string }[] = [
  { value: 'GPay', label: 'Google Pay (GPay)' },
  { value: 'PhonePe', label: 'PhonePe' },
  { value: 'Paytm', label: 'Paytm' },
  { value: 'BHIM', label: 'BHIM UPI' },
  { value: 'Other', label: 'Other UPI' },
];

export const CARD_TYPES: readonly string[] = ['Debit Card', 'Credit Card'];

export const ADVANCE_NOTE = 'Advance Credit Applied';

/** The form of the dialog's "Add Payment Mode" part, numbers as typed. */
export interface PaymentForm {
  mode: PaymentType;
  amount: string;
  upiApp: string;
  refId: string;
  bankName: string;
  cardType: string;
  cardHolderName: string;
  cardLast4: string;
  chequeNo: string;
  chequeDate: string;
}

export type DetailField = Exclude<keyof PaymentForm, 'mode' | 'amount'>;

export const freshPaymentForm = (): PaymentForm => ({
  mode: 'Cash',
  amount: '',
  upiApp: 'GPay',
  refId: '',
  bankName: '',
  cardType: 'Debit Card',
  cardHolderName: '',
  cardLast4: '',
  chequeNo: '',
  chequeDate: '',
});

/** The detail fields of each mode, in the order the form shows them (and Enter walks them). */
export const DETAIL_FIELDS: Record<PaymentType, readonly DetailField[]> = {
  Cash: [],
  UPI: ['upiApp', 'refId'],
  'NEFT/RTGS': ['bankName', 'refId'],
  Card: ['cardType', 'bankName', 'cardHolderName', 'cardLast4'],
  Cheque: ['chequeNo', 'bankName', 'chequeDate'],
};

/** The field after `field` in its mode, or null when it is the last (Enter there adds the entry). */
export function nextDetailField(mode: PaymentType, field: DetailField): DetailField | null {
  const fields = DETAIL_FIELDS[mode];
  const at = fields.indexOf(field);
  return at >= 0 && at + 1 < fields.length ? fields[at + 1]! : null;
}

/** What the amount field keeps of typed text: digits and one point, 2 decimals. */
export const cleanAmountTyping = (text: string): string => cleanDecimalTyping(text, 2);

/** What the last-4 field keeps: at most 4 digits. */
export const cleanLast4 = (text: string): string => keepDigits(text, 4);

/** The typed amount when it is a number above 0, else null. */
export function typedAmount(text: string): number | null {
  const n = toNumber(text);
  return n > 0 ? n : null;
}

/** The details of the form's mode that hold something, trimmed; none when nothing was filled. */
export function paymentDetails(form: PaymentForm): PaymentDetails | undefined {
  const details: PaymentDetails = {};
  for (const field of DETAIL_FIELDS[form.mode]) {
    const value = form[field].trim();
    if (value !== '') details[field] = value;
  }
  return Object.keys(details).length > 0 ? details : undefined;
}

/** The entry the form makes now, or null when its amount is not a number above 0. */
export function entryFromForm(form: PaymentForm, date: string): PaymentEntry | null {
  const amount = typedAmount(form.amount);
  if (amount === null) return null;
  const details = paymentDetails(form);
  return details ? { type: form.mode, amount, date, details } : { type: form.mode, amount, date };
}

/**
 * The form after an entry was added: the amount and what belongs to one payment only (reference,
 * cardholder, last 4, cheque number) are emptied; mode, bank, UPI app, card type and cheque date
 * stay for the next.
 */
export const formAfterAdd = (form: PaymentForm): PaymentForm => ({
  ...form,
  amount: '',
  refId: '',
  cardHolderName: '',
  cardLast4: '',
  chequeNo: '',
});

/** The entries a save stores: the recorded ones and, when the amount field holds one, the typed one. */
export function entriesToSave(recorded: readonly PaymentEntry[], form: PaymentForm, date: string): PaymentEntry[] {
  const typed = entryFromForm(form, date);
  return typed ? [...recorded, typed] : [...recorded];
}

/**
 * One line about an entry's details: "HDFC Bank · Debit Card (Asha Rani) (*4321)",
 * "(GPay) Ref: 1234", "SBI · Chq: 000123". An applied advance reads as its note.
 */
export function detailSummary(entry: Pick<PaymentEntry, 'details'>): string {
  const d = entry.details ?? {};
  const parts: string[] = [];
  if (d.note) parts.push(d.note);
  if (d.cardType) parts.push(d.cardType);
  if (d.cardHolderName) parts.push(`(${d.cardHolderName})`);
  if (d.cardLast4) parts.push(`(*${d.cardLast4})`);
  if (d.upiApp) parts.push(`(${d.upiApp})`);
  if (d.refId) parts.push(`Ref: ${d.refId}`);
  if (d.chequeNo) parts.push(`Chq: ${d.chequeNo}`);
  const rest = parts.join(' ');
  if (!d.bankName) return rest;
  return rest ? `${d.bankName} · ${rest}` : d.bankName;
}
