import { describe, expect, it } from 'vitest';
import { auditStretchParams, auditTime, auditUser, loadOlder, NEWEST, stretchEndParams, type AuditRow } from './auditLog';

describe('auditTime', () => {
  it.each([
    ['2024-03-01T15:30:00.987650900+05:30', '1 Mar 2024, 15:30:00'],
    ['2026-12-14T09:05:07', '14 Dec 2026, 09:05:07'],
    ['2026-12-14 09:05', '14 Dec 2026, 09:05:00'],
    ['2026-12-14', '14 Dec 2026'],
    [null, '-'],
    ['', '-'],
    ['2026-13-01T00:00:00', '2026-13-01T00:00:00'],
    ['yesterday', 'yesterday'],
  ])('%j → %j', (stored, shown) => {
    expect(auditTime(stored)).toBe(shown);
  });
});

describe('auditStretchParams', () => {
  it('starts above every stored timestamp and reads a page at a time when nothing is filtered', () => {
    expect(auditStretchParams({ module: '', search: ' ' }, NEWEST)).toEqual(['', '', '9999', '', '500']);
    expect(stretchEndParams(NEWEST, 500)).toEqual(['9999', '', '499']);
  });

  it('reads longer stretches while a filter thins them out, the text in lower case', () => {
    const from = { timestamp: '2025-01-02T10:00:00', id: 'b' };
    expect(auditStretchParams({ module: 'billing', search: '' }, from)).toEqual(['billing', '', '2025-01-02T10:00:00', 'b', '5000']);
    expect(auditStretchParams({ module: '', search: '  INV-00 ' }, from)).toEqual(['', 'inv-00', '2025-01-02T10:00:00', 'b', '5000']);
  });
});

describe('loadOlder', () => {
  // A log of n rows, newest first, read as the two statements read it.
  function fakeLog(n: number, moduleOf: (i: number) => string) {
    const log: AuditRow[] = Array.from({ length: n }, (_, i) => ({
      id: `r${String(n - i).padStart(5, '0')}`,
      timestamp: `2026-01-01T00:00:${String(n - i).padStart(5, '0')}`,
      user_id: 'u',
      module: moduleOf(n - i),
      action: 'a',
      record_ref: null,
      hostname: null,
    }));
    const after = (ts: string, id: string) => log.filter((r) => r.timestamp! < ts || (r.timestamp === ts && r.id < id));
    const reads: number[] = [];
    return {
      reads,
      reader: {
        stretch: async ([module, , ts, id, size]: string[]) => {
          reads.push(Number(size));
          return after(ts!, id!).slice(0, Number(size)).filter((r) => !module || r.module === module);
        },
        stretchEnd: async ([ts, id, offset]: string[]) => {
          const row = after(ts!, id!)[Number(offset)];
          return row ? [{ timestamp: row.timestamp!, id: row.id }] : [];
        },
      },
    };
  }

  it('reads one page at a time when nothing is filtered, and says when the oldest row is reached', async () => {
    const { reader } = fakeLog(700, () => 'billing');
    const first = await loadOlder(reader, { module: '', search: '' }, NEWEST);
    expect(first!.rows).toHaveLength(500);
    expect(first!.next).toEqual({ timestamp: first!.rows[499]!.timestamp, id: first!.rows[499]!.id });
    const second = await loadOlder(reader, { module: '', search: '' }, first!.next!);
    expect(second!.rows.map((r) => r.id)).toEqual(Array.from({ length: 200 }, (_, i) => `r${String(200 - i).padStart(5, '0')}`));
    expect(second!.next).toBeNull();
  });

  it('keeps reading short stretches for a rare module until enough are found or the log ends', async () => {
    const { reader, reads } = fakeLog(12_000, (i) => (i % 1000 === 0 ? 'girvi' : 'billing'));
    const load = await loadOlder(reader, { module: 'girvi', search: '' }, NEWEST);
    expect(load!.rows.map((r) => r.id)).toEqual(Array.from({ length: 12 }, (_, i) => `r${String((12 - i) * 1000).padStart(5, '0')}`));
    expect(load!.next).toBeNull();
    expect(reads).toEqual([5000, 5000, 5000]);
  });

  it('stops when its time is up, giving where to go on from', async () => {
    let clock = 0;
    const { reader } = fakeLog(20_000, () => 'billing');
    const load = await loadOlder({ ...reader, now: () => (clock += 1000) }, { module: 'girvi', search: '' }, NEWEST);
    expect(load!.rows).toEqual([]);
    expect(load!.next?.id).toBe('r10001');
  });

  it('gives nothing once a newer load has started', async () => {
    const { reader } = fakeLog(10, () => 'billing');
    expect(await loadOlder({ ...reader, cancelled: () => true }, { module: '', search: '' }, NEWEST)).toBeNull();
  });
});

describe('who an audit row names', () => {
  it.each([
    [{ user_id: 'usr_1', user_name: 'Meena Shah' }, { shown: 'Meena Shah', hover: 'usr_1' }],
    [{ user_id: 'usr_1', user_name: '  ' }, { shown: 'usr_1', hover: undefined }], // no name to show: the id
    [{ user_id: 'usr_gone', user_name: null }, { shown: 'usr_gone', hover: undefined }], // a user since removed
    [{ user_id: null, user_name: null }, { shown: '', hover: undefined }],
  ])('%j → %j', (row, who) => {
    expect(auditUser(row)).toEqual(who);
  });
});
