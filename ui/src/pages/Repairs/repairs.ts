import { parseDayText } from '../../lib/customerHistory';
import { displayDate } from '../../lib/dates';
import { formatMoney, toNumber } from '../../lib/format';
import { round2 } from '../../lib/money';
import type { Voucher } from '../../print/voucher/voucher';
import { T } from './texts';

/** A ticket as the screen reads it, with its customer and karigar. */
export interface RepairRow {
  id: string;
  receipt_number: string;
  customer_id: string | null;
  karigar_id: string | null;
  item_description: string | null;
  issue_description: string | null;
  received_date: string | null;
  expected_date: string | null;
  delivery_date: string | null;
  estimated_cost: number | null;
  actual_cost: number | null;
  status: string | null;
  notes: string | null;
  created_at: string | null;
  customer_name: string | null;
  customer_phone: string | null;
  customer_address: string | null;
  customer_city: string | null;
  karigar_name: string | null;
}

export type Stage = 'received' | 'in_progress' | 'ready' | 'delivered';

export interface StageInfo {
  value: Stage;
  /** The choice in the status dialog. */
  option: string;
  /** The board column's heading. */
  column: string;
  /** What the column shows when it holds no ticket. */
  empty: string;
}

export const STAGES: readonly StageInfo[] = [
  { value: 'received', option: '1. Received', column: 'Received', empty: 'No items received' },
  { value: 'in_progress', option: '2. In Progress (Karigar)', column: 'In Progress', empty: 'No active repairs' },
  { value: 'ready', option: '3. Ready for Pickup', column: 'Ready for Pickup', empty: 'No items awaiting pickup' },
  { value: 'delivered', option: '4. Delivered to Customer', column: 'Delivered (Recent)', empty: 'No delivered items' },
];

/** The board shows only the newest delivered tickets. */
export const DELIVERED_SHOWN = 10;

export const isStage = (value: unknown): value is Stage => STAGES.some((s) => s.value === value);

/** A ticket without a stored stage is in the first one. */
export const stageOf = (status: string | null | undefined): string => status || 'received';

/** The stage as the list shows it: "in_progress" → "in progress". */
export const stageText = (status: string | null | undefined): string => stageOf(status).replaceAll('_', ' ');

/**
 * Whether the ticket is late: not yet delivered and the start of its expected day, taken as
 * midnight UTC, has passed. A ticket expected today is late from 05:30 in India.
 */
export function isOverdue(ticket: Pick<RepairRow, 'status' | 'expected_date'>, now: Date = new Date()): boolean {
  if (stageOf(ticket.status) === 'delivered') return false;
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(ticket.expected_date ?? '');
  if (!m) return false;
  const start = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return Number.isFinite(start) && start < now.getTime();
}

/** The customer's initial on a card, "?" when there is no name. */
export function customerInitial(name: string | null | undefined): string {
  const first = (name ?? '').trim()[0];
  return first ? first.toUpperCase() : T.unknownInitial;
}

/** The karigar's first name on a card; empty when none is assigned. */
export const karigarFirstWord = (name: string | null | undefined): string => (name ?? '').trim().split(/\s+/)[0] ?? '';

/** The id and receipt number of a ticket made at `ms`: "rep_<ms>" and "REP-" with 1000–9999. */
export function newRepairIds(ms: number, random: () => number = Math.random): { id: string; receipt: string } {
  const n = 1000 + Math.min(8999, Math.floor(random() * 9000));
  return { id: `rep_${Math.trunc(ms)}`, receipt: `REP-${n}` };
}

/** An insert refused because the receipt number (or the id) is already taken. */
export const isTicketClash = (e: unknown): boolean =>
  /UNIQUE constraint failed: repairs\.(receipt_number|id)/.test(e instanceof Error ? e.message : String(e));

/** The largest amount a ticket takes, as the back end's limit for a repair cost: ₹10 crore. */
export const MAX_COST = 100_000_000;

/**
 * A typed amount checked for writing: empty is `blank` (0, or refused when the field is required),
 * anything else must be a plain number of 0 or more up to MAX_COST.
 */
