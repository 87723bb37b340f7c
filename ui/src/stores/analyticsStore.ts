import billsSql from '@sql/analytics/bills.sql?raw';
import linesSql from '@sql/analytics/lines.sql?raw';
import urdDaysSql from '@sql/analytics/urd_days.sql?raw';
import {
  buildAnalytics,
  EMPTY_ANALYTICS,
  type AnalyticsData,
  type BillsRow,
  type LineGroupRow,
  type UrdDayRow,
} from '../lib/analytics';
import type { DayRange } from '../lib/analyticsPeriods';
import { dbQuery, type Row, type SqlValue } from '../lib/db';
import { createStore } from '../lib/store';

/**
 * The analytics of one date range. The back end adds the bills up (day by day with the largest
 * bills and best customers, the old metal day by day, the sale lines in groups); the figures are
 * put together here. Loading another range
 * while one loads drops the older answer.
 */

export interface AnalyticsState extends AnalyticsData {
  /** The range the figures are of; null before the first load. */
  range: DayRange | null;
  isLoading: boolean;
  error: string | null;
}

export interface AnalyticsStoreDeps {
  query: (sql: string, params: readonly SqlValue[]) => Promise<Row[]>;
  /** The locale of the trend's labels; the web view's own when not given. */
  locale?: string;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function createAnalyticsStore(deps: AnalyticsStoreDeps) {
  const store = createStore<AnalyticsState>({ ...EMPTY_ANALYTICS, range: null, isLoading: false, error: null });
  let latest = 0;

  return {
    ...store,

    /** Reads the figures of `range` (YYYY-MM-DD days, both included). */
    async load(range: DayRange): Promise<void> {
      const mine = ++latest;
      store.set({ ...store.get(), range, isLoading: true, error: null });
      const params = [range.from, range.to];
      try {
        const [bills, urdDays, lines] = await Promise.all([
          deps.query(billsSql, params),
          deps.query(urdDaysSql, params),
          deps.query(linesSql, params),
        ]);
        if (mine !== latest) return;
        const data = buildAnalytics(
          range,
          { bills: bills as unknown as BillsRow[], urdDays: urdDays as unknown as UrdDayRow[], lines: lines as unknown as LineGroupRow[] },
          deps.locale,
        );
        store.set({ ...data, range, isLoading: false, error: null });
      } catch (e) {
        if (mine !== latest) return;
        // No figures rather than another range's.
        store.set({ ...EMPTY_ANALYTICS, range, isLoading: false, error: errorText(e) });
      }
    },
  };
}

export type AnalyticsStore = ReturnType<typeof createAnalyticsStore>;

export const analyticsStore: AnalyticsStore = createAnalyticsStore({ query: (sql, params) => dbQuery(sql, params) });
