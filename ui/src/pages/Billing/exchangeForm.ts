import { DEFAULT_EXCHANGE_DESCRIPTION, type ExchangeEntry, type Metal } from '../../lib/computeLine';
import { toNumber } from '../../lib/format';
import { defaultPurity } from '../../lib/lineEntry';
import { SILVER_PURITIES } from '../../lib/purity';
import { exchangeRateProposal, type TodayRates } from '../../lib/rates';

/** The old-metal exchange form: its choices, its rate proposal, its Enter keys and its entry. */

export const EXCHANGE_PURITIES: Record<Metal, readonly { value: string; label: string }[]> = {
  Gold: [
    { value: '24K', label: '24K (99.9%)' },
    { value: '22K', label: '22K (91.6%)' },
    { value: '18K', label: '18K (75.0%)' },
    { value: '14K', label: '14K (58.5%)' },
    { value: '9K', label: '9K (37.5%)' },
  ],
  Silver: SILVER_PURITIES.map((grade) => ({ value: `${grade} Silver`, label: `${grade} (${(Number(grade) / 10).toFixed(1)}%)` })),
};

export const WEIGHT_MESSAGE = 'Please enter a valid weight';
export const RATE_MESSAGE = 'Please enter a valid rate';

/** The form as typed; numbers are texts until an entry is made. */
export interface ExchangeForm {
  description: string;
  metal: Metal;
  purity: string;
  weight: string;
  rate: string;
  meltingLoss: string;
}

/** The form the first time it opens on a desk. */
export const startingForm = (): ExchangeForm => ({
  description: '',
  metal: 'Gold',
  purity: '22K',
  weight: '',
  rate: '',
  meltingLoss: '2',
});

const rateText = (n: number) => (n > 0 ? String(n) : '');

/**
 * The form's rate after opening (`opening`) or a change of metal or purity: today's rate for the
 * metal and purity. A proposal of 0 keeps what the field holds, except on opening.
 */
export function proposedRate(form: ExchangeForm, today: TodayRates, opening: boolean): string {
  const proposal = exchangeRateProposal(today, form.metal, form.purity);
  return proposal > 0 || opening ? rateText(proposal) : form.rate;
}

/** Another metal: its default purity and the rate for it. */
export function withMetal(form: ExchangeForm, metal: Metal, today: TodayRates): ExchangeForm {
  const next = { ...form, metal, purity: defaultPurity(metal) };
  return { ...next, rate: proposedRate(next, today, false) };
}

export function withPurity(form: ExchangeForm, purity: string, today: TodayRates): ExchangeForm {
  const next = { ...form, purity };
  return { ...next, rate: proposedRate(next, today, false) };
}

/** Weight and rate at least 0, melting loss 0 to 100. */
const figures = (form: ExchangeForm) => ({
  weight: Math.max(0, toNumber(form.weight)),
  rate: Math.max(0, toNumber(form.rate)),
  loss: Math.min(100, Math.max(0, toNumber(form.meltingLoss))),
});

/** The live "Gross Value", "Deduction" and "This Entry". */
export function formValues(form: ExchangeForm): { gross: number; deduction: number; value: number } {
  const { weight, rate, loss } = figures(form);
  const gross = weight * rate;
  const deduction = (gross * loss) / 100;
  return { gross, deduction, value: gross - deduction };
}

/** The entry the form makes, or the message that stops it. */
export function formEntry(form: ExchangeForm): ExchangeEntry | string {
  const { weight, rate, loss } = figures(form);
  if (weight <= 0) return WEIGHT_MESSAGE;
  if (rate <= 0) return RATE_MESSAGE;
  return {
    description: form.description.trim() || DEFAULT_EXCHANGE_DESCRIPTION,
    weight,
    metal: form.metal,
    purity: form.purity,
    metalRate: rate,
    deductionPercent: loss,
  };
}

/** The form holds an entry worth adding ("Done" adds it on the way out). */
export const formComplete = (form: ExchangeForm): boolean => {
  const { weight, rate } = figures(form);
  return weight > 0 && rate > 0;
};

/** The form loaded with an entry for editing. */
export const formOf = (entry: ExchangeEntry): ExchangeForm => ({
  description: entry.description,
  metal: entry.metal,
  purity: entry.purity,
  weight: String(entry.weight),
  rate: String(entry.metalRate),
  meltingLoss: String(entry.deductionPercent),
});

/** The form after an entry was added: metal, purity, rate and melting loss stay. */
export const clearedForm = (form: ExchangeForm): ExchangeForm => ({ ...form, description: '', weight: '' });

export type ExchangeEnterAction = 'focusWeight' | 'focusRate' | 'add' | 'done' | 'weightMessage';

/** What Enter does in the description, weight or rate field. */
export function exchangeEnter(field: 'description' | 'weight' | 'rate', form: ExchangeForm): ExchangeEnterAction {
  const { weight } = figures(form);
  const noDescription = form.description.trim() === '';
  switch (field) {
    case 'description':
      return noDescription ? 'done' : 'focusWeight';
    case 'weight':
      if (weight > 0) return 'focusRate';
      return noDescription ? 'done' : 'weightMessage';
    case 'rate':
      return formComplete(form) ? 'add' : 'done';
  }
}

/** The second line of a listed entry: metal, purity without "Silver", weight, rate, loss. */
export function entryDetails(entry: ExchangeEntry, money: (n: number) => string, grams: (n: number) => string): string {
  const purity = entry.purity.replace(/\s*Silver$/i, '');
  return `${entry.metal} · ${purity} · ${grams(entry.weight)} · ${money(entry.metalRate)}/g · ${entry.deductionPercent}% loss`;
}
