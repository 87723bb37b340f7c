import { useMemo } from 'react';
import { usePagedRows, type PagedRows } from '../../components/usePagedRows';
import type { Customer } from '../../lib/customers';
import type { DirectoryFilters } from '../../lib/customerSearch';
import { customerStore } from '../../stores/customerStore';

/** Customers read at a time as the directory scrolls. */
export const DIRECTORY_PAGE = 100;

export type DirectoryPages = PagedRows<Customer>;

/**
 * The directory as the back end pages it. New filters, or a customer added, edited or deleted
 * (`changes`), start again.
 */
export function useDirectoryPages(filters: DirectoryFilters, changes: number): DirectoryPages {
  const { search, type, minPoints, sort } = filters;
  const source = useMemo(
    () => ({
      count: () => customerStore.directoryCount({ search, type, minPoints }),
      page: (offset: number, limit: number) => customerStore.directoryPage({ search, type, minPoints, sort }, offset, limit),
    }),
    [search, type, minPoints, sort],
  );
  return usePagedRows(JSON.stringify([search, type, minPoints, sort, changes]), source, DIRECTORY_PAGE);
}
