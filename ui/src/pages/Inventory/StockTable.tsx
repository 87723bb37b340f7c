import { Pencil, Printer, ScanLine, Trash2 } from 'lucide-react';
import { memo, useEffect, useRef } from 'react';
import type { PagedRows } from '../../components/usePagedRows';
import { usePagedWindow } from '../../components/useWindowedRows';
import { WindowedRows } from '../../components/WindowedRows';
import { formatMoney, formatWeight, toNumber } from '../../lib/format';
import { ListQr } from './ListQr';
import { hasOwnTag, qrContent, savedAt, type ListRow, type StockRow } from './stockList';
import { T } from './texts';

const ROW_HEIGHT = 56;

export interface StockTableActions {
  onEdit: (row: StockRow) => void;
  onDelete: (row: StockRow) => void;
  onPrint: (row: StockRow) => void;
  onAttach: (row: StockRow) => void;
  onAddToStock: (row: StockRow) => void;
  mayDelete: boolean;
}

export interface StockTableProps extends StockTableActions {
  rows: PagedRows<ListRow>;
  /** Unregistered pieces carry a wider action ("⚡ Add to Stock"). */
  wideActions: boolean;
  count: number;
  /** Changes when the filters do: the list goes back to its top. */
  resetKey: string;
  /** A row to bring into view and mark for a moment. */
  highlight: { id: string; index: number } | null;
}

const th = 'sticky top-0 z-10 bg-slate-50 px-2 py-2 text-left text-[11px] leading-tight font-semibold tracking-wide text-slate-500 uppercase';
const weight = (v: unknown) => formatWeight(toNumber(v));

/** The stock list as a table: only the rows in view are drawn, and only their pages are read. */
export function StockTable({ rows, count, resetKey, highlight, wideActions, ...actions }: StockTableProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const w = usePagedWindow(scroller, count, ROW_HEIGHT, rows.need, resetKey);

  useEffect(() => {
    const el = scroller.current;
    if (!el || !highlight) return;
    const top = highlight.index * ROW_HEIGHT;
    if (top < el.scrollTop || top + ROW_HEIGHT > el.scrollTop + el.clientHeight - 40) el.scrollTop = Math.max(0, top - el.clientHeight / 3);
  }, [highlight]);

  return (
    <div
      ref={scroller}
      role="region"
      aria-label={T.matching(count)}
      className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white"
      data-testid="stock-table"
    >
      <table className="w-full table-fixed text-sm" aria-rowcount={count + 1}>
        <colgroup>
          <col />
          <col className="w-[92px]" />
          <col className="w-[96px]" />
          <col className="w-[62px]" />
          <col className="w-[48px]" />
          <col className="w-[92px]" />
          <col className="w-[92px]" />
          <col className="w-[92px]" />
          <col className="w-[100px]" />
          <col className="w-[86px]" />
          <col className={wideActions ? 'w-[152px]' : 'w-[112px]'} />
        </colgroup>
        <thead>
          <tr>
            <th scope="col" className={`${th} pl-4`}>{T.columns.details}</th>
            <th scope="col" className={th}>{T.columns.subcategory}</th>
            <th scope="col" className={th}>{T.columns.sku}</th>
            <th scope="col" className={th}>{T.columns.huid}</th>
            <th scope="col" className={th}>{T.columns.qr}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.gross}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.net}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.fine}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.mrp}</th>
            <th scope="col" className={th}>{T.columns.status}</th>
            <th scope="col" className={`${th} pr-4 text-right`}>{T.columns.actions}</th>
          </tr>
        </thead>
        <tbody>
          <WindowedRows
            window={w}
            rowHeight={ROW_HEIGHT}
            columns={11}
            rowAt={rows.rowAt}
            render={(row, index) =>
              row.pool ? (
                <PoolLine key={row.key} row={row} index={index} />
              ) : (
                <ItemLine key={row.id} row={row} index={index} marked={highlight?.id === row.id} {...actions} />
              )
            }
          />
        </tbody>
      </table>
    </div>
  );
}

function StatusBadge({ status }: { status: string | null }) {
  const s = status || 'in_stock';
  const look =
    s === 'sold' ? 'bg-slate-100 text-slate-600' : s === 'unregistered' ? 'bg-amber-100 text-amber-800' : 'bg-emerald-50 text-emerald-700';
  return <span className={`inline-block rounded-full px-1.5 py-0.5 text-[10px] font-semibold ${look}`}>{T.status[s] ?? s.toUpperCase()}</span>;
}

function IconButton({ label, onClick, children, tone = 'plain' }: { label: string; onClick: () => void; children: React.ReactNode; tone?: 'plain' | 'danger' }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={`rounded-md p-1 focus:ring-2 focus:ring-gold-200 focus:outline-none ${tone === 'danger' ? 'text-red-600 hover:bg-red-50' : 'text-slate-500 hover:bg-gold-50 hover:text-gold-700'}`}
    >
      {children}
    </button>
  );
}

