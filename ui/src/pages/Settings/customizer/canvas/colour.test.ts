import { describe, expect, it } from 'vitest';
import { SWATCHES } from '../../../../invoice/design';
import { isHexColour, pickerValue, swatchesFor } from './colour';

describe('colour text', () => {
  it.each([
    ['#C9A84C', true, '#c9a84c'],
    ['#fff', true, '#ffffff'],
    ['#1e293b', true, '#1e293b'],
    [' #ABC ', true, '#aabbcc'],
    ['C9A84C', false, '#ffffff'],
    ['#C9A84', false, '#ffffff'],
    ['#C9A84C0', false, '#ffffff'],
    ['#GGGGGG', false, '#ffffff'],
    ['#ffff', false, '#ffffff'],
    ['', false, '#ffffff'],
    ['transparent', false, '#ffffff'],
    ['red', false, '#ffffff'],
  ])('%j: accepted %s, picker shows %s', (text, ok, picker) => {
    expect(isHexColour(text)).toBe(ok);
    expect(pickerValue(text)).toBe(picker);
  });
});

describe('swatchesFor', () => {
  it('puts the accent first and leaves it out of the rest, whatever its case', () => {
    expect(swatchesFor('#c9a84c')).toEqual(['#c9a84c', ...SWATCHES.filter((s) => s !== '#C9A84C')]);
    expect(swatchesFor('#2563EB')).toEqual(['#2563EB', ...SWATCHES]);
  });

  it('shows the plain list when the accent is not a colour', () => {
    expect(swatchesFor('gold')).toEqual([...SWATCHES]);
  });
});
