import { describe, expect, it } from 'vitest';
import { setupProblem } from './firstRun';

const ok = { name: 'Ramesh', userId: 'OWNER', pin: '1234', confirmPin: '1234' };

describe('first-run checks', () => {
  it.each([
    ['all good', {}, null],
    ['blank name first, even with a bad ID', { name: '  ', userId: 'has space' }, 'Enter your name.'],
    ['ID with a space', { userId: 'the owner' }, 'User ID can use letters, digits, - and _ (up to 32).'],
    ['ID of 33 characters', { userId: 'A'.repeat(33) }, 'User ID can use letters, digits, - and _ (up to 32).'],
    ['ID of 32 characters with - and _', { userId: `${'A'.repeat(30)}-_` }, null],
    ['ID trimmed', { userId: '  OWNER ' }, null],
    ['short PIN', { pin: '123', confirmPin: '123' }, 'PIN must be 4 to 8 digits.'],
    ['long PIN', { pin: '123456789', confirmPin: '123456789' }, 'PIN must be 4 to 8 digits.'],
    ['PINs differ', { confirmPin: '4321' }, 'The two PINs do not match.'],
  ])('%s', (_name, change, problem) => {
    expect(setupProblem({ ...ok, ...change })).toBe(problem);
  });
});