const ItemLine = memo(function ItemLine({ row, index, marked, onEdit, onDelete, onPrint, onAttach, onAddToStock, mayDelete }: { row: StockRow; index: number; marked: boolean } & StockTableActions) {
  const status = row.status || 'in_stock';
  const qr = qrContent(row);
  return (
    <tr
      aria-rowindex={index + 2}
      data-item-id={row.id}
      style={{ height: ROW_HEIGHT }}
      className={`border-t border-slate-100 whitespace-nowrap ${marked ? 'bg-gold-100/70 ring-2 ring-gold-400 ring-inset' : 'hover:bg-gold-50/50'}`}
    >
      <td className="min-w-0 py-1 pr-2 pl-4">
        <div className="truncate leading-tight font-medium text-ink" title={row.name ?? ''}>{row.name}</div>
        <div className="truncate text-xs leading-tight text-slate-500">{[row.purity, row.category].filter(Boolean).join(' · ')}</div>
        <div className="truncate text-[11px] leading-tight text-slate-400">{savedAt(row.created_at)}</div>
      </td>
      <td className="truncate px-2 text-slate-600">{row.subcategory || 'General'}</td>
      <td className="px-2">
        <div className="truncate font-mono text-xs text-slate-700">{row.sku}</div>
        {hasOwnTag(row) && <div className="truncate text-[11px] text-slate-400">{T.tag(row.barcode ?? '')}</div>}
      </td>
      <td className="truncate px-2 font-mono text-xs text-slate-600">{row.huid || '-'}</td>
      <td className="px-2">{qr ? <ListQr text={qr} size={38} /> : <span className="block text-[10px] leading-tight whitespace-normal text-slate-400">{T.noCode}</span>}</td>
      <td className="px-1.5 text-right text-[13px] tabular-nums">{weight(row.gross_weight)}</td>
      <td className="px-1.5 text-right text-[13px] tabular-nums">{weight(row.net_weight)}</td>
      <td className="px-1.5 text-right text-[13px] text-gold-700 tabular-nums">{weight(row.fine_weight)}</td>
      <td className="truncate px-1.5 text-right text-[13px] tabular-nums">{toNumber(row.mrp) ? formatMoney(toNumber(row.mrp)) : '-'}</td>
      <td className="px-2">
        <StatusBadge status={row.status} />
      </td>
      <td className="pr-3 text-right">
        <div className="flex items-center justify-end gap-0.5">
          {status === 'unregistered' && (
            <button
              type="button"
              onClick={() => onAddToStock(row)}
              className="rounded-md px-1.5 py-1 text-xs font-semibold text-amber-700 hover:bg-amber-50"
              title={T.actions.addToStock}
            >
              {T.actions.addToStock}
            </button>
          )}
          {status !== 'sold' && status !== 'unregistered' && (
            <IconButton label={T.actions.attach} onClick={() => onAttach(row)}>
              <ScanLine size={15} aria-hidden />
            </IconButton>
          )}
          {status !== 'unregistered' && (
            <IconButton label={T.actions.printTag} onClick={() => onPrint(row)}>
              <Printer size={15} aria-hidden />
            </IconButton>
          )}
          <IconButton label={T.actions.edit} onClick={() => onEdit(row)}>
            <Pencil size={15} aria-hidden />
          </IconButton>
          {mayDelete && (
            <IconButton label={T.actions.delete} onClick={() => onDelete(row)} tone="danger">
              <Trash2 size={15} aria-hidden />
            </IconButton>
          )}
        </div>
      </td>
    </tr>
  );
});

const PoolLine = memo(function PoolLine({ row, index }: { row: Extract<ListRow, { pool: true }>; index: number }) {
  return (
    <tr aria-rowindex={index + 2} style={{ height: ROW_HEIGHT }} className="border-t border-slate-100 bg-gold-50/40 whitespace-nowrap">
      <td className="py-1 pr-2 pl-4">
        <div className="truncate font-medium text-ink" title={row.name}>{row.name}</div>
        <div className="truncate text-xs text-slate-500">{T.summary.pieces(row.pieces)}</div>
      </td>
      <td className="truncate px-2 text-slate-600">{row.subcategory}</td>
      <td className="truncate px-2 font-mono text-xs text-slate-700">{row.sku}</td>
      <td className="px-2 text-slate-400">-</td>
      <td className="px-2 text-[10px] leading-tight whitespace-normal text-slate-400">{T.noCode}</td>
      <td className="px-1.5 text-right text-[13px] tabular-nums">{weight(row.gross_weight)}</td>
      <td className="px-1.5 text-right text-[13px] tabular-nums">{weight(row.net_weight)}</td>
      <td className="px-1.5 text-right text-[13px] text-gold-700 tabular-nums">{weight(row.fine_weight)}</td>
      <td className="truncate px-1.5 text-right text-[13px] tabular-nums">{row.mrp ? formatMoney(row.mrp) : '-'}</td>
      <td className="px-2">
        <StatusBadge status={row.status} />
      </td>
      <td className="pr-3" />
    </tr>
  );
});
