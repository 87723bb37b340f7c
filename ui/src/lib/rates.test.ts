import { describe, expect, it } from 'vitest';
import {
  checkLRate,
  checkManualRates,
  derived18k,
  derived24k,
  deskRateNote,
  deskRateNotes,
  deskRates,
  exchangeRateProposal,
  L_RATE_MESSAGE,
  lineRate,
  lRatesFromRow,
  MANUAL_RATES_MESSAGE,
  previousFineGrams,
  ratesFromRow,
  ratesInsertValues,
  readLType,
  stockLineRate,
  type LRates,
  type MetalRates,
} from './rates';

const rates = (gold22: number, gold24: number, silver: number): MetalRates => ({ gold22, gold24, silver });

describe('desk rates', () => {
  it.each<[string, MetalRates, MetalRates | null, MetalRates]>([
    // 7450 ÷ 0.916 = 8133.19 (rounded), × 0.97 = 7889.1943
    ['97% of today when the bill date has no row', rates(7450, 0, 90), null, rates(7226.5, 7889.19, 87.3)],
    ['97% of the bill date row', rates(7450, 8100, 90), rates(7000, 7600, 85), rates(6790, 7372, 82.45)],
    ['field by field, a 0 on the bill date falls back to today', rates(7450, 8100, 90), rates(7000, 0, 0), rates(6790, 7857, 87.3)],
    ['no rates at all', rates(0, 0, 0), null, rates(0, 0, 0)],
  ])('%s', (_case, today, billDate, desk) => {
    expect(deskRates(today, billDate)).toEqual(desk);
  });
});

describe('rate of a line by metal and purity', () => {
  const desk = rates(7226.5, 7889.19, 87.3);
  it.each<[MetalRates, 'Gold' | 'Silver', string, number]>([
    [desk, 'Gold', '22K', 7226.5],
    [desk, 'Gold', '24K', 7889.19],
    [desk, 'Gold', '18K', 5916.89], // 7889.19 × 0.75 = 5916.8925
    [desk, 'Gold', '14K', 4602.03], // 7889.19 × 14 / 24 = 4602.0275
    [desk, 'Gold', '9K', 2958.45], // 7889.19 × 9 / 24 = 2958.44625
    [desk, 'Silver', '999 Silver', 87.3],
    [desk, 'Silver', '800 Silver', 69.84],
    [desk, 'Silver', '990 Silver', 86.43], // 86.427
    [desk, 'Silver', '925 Silver', 80.75], // 80.7525
    [rates(0, 0, 81), 'Silver', '925 Silver', 74.93], // 74.925
    // No 24K: 7226.5 ÷ 0.916 = 7889.19214…
    [rates(7226.5, 0, 0), 'Gold', '24K', 7889.19],
    [rates(7226.5, 0, 0), 'Gold', '18K', 5916.89],
    // No 22K: 8000 × 0.916
    [rates(0, 8000, 0), 'Gold', '22K', 7328],
    [rates(0, 0, 0), 'Gold', '24K', 0],
  ])('%j %s %s → %s', (r, metal, purity, rate) => {
    expect(lineRate(r, metal, purity)).toBe(rate);
  });
});

describe('rate of a line taken from stock', () => {
  const desk = rates(7226.5, 7889.19, 87.3);
  it.each<[MetalRates, 'Gold' | 'Silver', string | null, number]>([
    [desk, 'Gold', '22K', 7226.5],
    [desk, 'Gold', null, 7226.5],
    [desk, 'Gold', 'fine', 7226.5],
    [desk, 'Gold', '24K', 7889.19],
    [desk, 'Gold', '18k', 5916.89],
    [desk, 'Gold', '14K', 4602.03], // 7889.19 × 14 / 24 = 4602.0275
    [desk, 'Gold', '20K', 6574.33], // 6574.325
    [rates(0, 8000, 0), 'Gold', '22K', 7328],
    [desk, 'Silver', '800', 69.84],
    [desk, 'Silver', '925', 80.75],
    [desk, 'Silver', '999', 87.3],
    [desk, 'Silver', '1000', 87.3],
    [desk, 'Silver', '', 87.3],
  ])('%j %s %j → %s', (r, metal, purity, rate) => {
    expect(stockLineRate(r, metal, purity)).toBe(rate);
  });
});

