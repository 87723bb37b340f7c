import { describe, expect, it } from 'vitest';
import { huidProblem, HUID_FORMAT_MESSAGE } from './huid';
import { fineWeightOf, puritiesFor } from './purity';

describe('fine weight by purity', () => {
  it.each<[number, string, string, number]>([
    [10, '18K', 'Gold', 7.5],
    [10, '800', 'Silver', 8],
    [10, '22K', 'Gold', 9.16],
    [10, '24K', 'Gold', 10],
    [10, '20K', 'Gold', 8.33],
    [10, '14K', 'Gold', 5.85],
    [10, '9K', 'Gold', 3.75],
    [10, '835', 'Silver', 8.35],
    [10, '958', 'Silver', 9.58],
    [12.345, '22k', 'Gold', 11.308], // 11.30802, lower-case grade
    // Grades not listed: 0.925 for silver, 0.916 otherwise
    [10, 'Sterling', 'Silver', 9.25],
    [10, '', 'Diamond', 9.16],
    [0, '22K', 'Gold', 0],
  ])('%s g of %s %s → %s g', (net, purity, category, fine) => {
    expect(fineWeightOf(net, purity, category)).toBe(fine);
  });

  it('offers silver grades for silver and carats (with 9K and 14K) for the rest', () => {
    expect(puritiesFor('Silver')).toEqual(['999', '990', '970', '958', '925', '835', '800']);
    expect(puritiesFor('Gold')).toContain('9K');
    expect(puritiesFor('Platinum')).toContain('14K');
  });
});

describe('HUID format', () => {
  it.each<[string, string | null]>([
    ['AB1234', null],
    [' ab12cd ', null],
    ['', null],
    ['AB123', HUID_FORMAT_MESSAGE],
    ['AB12345', HUID_FORMAT_MESSAGE],
    ['AB-123', HUID_FORMAT_MESSAGE],
    ['ÄB1234', HUID_FORMAT_MESSAGE],
  ])('%j → %j', (text, problem) => {
    expect(huidProblem(text)).toBe(problem);
  });
});
