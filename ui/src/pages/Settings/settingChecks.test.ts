import { describe, expect, it } from 'vitest';
import { defaultShortcuts } from '../../shell/settingsStore';
import { accountNumberOf, BAD_GSTIN, BAD_IFSC, checkIfsc, checkShopGstin, creditValue, gstRateValue, shortcutChange } from './settingChecks';

describe('checkShopGstin', () => {
  it.each([
    ['27ABCDE1234F1Z5', { ok: true, value: { gstin: '27ABCDE1234F1Z5', stateCode: '27' } }],
    [' 24abcde1234f0z5 ', { ok: true, value: { gstin: '24ABCDE1234F0Z5', stateCode: '24' } }],
    ['', { ok: true, value: { gstin: '' } }],
    ['27ABCDE1234F1Y5', { ok: false, error: BAD_GSTIN }],
    ['27ABCDE1234F1Z', { ok: false, error: BAD_GSTIN }],
    ['2AABCDE1234F1Z5', { ok: false, error: BAD_GSTIN }],
    ['27ABCD11234F1Z5', { ok: false, error: BAD_GSTIN }],
    ['27ABCDE1234F1Z5X', { ok: false, error: BAD_GSTIN }],
  ])('%j', (typed, result) => {
    expect(checkShopGstin(typed)).toEqual(result);
  });
});

describe('checkIfsc', () => {
  it.each([
    ['SBIN0001234', { ok: true, value: 'SBIN0001234' }],
    ['hdfc0ab12cd', { ok: true, value: 'HDFC0AB12CD' }],
    ['', { ok: true, value: '' }],
    ['SBIN1001234', { ok: false, error: BAD_IFSC }],
    ['SBI00001234', { ok: false, error: BAD_IFSC }],
    ['SBIN000123', { ok: false, error: BAD_IFSC }],
    ['SBIN0001234 5', { ok: false, error: BAD_IFSC }],
  ])('%j', (typed, result) => {
    expect(checkIfsc(typed)).toEqual(result);
  });

  it('keeps the account number without its spaces', () => {
    expect(accountNumberOf(' 5020 0012 3456 ')).toBe('502000123456');
  });
});

describe('shortcutChange', () => {
  const keys = defaultShortcuts(); // N, D, C
  it.each([
    ['a free letter, upper-cased', 'newBill', 'b', { ok: true, value: { newBill: 'B' } }],
    ['the letter it already has', 'dayBook', 'd', { ok: true, value: null }],
    ['an empty field', 'newBill', '', { ok: true, value: null }],
    ['a letter another shortcut uses', 'newBill', 'D', { ok: false, error: '“D” is already used for another shortcut.' }],
    ['the same in lower case', 'creditModule', 'n', { ok: false, error: '“N” is already used for another shortcut.' }],
    ['a digit', 'creditModule', '7', { ok: true, value: { creditModule: '7' } }],
  ] as const)('%s', (_name, key, typed, result) => {
    expect(shortcutChange(keys, key, typed)).toEqual(result);
  });
});

describe('creditValue and gstRateValue', () => {
  it.each([
    ['maxCreditLimit', '75,000', 50000, 75000],
    ['maxCreditLimit', '-5', 50000, 0],
    ['maxCreditLimit', 'abc', 50000, 50000],
    ['highValueThreshold', '0', 50000, 0],
    ['dueDays', '45.7', 30, 45],
    ['dueDays', '0', 30, 1],
    ['dueDays', '', 45, 30],
  ] as const)('%s typed %j (stored %d) → %d', (key, typed, stored, value) => {
    expect(creditValue(key, typed, stored)).toBe(value);
  });

  it.each([
    ['3', 3],
    ['1.5', 1.5],
    ['40', 28],
    ['-1', 0],
    ['x', null],
    ['', null],
  ])('GST rate %j → %j', (typed, value) => {
    expect(gstRateValue(typed)).toBe(value);
  });
});