describe('old metal rate proposal (today, not the desk share)', () => {
  it.each<[MetalRates, 'Gold' | 'Silver', string, number]>([
    [rates(7450, 0, 90), 'Gold', '22K', 7450],
    [rates(7450, 0, 90), 'Gold', '24K', 8133.19],
    [rates(7450, 0, 90), 'Gold', '18K', 6099.89], // 8133.1878 × 0.75 = 6099.8908
    [rates(7450, 8200, 90), 'Gold', '24K', 8200],
    [rates(7450, 8200, 90), 'Gold', '18K', 6150],
    [rates(7450, 8200, 90), 'Silver', '925 Silver', 83.25],
    [rates(7450, 8200, 90), 'Silver', '999 Silver', 90],
    [rates(7450, 8200, 90), 'Gold', '14K', 4783.33], // 8200 × 14 / 24 = 4783.333
    [rates(7450, 8200, 90), 'Gold', '9K', 3075],
    [rates(7450, 8200, 90), 'Silver', '835 Silver', 75.15],
  ])('%j %s %s → %s', (today, metal, purity, rate) => {
    expect(exchangeRateProposal(today, metal, purity)).toBe(rate);
  });
});

describe('previous dues in fine gold', () => {
  it.each<[number, MetalRates, number]>([
    [16266.38, rates(7450, 8133.19, 90), 2], // 16266.38 ÷ 8133.19
    [7450, rates(6824.2, 0, 90), 1], // no 24K: ÷ (6824.2 ÷ 0.916 = 7450)
    [5000, rates(0, 0, 90), 0],
  ])('%s at %j is %s g', (dues, today, grams) => {
    expect(previousFineGrams(dues, today)).toBeCloseTo(grams, 9);
  });
});

describe('rates dialog', () => {
  it.each([
    [7450, 8133.19, 6099.89],
    [6000, 6550.22, 4912.66], // 6550.2183…, 4912.6637…
    [0, null, null],
    [-10, null, null],
  ])('22K %s shows 24K %s and 18K %s', (rate22, r24, r18) => {
    expect(derived24k(rate22)).toBe(r24);
    expect(derived18k(rate22)).toBe(r18);
  });

  it.each([
    ['', 'percent', null],
    ['  ', 'per_gram', null],
    ['100', 'percent', null],
    ['12.5', 'percent', null],
    ['450', 'per_gram', null],
    ['120', 'per_gram', null],
    ['120', 'percent', L_RATE_MESSAGE],
    ['-5', 'per_gram', L_RATE_MESSAGE],
    ['abc', 'per_gram', L_RATE_MESSAGE],
    ['1e3', 'per_gram', L_RATE_MESSAGE],
  ] as const)('L rate %j as %s', (text, type, message) => {
    expect(checkLRate(text, type)).toBe(message);
  });

  it('has the L rate message word for word', () => {
    expect(L_RATE_MESSAGE).toBe('L rate must be a positive number (a percentage cannot be above 100).');
  });

  it.each([
    ['7450', '90', null],
    [' 7450.5 ', '90.25', null],
    ['0', '90', MANUAL_RATES_MESSAGE],
    ['7450', '', MANUAL_RATES_MESSAGE],
    ['abc', '90', MANUAL_RATES_MESSAGE],
    ['-7450', '90', MANUAL_RATES_MESSAGE],
  ])('manual rates %j and %j', (gold, silver, message) => {
    expect(checkManualRates(gold, silver)).toBe(message);
  });

  it('has the manual rates message word for word', () => {
    expect(MANUAL_RATES_MESSAGE).toBe('Please enter valid positive numbers for both rates.');
  });
});

