import { describe, expect, it } from 'vitest';
import { initials, titleCase } from './text';

describe('names', () => {
  it.each([
    ['asha rani mehta', 'AM'],
    ['  asha  ', 'A'],
    ['', '?'],
    ['   ', '?'],
    ['ravi\tkumar', 'RK'],
    ['élan vital', 'ÉV'],
  ])('initials(%j) → %s', (name, text) => {
    expect(initials(name)).toBe(text);
  });

  it.each([
    ['ramesh kumar', 'Ramesh Kumar'],
    ['ramesh  KUMAR', 'Ramesh  KUMAR'],
    [' sita', ' Sita'],
    ['mcDonald', 'McDonald'],
  ])('titleCase(%j) → %j', (typed, shown) => {
    expect(titleCase(typed)).toBe(shown);
  });
});
