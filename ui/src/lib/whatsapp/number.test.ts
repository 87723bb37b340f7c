import { describe, expect, it } from 'vitest';
import { checkNumber, NUMBER_TEXTS, statusKey } from './number';

describe('checkNumber', () => {
  it.each([
    ['098765 43210', '919876543210'],
    ['+91 98765 43210', '919876543210'],
    ['919876543210', '919876543210'],
    ['98765-43210', '919876543210'],
    ['  6123456789 ', '916123456789'],
    ['+44 7700 900123', '447700900123'],
    ['+1 415 555 2671', '14155552671'],
  ])('%j is valid as %s', (typed, formatted) => {
    expect(checkNumber(typed)).toEqual({ valid: true, formattedPhone: formatted, error: '' });
  });

  it.each([
    [undefined, NUMBER_TEXTS.missing],
    [null, NUMBER_TEXTS.missing],
    ['', NUMBER_TEXTS.missing],
    ['   ', NUMBER_TEXTS.missing],
    ['9999999999', NUMBER_TEXTS.placeholder],
    ['+91 77777 77777', NUMBER_TEXTS.placeholder],
    ['022 2345 6789', NUMBER_TEXTS.landline],
    ['5876543210', NUMBER_TEXTS.landline],
    ['987654321', 'Enter a 10-digit mobile number (this one has 9 digits).'],
    ['98765432101', 'Enter a 10-digit mobile number (this one has 11 digits).'],
    ['abc', 'Enter a 10-digit mobile number (this one has 0 digits).'],
    ['+44 7700 9001', NUMBER_TEXTS.international],
    ['+1234567890123456', NUMBER_TEXTS.international],
  ])('%j is refused: %s', (typed, error) => {
    expect(checkNumber(typed as string)).toEqual({ valid: false, formattedPhone: '', error });
  });

  it('keeps a status under the normalised number, else the bare digits', () => {
    expect(statusKey('098765 43210')).toBe('919876543210');
    expect(statusKey('022-2345 678')).toBe('0222345678');
  });
});
