/** The tag registry form: the desktop's row details as fields a phone can edit, and back. */

import { keepDecimal } from '../../../src/lib/format';

export type Metal = 'Gold' | 'Silver';
export const METALS: readonly Metal[] = ['Gold', 'Silver'];

export const PURITY_CHOICES: Record<Metal, readonly string[]> = {
  Gold: ['24K', '22K', '20K', '18K', '14K'],
  Silver: ['999', '925', '800'],
};
const DEFAULT_PURITY: Record<Metal, string> = { Gold: '22K', Silver: '925' };

/** Row details as they travel to and from the desktop (weights as text). */
export interface RegistryDetails {
  name: string;
  metal: string;
  subcategory: string;
  purity: string;
  grossWeight: string;
  stoneWeight: string;
  huid: string;
}

export type FieldName = keyof RegistryDetails;
export const FIELDS: readonly FieldName[] = ['name', 'metal', 'subcategory', 'purity', 'grossWeight', 'stoneWeight', 'huid'];

export interface RegistryForm extends RegistryDetails {
  metal: Metal;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : typeof v === 'number' && Number.isFinite(v) ? String(v) : '');

/**
 * Weights keep digits, one decimal point and at most three decimals (to the milligram). A comma
 * is the decimal point of some phone keyboards: it counts as one when there is no point.
 */
export function cleanWeight(typed: string): string {
  const kept = keepDecimal(typed.includes('.') ? typed : typed.replace(',', '.'));
  const point = kept.indexOf('.');
  return point < 0 ? kept : kept.slice(0, point + 4);
}

/** A HUID is six letters or digits, upper case. */
export const cleanHuid = (typed: string): string => typed.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 6);

export const HUID_NOTE = 'A HUID has 6 letters or digits.';
export const huidNote = (huid: string): string | null => (huid === '' || huid.length === 6 ? null : HUID_NOTE);

export const metalOf = (value: unknown): Metal => (/silver/i.test(text(value)) ? 'Silver' : 'Gold');

/**
 * The purity to show for a metal: the one given when it is set, else the purity the desktop
 * gives a new piece of that metal.
 */
const purityFor = (metal: Metal, purity: string): string => (purity.trim() === '' ? DEFAULT_PURITY[metal] : purity.trim());

/** The choices to offer: the metal's own, plus a purity the desktop holds that is not one of them. */
export function purityChoices(metal: Metal, current: string): string[] {
  const own = [...PURITY_CHOICES[metal]];
  return current !== '' && !own.includes(current) ? [...own, current] : own;
}

/** Details from the desktop (`registry_ready`, ROW_UPDATE) as form fields. */
export function formFromDetails(raw: unknown): RegistryForm {
  const o = raw && typeof raw === 'object' && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  const metal = metalOf(o.metal);
  return {
    name: text(o.name),
    metal,
    subcategory: text(o.subcategory),
    purity: purityFor(metal, text(o.purity)),
    grossWeight: cleanWeight(text(o.grossWeight)),
    stoneWeight: cleanWeight(text(o.stoneWeight)),
    huid: cleanHuid(text(o.huid)),
  };
}

export const detailsFromForm = (form: RegistryForm): RegistryDetails => ({
  name: form.name.trim(),
  metal: form.metal,
  subcategory: form.subcategory.trim(),
  purity: form.purity,
  grossWeight: form.grossWeight,
  stoneWeight: form.stoneWeight,
  huid: cleanHuid(form.huid),
});

/** One typed change, cleaned as its field keeps it; a new metal brings its own purity. */
export function changeField(form: RegistryForm, field: FieldName, value: string): RegistryForm {
  switch (field) {
    case 'metal': {
      const metal = metalOf(value);
      if (metal === form.metal) return form;
      const purity = PURITY_CHOICES[metal].includes(form.purity) ? form.purity : DEFAULT_PURITY[metal];
      return { ...form, metal, purity };
    }
    case 'grossWeight':
    case 'stoneWeight':
      return { ...form, [field]: cleanWeight(value) };
    case 'huid':
      return { ...form, huid: cleanHuid(value) };
    default:
      return { ...form, [field]: value };
  }
}

/**
 * A ROW_UPDATE from the desktop over the open form: every field takes the desktop's value except
 * those in `keep` (being typed in, or changed here and not yet on the desktop).
 */
export function mergeRowUpdate(form: RegistryForm, incoming: unknown, keep: ReadonlySet<FieldName>): RegistryForm {
  const remote = formFromDetails(incoming);
  const merged = { ...form };
  for (const field of FIELDS) {
    if (keep.has(field)) continue;
    if (field === 'metal') merged.metal = remote.metal;
    else merged[field] = remote[field];
  }
  return merged;
}

/** Tags compare as the desktop compares them: trimmed, case-insensitive. */
export const sameTag = (a: unknown, b: unknown): boolean =>
  typeof a === 'string' && typeof b === 'string' && a.trim() !== '' && a.trim().toUpperCase() === b.trim().toUpperCase();
