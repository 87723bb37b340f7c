import { describe, expect, it } from 'vitest';
import {
  clearedForm,
  exchangeEnter,
  formEntry,
  formValues,
  proposedRate,
  RATE_MESSAGE,
  startingForm,
  WEIGHT_MESSAGE,
  withMetal,
  withPurity,
  type ExchangeForm,
} from './exchangeForm';

const today = { gold22: 7450, gold24: 8133.19, silver: 92 };
const noRates = { gold22: 0, gold24: 0, silver: 0 };
const form = (over: Partial<ExchangeForm> = {}): ExchangeForm => ({ ...startingForm(), ...over });

describe('the exchange form', () => {
  it('starts as Gold, 22K and 2% melting loss, empty otherwise', () => {
    expect(startingForm()).toEqual({ description: '', metal: 'Gold', purity: '22K', weight: '', rate: '', meltingLoss: '2' });
  });

  it.each<[string, ExchangeForm, typeof today, boolean, string]>([
    ['22K gold takes today’s 22K rate', form(), today, true, '7450'],
    ['18K gold takes 75% of the 24K rate', form({ purity: '18K' }), today, false, '6099.89'],
    ['925 silver takes 92.5% of the silver rate', form({ metal: 'Silver', purity: '925 Silver' }), today, false, '85.1'],
    ['without rates, opening empties the field', form({ rate: '7000' }), noRates, true, ''],
    ['without rates, a change keeps what was typed', form({ rate: '7000' }), noRates, false, '7000'],
  ])('proposes the rate: %s', (_name, f, rates, opening, expected) => {
    expect(proposedRate(f, rates, opening)).toBe(expected);
  });

  it('changing the metal resets the purity and proposes its rate', () => {
    const silver = withMetal(form({ purity: '18K', rate: '1' }), 'Silver', today);
    expect([silver.purity, silver.rate]).toEqual(['999 Silver', '92']);
    const gold = withMetal(silver, 'Gold', today);
    expect([gold.purity, gold.rate]).toEqual(['22K', '7450']);
    expect(withPurity(gold, '24K', today).rate).toBe('8133.19');
  });

  it('shows gross value, deduction and the entry’s worth', () => {
    expect(formValues(form({ weight: '10', rate: '6000', meltingLoss: '2' }))).toEqual({ gross: 60000, deduction: 1200, value: 58800 });
    // Melting loss is held between 0 and 100.
    expect(formValues(form({ weight: '10', rate: '6000', meltingLoss: '150' })).value).toBe(0);
  });

  it.each<[string, Partial<ExchangeForm>, ReturnType<typeof formEntry>]>([
    ['no weight', { weight: '', rate: '6000' }, WEIGHT_MESSAGE],
    ['a weight of 0', { weight: '0', rate: '6000' }, WEIGHT_MESSAGE],
    ['no rate', { weight: '5', rate: '' }, RATE_MESSAGE],
    [
      'a blank description',
      { description: '  ', weight: '5.5', rate: '6000' },
      { description: 'Old Metal Exchange', weight: 5.5, metal: 'Gold', purity: '22K', metalRate: 6000, deductionPercent: 2 },
    ],
    [
      'a described silver entry',
      { description: '2 Payal', metal: 'Silver', purity: '925 Silver', weight: '40', rate: '85.1', meltingLoss: '5' },
      { description: '2 Payal', weight: 40, metal: 'Silver', purity: '925 Silver', metalRate: 85.1, deductionPercent: 5 },
    ],
  ])('makes an entry or a message: %s', (_name, over, expected) => {
    expect(formEntry(form(over))).toEqual(expected);
  });

  it('keeps metal, purity, rate and melting loss after adding', () => {
    const f = form({ description: 'Chain', metal: 'Silver', purity: '925 Silver', weight: '5', rate: '85', meltingLoss: '4' });
    expect(clearedForm(f)).toEqual({ ...f, description: '', weight: '' });
  });
});

describe('Enter in the exchange form', () => {
  it.each<[string, 'description' | 'weight' | 'rate', Partial<ExchangeForm>, ReturnType<typeof exchangeEnter>]>([
    ['a description goes to the weight', 'description', { description: 'Ring' }, 'focusWeight'],
    ['an empty description is Done', 'description', {}, 'done'],
    ['a weight goes to the rate', 'weight', { weight: '3' }, 'focusRate'],
    ['no weight and no description is Done', 'weight', {}, 'done'],
    ['no weight with a description asks for the weight', 'weight', { description: 'Ring' }, 'weightMessage'],
    ['a rate with a weight adds the entry', 'rate', { weight: '3', rate: '6000' }, 'add'],
    ['a rate without a weight is Done', 'rate', { rate: '6000' }, 'done'],
    ['no rate is Done', 'rate', { weight: '3' }, 'done'],
  ])('%s', (_name, field, over, expected) => {
    expect(exchangeEnter(field, form(over))).toBe(expected);
  });
});
