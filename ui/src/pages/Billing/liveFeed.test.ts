import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LIVE_POLL_MS, liveRates, pollLiveFeed, type FeedSource, type SheetRates } from './liveFeed';

// What the back end reads from a sheet quoting gold 999 at 76,543 per 10 g and silver at 91,234 per kg.
const RATES = { gold24: 7654.3, gold22: 7011.34, silver: 91.23 };

function source(answers: (SheetRates | Error)[]) {
  const log = { error: vi.fn() };
  let calls = 0;
  const s: FeedSource = {
    fetch: vi.fn(async () => {
      const a = answers[Math.min(calls++, answers.length - 1)]!;
      if (a instanceof Error) throw a;
      return a;
    }),
    now: () => new Date(2026, 11, 14, 10, 30),
    log,
  };
  return { s, log };
}

describe('polling the rate sheet', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('asks at once, then every 15 s, and hands over each answer', async () => {
    const { s, log } = source([RATES, new Error('Live rate feed request failed: timeout'), null]);
    const answers: unknown[] = [];
    const stop = pollLiveFeed((r) => answers.push(r), s);
    await vi.advanceTimersByTimeAsync(0);
    expect(answers).toEqual([{ gold24: 7654.3, gold22: 7011.34, silver: 91.23, at: new Date(2026, 11, 14, 10, 30) }]);
    await vi.advanceTimersByTimeAsync(LIVE_POLL_MS - 1);
    expect(s.fetch).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    // A failed request counts as an answer without rates, and is logged.
    expect(answers[1]).toBeNull();
    expect(log.error).toHaveBeenCalledWith('Live rate fetch failed:', expect.any(Error));
    await vi.advanceTimersByTimeAsync(LIVE_POLL_MS);
    expect(answers[2]).toBeNull();
    stop();
    await vi.advanceTimersByTimeAsync(LIVE_POLL_MS * 3);
    expect(s.fetch).toHaveBeenCalledTimes(3);
  });

  it('drops an answer that arrives after polling stopped', async () => {
    let release: (rates: SheetRates) => void = () => {};
    const s: FeedSource = {
      fetch: () => new Promise<SheetRates>((resolve) => (release = resolve)),
      now: () => new Date(),
      log: { error: vi.fn() },
    };
    const answers: unknown[] = [];
    const stop = pollLiveFeed((r) => answers.push(r), s);
    stop();
    release(RATES);
    await vi.advanceTimersByTimeAsync(0);
    expect(answers).toEqual([]);
  });
});

describe('the back end\'s answer', () => {
  const at = new Date(2026, 11, 14, 10, 30);
  it.each([
    ['rates per gram', RATES, { ...RATES, at }],
    ['a sheet without rates', null, null],
    ['text', '1 GOLD 999 IMP 76,543 - - -', null],
    ['a rate as text', { ...RATES, gold22: '7011.34' }, null],
    ['a rate missing', { gold24: 7654.3, silver: 91.23 }, null],
    ['a rate of 0', { ...RATES, silver: 0 }, null],
  ])('%s', (_case, answer, expected) => {
    expect(liveRates(answer, at)).toEqual(expected);
  });
});
