import { memo, useRef } from 'react';
import { usePagedWindow } from '../../components/useWindowedRows';
import { WindowedRows } from '../../components/WindowedRows';
import { formatMoney } from '../../lib/format';
import { dayBookActions, dayBookDate, dayBookKind } from '../../lib/storedBill';
import { T } from './texts';
import type { DayBookRow } from './useDayBookPages';

const ROW_HEIGHT = 52;

export interface RowActions {
  onPrint: (row: DayBookRow) => void;
  onReturn: (row: DayBookRow) => void;
  onEdit: (row: DayBookRow) => void;
  onDelete: (row: DayBookRow) => void;
  /** What the signed-in user may do besides viewing. */
  mayReturnOrDelete: boolean;
  mayEdit: (row: DayBookRow) => boolean;
}

export interface DayBookTableProps extends RowActions {
  count: number;
  rowAt: (index: number) => DayBookRow | undefined;
  need: (first: number, last: number) => void;
  resetKey: string;
}

/** The bills of the range; only the rows in view are drawn and read. */
export function DayBookTable({ count, rowAt, need, resetKey, ...actions }: DayBookTableProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const w = usePagedWindow(scroller, count, ROW_HEIGHT, need, resetKey);
  const th = 'sticky top-0 z-10 whitespace-nowrap bg-slate-50 px-4 py-2.5 text-left text-xs font-semibold tracking-wide text-slate-500 uppercase';
  return (
    <div ref={scroller} role="region" aria-label={T.listed(count)} className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">
      <table className="w-full table-fixed text-sm" aria-rowcount={count + 1}>
        <colgroup>
          <col className="w-44" />
          <col className="w-28" />
          <col className="w-36" />
          <col />
          <col className="w-32" />
          <col className="w-[19.5rem]" />
        </colgroup>
        <thead>
          <tr>
            <th scope="col" className={th}>{T.columns.date}</th>
            <th scope="col" className={th}>{T.columns.number}</th>
            <th scope="col" className={th}>{T.columns.type}</th>
            <th scope="col" className={th}>{T.columns.customer}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.total}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.actions}</th>
          </tr>
        </thead>
        <tbody>
          <WindowedRows window={w} rowHeight={ROW_HEIGHT} columns={6} rowAt={rowAt} render={(row, index) => <BillRow key={row.id} row={row} index={index} {...actions} />} />
        </tbody>
      </table>
    </div>
  );
}

const BADGE_LOOK = {
  Draft: 'bg-amber-50 text-amber-700 ring-amber-200',
  Estimate: 'bg-slate-100 text-slate-600 ring-slate-200',
  'Tax Invoice': 'bg-gold-50 text-gold-800 ring-gold-200',
} as const;

const action = 'inline-flex items-center rounded-md px-2 py-1 text-xs font-medium focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none';

const BillRow = memo(function BillRow({ row, index, onPrint, onReturn, onEdit, onDelete, mayReturnOrDelete, mayEdit }: { row: DayBookRow; index: number } & RowActions) {
  const kind = dayBookKind(row);
  const offered = dayBookActions(row);
  const muted = kind.marks.length > 0;
  return (
    <tr aria-rowindex={index + 2} style={{ height: ROW_HEIGHT }} className="border-t border-slate-100 whitespace-nowrap hover:bg-gold-50/50">
      <td className="px-4 text-slate-600 tabular-nums">{dayBookDate(row.date)}</td>
      <td className="truncate px-4 font-medium text-ink tabular-nums" title={row.bill_number}>{row.bill_number}</td>
      <td className="px-4">
        <span className="flex flex-wrap items-center gap-1">
          <span className={`rounded-full px-2 py-0.5 text-[11px] font-semibold ring-1 ${BADGE_LOOK[kind.badge]}`}>{kind.badge}</span>
          {kind.marks.map((m) => (
            <span key={m} className="rounded-full bg-red-50 px-2 py-0.5 text-[11px] font-semibold text-red-600 ring-1 ring-red-200">
              {m}
            </span>
          ))}
        </span>
      </td>
      <td className="truncate px-4 text-slate-800">{row.customer_name || T.unknownCustomer}</td>
      <td className={`px-4 text-right font-semibold tabular-nums ${muted ? 'text-slate-400 line-through' : 'text-ink'}`}>{formatMoney(row.total)}</td>
      <td className="pr-3 pl-1">
        <span className="flex justify-end gap-0.5">
          <button type="button" className={`${action} text-gold-700 hover:bg-gold-100`} onClick={() => onPrint(row)} aria-label={`${T.actions.print} ${row.bill_number}`}>
            {T.actions.print}
          </button>
          {offered.returnBill && mayReturnOrDelete && (
            <button type="button" className={`${action} text-slate-600 hover:bg-slate-100`} onClick={() => onReturn(row)} aria-label={`${T.actions.returnBill} ${row.bill_number}`}>
                {T.actions.returnBill}
            </button>
          )}
          {offered.edit && mayEdit(row) && (
            <button type="button" className={`${action} text-slate-600 hover:bg-slate-100`} onClick={() => onEdit(row)} aria-label={`${T.actions.edit} ${row.bill_number}`}>
                {T.actions.edit}
            </button>
          )}
          {offered.remove && mayReturnOrDelete && (
            <button type="button" className={`${action} text-red-600 hover:bg-red-50`} onClick={() => onDelete(row)} aria-label={`${T.actions.remove} ${row.bill_number}`}>
                {T.actions.remove}
            </button>
          )}
        </span>
      </td>
    </tr>
  );
});
