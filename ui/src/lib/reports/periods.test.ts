import { describe, expect, it } from 'vitest';
import { presetOf, presetRange, type PeriodPreset } from './periods';

const on = (y: number, m: number, d: number) => new Date(y, m - 1, d, 15, 30);

describe('period presets', () => {
  it.each<[string, Date, PeriodPreset, string, string]>([
    ['15 March', on(2026, 3, 15), 'Financial year', '2025-04-01', '2026-03-31'],
    ['1 April', on(2026, 4, 1), 'Financial year', '2026-04-01', '2027-03-31'],
    ['31 March', on(2026, 3, 31), 'Financial year', '2025-04-01', '2026-03-31'],
    ['1 January', on(2026, 1, 1), 'Yesterday', '2025-12-31', '2025-12-31'],
    ['15 March', on(2026, 3, 15), 'Today', '2026-03-15', '2026-03-15'],
    ['a leap February', on(2024, 2, 10), 'This month', '2024-02-01', '2024-02-29'],
    ['January', on(2026, 1, 20), 'Last month', '2025-12-01', '2025-12-31'],
    ['March', on(2026, 3, 15), 'This quarter', '2026-01-01', '2026-03-31'],
    ['November', on(2026, 11, 2), 'This quarter', '2026-10-01', '2026-12-31'],
    ['15 March', on(2026, 3, 15), 'All time', '2000-01-01', '2026-03-15'],
  ])('on %s, %s is %s to %s', (_when, now, preset, from, to) => {
    expect(presetRange(preset, now)).toEqual({ from, to });
  });

  it('names the preset a range equals, and none for a range of its own', () => {
    const now = on(2026, 3, 15);
    expect(presetOf({ from: '2026-03-01', to: '2026-03-31' }, now)).toBe('This month');
    expect(presetOf({ from: '2026-01-01', to: '2026-03-31' }, now)).toBe('This quarter');
    expect(presetOf({ from: '2026-03-02', to: '2026-03-31' }, now)).toBeNull();
  });
});
