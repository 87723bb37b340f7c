import { displayDate } from '../../lib/dates';
import { formatIndian, toNumber } from '../../lib/format';
import { round2 } from '../../lib/money';
import type { Voucher } from '../../print/voucher/voucher';

/**
 * Gold saving schemes: a scheme type (`schemes` row) and a customer's enrolment in it
 * (`scheme_enrollments` row, its instalments a JSON list). What an enrolment is worth, how far
 * it has come, and the texts the screen asks and tells with.
 */

export type BenefitType = 'free_installment' | 'discount_making_charge' | 'bonus_amount';
export type EnrollmentStatus = 'active' | 'mature' | 'redeemed';
export type PaymentMode = 'cash' | 'upi' | 'card' | 'bank_transfer';

export const BENEFITS: readonly { value: BenefitType; label: string }[] = [
  { value: 'free_installment', label: 'Free Installment(s)' },
  { value: 'discount_making_charge', label: 'No Making Charges' },
  { value: 'bonus_amount', label: 'Cash Bonus' },
];

export const PAYMENT_MODES: readonly { value: PaymentMode; label: string }[] = [
  { value: 'cash', label: 'Cash' },
  { value: 'upi', label: 'UPI / GPay' },
  { value: 'card', label: 'Card' },
  { value: 'bank_transfer', label: 'Bank Transfer' },
];

export const modeLabel = (mode: string): string => PAYMENT_MODES.find((m) => m.value === mode)?.label ?? mode;

type Row = Record<string, unknown>;
const text = (v: unknown): string => (v == null ? '' : String(v));

export interface SchemeTemplate {
  id: string;
  name: string;
  durationMonths: number;
  monthlyAmount: number;
  benefitType: string;
  benefitValue: string;
  isActive: boolean;
  createdAt: string;
}

export function toTemplate(row: Row): SchemeTemplate {
  return {
    id: text(row.id),
    name: text(row.name),
    durationMonths: Math.trunc(toNumber(row.duration_months)),
    monthlyAmount: toNumber(row.monthly_amount),
    benefitType: text(row.benefit_type),
    benefitValue: text(row.benefit_value),
    // A stored 0 (or "0") is an inactive type; a missing flag is the column's default, 1.
    isActive: row.is_active == null ? true : toNumber(row.is_active) !== 0,
    createdAt: text(row.created_at),
  };
}

export interface Instalment {
  month: number;
  date: string;
  amount: number;
  paymentMode: string;
  notes: string;
}

/** The stored list; an unreadable or missing list is no instalments. */
export function readInstalments(stored: unknown): Instalment[] {
  let list: unknown = stored;
  if (typeof stored === 'string') {
    try {
      list = stored.trim() === '' ? [] : JSON.parse(stored);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(list)) return [];
  return list
    .filter((e): e is Row => e !== null && typeof e === 'object')
    .map((e, i) => ({
      month: toNumber(e.month) || i + 1,
      date: text(e.date),
      amount: toNumber(e.amount),
      paymentMode: text(e.payment_mode),
      notes: text(e.notes),
    }));
}

export interface SchemeValue {
  paid: number;
  bonus: number;
  total: number;
}

/**
 * What an enrolment is worth at redemption: the instalments paid, and for "free_installment" the
 * benefit value's count of monthly amounts on top. The other benefits add no money here.
 */
export function schemeValue(instalments: readonly Instalment[], scheme: Pick<SchemeTemplate, 'benefitType' | 'benefitValue' | 'monthlyAmount'>): SchemeValue {
  const paid = round2(instalments.reduce((sum, i) => sum + i.amount, 0));
  const bonus = scheme.benefitType === 'free_installment' ? round2(toNumber(scheme.benefitValue) * scheme.monthlyAmount) : 0;
  return { paid, bonus, total: round2(paid + bonus) };
}

export interface Progress {
  paid: number;
  months: number;
  /** How full the bar is, 0 to 100 (a list longer than the duration is a full bar). */
  percent: number;
  /** The month the next instalment is for, or null when all are paid. */
  next: number | null;
}

export function progressOf(paidCount: number, months: number): Progress {
  const percent = months > 0 ? Math.min(100, Math.max(0, (paidCount / months) * 100)) : paidCount > 0 ? 100 : 0;
  return { paid: paidCount, months, percent, next: paidCount + 1 <= months ? paidCount + 1 : null };
}

export const statusBadge = (status: string): 'Redeemed' | 'Mature' | 'Active' =>
  status === 'redeemed' ? 'Redeemed' : status === 'mature' ? 'Mature' : 'Active';

/** "₹60,000", "₹1,25,000.5": Indian grouping, at most two decimals. */
export function rupeesShort(amount: number): string {
  const n = Number.isFinite(amount) ? amount : 0;
  const body = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 }).format(Math.abs(n));
  return n < 0 && body !== '0' ? `-₹${body}` : `₹${body}`;
}

