import type { ReactNode } from 'react';

export interface Column<T> {
  key: string;
  header: string;
  render?: (row: T) => ReactNode;
  align?: 'left' | 'right' | 'center';
}

export interface TableProps<T> {
  columns: readonly Column<T>[];
  rows: readonly T[];
  rowKey: (row: T, index: number) => string;
  empty?: string;
  caption?: string;
}

export function Table<T>({ columns, rows, rowKey, empty = 'Nothing to show.', caption }: TableProps<T>) {
  const align = (a?: Column<T>['align']) => (a === 'right' ? 'text-right' : a === 'center' ? 'text-center' : 'text-left');
  return (
    <div className="overflow-auto rounded-xl border border-slate-200 bg-white">
      <table className="min-w-full text-sm">
        {caption && <caption className="sr-only">{caption}</caption>}
        <thead className="bg-slate-50 text-xs font-semibold tracking-wide text-slate-500 uppercase">
          <tr>
            {columns.map((c) => (
              <th key={c.key} scope="col" className={`px-4 py-2.5 ${align(c.align)}`}>
                {c.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className="divide-y divide-slate-100">
          {rows.length === 0 ? (
            <tr>
              <td colSpan={columns.length} className="px-4 py-6 text-center text-slate-400">
                {empty}
              </td>
            </tr>
          ) : (
            rows.map((row, i) => (
              <tr key={rowKey(row, i)} className="hover:bg-gold-50/50">
                {columns.map((c) => (
                  <td key={c.key} className={`px-4 py-2 ${align(c.align)}`}>
                    {c.render ? c.render(row) : String((row as Record<string, unknown>)[c.key] ?? '')}
                  </td>
                ))}
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}

export interface HeadColumn {
  label: ReactNode;
  /** Money, weights and the action buttons sit on the right. */
  align?: 'left' | 'right';
}

/** The header row of a list that scrolls under it: small capitals, kept at the top. */
export function TableHead({ columns }: { columns: readonly HeadColumn[] }) {
  return (
    <thead className="sticky top-0 z-10 bg-slate-50 text-xs font-semibold tracking-wide text-slate-500 uppercase">
      <tr>
        {columns.map((c, i) => (
          <th key={i} scope="col" className={`px-3 py-2.5 ${c.align === 'right' ? 'text-right' : 'text-left'}`}>
            {c.label}
          </th>
        ))}
      </tr>
    </thead>
  );
}
