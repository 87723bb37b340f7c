import { format } from 'date-fns';
import { useRef } from 'react';
import type { Customer } from '../../lib/customers';
import { nameBadge } from '../../lib/customerSearch';
import { parseStoredDate } from '../../lib/customerHistory';
import { T } from './texts';
import { usePagedWindow } from '../../components/useWindowedRows';
import { WindowedRows } from '../../components/WindowedRows';
import { WhatsAppButton } from './WhatsAppButton';

const ROW_HEIGHT = 60;

/** "12 Mar 2024"; empty when there is no readable date. */
export function shortDate(stored: string | null): string {
  const at = parseStoredDate(stored);
  return at ? format(at, 'dd MMM yyyy') : '';
}

export function NameBadge({ name, size = 'md' }: { name: string; size?: 'md' | 'lg' }) {
  const box = size === 'lg' ? 'h-14 w-14 text-lg' : 'h-9 w-9 text-xs';
  return (
    <span aria-hidden className={`flex ${box} shrink-0 items-center justify-center rounded-full bg-gold-100 font-semibold text-gold-800 ring-1 ring-gold-200`}>
      {nameBadge(name)}
    </span>
  );
}

export interface DirectoryViewProps {
  /** How many customers the list holds. */
  count: number;
  /** The customer at a place in the list, once read. */
  rowAt: (index: number) => Customer | undefined;
  /** Asks for the rows from `first` to before `last`, the ones in view. */
  need: (first: number, last: number) => void;
  onOpen: (c: Customer) => void;
  /** Changes when the filters do: the list goes back to its top. */
  resetKey: string;
}

/** The directory as a table; only the rows in view are drawn, and only they are read. */
export function CustomerTable({ count, rowAt, need, onOpen, resetKey }: DirectoryViewProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const w = usePagedWindow(scroller, count, ROW_HEIGHT, need, resetKey);

  const th = 'sticky top-0 z-10 whitespace-nowrap bg-slate-50 px-4 py-2.5 text-left text-xs font-semibold tracking-wide text-slate-500 uppercase';
  return (
    <div
      ref={scroller}
      role="region"
      aria-label={T.listed(count)}
      className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white"
      data-testid="customer-table"
    >
      <table className="w-full table-fixed text-sm" aria-rowcount={count + 1}>
        <colgroup>
          <col />
          <col className="w-[26%]" />
          <col className="w-28" />
          <col className="w-28" />
          <col className="w-32" />
          <col className="w-36" />
        </colgroup>
        <thead>
          <tr>
            <th scope="col" className={th}>{T.columns.info}</th>
            <th scope="col" className={th}>{T.columns.contact}</th>
            <th scope="col" className={th}>{T.columns.tier}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.points}</th>
            <th scope="col" className={th}>{T.columns.added}</th>
            <th scope="col" className={`${th} text-right`}>{T.columns.actions}</th>
          </tr>
        </thead>
        <tbody>
          <WindowedRows window={w} rowHeight={ROW_HEIGHT} columns={6} rowAt={rowAt} render={(c, index) => <CustomerRow key={c.id} c={c} index={index} onOpen={onOpen} />} />
        </tbody>
      </table>
    </div>
  );
}

function CustomerRow({ c, index, onOpen }: { c: Customer; index: number; onOpen: (c: Customer) => void }) {
  return (
    <tr
      aria-rowindex={index + 2}
      style={{ height: ROW_HEIGHT }}
      onClick={() => onOpen(c)}
      className="cursor-pointer border-t border-slate-100 whitespace-nowrap hover:bg-gold-50/60"
    >
      <td className="px-4">
        <div className="flex min-w-0 items-center gap-3">
          <NameBadge name={c.name} />
          <span className="truncate font-medium text-ink">{c.name}</span>
        </div>
      </td>
      <td className="px-4">
        <div className="flex min-w-0 items-center gap-2">
          {c.phone && <WhatsAppButton name={c.name} phone={c.phone} />}
          <div className="min-w-0 leading-tight">
            <div className="truncate text-slate-700 tabular-nums">{c.phone || '—'}</div>
            {c.email && <div className="truncate text-xs text-slate-400">{c.email}</div>}
          </div>
        </div>
      </td>
      <td className="px-4">
        <span className="inline-block max-w-full truncate rounded-full bg-slate-100 px-2.5 py-0.5 text-xs font-medium text-slate-600">
          {c.customer_type || 'Retail'}
        </span>
      </td>
      <td className="px-4 text-right font-medium text-gold-700 tabular-nums">{c.loyalty_points.toLocaleString('en-IN')}</td>
      <td className="px-4 text-slate-500">{shortDate(c.created_at)}</td>
      <td className="px-4 text-right">
        <button
          type="button"
          onClick={(e) => {
            e.stopPropagation();
            onOpen(c);
          }}
          className="rounded-md px-2 py-1 text-sm font-medium text-gold-700 hover:bg-gold-100"
        >
          {T.viewDetails}
        </button>
      </td>
    </tr>
  );
}
