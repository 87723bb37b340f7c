import { describe, expect, it } from 'vitest';
import {
  changeField,
  cleanHuid,
  cleanWeight,
  detailsFromForm,
  formFromDetails,
  huidNote,
  mergeRowUpdate,
  purityChoices,
  sameTag,
  type FieldName,
  type RegistryForm,
} from './registryForm';

const FORM: RegistryForm = { name: 'Ring', metal: 'Gold', subcategory: 'Ladies', purity: '22K', grossWeight: '5.2', stoneWeight: '0.4', huid: 'AB12CD' };

describe('details from the desktop', () => {
  it.each([
    ['a full row', { name: 'Ring', metal: 'Gold', subcategory: 'Ladies', purity: '18K', grossWeight: '5.2', stoneWeight: '', huid: 'ab12cd' }, { name: 'Ring', metal: 'Gold', subcategory: 'Ladies', purity: '18K', grossWeight: '5.2', stoneWeight: '', huid: 'AB12CD' }],
    ['weights as numbers', { metal: 'Silver', purity: '999', grossWeight: 12.345, stoneWeight: 0 }, { name: '', metal: 'Silver', subcategory: '', purity: '999', grossWeight: '12.345', stoneWeight: '0', huid: '' }],
    ['an empty new row', { name: '', metal: '', purity: '', grossWeight: '', stoneWeight: '', huid: '' }, { name: '', metal: 'Gold', subcategory: '', purity: '22K', grossWeight: '', stoneWeight: '', huid: '' }],
    ['silver in any case, no purity', { metal: 'SILVER' }, { name: '', metal: 'Silver', subcategory: '', purity: '925', grossWeight: '', stoneWeight: '', huid: '' }],
    ['nothing usable', 'x', { name: '', metal: 'Gold', subcategory: '', purity: '22K', grossWeight: '', stoneWeight: '', huid: '' }],
  ])('%s', (_, details, form) => expect(formFromDetails(details)).toEqual(form));

  it('keeps a purity the desktop holds that is not a usual choice, and offers it', () => {
    const form = formFromDetails({ metal: 'Gold', purity: '916' });
    expect(form.purity).toBe('916');
    expect(purityChoices(form.metal, form.purity)).toEqual(['24K', '22K', '20K', '18K', '14K', '916']);
    expect(purityChoices('Silver', '925')).toEqual(['999', '925', '800']);
  });
});

describe('details to the desktop', () => {
  it('sends weights as text, names trimmed, HUID upper case', () => {
    expect(detailsFromForm({ ...FORM, name: '  Ring ', subcategory: ' Ladies', huid: 'ab12cd' })).toEqual({
      name: 'Ring',
      metal: 'Gold',
      subcategory: 'Ladies',
      purity: '22K',
      grossWeight: '5.2',
      stoneWeight: '0.4',
      huid: 'AB12CD',
    });
  });
});

describe('typing in the form', () => {
  it.each([
    ['12.3456', '12.345'],
    ['1,234.5g', '1234.5'],
    ['5,125', '5.125'],
    ['5,1,2', '5.12'],
    ['1.2.3', '1.23'],
    ['.5', '.5'],
    ['abc', ''],
  ])('weight %j keeps %j', (typed, kept) => expect(cleanWeight(typed)).toBe(kept));

  it.each([
    ['ab12cd', 'AB12CD'],
    ['ab-12 cd99', 'AB12CD'],
    ['a1', 'A1'],
  ])('HUID %j keeps %j', (typed, kept) => expect(cleanHuid(typed)).toBe(kept));

  it.each([
    ['', null],
    ['AB12CD', null],
    ['AB12', 'A HUID has 6 letters or digits.'],
  ])('HUID %j note %j', (huid, note) => expect(huidNote(huid)).toBe(note));

  it.each<[string, Partial<RegistryForm>, FieldName, string, Partial<RegistryForm>]>([
    ['gold to silver takes silver purity', { purity: '22K' }, 'metal', 'Silver', { metal: 'Silver', purity: '925' }],
    ['silver to gold takes gold purity', { metal: 'Silver', purity: '999' }, 'metal', 'Gold', { metal: 'Gold', purity: '22K' }],
    ['same metal changes nothing', {}, 'metal', 'Gold', {}],
    ['a weight is cleaned', {}, 'grossWeight', '7.12345', { grossWeight: '7.123' }],
    ['a HUID is cleaned', {}, 'huid', 'xy98zz1', { huid: 'XY98ZZ' }],
    ['a name as typed', {}, 'name', 'Chain ', { name: 'Chain ' }],
  ])('%s', (_, start, field, value, change) => {
    expect(changeField({ ...FORM, ...start }, field, value)).toEqual({ ...FORM, ...start, ...change });
  });
});

describe('a ROW_UPDATE over the open form', () => {
  const remote = { name: 'Bangle', metal: 'Silver', subcategory: 'Kids', purity: '925', grossWeight: '9', stoneWeight: '', huid: 'ZZ99ZZ' };

  it('takes every field when nothing is being worked on here', () => {
    expect(mergeRowUpdate(FORM, remote, new Set())).toEqual({ ...remote, metal: 'Silver' });
  });

  it.each<[FieldName[], Partial<RegistryForm>]>([
    [['name'], { name: 'Ring' }],
    [['grossWeight', 'huid'], { grossWeight: '5.2', huid: 'AB12CD' }],
  ])('keeps %j', (keep, kept) => {
    expect(mergeRowUpdate(FORM, remote, new Set(keep))).toEqual({ ...remote, metal: 'Silver', ...kept });
  });
});

describe('tags', () => {
  it.each([
    ['TAG-1', ' tag-1 ', true],
    ['TAG-1', 'TAG-2', false],
    ['', '', false],
    ['TAG-1', undefined, false],
  ])('%j and %j', (a, b, same) => expect(sameTag(a, b)).toBe(same));
});
