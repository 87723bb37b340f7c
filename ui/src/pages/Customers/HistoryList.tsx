import type { ReactNode } from 'react';
import { ArrowDownLeft, ArrowUpRight, FileText, Landmark, PiggyBank, Recycle, RotateCcw } from 'lucide-react';
import { amountSign, historyDate, type HistoryEntry, type HistoryType } from '../../lib/customerHistory';
import { formatMoney } from '../../lib/format';

const LOOK: Record<HistoryType, { icon: typeof ArrowUpRight; tint: string }> = {
  Sale: { icon: ArrowUpRight, tint: 'bg-gold-100 text-gold-700' },
  Estimate: { icon: FileText, tint: 'bg-slate-100 text-slate-600' },
  Return: { icon: RotateCcw, tint: 'bg-sky-100 text-sky-700' },
  Payment: { icon: ArrowDownLeft, tint: 'bg-emerald-100 text-emerald-700' },
  URD: { icon: Recycle, tint: 'bg-amber-100 text-amber-700' },
  Girvi: { icon: Landmark, tint: 'bg-violet-100 text-violet-700' },
  Scheme: { icon: PiggyBank, tint: 'bg-teal-100 text-teal-700' },
};

/** The profile's entries, newest first, as they were handed in; `actions` adds buttons to an entry. */
export function HistoryList({ entries, actions }: { entries: readonly HistoryEntry[]; actions?: (e: HistoryEntry) => ReactNode }) {
  return (
    <ul className="divide-y divide-slate-100" aria-label="History entries">
      {entries.map((e) => {
        const { icon: Icon, tint } = LOOK[e.type];
        const sign = amountSign(e.type);
        return (
          <li key={e.key} className="flex items-center gap-4 py-3">
            <span className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-full ${tint}`} aria-hidden>
              <Icon size={16} />
            </span>
            <div className="min-w-0 flex-1">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-medium text-ink">{e.description}</span>
                {e.mark && (
                  <span
                    className={`rounded-full px-2 py-0.5 text-[11px] font-semibold ${
                      e.mark === 'Credit Pending' ? 'bg-red-50 text-red-600 ring-1 ring-red-200' : 'bg-slate-100 text-slate-600'
                    }`}
                  >
                    {e.mark}
                  </span>
                )}
              </div>
              <div className="mt-0.5 flex flex-wrap gap-x-3 text-xs text-slate-500">
                <span>{e.type}</span>
                <span>{historyDate(e.date)}</span>
                {e.ref && <span className="font-mono">{e.ref}</span>}
                {e.status && <span className="capitalize">{e.status.replaceAll('_', ' ')}</span>}
              </div>
            </div>
            {e.memo ? (
              <span className="shrink-0 text-xs text-slate-400">No payment</span>
            ) : (
              <span className={`shrink-0 font-semibold tabular-nums ${sign === '' ? 'text-ink' : 'text-emerald-600'}`}>
                {sign}
                {formatMoney(e.amount)}
              </span>
            )}
            {actions && <span className="flex w-44 shrink-0 justify-end gap-1">{actions(e)}</span>}
          </li>
        );
      })}
    </ul>
  );
}
