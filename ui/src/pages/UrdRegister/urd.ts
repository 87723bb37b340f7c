import { parseDayText } from '../../lib/customerHistory';
import { displayDate } from '../../lib/dates';
import type { SqlValue } from '../../lib/db';
import { formatIndian } from '../../lib/format';
import { roundTo } from '../../lib/money';
import { T } from './texts';

/**
 * The URD register's rules, apart from the screen: the rows as stored, the filters as the
 * register's statements take them, the compliance flag, the cards, the CSV lines, the voucher's
 * texts and the standalone purchase's figures and warnings.
 */

/** A register row: the `urd_purchases` row with the seller's name and phone and the bill's number. */
export interface UrdRow {
  id: string;
  urd_number: string;
  bill_id: string | null;
  customer_id: string | null;
  date: string | null;
  metal: string | null;
  purity: string | null;
  description: string | null;
  gross_weight: number | null;
  deduction_pct: number | null;
  net_weight: number | null;
  fine_weight: number | null;
  rate_per_gram: number | null;
  amount: number | null;
  payment_mode: string | null;
  seller_id_type: string | null;
  seller_id_ref: string | null;
  status: string | null;
  seller_name: string | null;
  seller_phone: string | null;
  bill_number: string | null;
}

export type UrdStatus = 'received' | 'in_stock' | 'melted' | 'resold' | 'returned';

export const STATUS_LABELS: Readonly<Record<UrdStatus, string>> = {
  received: 'Received',
  in_stock: 'In Stock',
  melted: 'Melted',
  resold: 'Resold',
  returned: 'Returned',
};

export const statusLabel = (status: string | null | undefined): string =>
  (STATUS_LABELS as Record<string, string>)[status ?? ''] ?? status ?? '';

/** What a row's status lets the screen do with it: the button and the status it moves to. */
export function statusActions(status: string | null | undefined): { label: string; to: UrdStatus }[] {
  if (status === 'received') return [{ label: T.markInStock, to: 'in_stock' }];
  if (status === 'in_stock') return [{ label: T.melt, to: 'melted' }, { label: T.resold, to: 'resold' }];
  return [];
}

/** Section 269ST: no cash payout of ₹2,00,000 or more; the same amount without PAN is flagged. */
export const CASH_BAN = 200000;
/** Section 40A(3): cash above ₹10,000 a day to one person is warned about. */
export const CASH_WARN = 10000;

const num = (v: unknown): number => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : 0;
};
const blank = (v: unknown) => v === null || v === undefined || String(v).trim() === '';

/** ₹2,00,000 or more, no seller ID, and not given back. */
export function isFlagged(row: Pick<UrdRow, 'amount' | 'seller_id_ref' | 'status'>): boolean {
  return num(row.amount) >= CASH_BAN && blank(row.seller_id_ref) && row.status !== 'returned';
}

// ---------------------------------------------------------------------------------------------
// Filters

export interface Filters {
  /** As typed, dd/mm/yyyy. */
  fromDate: string;
  toDate: string;
  /** "", "Gold" or "Silver". */
  metal: string;
  /** "" or a status. */
  status: string;
  search: string;
}

export const emptyFilters = (): Filters => ({ fromDate: '', toDate: '', metal: '', status: '', search: '' });

/**
 * The five filter parameters of the register's statements, each null when its filter is not set:
 * the from and to days (YYYY-MM-DD; text that is not a day yet sets nothing), the metal, the
 * status and the search as a LIKE pattern.
 */
export function filterParams(f: Filters): [SqlValue, SqlValue, SqlValue, SqlValue, SqlValue] {
  const search = f.search.trim();
  return [
    parseDayText(f.fromDate),
    parseDayText(f.toDate),
    f.metal || null,
    f.status || null,
    search ? `%${search}%` : null,
  ];
}

export const anyFilter = (f: Filters): boolean => filterParams(f).some((p) => p !== null);

