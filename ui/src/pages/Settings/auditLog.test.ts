import { describe, expect, it } from 'vitest';
import { auditPageParams, auditTime, type AuditRow } from './auditLog';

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

describe('auditPageParams', () => {
  const row = (timestamp: string, id: string): AuditRow => ({ id, timestamp, user_id: null, module: null, action: null, record_ref: null, hostname: null });

  it('starts above every stored timestamp, then continues after the last row shown', () => {
    expect(auditPageParams({ module: '', search: '' }, undefined, 3)).toEqual(['', '', '9999', '', '3']);
    expect(auditPageParams({ module: 'billing', search: '  INV-00 ' }, row('2025-01-02T10:00:00', 'b'))).toEqual([
      'billing',
      'inv-00',
      '2025-01-02T10:00:00',
      'b',
      '500',
    ]);
  });
});
