import { describe, expect, it } from 'vitest';
import { sheetNameOf, sheetNamer } from './sheetNames';

describe('sheetNameOf', () => {
  it.each([
    ['Bills', 'Bills'],
    ['B2B / B2CS: [March]?', 'B2B   B2CS   March  '],
    ['a\\b*c', 'a b c'],
    ['', 'Sheet'],
    ['[]', 'Sheet'],
    ["'Quoted'", ' Quoted '],
    ['A'.repeat(40), 'A'.repeat(31)],
  ])('%j becomes %j', (name, sheet) => {
    expect(sheetNameOf(name)).toBe(sheet);
  });
});

describe('sheetNamer', () => {
  it('numbers repeated names from 2, ignoring case', () => {
    const name = sheetNamer();
    expect(['Bills', 'Bills', 'bills', 'Items'].map(name)).toEqual(['Bills', 'Bills 2', 'bills 3', 'Items']);
  });

  it('keeps the first 28 characters of a long repeated name', () => {
    const name = sheetNamer();
    const long = 'Outstanding by customer and age band';
    expect(name(long)).toBe('Outstanding by customer and age');
    expect(name(long)).toBe('Outstanding by customer and  2');
    expect(name(long)).toBe('Outstanding by customer and  3');
  });

  it('stays within 31 characters past the ninety-ninth repeat', () => {
    const name = sheetNamer();
    let last = '';
    for (let i = 0; i < 120; i++) last = name('X'.repeat(31));
    expect(last).toBe(`${'X'.repeat(27)} 120`);
  });

  it('does not hand out the reserved name History', () => {
    expect(sheetNamer()('History')).toBe('History 2');
  });
});
