/** Undo and redo of the design layer: the lists before each finished change. */

export const UNDO_LIMIT = 100;

export interface History<T> {
  /** Oldest first; the last is what undo brings back. */
  past: readonly T[];
  /** Nearest first; the first is what redo brings back. */
  future: readonly T[];
  /**
   * The typing session the newest step belongs to: further changes in the same session (one
   * field, one focus) replace the value without adding steps.
   */
  session: string | null;
}

export const emptyHistory = <T>(): History<T> => ({ past: [], future: [], session: null });

/**
 * A finished change from `previous`: `previous` becomes the newest undo step (the oldest is
 * dropped beyond the limit) and redo is cleared. A change in the current typing session adds no step.
 */
export function record<T>(h: History<T>, previous: T, session: string | null = null, limit = UNDO_LIMIT): History<T> {
  if (session !== null && session === h.session) return { ...h, future: [] };
  const past = [...h.past, previous];
  return { past: past.length > limit ? past.slice(past.length - limit) : past, future: [], session };
}

/** Steps back from `current`: the value to show and the history after; null when there is nothing to undo. */
export function undo<T>(h: History<T>, current: T): { value: T; history: History<T> } | null {
  if (h.past.length === 0) return null;
  return {
    value: h.past[h.past.length - 1]!,
    history: { past: h.past.slice(0, -1), future: [current, ...h.future], session: null },
  };
}

/** Steps forward again from `current`; null when there is nothing to redo. */
export function redo<T>(h: History<T>, current: T): { value: T; history: History<T> } | null {
  if (h.future.length === 0) return null;
  return {
    value: h.future[0]!,
    history: { past: [...h.past, current], future: h.future.slice(1), session: null },
  };
}
