import { describe, expect, it } from 'vitest';
import {
  billTypeSqlList,
  countsInSales,
  exchangeLabel,
  isEstimateBill,
  isReturnedBill,
  isSaleOrEstimateBill,
  lineWeight,
  metalClassOf,
  parseExchangeList,
  paymentsTotal,
} from './billTypes';

describe('bill types', () => {
  it('lists the five types for SQL, sales first', () => {
    expect(billTypeSqlList).toBe("'GST Invoice', 'sale', 'sales', 'Estimate', 'quotation'");
  });

  it.each([
    // bill_type, estimate, sale or estimate, returned
    ['GST Invoice', false, true, false],
    ['sale', false, true, false],
    ['sales', false, true, false],
    ['Estimate', true, true, false],
    ['quotation', true, true, false],
    [null, false, true, false],
    ['', false, true, false],
    ['estimate', false, false, false],
    ['purchase', false, false, false],
    ['returned', false, false, true],
  ])('bill_type %j', (billType, estimate, saleOrEstimate, returned) => {
    const bill = { bill_type: billType };
    expect(isEstimateBill(bill)).toBe(estimate);
    expect(isSaleOrEstimateBill(bill)).toBe(saleOrEstimate);
    expect(isReturnedBill(bill)).toBe(returned);
  });

  it.each([
    ['GST Invoice', null, true],
    ['GST Invoice', 'final', true],
    ['Estimate', undefined, true],
    [undefined, undefined, true],
    ['GST Invoice', 'draft', false],
    ['sale', 'cancelled', false],
    ['purchase', 'final', false],
    ['returned', null, false],
  ])('type %j with status %j counts in sales: %s', (billType, status, counts) => {
    expect(countsInSales({ bill_type: billType, status })).toBe(counts);
  });
});

describe('line weight and metal class', () => {
  it.each([
    [{ netWeight: 0, grossWeight: 5.2 }, 5.2],
    [{ netWeight: 4.1, grossWeight: 5.2 }, 4.1],
    [{ netWeight: '0', grossWeight: 0, weight: '3.5' }, 3.5],
    [{ grossWeight: 'abc' }, 0],
    [{}, 0],
  ])('lineWeight(%j) → %s', (line, grams) => {
    expect(lineWeight(line)).toBe(grams);
  });

  it.each([
    [{ name: 'Chandi Payal', category: 'Gold' }, 'Silver'],
    [{ metal: 'Silver', name: 'Gold plated ring' }, 'Silver'],
    [{ purity: '925' }, 'Silver'],
    [{ purity: '999 S' }, 'Silver'],
    [{ purity: '999' }, 'Other'],
    [{ name: 'Platinum band', purity: '22K' }, 'Platinum'],
    [{ name: 'Pt ring' }, 'Platinum'],
    [{ name: 'PT950 ring' }, 'Other'],
    [{ purity: '22 K' }, 'Gold'],
    [{ purity: '18K' }, 'Gold'],
    [{ purity: '18KT' }, 'Other'],
    [{ purity: '916' }, 'Gold'],
    [{ purity: '9160' }, 'Other'],
    [{ name: 'Sona Haar' }, 'Gold'],
    [{ category: 'Gold' }, 'Gold'],
    [{ category: 'Diamond', purity: null }, 'Other'],
  ])('metalClassOf(%j) → %s', (thing, metalClass) => {
    expect(metalClassOf(thing)).toBe(metalClass);
  });
});

describe('stored lists', () => {
  it.each<[unknown, number]>([
    ['[{"amount":500},{"amount":"250.5"},{"amount":"x"},{}]', 750.5],
    [[{ amount: 100 }, null, { amount: 50 }], 150],
    ['', 0],
    ['not json', 0],
    ['{"amount":500}', 0],
    [null, 0],
  ])('paymentsTotal(%j) → %s', (payments, total) => {
    expect(paymentsTotal(payments)).toBe(total);
  });

  const entry = { weight: 1, metalRate: 6000 };
  it.each<[unknown, unknown[]]>([
    [null, []],
    [undefined, []],
    ['  ', []],
    ['not json', []],
    ['null', []],
    ['[{"weight":1,"metalRate":6000}]', [entry]],
    ['{"weight":1,"metalRate":6000}', [entry]],
    [entry, [entry]],
  ])('parseExchangeList(%j)', (stored, list) => {
    expect(parseExchangeList(stored)).toEqual(list);
  });

  it('uses a stored list as it is', () => {
    const list = [{ weight: 2 }];
    expect(parseExchangeList(list)).toBe(list);
  });

  it.each([
    [[], 'Old Gold Exchange'],
    [[{ metal: 'Gold' }], 'Old Gold Exchange'],
    [[{}], 'Old Gold Exchange'],
    [[{ metal: 'Silver' }, { metal: 'Silver' }], 'Old Silver Exchange'],
    [[{ metal: 'Gold' }, { metal: 'Silver' }], 'Old Exchange'],
    [[{}, { metal: 'Silver' }], 'Old Exchange'],
  ])('exchangeLabel(%j) → %s', (entries, label) => {
    expect(exchangeLabel(entries)).toBe(label);
  });
});
