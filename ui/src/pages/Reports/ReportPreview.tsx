import { useEffect, useState, type KeyboardEvent } from 'react';
import type { ReportDocument, ReportTable } from '../../lib/reports/document';
import { formatFigure, formatValue, isNumericKind, totalsRow } from '../../lib/reports/valueFormat';
import { T } from './texts';

/** Rows the preview draws of a table; the export has them all. */
export const PREVIEW_ROWS = 200;

/** The built report: its summary as cards, a tab per table, the chosen table's first rows. */
export function ReportPreview({ doc }: { doc: ReportDocument }) {
  const [shown, setShown] = useState(0);
  useEffect(() => setShown(0), [doc]);
  const table = doc.tables[shown] ?? doc.tables[0];

  const onTabKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'ArrowRight' && e.key !== 'ArrowLeft') return;
    e.preventDefault();
    const next = (shown + (e.key === 'ArrowRight' ? 1 : doc.tables.length - 1)) % doc.tables.length;
    setShown(next);
    (e.currentTarget.children[next] as HTMLElement | undefined)?.focus();
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3">
      {doc.subtitle && doc.subtitle.length > 0 && <p className="text-sm text-slate-600">{doc.subtitle.join(' · ')}</p>}
      {doc.summary && doc.summary.length > 0 && (
        <dl className="grid grid-cols-[repeat(auto-fill,minmax(9.5rem,1fr))] gap-2" aria-label="Summary">
          {doc.summary.map((f) => (
            <div key={f.label} className="rounded-lg border border-slate-200 bg-white px-3 py-2">
              <dt className="line-clamp-2 text-[11px] leading-tight font-medium text-slate-500" title={f.label}>
                {f.label}
              </dt>
              <dd className="mt-0.5 truncate text-sm font-semibold text-ink tabular-nums">{formatFigure(f)}</dd>
            </div>
          ))}
        </dl>
      )}
      {doc.tables.length > 0 && (
        <div role="tablist" aria-label="Tables" className="flex flex-wrap gap-1 border-b border-slate-200" onKeyDown={onTabKey}>
          {doc.tables.map((t, i) => (
            <button
              key={`${t.name}-${i}`}
              type="button"
              role="tab"
              aria-selected={i === shown}
              tabIndex={i === shown ? 0 : -1}
              onClick={() => setShown(i)}
              className={`-mb-px border-b-2 px-3 pb-2 text-sm font-medium whitespace-nowrap ${
                i === shown ? 'border-gold-500 text-gold-700' : 'border-transparent text-slate-500 hover:text-slate-700'
              }`}
            >
              {t.name} <span className="ml-1 rounded-full bg-slate-100 px-1.5 text-[11px] text-slate-500 tabular-nums">{t.rows.length.toLocaleString('en-IN')}</span>
            </button>
          ))}
        </div>
      )}
      {table && <PreviewTable table={table} />}
    </div>
  );
}

function PreviewTable({ table }: { table: ReportTable }) {
  const rows = table.rows.slice(0, PREVIEW_ROWS);
  const totals = table.rows.length > 0 ? totalsRow(table) : null;
  const align = (kind: ReportTable['columns'][number]['type']) => (isNumericKind(kind) ? 'text-right' : 'text-left');
  return (
    <div role="tabpanel" aria-label={table.name} className="flex min-h-0 flex-1 flex-col gap-2">
      <div className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">
        <table className="min-w-full text-xs">
          <thead>
            <tr>
              {table.columns.map((c) => (
                <th key={c.key} scope="col" className={`sticky top-0 z-10 bg-slate-50 px-2.5 py-2 font-semibold whitespace-nowrap text-slate-600 ${align(c.type)}`}>
                  {c.label}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.length === 0 ? (
              <tr>
                <td colSpan={table.columns.length} className="px-4 py-10 text-center text-sm text-slate-400">
                  {T.noRows}
                </td>
              </tr>
            ) : (
              rows.map((row, i) => (
                <tr key={i} className="border-t border-slate-100 even:bg-slate-50/50 hover:bg-gold-50/50">
                  {table.columns.map((c) => (
                    <td key={c.key} className={`max-w-64 truncate px-2.5 py-1.5 whitespace-nowrap text-slate-700 ${isNumericKind(c.type) ? 'text-right tabular-nums' : ''}`}>
                      {formatValue(row[c.key], c.type)}
                    </td>
                  ))}
                </tr>
              ))
            )}
          </tbody>
          {totals && (
            <tfoot>
              <tr className="sticky bottom-0 border-t border-slate-200 bg-slate-100 font-semibold">
                {table.columns.map((c) => (
                  <td key={c.key} className={`px-2.5 py-1.5 whitespace-nowrap text-ink ${isNumericKind(c.type) ? 'text-right tabular-nums' : ''}`}>
                    {c.total ? formatValue(totals[c.key], c.type) : String(totals[c.key] ?? '')}
                  </td>
                ))}
              </tr>
            </tfoot>
          )}
        </table>
      </div>
      {table.rows.length > PREVIEW_ROWS && <p className="text-xs text-slate-500">{T.firstRows(table.rows.length)}</p>}
      {table.note && <p className="text-xs text-slate-500">{table.note}</p>}
    </div>
  );
}
