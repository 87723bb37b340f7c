import { describe, expect, it } from 'vitest';
import { PASSWORDS_DIFFER, passwordProblem, SHORT_PASSWORD } from './password';

describe('passwordProblem', () => {
  it.each([
    ['', '', SHORT_PASSWORD],
    ['abc', 'abc', SHORT_PASSWORD],
    // Counted in characters, as the back end counts them: three letters in six bytes are short,
    // three emoji in six UTF-16 units too.
    ['äöü', 'äöü', SHORT_PASSWORD],
    ['😀😀😀', '😀😀😀', SHORT_PASSWORD],
    ['abc', 'abcd', SHORT_PASSWORD],
    ['abcd', 'abcd', null],
    ['äöüß', 'äöüß', null],
    ['abcd', 'abce', PASSWORDS_DIFFER],
    ['abcd', '', PASSWORDS_DIFFER],
    ['Abcd', 'abcd', PASSWORDS_DIFFER],
    ['abcd ', 'abcd', PASSWORDS_DIFFER],
  ])('%j and %j → %s', (password, confirmation, problem) => {
    expect(passwordProblem(password, confirmation)).toBe(problem);
  });
});