/** One text per filter set, for keys and for knowing when the list must be read again. */
export const filterKey = (f: Filters): string => JSON.stringify(filterParams(f));

// ---------------------------------------------------------------------------------------------
// Cards

export interface HeldMetal {
  count: number;
  net: number;
  fine: number;
  amount: number;
}

export interface Cards {
  gold: HeldMetal;
  silver: HeldMetal;
  entries: number;
  flags: number;
}

/** The cards from the summary statement's rows ("all", "Gold", "Silver"). */
export function cardsFrom(rows: readonly Record<string, unknown>[]): Cards {
  const by = (kind: string) => rows.find((r) => r.kind === kind) ?? {};
  const held = (kind: string): HeldMetal => {
    const r = by(kind);
    return { count: num(r.n), net: num(r.net), fine: num(r.fine), amount: num(r.amount) };
  };
  const all = by('all');
  return { gold: held('Gold'), silver: held('Silver'), entries: num(all.n), flags: num(all.flags) };
}

/** A metal card: its title, the net weight and the line under it. */
export function heldCard(metal: 'Gold' | 'Silver', m: HeldMetal): { title: string; value: string; detail: string } {
  return {
    title: T.inHand(metal),
    value: `${formatIndian(m.net, 3)} g`,
    detail: T.inHandDetail(m.count, formatIndian(m.fine, 3), formatIndian(m.amount, 0)),
  };
}

// ---------------------------------------------------------------------------------------------
// Table cells

/** "Gold 22K", "Silver 999": the metal and the purity without " Silver". */
export const purityShort = (purity: string | null | undefined): string => (purity ?? '').replace(' Silver', '');
export const metalPurity = (row: Pick<UrdRow, 'metal' | 'purity'>): string => `${row.metal ?? ''} ${purityShort(row.purity)}`.trim();

/** "PAN: ABCDE1234F", or "No ID on file". */
export function sellerIdText(row: Pick<UrdRow, 'seller_id_type' | 'seller_id_ref'>): string {
  if (blank(row.seller_id_ref)) return T.noId;
  return `${row.seller_id_type ?? ''}: ${row.seller_id_ref}`;
}

/** The payment mode with a capital first letter ("cash" → "Cash", "bank_transfer" → "Bank transfer"). */
export function paymentText(mode: string | null | undefined): string {
  const m = (mode ?? '').replaceAll('_', ' ');
  return m ? m[0]!.toUpperCase() + m.slice(1) : '';
}

/** A stored number with a fixed count of decimals, halves away from zero. */
export const fixed = (v: unknown, decimals: number): string => roundTo(num(v), decimals).toFixed(decimals);

export const weightsText = (row: Pick<UrdRow, 'gross_weight' | 'net_weight'>): string =>
  `${fixed(row.gross_weight, 3)} / ${fixed(row.net_weight, 3)}`;

export const dayOf = (date: string | null | undefined): string => displayDate((date ?? '').slice(0, 10));

// ---------------------------------------------------------------------------------------------
// CSV

export const CSV_HEADER = [
  'URD No', 'Date', 'Seller', 'Phone', 'Metal', 'Purity', 'Description', 'Gross Wt (g)', 'Deduction %', 'Net Wt (g)',
  'Fine Wt (g)', 'Rate/g', 'Amount', 'Payment', 'Bill No', 'Seller ID', 'Status',
] as const;

/** Every field in double quotes, inner double quotes doubled; nothing (null) is an empty field. */
export const csvField = (value: unknown): string =>
  `"${value === null || value === undefined ? '' : String(value).replaceAll('"', '""')}"`;

export const csvLine = (fields: readonly unknown[]): string => fields.map(csvField).join(',');

