import { describe, expect, it } from 'vitest';
import { fallbackNumber, proposedNumber, seriesOf, type BillSeries, type LookupResult } from './billNumber';

describe('bill number proposal', () => {
  it.each<[BillSeries, LookupResult, LookupResult, string]>([
    ['INV', { bill_number: '7' }, { bill_number: '11' }, '7'],
    ['INV', null, { bill_number: '11' }, '12'],
    ['INV', undefined, { bill_number: 41 }, '42'],
    ['INV', { bill_number: '' }, { bill_number: '5' }, '6'],
    ['INV', new Error('no such table: freed_bill_numbers'), { bill_number: '11' }, '12'],
    ['INV', null, null, '1'],
    ['INV', new Error('locked'), new Error('locked'), '1'],
    ['EST', { bill_number: 'EST-3' }, { bill_number: 'EST-9' }, 'EST-3'],
    ['EST', null, { bill_number: 'EST-9' }, 'EST-10'],
    ['EST', null, { bill_number: 'EST-099' }, 'EST-100'],
    ['EST', null, { bill_number: 'EST-x' }, 'EST-1'],
    ['EST', null, undefined, 'EST-1'],
  ])('%s: freed %j, highest %j → %s', (series, freed, highest, number) => {
    expect(proposedNumber(series, freed, highest)).toBe(number);
  });

  it('names the series after the bill type and falls back to the first number', () => {
    expect(seriesOf('Estimate')).toBe('EST');
    expect(seriesOf('GST Invoice')).toBe('INV');
    expect(fallbackNumber('EST')).toBe('EST-1');
    expect(fallbackNumber('INV')).toBe('1');
  });
});
