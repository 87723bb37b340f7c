import { Crown, Mail, Phone } from 'lucide-react';
import { useEffect, useRef } from 'react';
import type { Customer } from '../../lib/customers';
import { splitPhone } from '../../lib/customerSearch';
import { NameBadge, shortDate, type DirectoryViewProps } from './CustomerTable';
import { T } from './texts';
import { useWindowedRows } from '../../components/useWindowedRows';

const CARD_HEIGHT = 172;
const GAP = 16;
const MIN_CARD_WIDTH = 260;

/** The directory as cards, as many across as fit; only the rows of cards in view are drawn and read. */
export function CustomerGrid({ count, rowAt, need, onOpen, resetKey }: DirectoryViewProps) {
  const scroller = useRef<HTMLDivElement>(null);
  // The column count depends on the width the hook measures; a first guess until then.
  const probe = useWindowedRows(scroller, 0, CARD_HEIGHT + GAP);
  const columns = Math.max(1, Math.floor((probe.width - 2 * GAP + GAP) / (MIN_CARD_WIDTH + GAP)));
  const lines = Math.ceil(count / columns);
  const w = useWindowedRows(scroller, lines, CARD_HEIGHT + GAP, 2);

  useEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
  }, [resetKey]);

  const first = w.first * columns;
  const last = Math.min(count, w.last * columns);
  useEffect(() => {
    if (last > first) need(first, last);
  }, [first, last, need, count]);
  const shown = Array.from({ length: Math.max(0, last - first) }, (_, i) => ({ at: first + i, c: rowAt(first + i) }));
  return (
    <div
      ref={scroller}
      role="region"
      aria-label={T.listed(count)}
      className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-slate-50/60 p-4"
      data-testid="customer-grid"
    >
      <div style={{ height: w.padTop }} aria-hidden />
      <ul className="grid gap-4" style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gridAutoRows: CARD_HEIGHT }}>
        {shown.map(({ at, c }) =>
          !c ? (
            <li key={`wait-${at}`} aria-hidden className="animate-pulse rounded-xl border border-slate-200 bg-white" />
          ) : (
            <li key={c.id}>
              <CustomerCard c={c} onOpen={onOpen} />
            </li>
          ),
        )}
      </ul>
      <div style={{ height: w.padBottom }} aria-hidden />
    </div>
  );
}

function CustomerCard({ c, onOpen }: { c: Customer; onOpen: (c: Customer) => void }) {
  return (
    <button
      type="button"
      onClick={() => onOpen(c)}
      className="flex h-full w-full flex-col rounded-xl border border-slate-200 bg-white p-4 text-left shadow-xs transition hover:border-gold-300 hover:shadow-md"
    >
      <div className="flex w-full items-start gap-3">
        <NameBadge name={c.name} />
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <span className="truncate font-semibold text-ink">{c.name}</span>
            {c.customer_type === 'VIP' && (
              <span className="inline-flex shrink-0 items-center gap-1 rounded-full bg-gold-500 px-2 py-0.5 text-[10px] font-bold text-white">
                <Crown size={10} aria-hidden />
                VIP
              </span>
            )}
          </div>
          <span className="text-xs text-slate-500">{c.customer_type}</span>
        </div>
      </div>
      <div className="mt-3 space-y-1 text-sm text-slate-600">
        <div className="flex items-center gap-2 tabular-nums">
          <Phone size={13} aria-hidden className="text-slate-400" />
          {c.phone ? splitPhone(c.phone) : '—'}
        </div>
        <div className="flex min-w-0 items-center gap-2">
          <Mail size={13} aria-hidden className="shrink-0 text-slate-400" />
          <span className="truncate">{c.email ?? '—'}</span>
        </div>
      </div>
      <div className="mt-auto flex w-full items-center justify-between pt-2 text-xs">
        <span className="text-slate-500">{c.anniversary ? T.anniversary(shortDate(c.anniversary) || c.anniversary) : ''}</span>
        <span className="rounded-full bg-gold-50 px-2 py-0.5 font-semibold text-gold-700 ring-1 ring-gold-200">{T.points(c.loyalty_points)}</span>
      </div>
    </button>
  );
}
