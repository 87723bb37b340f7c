import type { ReactNode } from 'react';
import type { RowWindow } from './useWindowedRows';

export interface WindowedRowsProps<T> {
  /** Which rows are in view (from `usePagedWindow`). */
  window: RowWindow;
  rowHeight: number;
  /** How many columns a row waiting for its page spans. */
  columns: number;
  /** The row at a place in the list, once its page has arrived. */
  rowAt: (index: number) => T | undefined;
  render: (row: T, index: number) => ReactNode;
}

/**
 * The rows of a long table in view, with space standing in for those above and below and a
 * quiet bar for a row whose page is still being read. Goes inside the table's `<tbody>`.
 */
export function WindowedRows<T>({ window: w, rowHeight, columns, rowAt, render }: WindowedRowsProps<T>) {
  return (
    <>
      {w.padTop > 0 && <tr aria-hidden style={{ height: w.padTop }} />}
      {Array.from({ length: w.last - w.first }, (_, i) => {
        const index = w.first + i;
        const row = rowAt(index);
        if (row !== undefined) return render(row, index);
        return (
          <tr key={`wait-${index}`} aria-rowindex={index + 2} style={{ height: rowHeight }} className="border-t border-slate-100">
            <td colSpan={columns} className="px-4">
              <span aria-hidden className="block h-3 w-48 animate-pulse rounded bg-slate-100" />
            </td>
          </tr>
        );
      })}
      {w.padBottom > 0 && <tr aria-hidden style={{ height: w.padBottom }} />}
    </>
  );
}