/** The text the search box sends: what was typed, trimmed and in small letters ('' lists all). */
export const searchKey = (typed: string): string => typed.trim().toLowerCase();

/** The scheme types whose name holds the text, without regard to case. */
export function filterTemplates(templates: readonly SchemeTemplate[], typed: string): SchemeTemplate[] {
  const key = searchKey(typed);
  return key === '' ? [...templates] : templates.filter((t) => t.name.toLowerCase().includes(key));
}

/** The choices of the enrolment dialog: the active types, as "<name> (₹<monthly>/mo)". */
export function enrolOptions(templates: readonly SchemeTemplate[]): { value: string; label: string }[] {
  return templates.filter((t) => t.isActive).map((t) => ({ value: t.id, label: `${t.name} (${rupeesShort(t.monthlyAmount)}/mo)` }));
}

/** The enrolment dialog's preview of a type. */
export function enrolPreview(t: SchemeTemplate): string[] {
  return [
    `Duration: ${t.durationMonths} Months`,
    `Monthly Installment: ${rupeesShort(t.monthlyAmount)}`,
    `Total Paid: ${rupeesShort(round2(t.monthlyAmount * t.durationMonths))}`,
  ];
}

/** The question asked before a redemption, with the benefit on its own line. */
export function redeemConfirmText(value: SchemeValue, customerName: string | null, benefitType: string): string {
  const who = customerName && customerName.trim() !== '' ? customerName : 'the customer';
  const ask = `Redeem this scheme? ${rupeesShort(value.total)} will be added to ${who}'s advance balance and can be used on their next bill.`;
  if (benefitType === 'discount_making_charge') return `${ask}\nBenefit: no making charges — apply it on the bill.`;
  if (value.bonus > 0) return `${ask}\n(${rupeesShort(value.paid)} paid + ${rupeesShort(value.bonus)} bonus)`;
  return ask;
}

/** The toast after a redemption, with the amount the back end credited. */
export const redeemedText = (credited: number, customerName: string | null): string =>
  `${rupeesShort(credited)} added to ${customerName && customerName.trim() !== '' ? customerName : 'customer'}'s advance balance`;

export interface TemplateDraft {
  name: string;
  months: string;
  monthly: string;
  benefit: BenefitType;
}

/** What is wrong with a new scheme type, or null. */
export function templateProblem(d: TemplateDraft): string | null {
  if (d.name.trim() === '') return 'Please enter the scheme name';
  const months = Number(d.months);
  if (!Number.isInteger(months) || months < 1) return 'Please enter the duration in whole months';
  if (!(toNumber(d.monthly) > 0)) return 'Please enter the monthly amount';
  return null;
}

/** An average month, in days (365.25 / 12, rounded as deposit rules count it). */
export const DAYS_PER_MONTH = 30.44;

/**
 * Advances taken under a scheme that runs past 365 days count as deposits under the deposit
 * rules: such a duration is worth a warning (it is not refused). 12 months come to about 365.3
 * days, so 12 months and more are warned about.
 */
export function durationWarning(months: number): string | null {
  if (!Number.isFinite(months) || months * DAYS_PER_MONTH <= 365) return null;
  return `${months} months run past 365 days: money collected for longer than that may count as a deposit under the deposit rules. Check before offering this scheme.`;
}

