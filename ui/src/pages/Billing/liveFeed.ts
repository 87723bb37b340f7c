import { useEffect, useState } from 'react';
import { invoke } from '../../host';
import type { LiveRates } from '../../lib/bullionFeed';
import { sessionStore } from '../../shell/sessionStore';

export const LIVE_POLL_MS = 15_000;

export interface LiveFeed {
  /** The rates of the last answer that had them; null after an answer without. */
  data: LiveRates | null;
  /** At least one answer (with or without rates) has come since polling started. */
  answered: boolean;
}

/** What the back end answers: the rates per gram it read from the sheet, or null when it held none. */
export type SheetRates = Omit<LiveRates, 'at'> | null;

export interface FeedSource {
  fetch: () => Promise<SheetRates>;
  now: () => Date;
  log: Pick<Console, 'error'>;
}

/** The back end's answer as the desk's live rates, stamped `at`; null for none or anything not a rate. */
export function liveRates(answer: unknown, at: Date): LiveRates | null {
  if (!answer || typeof answer !== 'object') return null;
  const { gold22, gold24, silver } = answer as Record<string, unknown>;
  const rate = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;
  return rate(gold22) && rate(gold24) && rate(silver) ? { gold22, gold24, silver, at } : null;
}

const defaultSource: FeedSource = {
  fetch: () => invoke<SheetRates>('fetch_live_bullion_feed', { token: sessionStore.get().token ?? '' }),
  now: () => new Date(),
  log: console,
};

/**
 * Starts polling the rate sheet: one request at once, then one every `LIVE_POLL_MS`. Answers
 * that arrive after the returned stop function ran are dropped.
 */
export function pollLiveFeed(onAnswer: (rates: LiveRates | null) => void, source: FeedSource = defaultSource): () => void {
  let stopped = false;
  const once = async () => {
    let rates: LiveRates | null = null;
    try {
      rates = liveRates(await source.fetch(), source.now());
    } catch (error) {
      source.log.error('Live rate fetch failed:', error);
    }
    if (!stopped) onAnswer(rates);
  };
  void once();
  const timer = setInterval(() => void once(), LIVE_POLL_MS);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}

/** The live rates while `active`; `restart` changes start a fresh round (e.g. a new sheet saved). */
export function useLiveFeed(active: boolean, restart = 0): LiveFeed {
  const [feed, setFeed] = useState<LiveFeed>({ data: null, answered: false });
  useEffect(() => {
    if (!active) return;
    setFeed({ data: null, answered: false });
    return pollLiveFeed((data) => setFeed({ data, answered: true }));
  }, [active, restart]);
  return feed;
}
