import { useCallback, useEffect, useRef, useState } from 'react';

/** How a long list is read from the back end: its length, and a page of it. */
export interface PagedSource<T> {
  count: () => Promise<number>;
  /**
   * A first figure for the count that comes sooner (for example from the first page); the list
   * shows with it and takes the exact count when it arrives.
   */
  estimate?: () => Promise<number>;
  page: (offset: number, limit: number) => Promise<T[]>;
}

export interface PagedRows<T> {
  /** How many rows the list holds; null until the back end has said. */
  count: number | null;
  /** The row at a place in the list, when its page has arrived. */
  rowAt: (index: number) => T | undefined;
  /** Asks for the pages holding the rows from `first` to before `last` (the rows in view). */
  need: (first: number, last: number) => void;
  error: string | null;
  /** Reads everything again (after a failure). */
  retry: () => void;
  /** The key the rows and count on hand belong to (they may still be an older key's). */
  key: string | null;
}

type Pages<T> = { generation: number; key: string | null; count: number | null; pages: Map<number, T[]>; error: string | null };

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * A long list as the back end pages it: the count, then the pages the screen shows, each asked
 * once. A new `key` (other filters, or a change to what is listed) starts again with the source
 * given with it; answers for an older key are dropped.
 */
export function usePagedRows<T>(key: string, source: PagedSource<T>, pageSize: number): PagedRows<T> {
  const [tries, setTries] = useState(0);
  const generation = useRef(0);
  const asked = useRef(new Set<number>());
  const current = useRef(source);
  const [state, setState] = useState<Pages<T>>({ generation: 0, key: null, count: null, pages: new Map(), error: null });

  const fetchPage = useCallback(
    (page: number, mine: number) => {
      asked.current.add(page);
      current.current.page(page * pageSize, pageSize).then(
        (rows) => setState((s) => (s.generation === mine ? { ...s, pages: new Map(s.pages).set(page, rows) } : s)),
        (e: unknown) => {
          asked.current.delete(page);
          setState((s) => (s.generation === mine ? { ...s, error: errorText(e) } : s));
        },
      );
    },
    [pageSize],
  );

  useEffect(() => {
    current.current = source;
    const mine = ++generation.current;
    asked.current = new Set();
    setState({ generation: mine, key, count: null, pages: new Map(), error: null });
    let exact = false;
    source.estimate?.().then(
      (count) => setState((s) => (s.generation === mine && !exact ? { ...s, count } : s)),
      () => undefined, // the exact count says what went wrong
    );
    source.count().then(
      (count) => {
        exact = true;
        setState((s) => (s.generation === mine ? { ...s, count } : s));
      },
      (e: unknown) => setState((s) => (s.generation === mine ? { ...s, error: errorText(e) } : s)),
    );
    fetchPage(0, mine);
    // The source belongs to the key: a new source under the same key reads nothing new.
  }, [key, tries, fetchPage]);

  const need = useCallback(
    (first: number, last: number) => {
      const mine = generation.current;
      for (let page = Math.floor(first / pageSize); page * pageSize < last; page++) {
        if (!asked.current.has(page)) fetchPage(page, mine);
      }
    },
    [fetchPage, pageSize],
  );

  const rowAt = useCallback((index: number) => state.pages.get(Math.floor(index / pageSize))?.[index % pageSize], [state.pages, pageSize]);

  return { count: state.count, rowAt, need, error: state.error, retry: () => setTries((n) => n + 1), key: state.key };
}
