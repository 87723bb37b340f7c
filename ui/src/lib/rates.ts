import { localDate } from './dates';
import { formatMoney, toNumber } from './format';
import { round2 } from './money';
import type { MakingChargeType, Metal } from './computeLine';

/**
 * Metal rates in rupees per gram. The shop records 22K, 24K and fine silver each day in
 * `gold_rates`; every other purity is derived from those. Lines on the desk are offered 97% of
 * the recorded rates.
 */

export interface MetalRates {
  gold22: number;
  gold24: number;
  silver: number;
}

/** Today's rates: 0 each when today has no row. */
export type TodayRates = MetalRates;
/** Rates of the newest row on or before the bill date, or null when there is none. */
export type BillDateRates = MetalRates | null;
/** The rates offered on desk lines. */
export type DeskRates = MetalRates;

export type LRateType = Extract<MakingChargeType, 'per_gram' | 'percent'>;

/** A default making charge (an "L rate"). */
export interface LRate {
  value: number;
  type: LRateType;
}

export interface LRates {
  gold: LRate;
  silver: LRate;
}

export const DESK_SHARE = 0.97;
/** 22K is 91.6% fine. */
export const FINE_22K = 0.916;

export const noRates = (): MetalRates => ({ gold22: 0, gold24: 0, silver: 0 });
export const noLRates = (): LRates => ({ gold: { value: 0, type: 'per_gram' }, silver: { value: 0, type: 'per_gram' } });

export const lRateOf = (lRates: LRates, metal: Metal): LRate => (metal === 'Silver' ? lRates.silver : lRates.gold);

/** A rates row (`gold_22k`, `gold_24k`, `silver_999`); unreadable values count 0. */
export function ratesFromRow(row: Record<string, unknown>): MetalRates {
  return { gold22: toNumber(row.gold_22k), gold24: toNumber(row.gold_24k), silver: toNumber(row.silver_999) };
}

/** "percent" stays "percent"; anything else is read as "per_gram". */
export const readLType = (stored: unknown): LRateType => (stored === 'percent' ? 'percent' : 'per_gram');

function readLRate(value: unknown, type: unknown): LRate {
  if (value == null) return { value: 0, type: 'per_gram' };
  return { value: toNumber(value), type: readLType(type) };
}

/** The L rates of a `gold_rates` row; none, or a missing value, is 0 per gram. */
export function lRatesFromRow(row: Record<string, unknown> | null | undefined): LRates {
  if (!row) return noLRates();
  return { gold: readLRate(row.gold_l_rate, row.gold_l_type), silver: readLRate(row.silver_l_rate, row.silver_l_type) };
}

/** The bill-date value, or today's when the bill date has none (missing or 0). */
const orToday = (billDate: number | undefined, today: number) => (billDate ? billDate : today);

/** The rates offered on the desk: 97% of the bill date's rates, field by field falling back to today's. */
export function deskRates(today: TodayRates, billDate: BillDateRates): DeskRates {
  const gold24 = billDate?.gold24 || today.gold24 || round2(today.gold22 / FINE_22K) || 0;
  return {
    gold22: round2(DESK_SHARE * orToday(billDate?.gold22, today.gold22)),
    gold24: round2(DESK_SHARE * gold24),
    silver: round2(DESK_SHARE * orToday(billDate?.silver, today.silver)),
  };
}

/**
 * How a desk rate relates to the rate it is worked from, in words: "Desk rate ₹11,640.00 = 97 % of
 * today's ₹12,000.00", or "Desk rate ₹12,000.00 = today's rate"; empty without both rates.
 */
export function deskRateNote(deskRate: number, baseRate: number, baseName: string): string {
  if (!(deskRate > 0) || !(baseRate > 0)) return '';
  if (Math.abs(deskRate - baseRate) < 0.005) return `Desk rate ${formatMoney(deskRate)} = ${baseName} rate`;
  const percent = Math.round((deskRate / baseRate) * 1000) / 10;
  return `Desk rate ${formatMoney(deskRate)} = ${percent} % of ${baseName} ${formatMoney(baseRate)}`;
}

/** Where the desk's 22K and silver rates come from, as `deskRates` works them out. */
export function deskRateNotes(today: TodayRates, billDate: BillDateRates, billDateIsToday: boolean): { gold: string; silver: string } {
  const desk = deskRates(today, billDate);
  const from = (onDay: number | undefined, todays: number): [number, string] =>
    onDay ? [onDay, billDateIsToday ? "today's" : "the bill date's"] : [todays, "today's"];
  return {
    gold: deskRateNote(desk.gold22, ...from(billDate?.gold22, today.gold22)),
    silver: deskRateNote(desk.silver, ...from(billDate?.silver, today.silver)),
  };
}

/** The 24K rate, or the 22K rate ÷ 0.916 when there is none (unrounded). */
const base24 = (rates: MetalRates) => rates.gold24 || rates.gold22 / FINE_22K || 0;

/** The 22K rate, or the 24K base × 0.916 when there is none. */
const rate22 = (rates: MetalRates) => rates.gold22 || round2(base24(rates) * FINE_22K);