export function checkCost(text: string, field: string, required: boolean): { value: number } | { error: string } {
  const t = text.trim();
  if (t === '') return required ? { error: `${field} is required.` } : { value: 0 };
  if (!/^(\d+\.?\d*|\.\d+)$/.test(t)) return { error: `${field} must be a number of 0 or more.` };
  const v = round2(toNumber(t));
  if (v > MAX_COST) return { error: `${field} must be at most ${formatMoney(MAX_COST, 0)}.` };
  return { value: v };
}

export interface TicketForm {
  customerId: string | null;
  karigarId: string;
  item: string;
  issue: string;
  /** As typed, dd/mm/yyyy. */
  received: string;
  expected: string;
  estimate: string;
  notes: string;
}

export interface TicketValues {
  customerId: string;
  karigarId: string;
  item: string;
  issue: string;
  receivedDate: string;
  expectedDate: string;
  estimate: number;
  notes: string;
}

/** The new ticket's fields checked in the order they stand; the first fault is named. */
export function checkTicket(f: TicketForm): { values: TicketValues } | { error: string } {
  if (!f.customerId) return { error: 'Please select a customer' };
  if (!f.item.trim()) return { error: `${T.item} is required.` };
  if (!f.issue.trim()) return { error: `${T.issue} is required.` };
  const day = (typed: string, field: string) =>
    typed.trim() === '' ? { error: `${field} is required.` } : (parseDayText(typed) ?? { error: `${field} must be a date as dd/mm/yyyy.` });
  const received = day(f.received, T.receivedDate);
  if (typeof received !== 'string') return received;
  const expected = day(f.expected, T.expectedDate);
  if (typeof expected !== 'string') return expected;
  if (expected < received) return { error: `${T.expectedDate} cannot be before the ${T.receivedDate}.` };
  const cost = checkCost(f.estimate, T.estimate, false);
  if ('error' in cost) return cost;
  return {
    values: {
      customerId: f.customerId,
      karigarId: f.karigarId,
      item: f.item.trim(),
      issue: f.issue.trim(),
      receivedDate: received,
      expectedDate: expected,
      estimate: cost.value,
      notes: f.notes.trim(),
    },
  };
}

/** The day `days` after the local day `iso` (YYYY-MM-DD), as YYYY-MM-DD. */
export function addDays(iso: string, days: number): string {
  const [y, m, d] = iso.split('-').map(Number);
  const at = new Date(Date.UTC(y!, m! - 1, d! + days));
  return at.toISOString().slice(0, 10);
}

const shopSignature = (shopName: string) => (shopName.trim() ? `For ${shopName.trim()}` : 'For the shop');

/** The job card handed to the customer with the item: what was taken in, for what, and when it is due. */
export function repairReceipt(ticket: RepairRow, shopName: string): Voucher {
  const delivered = stageOf(ticket.status) === 'delivered';
  const rows: [string, string][] = [
    ['Item', ticket.item_description?.trim() || '—'],
    ['Repair needed', ticket.issue_description?.trim() || '—'],
    ['Received on', displayDate(ticket.received_date) || '—'],
    ['Expected on', displayDate(ticket.expected_date) || '—'],
  ];
  if (delivered) rows.push(['Delivered on', displayDate(ticket.delivery_date) || '—']);
  if (delivered) rows.push(['Estimated cost', formatMoney(Number(ticket.estimated_cost) || 0)]);
  return {
    title: T.receiptTitle,
    number: ticket.receipt_number,
    date: ticket.received_date || ticket.created_at || '',
    party: {
      name: ticket.customer_name?.trim() || T.unknown,
      phone: ticket.customer_phone ?? undefined,
      address: [ticket.customer_address, ticket.customer_city].filter((p) => p && p.trim()).join(', ') || undefined,
    },
    rows,
    amount: delivered
      ? { label: 'Final cost', value: Number(ticket.actual_cost) || 0 }
      : { label: 'Estimated cost', value: Number(ticket.estimated_cost) || 0 },
    terms: [
      'The estimated cost may change once the item is opened up; the customer is told before any extra work is done.',
      'The item is handed back only against this receipt, to the customer named on it or their authorised person.',
      'The expected date is an estimate; the shop will call when the item is ready for pickup.',
      'The shop is not responsible for stones or parts that were already loose or missing when the item was received.',
    ],
    signatures: ["Customer's signature", shopSignature(shopName)],
  };
}
