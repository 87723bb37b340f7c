import { describe, expect, it } from 'vitest';
import { INDIAN_BANKS, moveHighlight, pickedBank, searchBanks } from './banks';

describe('bank list', () => {
  it('holds the 51 banks, HDFC first and Deutsche last', () => {
    expect(INDIAN_BANKS).toHaveLength(51);
    expect(new Set(INDIAN_BANKS).size).toBe(51);
    expect(INDIAN_BANKS[0]).toBe('HDFC Bank');
    expect(INDIAN_BANKS[2]).toBe('State Bank of India (SBI)');
    expect(INDIAN_BANKS[50]).toBe('Deutsche Bank');
  });

  it.each<[string, string[]]>([
    // Starts-with first, then contains, each in list order.
    ['sbi', ['State Bank of India (SBI)']],
    ['hdfc', ['HDFC Bank']],
    ['Indi', ['Indian Bank', 'Indian Overseas Bank', 'India Post Payments Bank', 'State Bank of India (SBI)', 'Union Bank of India', 'Bank of India (BOI)', 'Central Bank of India', 'South Indian Bank', 'DBS Bank India', 'Citibank India']],
    ['  co-op', ['Saraswat Co-operative Bank', 'Cosmos Co-operative Bank', 'SVC Co-operative Bank']],
    ['BANK OF', ['Bank of Baroda (BOB)', 'Bank of India (BOI)', 'Bank of Maharashtra', 'State Bank of India (SBI)', 'Union Bank of India', 'Central Bank of India']],
    ['zzz', []],
  ])('%j finds %j', (typed, found) => {
    expect(searchBanks(typed)).toEqual(found);
  });

  it('shows the whole list for no text or blanks', () => {
    expect(searchBanks('')).toEqual(INDIAN_BANKS);
    expect(searchBanks('   ')).toEqual(INDIAN_BANKS);
  });
});

describe('moving in the list', () => {
  it.each<[number, number, 'ArrowUp' | 'ArrowDown', number]>([
    [-1, 5, 'ArrowDown', 0],
    [-1, 5, 'ArrowUp', 4],
    [0, 5, 'ArrowDown', 1],
    [4, 5, 'ArrowDown', 0],
    [0, 5, 'ArrowUp', 4],
    [3, 5, 'ArrowUp', 2],
    // The list shrank under the highlight as more was typed.
    [7, 2, 'ArrowDown', 0],
    [0, 0, 'ArrowDown', -1],
  ])('from %i of %i, %s goes to %i', (from, count, key, to) => {
    expect(moveHighlight(from, count, key)).toBe(to);
  });

  it('Enter takes the highlighted name, else the first, else nothing', () => {
    const found = searchBanks('bank of');
    expect(pickedBank(found, 2)).toBe('Bank of Maharashtra');
    expect(pickedBank(found, -1)).toBe('Bank of Baroda (BOB)');
    expect(pickedBank([], -1)).toBeUndefined();
  });
});
