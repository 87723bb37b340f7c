import { describe, expect, it } from 'vitest';
import { amountInWords, rupeesInWords } from './amountInWords';

describe('amountInWords', () => {
  it.each([
    [0, 'Zero'],
    [7, 'Seven Only'],
    [19, 'Nineteen Only'],
    [20, 'Twenty Only'],
    [42, 'Forty Two Only'],
    [100, 'One Hundred Only'],
    [506, 'Five Hundred and Six Only'],
    [1000, 'One Thousand Only'],
    [19_000, 'Nineteen Thousand Only'],
    [100000, 'One Lakh Only'],
    [170553, 'One Lakh Seventy Thousand Five Hundred and Fifty Three Only'],
    [1205.5, 'One Thousand Two Hundred and Five and Fifty Paise Only'],
    [1234567.89, 'Twelve Lakh Thirty Four Thousand Five Hundred and Sixty Seven and Eighty Nine Paise Only'],
    [5000.4, 'Five Thousand and Forty Paise Only'],
    [10000000, 'One Crore Only'],
    [123456789, 'Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred and Eighty Nine Only'],
    // The crore count itself is read in hundreds, as far as 1999.
    [19_990_000_000, 'Nineteen Hundred and Ninety Nine Crore Only'],
    // Paise that a binary fraction holds just below the paisa still count as that paisa.
    [0.29, 'Twenty Nine Paise Only'],
    [10.07, 'Ten and Seven Paise Only'],
    [1.999, 'Two Only'],
  ])('%s → %s', (amount, words) => {
    expect(amountInWords(amount)).toBe(words);
  });
});

describe('rupeesInWords (rounded to whole rupees first)', () => {
  it.each([
    [5000.4, 'Rupees Five Thousand Only'],
    [5000.5, 'Rupees Five Thousand One Only'],
    [170553, 'Rupees One Lakh Seventy Thousand Five Hundred and Fifty Three Only'],
    [0, 'Rupees Zero Only'],
    [0.4, 'Rupees Zero Only'],
  ])('%s → %s', (amount, words) => {
    expect(rupeesInWords(amount)).toBe(words);
  });
});
