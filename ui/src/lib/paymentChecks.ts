import { computeLine, type BillLine, type ExchangeEntry } from './computeLine';
import { billDateToTimestamp } from './dates';

/** What is checked before a bill goes to payment, and what a saved draft holds. */

/** The chosen customer as far as billing reads it. */
export interface BillCustomer {
  id: string;
  name?: string | null;
  pan_number?: string | null;
}

export const NO_ITEMS_MESSAGE = 'Please add at least one item to the bill.';
export const NO_CUSTOMER_MESSAGE = 'Please select a customer before proceeding to payment.';
export const PAN_FORMAT_MESSAGE = 'PAN must be in the format ABCDE1234F.';
export const NO_DRAFT_ITEMS_MESSAGE = 'Add at least one item before saving a draft.';

/** Bills above this amount ask for the customer's PAN. */
export const PAN_THRESHOLD = 200000;

/** A line that can be billed: a name, a net weight, a metal rate and an amount, each above 0. */
export function isBillableLine(line: BillLine): boolean {
  const { netWeight, amount } = computeLine(line);
  return line.name.trim() !== '' && netWeight > 0 && line.metalRate > 0 && amount > 0;
}

/** The message of the first check that fails, or null when the bill may go to payment. */
export function checkBeforePayment(lines: readonly BillLine[], customer: BillCustomer | null | undefined): string | null {
  if (lines.length === 0) return NO_ITEMS_MESSAGE;
  if (!customer || customer.id.trim() === '') return NO_CUSTOMER_MESSAGE;
  const bad = lines.flatMap((line, i) => (isBillableLine(line) ? [] : [i + 1]));
  if (bad.length === 0) return null;
  const rows = `${bad.length > 1 ? 'Rows' : 'Row'} ${bad.join(', ')}`;
  return `${rows}: every item needs a name, a net weight above 0 and a metal rate above 0.`;
}

/** Above ₹2,00,000 a customer without a PAN is asked for one. */
export const needsPan = (finalPayable: number, customer: BillCustomer | null | undefined): boolean =>
  finalPayable > PAN_THRESHOLD && !(customer?.pan_number ?? '').trim();

/** Five letters, four digits and a letter, once trimmed. */
export const isValidPan = (text: string): boolean => /^[A-Z]{5}[0-9]{4}[A-Z]$/.test(text.trim());

/** What the PAN field keeps of typed text: 10 characters, upper case. */
export const cleanPanTyping = (text: string): string => text.toUpperCase().slice(0, 10);

export const panPrompt = (customerName: string): string =>
  `This bill exceeds ₹2,00,000 and ${customerName} has no PAN on file. Enter their PAN now, or skip and continue without it.`;

/** A draft's number: "DRAFT-" and the first 8 characters of its id in upper case. */
export const draftNumber = (id: string): string => `DRAFT-${id.slice(0, 8).toUpperCase()}`;

export const isDraftNumber = (billNumber: string | null | undefined): boolean => (billNumber ?? '').startsWith('DRAFT-');

/** What a draft stores, before it is turned into statement values. */
export interface DraftContent {
  customerId: string | null | undefined;
  /** As typed, day/month/year. */
  billDate: string;
  items: readonly BillLine[];
  subtotal: number;
  discount: number;
  cgst: number;
  sgst: number;
  igst: number;
  grandTotal: number;
  payments: readonly unknown[];
  exchanges: readonly ExchangeEntry[];
  finalPayable: number;
  notes: string;
  userId: string | null | undefined;
}

/**
 * The 14 values of a draft, as texts: customer id, bill date as a timestamp, lines, subtotal,
 * discount, CGST, SGST, IGST, grand total, payments, exchanges (empty text when none), final
 * payable, notes, user id.
 */
export function draftValues(d: DraftContent, now: Date = new Date()): string[] {
  return [
    d.customerId ?? '',
    billDateToTimestamp(d.billDate, now),
    JSON.stringify(d.items),
    String(d.subtotal),
    String(d.discount),
    String(d.cgst),
    String(d.sgst),
    String(d.igst),
    String(d.grandTotal),
    JSON.stringify(d.payments),
    d.exchanges.length > 0 ? JSON.stringify(d.exchanges) : '',
    String(d.finalPayable),
    d.notes,
    d.userId ?? '',
  ];
}

/** Parameters of the draft update: the values, the time of saving, the bill type, the draft's id. */
export const draftUpdateParams = (values: readonly string[], savedAt: string, billType: string, id: string): string[] => [
  ...values,
  savedAt,
  billType,
  id,
];

/** Parameters of the draft insert: id, number, bill type, the values, the time of saving twice. */
export const draftInsertParams = (id: string, billType: string, values: readonly string[], savedAt: string): string[] => [
  id,
  draftNumber(id),
  billType,
  ...values,
  savedAt,
  savedAt,
];

/** The unsaved-work message: pending once a line has a name or a gross weight. */
export function guardMessage(lines: readonly BillLine[]): string | null {
  const pending = lines.some((line) => line.name.trim() !== '' || line.grossWeight > 0);
  if (!pending) return null;
  return `A bill with ${lines.length} ${lines.length > 1 ? 'items' : 'item'} is in progress.`;
}