/** A row's CSV fields, in the header's order. */
export function csvFields(row: UrdRow): string[] {
  return [
    row.urd_number,
    dayOf(row.date),
    row.seller_name ?? '',
    row.seller_phone ?? '',
    row.metal ?? '',
    row.purity ?? '',
    row.description ?? '',
    fixed(row.gross_weight, 3),
    fixed(row.deduction_pct, 1),
    fixed(row.net_weight, 3),
    fixed(row.fine_weight, 3),
    fixed(row.rate_per_gram, 2),
    fixed(row.amount, 2),
    row.payment_mode ?? '',
    row.bill_number ?? '',
    blank(row.seller_id_ref) ? '' : `${row.seller_id_type ?? ''}:${row.seller_id_ref}`,
    statusLabel(row.status),
  ];
}

/** The header line and a line per row, joined by line feeds, with no line feed at the end. */
export const csvText = (rows: readonly UrdRow[]): string => [csvLine(CSV_HEADER), ...rows.map((r) => csvLine(csvFields(r)))].join('\n');

/** "URD_Register_2026-03-15.csv". */
export const csvFileName = (today: string): string => `URD_Register_${today}.csv`;

// ---------------------------------------------------------------------------------------------
// Voucher texts

export const VOUCHER_TITLE = 'OLD METAL PURCHASE VOUCHER (URD)';
export const DECLARATION =
  'DECLARATION: I hereby declare that the above article(s) are my own personal property, are free from any lien or encumbrance, and I am selling them of my own free will. I understand this sale is final. The particulars given above are true and correct.';
export const VOUCHER_COLUMNS = ['Description', 'Metal', 'Purity', 'Gross g', 'Ded %', 'Net g', 'Rate Rs./g'] as const;
/** The columns' shares of the table's width, in per cent. */
export const VOUCHER_WIDTHS = [26, 12, 12, 12, 10, 12, 16] as const;

/** How the voucher names the payment; a bank transfer stored either way is a bank transfer. */
export function voucherPayment(row: Pick<UrdRow, 'payment_mode' | 'bill_number'>): string {
  if (row.payment_mode === 'adjustment') return `Adjusted against Bill #${row.bill_number || '-'}`;
  if (row.payment_mode === 'bank' || row.payment_mode === 'bank_transfer') return 'Bank Transfer';
  return 'Cash';
}

export interface VoucherShop {
  shopName: string;
  shopAddress: string;
  shopPhone: string;
  shopGstin: string;
}

export interface VoucherText {
  shopName: string;
  shopLines: string[];
  info: [string, string, string];
  seller: string;
  sellerLines: string[];
  item: string[];
  amount: string;
  signatureShop: string;
}

/** Every text the voucher prints, in its parts from top to bottom. */
export function voucherText(row: UrdRow, shop: VoucherShop): VoucherText {
  const name = shop.shopName.trim().toUpperCase();
  const contact = [shop.shopPhone.trim() ? `Ph: ${shop.shopPhone.trim()}` : '', shop.shopGstin.trim() ? `GSTIN: ${shop.shopGstin.trim()}` : '']
    .filter(Boolean)
    .join('  |  ');
  const id = blank(row.seller_id_ref) ? 'Not provided' : `${row.seller_id_type ?? ''} — ${row.seller_id_ref}`;
  return {
    shopName: name,
    shopLines: [shop.shopAddress.trim(), contact].filter(Boolean),
    info: [`Voucher No: ${row.urd_number}`, `Date: ${dayOf(row.date)}`, `Payment: ${voucherPayment(row)}`],
    seller: `Seller: ${row.seller_name?.trim() || 'Walk-in'}`,
    sellerLines: [...(blank(row.seller_phone) ? [] : [`Phone: ${row.seller_phone}`]), `ID: ${id}`],
    item: [
      row.description?.trim() || 'Old metal',
      row.metal ?? '',
      purityShort(row.purity),
      fixed(row.gross_weight, 3),
      fixed(row.deduction_pct, 1),
      fixed(row.net_weight, 3),
      fixed(row.rate_per_gram, 2),
    ],
    amount: `Rs. ${formatIndian(num(row.amount), 2)}`,
    signatureShop: `For, ${name}`,
  };
}

export const voucherFileName = (row: Pick<UrdRow, 'urd_number'>): string => `URD_Voucher_${row.urd_number}.pdf`;

