import { describe, expect, it } from 'vitest';
import { billDateToTimestamp, displayDate, localDate, localTimestamp } from './dates';

const at = new Date(2025, 0, 31, 14, 5, 9); // 31 Jan 2025, 14:05:09 local

describe('local times', () => {
  it('formats the local moment and day without a zone', () => {
    expect(localTimestamp(at)).toBe('2025-01-31T14:05:09');
    expect(localDate(at)).toBe('2025-01-31');
  });

  it.each([
    ['5/3/2025', '2025-03-05T14:05:09'],
    ['05/03/2025', '2025-03-05T14:05:09'],
    [' 1/12/2024 ', '2024-12-01T14:05:09'],
    ['31/4/2025', '2025-05-01T14:05:09'], // rolls into May
    ['29/2/2025', '2025-03-01T14:05:09'],
    ['32/1/2025', '2025-02-01T14:05:09'],
    ['5/3/25', '2025-01-31T14:05:09'], // two-digit year: not a bill date
    ['2025-03-05', '2025-01-31T14:05:09'],
    ['', '2025-01-31T14:05:09'],
  ])('billDateToTimestamp(%j) → %s', (typed, stamp) => {
    expect(billDateToTimestamp(typed, at)).toBe(stamp);
  });

  it.each([
    ['2025-03-05', '05/03/2025'],
    ['2025-03-05T10:00:00', '05/03/2025'],
    ['2025-03-05T10:00:00+05:30', '05/03/2025'],
    ['2025-13-40', '2025-13-40'],
    ['yesterday', 'yesterday'],
    ['', ''],
    [null, ''],
  ])('displayDate(%j) → %j', (stored, shown) => {
    expect(displayDate(stored)).toBe(shown);
  });
});
