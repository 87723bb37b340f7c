import { describe, expect, it } from 'vitest';
import { toCustomer } from './customers';
import { directoryView, findByExactName, nameBadge, searchCustomers, splitPhone, type DirectoryFilters } from './customerSearch';

const people = [
  { id: 'a', name: 'Asha Mehta', phone: '9876543210', loyalty_points: 120, tier: 'Retail', created_at: '2024-03-01T10:00:00' },
  { id: 'b', name: 'Bhavesh Shah', phone: '9123456780', loyalty_points: 40, tier: 'Wholesale', created_at: '2025-01-15T09:00:00' },
  { id: 'c', name: 'Chirag Patel', phone: '', loyalty_points: 500, tier: 'VIP', created_at: null },
  { id: 'd', name: 'Dinesh Kumar', phone: '9000012345', loyalty_points: 40, tier: null, created_at: '2025-06-01T12:00:00' },
  { id: 'e', name: 'Meena Asher', phone: '8000000001', loyalty_points: 0, tier: 'Gold', created_at: '2023-01-01T08:00:00' },
].map(toCustomer);
const ids = (list: readonly { id: string }[]) => list.map((c) => c.id).join('');

describe('searching customers', () => {
  it.each([
    ['ash', 'ae'], // name contains, any case, anywhere in the name
    ['ASHA', 'a'],
    ['98765', 'a'], // phone contains
    ['0000', 'de'],
    ['', 'abcde'],
    ['   ', 'abcde'],
    ['zzz', ''],
    ['a\u00009', ''], // never across name and phone
    ['mehta9876', ''],
  ])('%j → %s', (text, found) => {
    expect(ids(searchCustomers(people, text))).toBe(found);
  });

  it('stops at the limit, in list order', () => {
    expect(ids(searchCustomers(people, 'a', 2))).toBe('ab');
    expect(ids(searchCustomers(people, '', 3))).toBe('abc');
  });

  it.each([
    ['  asha mehta ', 'a'],
    ['ASHA MEHTA', 'a'],
    ['Asha', undefined],
    ['', undefined],
  ])('the exact name %j is %j', (text, id) => {
    expect(findByExactName(people, text)?.id).toBe(id);
  });
});

describe('the directory rows', () => {
  const view = (f: Partial<DirectoryFilters>) => ids(directoryView(people, { search: '', type: '', minPoints: '', sort: 'name', ...f }));

  it.each<[Partial<DirectoryFilters>, string]>([
    [{}, 'abcde'],
    [{ type: 'Retail' }, 'ad'], // no tier reads as Retail; a loyalty tier does not
    [{ type: 'Wholesale' }, 'b'],
    [{ type: 'VIP' }, 'c'],
    [{ minPoints: '40' }, 'abcd'],
    [{ minPoints: '501' }, ''],
    [{ minPoints: 'x' }, 'abcde'],
    [{ search: 'sh', type: 'Retail' }, 'ad'],
    [{ sort: 'points' }, 'cabde'], // equal points keep name order
    [{ sort: 'newest' }, 'dbaec'], // no creation time last
    [{ sort: 'points', minPoints: '100' }, 'ca'],
  ])('%j → %s', (filters, expected) => {
    expect(view(filters)).toBe(expected);
  });

  it('leaves the store list as it was', () => {
    directoryView(people, { search: '', type: '', minPoints: '', sort: 'points' });
    expect(ids(people)).toBe('abcde');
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
