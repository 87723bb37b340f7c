import { describe, expect, it } from 'vitest';
import { GST_STATES, stateCodeOf } from './gstStates';

describe('GST state codes', () => {
  it('has 36 states with distinct two-digit codes in order, 25 and 28 unused', () => {
    const codes = GST_STATES.map((s) => s.code);
    expect(codes).toHaveLength(36);
    expect(new Set(codes).size).toBe(36);
    expect(codes.every((c) => /^\d{2}$/.test(c))).toBe(true);
    expect([...codes].sort()).toEqual(codes);
    expect(codes).not.toContain('25');
    expect(codes).not.toContain('28');
  });

  it.each([
    ['Gujarat', '24'],
    ['  maharashtra ', '27'],
    ['DADRA AND NAGAR HAVELI AND DAMAN AND DIU', '26'],
    ['Ladakh', '38'],
    ['Atlantis', null],
    [null, null],
  ])('%j → %j', (name, code) => {
    expect(stateCodeOf(name)).toBe(code);
  });
});