describe('reading and writing gold_rates rows', () => {
  it.each([
    ['percent', 'percent'],
    ['per_gram', 'per_gram'],
    ['PERCENT', 'per_gram'],
    ['per_piece', 'per_gram'],
    [null, 'per_gram'],
  ])('readLType(%j) → %s', (stored, type) => {
    expect(readLType(stored)).toBe(type);
  });

  it('reads rates and L rates from rows, missing as 0 per gram', () => {
    expect(ratesFromRow({ gold_22k: 7450, gold_24k: '8133.19', silver_999: null })).toEqual(rates(7450, 8133.19, 0));
    expect(
      lRatesFromRow({ gold_l_rate: 450, gold_l_type: 'per_gram', silver_l_rate: '12', silver_l_type: 'percent' }),
    ).toEqual({ gold: { value: 450, type: 'per_gram' }, silver: { value: 12, type: 'percent' } });
    expect(lRatesFromRow({ gold_l_rate: null, gold_l_type: 'percent', silver_l_rate: 30, silver_l_type: null })).toEqual({
      gold: { value: 0, type: 'per_gram' },
      silver: { value: 30, type: 'per_gram' },
    });
    expect(lRatesFromRow(undefined)).toEqual({ gold: { value: 0, type: 'per_gram' }, silver: { value: 0, type: 'per_gram' } });
  });

  const current: LRates = { gold: { value: 450, type: 'per_gram' }, silver: { value: 12, type: 'percent' } };
  const now = new Date(2025, 2, 5, 23, 30, 15, 123); // 5 March 2025, local

  it('insert values in column order: 24K derived, current L rates and "system" by default', () => {
    const values = ratesInsertValues({ id: 'r1', gold22: 7450, silver: 90, currentLRates: current, now });
    expect(values.slice(0, 6)).toEqual(['r1', '2025-03-05', '7450', '8133.19', '90', 'system']);
    expect(values[6]).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(Date.parse(values[6]!)).toBe(now.getTime());
    expect(values.slice(7)).toEqual(['450', 'per_gram', '12', 'percent']);
  });

  it('insert values with a given 24K, L rates and user', () => {
    const values = ratesInsertValues({
      id: 'r2',
      gold22: 6728.02,
      gold24: 7345,
      silver: 85.5,
      lRates: { gold: { value: 8, type: 'percent' }, silver: { value: 0, type: 'per_gram' } },
      currentLRates: current,
      userId: 'u7',
      now,
    });
    expect([...values.slice(0, 6), ...values.slice(7)]).toEqual([
      'r2', '2025-03-05', '6728.02', '7345', '85.5', 'u7', '8', 'percent', '0', 'per_gram',
    ]);
  });
});

describe('where the desk rates come from, in words', () => {
  it.each<[number, number, string, string]>([
    [11640, 12000, "today's", "Desk rate ₹11,640.00 = 97 % of today's ₹12,000.00"],
    [7226.5, 7450, "today's", "Desk rate ₹7,226.50 = 97 % of today's ₹7,450.00"],
    [12000, 12000, "today's", "Desk rate ₹12,000.00 = today's rate"],
    [11700, 12000, "the bill date's", "Desk rate ₹11,700.00 = 97.5 % of the bill date's ₹12,000.00"],
    [0, 12000, "today's", ''],
    [11640, 0, "today's", ''],
  ])('%s from %s (%s)', (desk, base, name, text) => {
    expect(deskRateNote(desk, base, name)).toBe(text);
  });

  const today: MetalRates = { gold22: 7450, gold24: 0, silver: 90 };
  it.each<[string, MetalRates | null, boolean, { gold: string; silver: string }]>([
    ['no rates of the bill date', null, false, {
      gold: "Desk rate ₹7,226.50 = 97 % of today's ₹7,450.00", silver: "Desk rate ₹87.30 = 97 % of today's ₹90.00",
    }],
    ['the bill date is today', today, true, {
      gold: "Desk rate ₹7,226.50 = 97 % of today's ₹7,450.00", silver: "Desk rate ₹87.30 = 97 % of today's ₹90.00",
    }],
    ['an earlier bill date with its own gold rate only', { gold22: 7000, gold24: 0, silver: 0 }, false, {
      gold: "Desk rate ₹6,790.00 = 97 % of the bill date's ₹7,000.00", silver: "Desk rate ₹87.30 = 97 % of today's ₹90.00",
    }],
    ['no rates at all', null, true, { gold: '', silver: '' }],
  ])('%s', (_case, billDate, isToday, notes) => {
    const base = _case === 'no rates at all' ? { gold22: 0, gold24: 0, silver: 0 } : today;
    expect(deskRateNotes(base, billDate, isToday)).toEqual(notes);
  });
});