// ---------------------------------------------------------------------------------------------
// Standalone purchase

export type Metal = 'Gold' | 'Silver';
export type Payout = 'cash' | 'bank';

export const PURITIES: Readonly<Record<Metal, readonly { value: string; label: string }[]>> = {
  Gold: [
    { value: '24K', label: '24K (99.9%)' },
    { value: '22K', label: '22K (91.6%)' },
    { value: '18K', label: '18K (75.0%)' },
  ],
  Silver: [
    { value: '999 Silver', label: '999 (99.9%)' },
    { value: '925 Silver', label: '925 (92.5%)' },
  ],
};

/** The purity a change of metal sets. */
export const purityForMetal = (metal: Metal): string => (metal === 'Silver' ? '999 Silver' : '22K');

export interface StandaloneForm {
  /** As typed. */
  date: string;
  description: string;
  metal: Metal;
  purity: string;
  weight: string;
  rate: string;
  loss: string;
  payout: Payout;
}

export const freshForm = (today: string): StandaloneForm => ({
  date: displayDate(today),
  description: '',
  metal: 'Gold',
  purity: '22K',
  weight: '0',
  rate: '0',
  loss: '2',
  payout: 'cash',
});

/** A typed number; text that is no number reads as 0, as every number field does. */
const typed = (text: string): number => {
  const t = text.trim();
  if (t === '' || t === '.') return 0;
  const n = Number(t);
  return Number.isFinite(n) ? n : NaN;
};

/** Net weight after the loss, and the amount to pay, as the dialog shows them live. */
export function standaloneFigures(form: Pick<StandaloneForm, 'weight' | 'rate' | 'loss'>): { net: number; amount: number } {
  const w = typed(form.weight) || 0;
  const r = typed(form.rate) || 0;
  const l = typed(form.loss) || 0;
  return { net: w * (1 - l / 100), amount: w * r - (w * r * l) / 100 };
}

export interface Warnings {
  /** Cash of ₹2,00,000 or more: the purchase cannot be saved. */
  cashBan: boolean;
  texts: string[];
}

/**
 * The warnings for an amount (compared as shown, to the paisa): the cash ban, else the cash
 * warning above ₹10,000; and the missing PAN at ₹2,00,000 or more.
 */
export function standaloneWarnings(payout: Payout, amount: number, pan: string | null | undefined): Warnings {
  const shown = roundTo(amount, 2);
  const texts: string[] = [];
  const cashBan = payout === 'cash' && shown >= CASH_BAN;
  if (cashBan) texts.push(T.warnCashBan);
  else if (payout === 'cash' && shown > CASH_WARN) texts.push(T.warnCash);
  if (shown >= CASH_BAN && blank(pan)) texts.push(T.warnPan);
  return { cashBan, texts };
}

/** The first thing wrong with the purchase before it is sent, or null. */
export function standaloneProblem(form: StandaloneForm, hasSeller: boolean): string | null {
  if (!hasSeller) return T.needSeller;
  if (!parseDayText(form.date)) return T.badDate;
  const weight = typed(form.weight);
  const rate = typed(form.rate);
  const loss = typed(form.loss);
  if (!(weight >= 0)) return T.notNegative(T.weight);
  if (!(rate >= 0)) return T.notNegative(T.rate);
  if (!(loss >= 0 && loss <= 100)) return T.lossRange;
  if (!(weight > 0) || !(rate > 0)) return T.needWeightRate;
  return null;
}

/** What `secure_save_urd_purchase` takes as `urdData`. */
export function urdData(form: StandaloneForm, customerId: string, now: string) {
  return {
    customerId,
    date: parseDayText(form.date) ?? '',
    metal: form.metal,
    purity: form.purity,
    description: form.description.trim(),
    weight: typed(form.weight),
    deductionPercent: typed(form.loss),
    metalRate: typed(form.rate),
    paymentMode: form.payout,
    now,
  };
}
