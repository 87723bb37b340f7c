import { describe, expect, it } from 'vitest';
import { customerStateCode, GST_STATES, placeOfSupplyText, shopStateCodeOf, stateCodeOf } from './gstStates';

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

  it.each([
    ['27', '27-Maharashtra'],
    ['7', '07-Delhi'],
    [' 24 ', '24-Gujarat'],
    ['97', ''],
    ['Gujarat', ''],
    [null, ''],
  ])('place of supply of %j: %j', (code, text) => {
    expect(placeOfSupplyText(code)).toBe(text);
  });

  it.each<[string, { shopStateCode?: string; shopGstin?: string }, string | null]>([
    ['the chosen state', { shopStateCode: '24', shopGstin: '27AAKCS1234M1Z2' }, '24'],
    ['none chosen: the GSTIN’s first two digits', { shopStateCode: '', shopGstin: '27AAKCS1234M1Z2' }, '27'],
    ['a GSTIN of no state', { shopGstin: '99AAKCS1234M1Z2' }, null],
    ['neither', {}, null],
  ])('shop state: %s', (_case, settings, code) => {
    expect(shopStateCodeOf(settings)).toBe(code);
  });

  it.each<[string, { gstin?: string | null; state?: string | null } | null, string | null]>([
    ['the GSTIN first', { gstin: '29ABCDE1234F1Z5', state: 'Gujarat' }, '29'],
    ['else the state name', { gstin: '', state: 'maharashtra' }, '27'],
    ['neither', { gstin: null, state: 'Atlantis' }, null],
    ['no customer', null, null],
  ])('customer state: %s', (_case, customer, code) => {
    expect(customerStateCode(customer)).toBe(code);
  });
});
