import billsSql from '@sql/analytics/bills.sql?raw';
import linesSql from '@sql/analytics/lines.sql?raw';
import urdDaysSql from '@sql/analytics/urd_days.sql?raw';
import { describe, expect, it } from 'vitest';
import type { Row, SqlValue } from '../lib/db';
import { createAnalyticsStore } from './analyticsStore';

const MARCH = { from: '2026-03-01', to: '2026-03-31' };
const APRIL = { from: '2026-04-01', to: '2026-04-30' };

/** Answers each statement with its rows for the range asked; `hold` keeps a range's answers back. */
function fakeBackEnd(answers: Record<string, Record<string, Row[]>>) {
  const asked: { sql: string; params: readonly SqlValue[] }[] = [];
  const held = new Map<string, (() => void)[]>();
  const fake = { asked, failWith: null as string | null, hold: new Set<string>() };
  const store = createAnalyticsStore({
    locale: 'en-US',
    query: async (sql, params) => {
      asked.push({ sql, params });
      const from = String(params[0]);
      if (fake.hold.has(from)) await new Promise<void>((go) => held.set(from, [...(held.get(from) ?? []), go]));
      if (fake.failWith) throw new Error(fake.failWith);
      return answers[from]?.[sql] ?? [];
    },
  });
  const release = async (from: string) => {
    for (const go of held.get(from) ?? []) go();
    await new Promise((r) => setTimeout(r, 0));
  };
  return { fake, store, release };
}

const marchRows: Record<string, Row[]> = {
  [billsSql]: [
    { kind: 'day', day: '2026-03-02', bills: 2, sales: 1200, purchases: 0, cash: 1000, credit: 200 },
    { kind: 'sale', place: 1, id: 'b1', bill_number: '7', date: '2026-03-02T10:00:00', total: 1200, name: 'Asha' },
    { kind: 'customer', place: 1, id: 'c1', total: 1200, name: 'Asha' },
  ],
  [urdDaysSql]: [{ day: '2026-03-05', purchases: 1, amount: 300.4 }],
  [linesSql]: [{ label: '[null,"Gold","22K","Ring"]', halves: 8, lines: 2, value: 1200, first_seen: '1', last_seen: '2' }],
};

describe('loading a range', () => {
  it('asks every statement for the range and keeps the figures it makes of them', async () => {
    const { fake, store } = fakeBackEnd({ [MARCH.from]: marchRows });
    const loading = store.load(MARCH);
    expect(store.get()).toMatchObject({ isLoading: true, error: null, range: MARCH });
    await loading;
    expect(fake.asked.map((a) => a.sql).sort()).toEqual([billsSql, urdDaysSql, linesSql].sort());
    expect(new Set(fake.asked.map((a) => JSON.stringify(a.params)))).toEqual(new Set([JSON.stringify(['2026-03-01', '2026-03-31'])]));
    expect(store.get()).toMatchObject({
      isLoading: false,
      error: null,
      range: MARCH,
      totalRevenue: 1200,
      totalExpenses: 300,
      cashVsCredit: { cash: 1000, credit: 200 },
      trendData: [
        { period: 'Mar 2, 2026', sales: 1200, purchases: 0 },
        { period: 'Mar 5, 2026', sales: 0, purchases: 300 },
      ],
      topOrnaments: [{ name: 'Ring', value: 1200 }],
      popularWeights: [{ itemName: 'Ring', weight: 4, occurrences: 2 }],
      topSales: [{ id: 'b1', billNumber: '7', customerName: 'Asha', total: 1200 }],
      topCustomers: [{ customerId: 'c1', name: 'Asha', totalSales: 1200 }],
    });
  });

  it('shows a failure with its text and no figures of an earlier range', async () => {
    const { fake, store } = fakeBackEnd({ [MARCH.from]: marchRows });
    await store.load(MARCH);
    fake.failWith = 'PERMISSION_DENIED: Your role does not allow this.';
    await store.load(APRIL);
    expect(store.get()).toMatchObject({
      isLoading: false,
      error: 'PERMISSION_DENIED: Your role does not allow this.',
      range: APRIL,
      totalRevenue: 0,
      trendData: [],
      topSales: [],
    });
  });

  it('drops the answer of a range that was left before it came', async () => {
    const { fake, store, release } = fakeBackEnd({ [MARCH.from]: marchRows });
    fake.hold.add(MARCH.from);
    const march = store.load(MARCH);
    await store.load(APRIL);
    expect(store.get()).toMatchObject({ range: APRIL, isLoading: false, totalRevenue: 0 });
    await release(MARCH.from);
    await march;
    expect(store.get()).toMatchObject({ range: APRIL, isLoading: false, totalRevenue: 0 });
  });

  it('drops the failure of a range that was left before it came', async () => {
    const { fake, store, release } = fakeBackEnd({ [APRIL.from]: { [billsSql]: [{ kind: 'day', day: '2026-04-02', sales: 50, purchases: 0, cash: 50, credit: 0 }] } });
    fake.hold.add(MARCH.from);
    const march = store.load(MARCH);
    await store.load(APRIL);
    fake.failWith = 'database is locked';
    await release(MARCH.from);
    await march;
    expect(store.get()).toMatchObject({ range: APRIL, error: null, totalRevenue: 50 });
  });
});
