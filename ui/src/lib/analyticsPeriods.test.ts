import { describe, expect, it } from 'vitest';
import { ANALYTICS_PRESETS, granularityOf, periodOf, presetRange, spanDays, type AnalyticsPreset, type DayRange } from './analyticsPeriods';

const CURRENT: DayRange = { from: '2026-02-01', to: '2026-02-20' };
const at = (y: number, m: number, d: number) => new Date(y, m - 1, d, 15, 30);

describe('presets', () => {
  it.each<[AnalyticsPreset, Date, string, string]>([
    ['Last 30 Days', at(2026, 3, 15), '2026-02-13', '2026-03-15'],
    ['Last 3 Months', at(2026, 3, 15), '2025-12-15', '2026-03-15'],
    ['Last 3 Months', at(2026, 5, 31), '2026-02-28', '2026-05-31'], // no 31 February: its last day
    ['Last 6 Months', at(2026, 3, 15), '2025-09-15', '2026-03-15'],
    ['This Quarter', at(2026, 3, 15), '2026-01-01', '2026-03-15'],
    ['This Quarter', at(2026, 4, 1), '2026-04-01', '2026-04-01'],
    ['This Quarter', at(2026, 12, 31), '2026-10-01', '2026-12-31'],
    ['Last 1 Year', at(2026, 3, 15), '2025-03-15', '2026-03-15'],
    ['This FY', at(2026, 3, 15), '2025-04-01', '2026-03-15'],
    ['This FY', at(2026, 4, 1), '2026-04-01', '2026-04-01'],
    ['Last FY', at(2026, 3, 15), '2024-04-01', '2025-03-31'],
    ['Last FY', at(2026, 4, 1), '2025-04-01', '2026-03-31'],
    ['All Time', at(2026, 3, 15), '2000-01-01', '2026-03-15'],
    ['Custom Range', at(2026, 3, 15), CURRENT.from, CURRENT.to],
  ])('%s on %s runs from %s to %s', (preset, now, from, to) => {
    expect(presetRange(preset, now, CURRENT)).toEqual({ from, to });
  });

  it('lists every preset once, the default first and the custom range last', () => {
    expect(ANALYTICS_PRESETS[0]).toBe('Last 30 Days');
    expect(ANALYTICS_PRESETS.at(-1)).toBe('Custom Range');
    expect(new Set(ANALYTICS_PRESETS).size).toBe(9);
  });
});

describe('granularity of a range', () => {
  it.each<[string, string, number, string]>([
    ['2026-01-01', '2026-01-01', 0, 'daily'],
    ['2026-01-01', '2026-02-15', 45, 'daily'],
    ['2026-01-01', '2026-03-02', 60, 'daily'],
    ['2026-01-01', '2026-03-03', 61, 'monthly'],
    ['2026-01-01', '2026-04-01', 90, 'monthly'],
    ['2025-01-01', '2026-01-01', 365, 'monthly'],
    ['2024-01-01', '2025-01-01', 366, 'quarterly'], // a leap year is a day longer
    ['2025-01-01', '2026-02-05', 400, 'quarterly'],
  ])('%s to %s: %i days, %s', (from, to, days, granularity) => {
    expect(spanDays({ from, to })).toBe(days);
    expect(granularityOf({ from, to })).toBe(granularity);
  });
});

describe('periods', () => {
  it.each<[string, 'daily' | 'monthly' | 'quarterly', string, string]>([
    ['2026-01-05', 'daily', '2026-01-05', 'Jan 5, 2026'],
    ['2026-12-31', 'daily', '2026-12-31', 'Dec 31, 2026'],
    ['2026-01-05', 'monthly', '2026-01', 'Jan 26'],
    ['2026-01-31', 'monthly', '2026-01', 'Jan 26'],
    ['2009-11-02', 'monthly', '2009-11', 'Nov 09'],
    ['2026-01-05', 'quarterly', '2026-Q1', "Q1 '26"],
    ['2026-03-31', 'quarterly', '2026-Q1', "Q1 '26"],
    ['2026-04-01', 'quarterly', '2026-Q2', "Q2 '26"],
    ['2026-12-31', 'quarterly', '2026-Q4', "Q4 '26"],
    ['2005-07-14', 'quarterly', '2005-Q3', "Q3 '05"],
  ])('%s %s is %s, labelled %s', (day, granularity, key, label) => {
    expect(periodOf(day, granularity, 'en-US')).toMatchObject({ key, label });
  });

  it.each<['daily' | 'monthly' | 'quarterly', string[]]>([
    ['daily', ['2025-12-31', '2026-01-01', '2026-01-02', '2026-02-01', '2026-10-01']],
    ['monthly', ['2025-12-15', '2026-01-31', '2026-02-01', '2026-10-01', '2026-11-30']],
    ['quarterly', ['2024-12-31', '2025-01-01', '2025-06-30', '2025-12-01', '2026-01-01']],
  ])('%s periods follow the calendar', (granularity, days) => {
    const orders = days.map((d) => periodOf(d, granularity, 'en-US').order);
    expect([...orders].sort((a, b) => a - b)).toEqual(orders);
    expect(new Set(orders).size).toBe(new Set(days.map((d) => periodOf(d, granularity, 'en-US').key)).size);
  });
});
