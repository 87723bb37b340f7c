import { useCallback, useEffect, useRef, useState } from 'react';
import type { Customer } from '../../lib/customers';
import type { DirectoryFilters } from '../../lib/customerSearch';
import { customerStore } from '../../stores/customerStore';

/** Customers read at a time as the directory scrolls. */
export const DIRECTORY_PAGE = 100;

export interface DirectoryPages {
  /** How many customers pass the filters; null until the back end has said. */
  count: number | null;
  /** The customer at a place in the list, when its page has arrived. */
  rowAt: (index: number) => Customer | undefined;
  /** Asks for the pages holding the rows from `first` to before `last` (the rows in view). */
  need: (first: number, last: number) => void;
  error: string | null;
  /** Reads everything again (after a failure). */
  retry: () => void;
}

type Pages = { generation: number; count: number | null; pages: Map<number, Customer[]>; error: string | null };

/**
 * The directory as the back end pages it: the count for the filters, then the pages the screen
 * shows, each asked once. New filters, or a customer added, edited or deleted (`changes`), start
 * again; answers to older filters are dropped.
 */
export function useDirectoryPages(filters: DirectoryFilters, changes: number): DirectoryPages {
  const [tries, setTries] = useState(0);
  const generation = useRef(0);
  const asked = useRef(new Set<number>());
  const [state, setState] = useState<Pages>({ generation: 0, count: null, pages: new Map(), error: null });
  const { search, type, minPoints, sort } = filters;

  const fetchPage = useCallback(
    (page: number, mine: number) => {
      asked.current.add(page);
      customerStore.directoryPage({ search, type, minPoints, sort }, page * DIRECTORY_PAGE, DIRECTORY_PAGE).then(
        (rows) =>
          setState((s) => (s.generation === mine && mine === generation.current ? { ...s, pages: new Map(s.pages).set(page, rows) } : s)),
        (e: unknown) => {
          asked.current.delete(page);
          setState((s) => (s.generation === mine ? { ...s, error: e instanceof Error ? e.message : String(e) } : s));
        },
      );
    },
    [search, type, minPoints, sort],
  );

  useEffect(() => {
    const mine = ++generation.current;
    asked.current = new Set();
    setState({ generation: mine, count: null, pages: new Map(), error: null });
    customerStore.directoryCount({ search, type, minPoints }).then(
      (count) => setState((s) => (s.generation === mine ? { ...s, count } : s)),
      (e: unknown) => setState((s) => (s.generation === mine ? { ...s, error: e instanceof Error ? e.message : String(e) } : s)),
    );
    fetchPage(0, mine);
  }, [search, type, minPoints, sort, changes, tries, fetchPage]);

  const need = useCallback(
    (first: number, last: number) => {
      const mine = generation.current;
      for (let page = Math.floor(first / DIRECTORY_PAGE); page * DIRECTORY_PAGE < last; page++) {
        if (!asked.current.has(page)) fetchPage(page, mine);
      }
    },
    [fetchPage],
  );

  const rowAt = useCallback(
    (index: number) => state.pages.get(Math.floor(index / DIRECTORY_PAGE))?.[index % DIRECTORY_PAGE],
    [state.pages],
  );

  return { count: state.count, rowAt, need, error: state.error, retry: () => setTries((n) => n + 1) };
}
