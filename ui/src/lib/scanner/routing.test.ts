import { describe, expect, it, vi } from 'vitest';
import type { Guard, GuardChoice } from '../../shell/navigationGuard';
import { scannerContext } from './context';
import { routeRequest, switchMode, type SwitchDeps } from './routing';
import type { Answer, PageName } from './types';

const labels: Record<GuardChoice, string> = { save: 'Keep bill open & continue', draft: 'Save as draft & continue', discard: 'Discard bill' };

/** A guard with unsaved work (or none), whose run answers `completes`. */
function guard(pending: string | null, completes: boolean | 'throws' = true) {
  const ran: GuardChoice[] = [];
  const g: Guard = {
    pending: () => pending,
    labels,
    run: async (choice) => {
      ran.push(choice);
      if (completes === 'throws') throw new Error('disk full');
      return completes;
    },
  };
  return { g, ran };
}

describe('switching modes from the phone', () => {
  const deps = (over: Partial<SwitchDeps> = {}) => {
    const went: string[] = [];
    return { went, deps: { activePage: null, navigator: (path: string) => void went.push(path), guard: null, ...over } };
  };

  it.each<[unknown, PageName | null, Answer]>([
    ['billing', 'billing', { ok: true, code: 'switched', message: 'Instant Billing' }],
    ['registry', 'inventory', { ok: true, code: 'switched', message: 'Tag Registration' }],
  ])('already there: %s', async (mode, activePage, answer) => {
    const { went, deps: d } = deps({ activePage });
    expect(await switchMode(mode, undefined, d)).toEqual(answer);
    expect(went).toEqual([]);
  });

  it.each([['scan'], [''], [undefined], [7]])('an unknown mode %j', async (mode) => {
    const { went, deps: d } = deps();
    expect(await switchMode(mode, undefined, d)).toEqual({ ok: false, code: 'invalid', message: 'Unknown mode.' });
    expect(went).toEqual([]);
  });

  it('without a navigator the desktop cannot switch', async () => {
    const { deps: d } = deps({ navigator: null, activePage: 'billing' });
    expect(await switchMode('registry', undefined, d)).toEqual({
      ok: false,
      code: 'wrong_page',
      message: 'The desktop cannot switch pages right now.',
    });
  });

  it.each<[string, PageName | null, unknown, string]>([
    ['to billing from elsewhere', null, 'billing', '/dashboard'],
    ['to the registry from billing', 'billing', 'registry', '/inventory'],
  ])('goes %s when nothing is unsaved', async (_case, activePage, mode, path) => {
    const { g, ran } = guard(null);
    const { went, deps: d } = deps({ activePage, guard: g });
    const answer = await switchMode(mode, undefined, d);
    expect(answer).toEqual({ ok: true, code: 'switched', message: mode === 'billing' ? 'Switched to Instant Billing' : 'Switched to Tag Registration' });
    expect([went, ran]).toEqual([[path], []]);
  });

  it.each([[undefined], ['stay'], ['SAVE']])('unsaved work and the choice %j: asks on the phone with the guard\'s three labels', async (choice) => {
    const { g, ran } = guard('The bill has 2 items that are not saved.');
    const { went, deps: d } = deps({ activePage: 'billing', guard: g });
    expect(await switchMode('registry', choice, d)).toEqual({
      ok: false,
      code: 'needs_choice',
      message: 'The bill has 2 items that are not saved.',
      options: [
        { id: 'save', label: 'Keep bill open & continue' },
        { id: 'draft', label: 'Save as draft & continue' },
        { id: 'discard', label: 'Discard bill' },
      ],
    });
    expect([went, ran]).toEqual([[], []]);
  });

  it.each<GuardChoice>(['save', 'draft', 'discard'])('unsaved work, choice %s: carried out, then the switch', async (choice) => {
    const { g, ran } = guard('unsaved');
    const { went, deps: d } = deps({ activePage: 'billing', guard: g });
    expect(await switchMode('registry', choice, d)).toMatchObject({ ok: true, code: 'switched' });
    expect([went, ran]).toEqual([['/inventory'], [choice]]);
  });

  it.each<[string, boolean | 'throws']>([
    ['does not complete', false],
    ['fails', 'throws'],
  ])('a choice that %s stays and says so', async (_case, completes) => {
    const { g } = guard('unsaved', completes);
    const { went, deps: d } = deps({ activePage: 'inventory', guard: g });
    expect(await switchMode('billing', 'draft', d)).toEqual({
      ok: false,
      code: 'not_saved',
      message: 'That could not be completed on the desktop. Check the desktop.',
    });
    expect(went).toEqual([]);
  });
});

describe('routing a phone request', () => {
  const billing = scannerContext({ signedIn: true, page: 'billing', attachTarget: null });
  const elsewhere = scannerContext({ signedIn: true, page: null, attachTarget: null });
  const locked = scannerContext({ signedIn: false, page: 'billing', attachTarget: null });
  const added: Answer = { ok: true, code: 'added', message: 'Added Ring — 5.000 g' };

  type Handler = (() => Answer | Promise<Answer>) | undefined;
  const route = (context = billing, handler: Handler | 'none' = () => added, action = 'scan', data: unknown = { barcode: 'T1' }) => {
    const switcher = vi.fn(async () => ({ ok: true, code: 'switched', message: 'Switched to Tag Registration' }));
    return { switcher, answer: routeRequest({ id: 'r1', action, data, peer: '10.0.0.5:5000' }, { context, handler: handler === 'none' ? undefined : handler, switchMode: switcher }) };
  };

  it('signed out: logged_out, whatever the request', async () => {
    for (const action of ['scan', 'switch_mode', 'registry_save']) {
      const { answer, switcher } = route(locked, () => added, action);
      expect(await answer).toEqual({ ok: false, code: 'logged_out', message: 'Log in on the desktop to start scanning.' });
      expect(switcher).not.toHaveBeenCalled();
    }
  });

  it('a scan goes to the active page', async () => {
    expect(await route().answer).toEqual(added);
  });

  it('no page open: wrong_page with the hint', async () => {
    expect(await route(elsewhere, 'none').answer).toEqual({
      ok: false,
      code: 'wrong_page',
      message: 'Open Billing (instant billing) or Inventory (tag registry) on the desktop.',
    });
  });

  it('switch_mode goes to the mode switch with its mode and choice, even with no page open', async () => {
    const { answer, switcher } = route(elsewhere, 'none', 'switch_mode', { mode: 'registry', choice: 'draft' });
    expect(await answer).toMatchObject({ code: 'switched' });
    expect(switcher).toHaveBeenCalledWith('registry', 'draft');
  });

  it('a handler that fails answers desktop_error with its message', async () => {
    const { answer } = route(billing, () => {
      throw new Error('PERMISSION_DENIED: Your role does not allow this.');
    });
    expect(await answer).toEqual({ ok: false, code: 'desktop_error', message: 'PERMISSION_DENIED: Your role does not allow this.' });
    const rejected = route(billing, () => Promise.reject('database is locked'));
    expect(await rejected.answer).toEqual({ ok: false, code: 'desktop_error', message: 'database is locked' });
  });
});
