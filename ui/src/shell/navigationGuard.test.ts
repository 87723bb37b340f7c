import { describe, expect, it, vi } from 'vitest';
import { createNavigationGuard, type Guard } from './navigationGuard';
import { addressPath, menuMove } from './useGuardedNavigate';

const labels = { save: 'Save bill', draft: 'Save as draft', discard: 'Discard' };
const guardWith = (pending: string | null, run: Guard['run'] = () => true): Guard => ({ pending: () => pending, labels, run });

describe('navigation guard', () => {
  it('lets go when nothing is registered or nothing is pending, without asking', async () => {
    const g = createNavigationGuard();
    const prompt = vi.fn();
    g.setPrompt(prompt);
    expect(await g.canLeave()).toBe(true);
    g.register(guardWith(null));
    expect(await g.canLeave()).toBe(true);
    expect(prompt).not.toHaveBeenCalled();
  });

  it.each([
    ['stay', undefined, false],
    ['save', true, true],
    ['discard', true, true],
    ['draft', false, false], // the screen could not save the draft
  ] as const)('choice %s → leave %s', async (choice, runAnswer, leaves) => {
    const g = createNavigationGuard();
    const run = vi.fn(() => runAnswer ?? true);
    g.register(guardWith('Bill has 2 items', run));
    g.setPrompt(async (message, l) => {
      expect(message).toBe('Bill has 2 items');
      expect(l).toEqual(labels);
      return choice;
    });
    expect(await g.canLeave()).toBe(leaves);
    if (choice === 'stay') expect(run).not.toHaveBeenCalled();
    else expect(run).toHaveBeenCalledWith(choice);
  });

  it('an old unregister does not remove a newer guard', async () => {
    const g = createNavigationGuard();
    g.setPrompt(async () => 'stay');
    const first = g.register(guardWith('first'));
    g.register(guardWith('second'));
    first();
    expect(await g.canLeave()).toBe(false);
  });

  it('tells which guard is registered now', () => {
    const g = createNavigationGuard();
    expect(g.current()).toBeNull();
    const desk = guardWith('Bill has 2 items');
    const off = g.register(desk);
    expect(g.current()).toBe(desk);
    off();
    expect(g.current()).toBeNull();
  });
});

describe('the path a menu click is compared with', () => {
  it.each([
    // The address has moved on to the day book while the desk is still drawn: Billing is a move.
    ['#/daybook', '/dashboard', '/daybook'],
    ['#/settings?tab=backup', '/settings?tab=backup', '/settings?tab=backup'],
    ['', '/dashboard', '/'],
    [undefined, '/dashboard', '/dashboard'],
  ])('address %s with %s drawn is %s', (hash, drawn, expected) => {
    expect(addressPath(hash, drawn)).toBe(expected);
  });
});

describe('what a menu click does', () => {
  it.each([
    ['/dashboard', '/dashboard', '/dashboard', 'none'],
    // The day book is loading while the desk is drawn with its bill: back to the desk, no prompt.
    ['/dashboard', '/daybook', '/dashboard', 'back'],
    ['/reports', '/daybook', '/dashboard', 'leave'],
    ['/daybook', '/dashboard', '/dashboard', 'leave'],
  ] as const)('%s with the address at %s and %s drawn: %s', (path, address, drawn, expected) => {
    expect(menuMove(path, address, drawn)).toBe(expected);
  });
});