/** The rate of a desk line of this metal and purity (the same rule as a line taken from stock). */
export function lineRate(rates: DeskRates, metal: Metal, purity: string): number {
  return stockLineRate(rates, metal, purity);
}

/** The number a stored purity starts with ("14K" → 14, "925 Silver" → 925), or null. */
export function purityNumber(purity: unknown): number | null {
  const m = /^\s*(\d+)/.exec(typeof purity === 'string' ? purity.toUpperCase() : '');
  return m ? Number(m[1]) : null;
}

/** The rate of a line taken from stock, whose purity may be any carat or fineness. */
export function stockLineRate(rates: DeskRates, metal: Metal, purity: unknown): number {
  const n = purityNumber(purity);
  if (metal === 'Silver') return n === null || n >= 999 ? rates.silver : round2((rates.silver * n) / 1000);
  if (n === null || n === 22) return rate22(rates);
  if (n >= 24) return round2(base24(rates));
  return round2((base24(rates) * n) / 24);
}

/**
 * The rate the old-metal exchange proposes, from today's rates as recorded (not the desk's): 22K
 * at today's 22K rate, other carats by their share of 24K, silver by its fineness.
 */
export function exchangeRateProposal(today: TodayRates, metal: Metal, purity: string): number {
  const n = purityNumber(purity);
  if (metal === 'Silver') return n === null || n >= 999 ? today.silver : round2((today.silver * n) / 1000);
  if (n === null || n === 22) return today.gold22;
  if (n >= 24) return round2(base24(today));
  return round2((base24(today) * n) / 24);
}

/** Dues in grams of fine gold at today's 24K rate (or 22K ÷ 0.916); 0 without a rate. */
export function previousFineGrams(dues: number, today: TodayRates): number {
  const rate = today.gold24 || today.gold22 / FINE_22K;
  return rate > 0 ? dues / rate : 0;
}

/** The 24K rate shown for a typed 22K rate, or null when there is none above 0. */
export function derived24k(rate22k: number): number | null {
  return rate22k > 0 ? round2(rate22k / FINE_22K) : null;
}

/** The 18K rate shown for a typed 22K rate, or null when there is none above 0. */
export function derived18k(rate22k: number): number | null {
  return rate22k > 0 ? round2((rate22k / FINE_22K) * 0.75) : null;
}

export const L_RATE_MESSAGE = 'L rate must be a positive number (a percentage cannot be above 100).';
export const MANUAL_RATES_MESSAGE = 'Please enter valid positive numbers for both rates.';

const DECIMAL = /^-?(\d+\.?\d*|\.\d+)$/;

/** A typed number, or null when the text is not one. */
function typedNumber(text: string): number | null {
  const t = text.trim();
  return DECIMAL.test(t) ? Number(t) : null;
}

/** An L-rate field's value: empty counts 0. */
export function lRateFromText(text: string, type: LRateType): LRate {
  return { value: typedNumber(text) ?? 0, type };
}

/** The message for an L-rate field that cannot be saved, or null. Empty counts as 0. */
export function checkLRate(text: string, type: LRateType): string | null {
  if (text.trim() === '') return null;
  const n = typedNumber(text);
  if (n === null || n < 0 || (type === 'percent' && n > 100)) return L_RATE_MESSAGE;
  return null;
}

/** The message when the typed 22K and silver rates are not both numbers above 0, or null. */
export function checkManualRates(text22k: string, textSilver: string): string | null {
  const gold = typedNumber(text22k);
  const silver = typedNumber(textSilver);
  return gold !== null && gold > 0 && silver !== null && silver > 0 ? null : MANUAL_RATES_MESSAGE;
}

export interface RatesToSave {
  id: string;
  gold22: number;
  silver: number;
  /** When not given: 22K ÷ 0.916. */
  gold24?: number | null;
  /** When not given: the current L rates. */
  lRates?: LRates | null;
  currentLRates: LRates;
  /** The signed-in user; "system" when none. */
  userId?: string | null;
  now: Date;
}

/** The saved row as the desk holds it afterwards: today's rates and the L rates. */
export function savedRates(r: RatesToSave): { today: TodayRates; lRates: LRates } {
  return {
    today: { gold22: r.gold22, gold24: r.gold24 ?? round2(r.gold22 / FINE_22K), silver: r.silver },
    lRates: r.lRates ?? r.currentLRates,
  };
}

/**
 * The parameters of the `gold_rates` insert, as texts in the statement's column order: id, date,
 * gold_22k, gold_24k, silver_999, recorded_by, created_at, gold_l_rate, gold_l_type,
 * silver_l_rate, silver_l_type.
 */
export function ratesInsertValues(r: RatesToSave): string[] {
  const { today, lRates } = savedRates(r);
  return [
    r.id,
    localDate(r.now),
    String(today.gold22),
    String(today.gold24),
    String(today.silver),
    r.userId || 'system',
    r.now.toISOString(),
    String(lRates.gold.value),
    lRates.gold.type,
    String(lRates.silver.value),
    lRates.silver.type,
  ];
}
