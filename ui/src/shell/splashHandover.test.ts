import { describe, expect, it } from 'vitest';
import { HIDE_NOTICE, handOverFromSplash, type SplashOps } from './splashHandover';

/** A scripted shell that records every call, in order. */
function shell(opts: { closeWorks?: boolean; showFails?: number; closeThrows?: boolean; lookupThrows?: boolean } = {}) {
  const calls: string[] = [];
  let splash = true;
  let showFailures = opts.showFails ?? 0;
  const ops: SplashOps = {
    async showMainWindow() {
      calls.push('show');
      if (showFailures-- > 0) throw new Error('no main window');
    },
    async splashExists() {
      calls.push('exists');
      if (opts.lookupThrows) throw new Error('lookup failed');
      return splash;
    },
    async closeSplash() {
      calls.push('close');
      if (opts.closeThrows) throw new Error('close failed');
      if (opts.closeWorks ?? true) splash = false;
    },
    async hideSplash() {
      calls.push('hide');
    },
  };
  const waits: number[] = [];
  const logged: string[] = [];
  const deps = {
    wait: async (ms: number) => {
      waits.push(ms);
      calls.push(`wait ${ms}`);
    },
    log: { warn: (m: string) => logged.push(`warn: ${m}`), error: (m: string) => logged.push(`error: ${m}`) },
  };
  return { ops, deps, calls, waits, logged };
}

describe('handOverFromSplash', () => {
  it('waits 1500 ms, shows the main window, then closes the splash once', async () => {
    const s = shell();
    await handOverFromSplash(s.ops, s.deps);
    expect(s.calls).toEqual(['wait 1500', 'show', 'exists', 'close', 'exists']);
    expect(s.logged).toEqual([]);
  });

  it('hides a splash that survives 5 closing attempts 300 ms apart', async () => {
    const s = shell({ closeWorks: false });
    await handOverFromSplash(s.ops, s.deps);
    expect(s.calls.filter((c) => c === 'close')).toHaveLength(5);
    expect(s.waits).toEqual([1500, 300, 300, 300, 300]);
    expect(s.calls.at(-1)).toBe('hide');
    expect(s.logged).toEqual([`warn: ${HIDE_NOTICE}`]);
  });

  it('stops when the splash cannot be looked up', async () => {
    const s = shell({ lookupThrows: true });
    await handOverFromSplash(s.ops, s.deps);
    expect(s.calls).toEqual(['wait 1500', 'show', 'exists']);
    expect(s.logged).toEqual([]);
  });

  it.each([
    ['showing the main window fails', { showFails: 1 }, ['wait 1500', 'show', 'show', 'close']],
    ['closing the splash fails', { closeThrows: true }, ['wait 1500', 'show', 'exists', 'close', 'show', 'close']],
    ['showing fails every time', { showFails: 5 }, ['wait 1500', 'show', 'show', 'close']],
  ])('when %s, tries once more to show and close, quietly', async (_label, opts, calls) => {
    const s = shell(opts);
    await expect(handOverFromSplash(s.ops, s.deps)).resolves.toBeUndefined();
    expect(s.calls).toEqual(calls);
    expect(s.logged).toHaveLength(1);
    expect(s.logged[0]).toMatch(/^error: /);
  });
});
