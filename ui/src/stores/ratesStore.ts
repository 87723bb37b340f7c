import forBillDateSql from '@sql/rates/for_bill_date.sql?raw';
import insertRatesSql from '@sql/rates/insert.sql?raw';
import lRatesSql from '@sql/rates/l_rates.sql?raw';
import todaySql from '@sql/rates/today.sql?raw';
import { localDate } from '../lib/dates';
import { dbExecute, dbQuery, type Row } from '../lib/db';
import {
  lRatesFromRow,
  noLRates,
  noRates,
  ratesFromRow,
  ratesInsertValues,
  savedRates,
  type BillDateRates,
  type LRates,
  type RatesToSave,
  type TodayRates,
} from '../lib/rates';
import { createStore } from '../lib/store';
import { randomUuid } from '../lib/uuid';

export const RATES_NOT_RECORDED = "Only today's rates, each above 0, can be recorded.";

export interface RatesState {
  today: TodayRates;
  lRates: LRates;
  /** Today has no rates row (or it could not be read): the rates dialog asks for one. */
  needsRate: boolean;
  loaded: boolean;
  /** The rates dialog's "Live Price" switch; on when the desk opens, kept while it stays open. */
  live: boolean;
}

export interface RatesDeps {
  query: (sql: string, params: string[]) => Promise<Row[]>;
  execute: (sql: string, params: string[]) => Promise<number>;
  log: Pick<Console, 'error'>;
}

export function createRatesStore(deps: RatesDeps) {
  const store = createStore<RatesState>({
    today: noRates(),
    lRates: noLRates(),
    needsRate: false,
    loaded: false,
    live: true,
  });
  const patch = (p: Partial<RatesState>) => store.set({ ...store.get(), ...p });

  return {
    ...store,
    setLive(live: boolean) {
      patch({ live });
    },
    /** Today's rates and the L rates, read when the desk opens. */
    async load(now: Date = new Date()) {
      try {
        const [todayRows, lRows] = await Promise.all([
          deps.query(todaySql, [localDate(now)]),
          deps.query(lRatesSql, []),
        ]);
        patch({
          today: todayRows[0] ? ratesFromRow(todayRows[0]) : noRates(),
          lRates: lRatesFromRow(lRows[0]),
          needsRate: !todayRows[0],
          loaded: true,
          live: true,
        });
      } catch (error) {
        deps.log.error('Failed to fetch rates from DB', error);
        patch({ needsRate: true, loaded: true, live: true });
      }
    },
    /** The newest rates on or before a day (YYYY-MM-DD); none on failure, so today's apply. */
    async ratesOn(day: string): Promise<BillDateRates> {
      try {
        const rows = await deps.query(forBillDateSql, [day]);
        return rows[0] ? ratesFromRow(rows[0]) : null;
      } catch (error) {
        deps.log.error('Failed to fetch rates for bill date:', error);
        return null;
      }
    },
    /** Records a new rates row; the desk takes the new values once it is stored. Rejects with the error. */
    async save(r: Omit<RatesToSave, 'id' | 'currentLRates' | 'now'>, now: Date = new Date()) {
      const full: RatesToSave = { ...r, id: randomUuid(), currentLRates: store.get().lRates, now };
      // The statement records today's rates only, every rate above 0: anything else stores no row.
      if ((await deps.execute(insertRatesSql, ratesInsertValues(full))) === 0) throw new Error(RATES_NOT_RECORDED);
      const { today, lRates } = savedRates(full);
      patch({ today, lRates, needsRate: false });
    },
  };
}

export type RatesStore = ReturnType<typeof createRatesStore>;

export const ratesStore: RatesStore = createRatesStore({
  query: (sql, params) => dbQuery(sql, params),
  execute: (sql, params) => dbExecute(sql, params),
  log: console,
});
