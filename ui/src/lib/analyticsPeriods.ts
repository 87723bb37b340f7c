import { subDays, subMonths, subYears } from 'date-fns';
import { financialYearOf, localDate, type DayRange } from './dates';

/**
 * The analytics screen's ranges and the periods its sales trend is drawn in. Days are local
 * YYYY-MM-DD texts.
 */

export const ANALYTICS_PRESETS = [
  'Last 30 Days',
  'Last 3 Months',
  'Last 6 Months',
  'This Quarter',
  'Last 1 Year',
  'This FY',
  'Last FY',
  'All Time',
  'Custom Range',
] as const;

export type AnalyticsPreset = (typeof ANALYTICS_PRESETS)[number];

export const DEFAULT_PRESET: AnalyticsPreset = 'Last 30 Days';

export type { DayRange } from './dates';

/**
 * The range a preset stands for on the day `now`; "Custom Range" keeps `current`. Every range
 * ends today except "Last FY", which is the whole financial year before this one.
 */
export function presetRange(preset: AnalyticsPreset, now: Date, current: DayRange): DayRange {
  const today = localDate(now);
  const from = (d: Date) => ({ from: localDate(d), to: today });
  switch (preset) {
    case 'Last 30 Days':
      return from(subDays(now, 30));
    case 'Last 3 Months':
      return from(subMonths(now, 3));
    case 'Last 6 Months':
      return from(subMonths(now, 6));
    case 'This Quarter':
      return from(new Date(now.getFullYear(), Math.floor(now.getMonth() / 3) * 3, 1));
    case 'Last 1 Year':
      return from(subYears(now, 1));
    case 'This FY':
      return from(new Date(financialYearOf(now), 3, 1));
    case 'Last FY': {
      const start = financialYearOf(now) - 1;
      return { from: `${start}-04-01`, to: `${start + 1}-03-31` };
    }
    case 'All Time':
      return { from: '2000-01-01', to: today };
    case 'Custom Range':
      return current;
  }
}

export type Granularity = 'daily' | 'monthly' | 'quarterly';

const DAY_MS = 86_400_000;

/** Milliseconds of a YYYY-MM-DD day at midnight UTC, so no clock change stretches a span. */
const dayMs = (day: string) => Date.UTC(Number(day.slice(0, 4)), Number(day.slice(5, 7)) - 1, Number(day.slice(8, 10)));

/** Whole days from `from` to `to`, rounded up. */
export function spanDays(range: DayRange): number {
  return Math.ceil((dayMs(range.to) - dayMs(range.from)) / DAY_MS);
}

/** Up to 60 days daily, up to 365 monthly, longer quarterly. */
export function granularityOf(range: DayRange): Granularity {
  const days = spanDays(range);
  return days <= 60 ? 'daily' : days <= 365 ? 'monthly' : 'quarterly';
}

export interface Period {
  /** The same for every day of the period. */
  key: string;
  /** Periods are drawn in this order. */
  order: number;
  label: string;
}

/**
 * The period a YYYY-MM-DD day falls in. Daily and monthly labels follow `locale` (the web view's
 * own when not given): "Jan 5, 2026", "Jan 26"; quarters of the calendar year read "Q1 '26".
 */
export function periodOf(day: string, granularity: Granularity, locale?: string): Period {
  const y = Number(day.slice(0, 4));
  const m = Number(day.slice(5, 7));
  const d = Number(day.slice(8, 10));
  const at = new Date(y, m - 1, d);
  const yy = String(y % 100).padStart(2, '0');
  switch (granularity) {
    case 'daily':
      return { key: day, order: y * 10_000 + m * 100 + d, label: at.toLocaleDateString(locale, { month: 'short', day: 'numeric', year: 'numeric' }) };
    case 'monthly':
      return {
        key: day.slice(0, 7),
        order: y * 100 + m,
        label: new Date(y, m - 1, 1).toLocaleDateString(locale, { month: 'short', year: '2-digit' }),
      };
    case 'quarterly': {
      const q = Math.floor((m - 1) / 3) + 1;
      return { key: `${y}-Q${q}`, order: y * 10 + q, label: `Q${q} '${yy}` };
    }
  }
}