/** The receipt's number for an instalment: the enrolment and the month. */
export const receiptNumber = (enrollmentId: string, month: number): string => `${enrollmentId}-${month}`;

/** The instalment's stored date ("YYYY-MM-DD HH:MM:SS") as the local timestamp with a T. */
export const instalmentTimestamp = (date: string): string => date.replace(' ', 'T');

export interface ReceiptFacts {
  enrollmentId: string;
  customer: { name: string; phone?: string; address?: string };
  scheme: string;
  months: number;
  instalment: Instalment;
}

export const ADVANCE_NATURE = 'Advance received towards future purchase of jewellery';

/** The receipt voucher of one instalment (an advance received). */
export function instalmentReceipt(f: ReceiptFacts): Voucher {
  const { instalment: i } = f;
  return {
    title: 'Receipt Voucher',
    number: receiptNumber(f.enrollmentId, i.month),
    date: instalmentTimestamp(i.date),
    party: f.customer,
    rows: [
      ['Scheme', f.scheme],
      ['Instalment', `Month ${i.month} of ${f.months}`],
      ['Payment mode', modeLabel(i.paymentMode)],
      ['Enrolment', f.enrollmentId],
      ...(i.notes.trim() !== '' ? [['Notes', i.notes] as [string, string]] : []),
      ['Received as', ADVANCE_NATURE],
    ] as [string, string][],
    amount: { label: 'Amount received', value: i.amount },
    terms: [
      `${ADVANCE_NATURE}; it is adjusted against the jewellery bought when the scheme is redeemed.`,
      'Please keep this receipt until the scheme is redeemed.',
    ],
    signatures: ['Customer', 'Authorised Signatory'],
  };
}

/** One line of an enrolment's instalments list. */
export const instalmentLine = (i: Instalment): string =>
  `Month ${i.month} · ${displayDate(i.date)} · ₹${formatIndian(i.amount, 2)} · ${modeLabel(i.paymentMode)}`;

/** An enrolment card as the page lists it: the enrolment with its customer and scheme type. */
export interface Enrollment {
  id: string;
  schemeId: string;
  customerId: string;
  customerName: string | null;
  customerPhone: string;
  customerAddress: string;
  startDate: string;
  status: string;
  instalments: Instalment[];
  scheme: SchemeTemplate;
}

export function toEnrollment(row: Row): Enrollment {
  return {
    id: text(row.id),
    schemeId: text(row.scheme_id),
    customerId: text(row.customer_id),
    customerName: row.customer_name == null ? null : text(row.customer_name),
    customerPhone: text(row.customer_phone),
    customerAddress: text(row.customer_address),
    startDate: text(row.start_date),
    status: text(row.status) || 'active',
    instalments: readInstalments(row.installments),
    scheme: toTemplate({
      id: row.scheme_id,
      name: row.scheme_name,
      duration_months: row.duration_months,
      monthly_amount: row.monthly_amount,
      benefit_type: row.benefit_type,
      benefit_value: row.benefit_value,
    }),
  };
}

/** The enrolment's worth, from its own instalments and its scheme type. */
export const valueOf = (e: Enrollment): SchemeValue => schemeValue(e.instalments, e.scheme);

/** The card figures the back end sums over the enrolments a search finds. */
export interface Summary {
  shown: number;
  active: number;
  collected: number;
  mature: number;
}

export const toSummary = (row: Row | undefined): Summary => ({
  shown: toNumber(row?.shown),
  active: toNumber(row?.active),
  collected: toNumber(row?.collected),
  mature: toNumber(row?.mature),
});

export const PAGE_SIZE = 24;

/** "Showing 25–48 of 4,000". */
export function pageLabel(page: number, shown: number): string {
  if (shown <= 0) return '';
  const first = page * PAGE_SIZE + 1;
  const last = Math.min(shown, (page + 1) * PAGE_SIZE);
  return `Showing ${first.toLocaleString('en-IN')}–${last.toLocaleString('en-IN')} of ${shown.toLocaleString('en-IN')}`;
}

/** The last page there is for `shown` cards (0 when there are none). */
export const lastPage = (shown: number): number => Math.max(0, Math.ceil(shown / PAGE_SIZE) - 1);
