import { describe, expect, it } from 'vitest';
import { feedRows, parseBullionFeed } from './bullionFeed';

const now = new Date(2025, 2, 5, 11, 0, 0);
const sheet = (...lines: string[]) => lines.join('\r\n');

const HEADER = 'Sr  Product               Buy      Sell     High     Low';

describe('bullion feed rows', () => {
  it.each([
    ['1  GOLD 999 IMP  73,450  73,600  74,100  72,900', { name: 'GOLD 999 IMP', rate: 73450 }],
    ['  12\tSILVER   999  1 KG\t86,250.50\t86,400\t87,000\t85,900  ', { name: 'SILVER 999 1 KG', rate: 86250.5 }],
    // The name is the shortest text that leaves four quotes: here it ends in 999.
    ['3 GOLD 999 73,450 73,600 74,100 72,900', { name: 'GOLD 999', rate: 73450 }],
    ['4  GOLD COSTING  -  73,100  73,500  72,800', { name: 'GOLD COSTING', rate: 73100 }],
    ['5  GOLD COSTING  0  73,100  -  -', { name: 'GOLD COSTING', rate: 73100 }],
    // With three quotes the 999 is taken as the first of four.
    ['6  GOLD 999  73,450  73,600  74,100', { name: 'GOLD', rate: 999 }],
  ])('%j', (line, row) => {
    expect(feedRows(line)).toEqual([row]);
  });

  it.each([
    [HEADER],
    ['6  GOLD 995  -  -  73,500  72,800'], // no rate in the first two quotes
    ['7  -  73,450  73,600  74,100  72,900'], // name "-"
    ['8  GOLD  73,450  73,600  74,100'], // three quotes
    ['GOLD 999 IMP  73,450  73,600  74,100  72,900'], // no serial
    ['9  GOLD 999 IMP  73.450,00  73,600  74,100  72,900'], // not a quote
    [''],
  ])('drops %j', (line) => {
    expect(feedRows(line)).toEqual([]);
  });
});

describe('live rates from the feed', () => {
  it('takes gold and silver by the first pattern that has a row in range, not by row order', () => {
    const text = sheet(
      HEADER,
      '1  GOLD 999 IMP  73,450  73,600  74,100  72,900',
      '2  GOLD COSTING  73,000  73,100  -  -',
      '3\tSILVER 999 1 KG\t86,250\t86,400\t87,000\t85,900',
      '4  SILVER COSTING  85,000  85,100  -  -',
      '',
    );
    // 73450 per 10 g → 7345 per gram of 24K; × 0.916 = 6728.02; 85000 per kg → 85.
    expect(parseBullionFeed(text, now)).toEqual({ gold22: 6728.02, gold24: 7345, silver: 85, at: now });
  });

  it('a first quote of "-" takes the second', () => {
    const text = sheet('1  GOLD 999 IMP  -  73,600  74,100  72,900', '2  SILVER 999  -  86,400  -  -');
    // 7360 × 0.916 = 6741.76
    expect(parseBullionFeed(text, now)).toEqual({ gold22: 6741.76, gold24: 7360, silver: 86.4, at: now });
  });

  it('skips rows out of range and goes on to the next pattern', () => {
    const text = sheet(
      '1  gold 999 imp  15,000  15,100  -  -', // 15000 per 10 g: not a real quote
      '2  Gold Costing  73,000  73,100  -  -',
      '3  SILVER 999 5 KG  4,30,000  4,31,000  -  -',
      '4  SILVER 999 1 KG  19,999  20,100  -  -', // below range: the second quote is not looked at for range
      '5  SILVER 999 1KG  86,000  86,100  -  -',
    );
    // Gold 7300 per gram, 22K 6686.8; silver: "1KG" after 999 matches the 1 KG pattern.
    expect(parseBullionFeed(text, now)).toEqual({ gold22: 6686.8, gold24: 7300, silver: 86, at: now });
  });

  it('without a 1 KG or costing row, silver is the first SILVER 999 row in range', () => {
    const text = sheet('1  GOLD 999  73,450  -  -  -', '2  SILVER 999 30 KG  86,500  -  -  -', '3  SILVER 999  87,000  -  -  -');
    expect(parseBullionFeed(text, now)?.silver).toBe(86.5);
  });

  it.each([
    ['gold at 20,000 per 10 g', '20,000', true],
    ['gold at 10,00,000 per 10 g', '1000000', true],
    ['gold at 19,999', '19,999', false],
    ['gold at 1,000,001', '1,000,001', false],
  ])('range: %s', (_case, quote, found) => {
    const text = sheet(`1  GOLD 999  ${quote}  -  -  -`, '2  SILVER 999  2,000,000  -  -  -');
    expect(parseBullionFeed(text, now) !== null).toBe(found);
  });

  it.each([
    ['no silver', sheet('1  GOLD 999 IMP  73,450  73,600  74,100  72,900')],
    ['no gold', sheet('1  SILVER 999  86,000  -  -  -')],
    ['silver above range', sheet('1  GOLD 999  73,450  -  -  -', '2  SILVER 999  2,000,001  -  -  -')],
    ['an empty answer', ''],
    ['an error page', '<html><body>502 Bad Gateway</body></html>'],
  ])('%s gives no data', (_case, text) => {
    expect(parseBullionFeed(text, now)).toBeNull();
  });
});
