import { describe, expect, it } from 'vitest';
import { directoryParams, isExactName, nameBadge, searchText, splitPhone, typeOptions } from './customerSearch';

describe('the text the back end searches by', () => {
  it.each([
    ['  asha   mehta ', 'asha mehta'],
    ['Asha\tMehta\n', 'Asha Mehta'],
    ['98765 43210', '98765 43210'],
    ['a\u0000b', 'ab'],
    ['   ', ''],
  ])('%j → %j', (typed, sent) => {
    expect(searchText(typed)).toBe(sent);
  });

  it.each([
    ['  asha mehta ', true],
    ['ASHA MEHTA', true],
    ['Asha', false],
    ['', false],
  ])('%j names "Asha Mehta" exactly: %s', (text, exact) => {
    expect(isExactName({ name: 'Asha Mehta ' }, text)).toBe(exact);
  });

  it.each<[string, string | null]>([
    ['40', '40'],
    [' 40 ', '40'],
    ['', null],
    ['x', null],
  ])('least points %j → %j', (typed, sent) => {
    expect(directoryParams({ search: ' ra ', type: 'VIP', minPoints: typed })).toEqual(['ra', 'VIP', sent]);
  });
});

describe('the type filter', () => {
  const labels = (options: { value: string; label: string }[]) => options.map((o) => `${o.value}=${o.label}`);

  it('offers the types the customers have, a blank one as Retail, in the usual order', () => {
    const stored = [{ tier: 'platinum' }, { tier: 'gold' }, { tier: null }, { tier: '  ' }, { tier: 'Wholesale' }, { tier: 'Walk-in' }, { tier: 'Bridal club' }];
    expect(labels(typeOptions(stored))).toEqual([
      '=All Tiers',
      'Walk-in=Walk-in',
      'Retail=Retail Customer',
      'Wholesale=Wholesale / B2B',
      'gold=Gold',
      'platinum=Platinum',
      'Bridal club=Bridal club',
    ]);
  });

  it('offers no type nobody has, except the one chosen', () => {
    expect(labels(typeOptions([{ tier: 'platinum' }]))).toEqual(['=All Tiers', 'platinum=Platinum']);
    expect(labels(typeOptions([{ tier: 'platinum' }], 'VIP'))).toEqual(['=All Tiers', 'VIP=VIP', 'platinum=Platinum']);
    expect(labels(typeOptions([]))).toEqual(['=All Tiers']);
  });
});

describe('how a customer is shown', () => {
  it.each([
    ['9876543210', '98765 43210'],
    ['98765432', '98765432'],
    ['', ''],
  ])('phone %j → %j', (phone, shown) => {
    expect(splitPhone(phone)).toBe(shown);
  });

  it.each([
    ['asha mehta', 'AS'],
    ['  x', 'X'],
    ['', '?'],
  ])('badge of %j → %s', (name, badge) => {
    expect(nameBadge(name)).toBe(badge);
  });
});
