import { AlertTriangle, Ban, CheckCircle2, Trash2 } from 'lucide-react';
import { formatMoney } from '../../lib/format';
import { detailSummary, type PaymentEntry } from '../../lib/payments';
import { changeNote, creditWarning, status, type Amounts } from '../../lib/settlement';

/** The entries recorded so far, each with a remove button. */
export function RecordedPayments({ entries, onRemove }: { entries: readonly PaymentEntry[]; onRemove: (index: number) => void }) {
  return (
    <section aria-labelledby="pay-recorded-title" className="flex min-h-0 flex-col">
      <h3 id="pay-recorded-title" className="mb-1.5 text-xs font-semibold tracking-wide text-slate-500 uppercase">
        Recorded Payments
      </h3>
      <ul className="max-h-56 min-h-16 divide-y divide-slate-100 overflow-y-auto rounded-lg border border-slate-200" data-testid="recorded-payments">
        {entries.length === 0 && <li className="px-3 py-4 text-center text-xs text-slate-400">No payments recorded yet</li>}
        {entries.map((entry, i) => {
          const summary = detailSummary(entry);
          return (
            <li key={`${entry.date}-${i}`} className="flex items-center gap-2 px-3 py-2">
              <div className="min-w-0 flex-1">
                <p className="font-medium text-ink">{entry.type}</p>
                {summary && <p className="truncate text-xs text-slate-500">{summary}</p>}
              </div>
              <span className="font-semibold text-ink tabular-nums">{formatMoney(entry.amount)}</span>
              <button
                type="button"
                aria-label={`Remove ${entry.type} payment of ${formatMoney(entry.amount)}`}
                onClick={() => onRemove(i)}
                className="rounded-md p-1 text-slate-400 hover:bg-red-50 hover:text-red-600"
              >
                <Trash2 size={14} aria-hidden />
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export interface StatusLinesProps {
  amounts: Amounts;
  /** The debt over the credit limit, or null. */
  creditDebt: number | null;
  creditLimit: number;
  granted: boolean;
  /** The §269ST line, or null. */
  cashLimit: string | null;
}

/** Paid so far, what remains or is to be returned, and the limits that stop or hold the save. */
export function StatusLines({ amounts, creditDebt, creditLimit, granted, cashLimit }: StatusLinesProps) {
  const s = status(amounts.remaining);
  return (
    <div className="flex flex-col gap-2" aria-live="polite">
      <dl className="flex flex-col gap-1.5 rounded-lg bg-slate-50 px-3 py-2.5">
        <div className="flex items-center justify-between" data-testid="pay-paid">
          <dt className="text-slate-600">Total Paid (Live):</dt>
          <dd className="font-semibold text-ink tabular-nums">{formatMoney(amounts.paid)}</dd>
        </div>
        {s.kind === 'remaining' && (
          <div className="flex items-center justify-between text-amber-700" data-testid="pay-status">
            <dt className="font-medium">Remaining Balance:</dt>
            <dd className="text-base font-bold tabular-nums">{formatMoney(s.amount)}</dd>
          </div>
        )}
        {s.kind === 'settled' && (
          <div className="flex items-center justify-between text-emerald-700" data-testid="pay-status">
            <dt className="flex items-center gap-1.5 font-medium">
              <CheckCircle2 size={16} aria-hidden />
              Fully Settled
            </dt>
            <dd className="text-base font-bold tabular-nums">{formatMoney(0)}</dd>
          </div>
        )}
        {s.kind === 'change' && (
          <>
            <div className="flex items-center justify-between text-sky-700" data-testid="pay-status">
              <dt className="font-medium">Change to Return (Cash) / Customer Credit:</dt>
              <dd className="text-base font-bold tabular-nums">{formatMoney(s.excess)}</dd>
            </div>
            <p className="text-xs leading-relaxed text-slate-500" data-testid="pay-change-note">
              {changeNote(s.excess)}
            </p>
          </>
        )}
      </dl>

      {creditDebt !== null && (
        <div role="alert" className="rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-xs text-amber-900" data-testid="credit-warning">
          <p className="flex items-center gap-1.5 text-sm font-semibold">
            <AlertTriangle size={15} aria-hidden />
            Credit Limit Exceeded
          </p>
          <p className="mt-0.5">{creditWarning(creditDebt, creditLimit)}</p>
          <p className={`mt-1 font-medium ${granted ? 'text-emerald-700' : ''}`}>
            {granted ? '✓ Admin Authorization Granted' : 'Requires Admin authorization PIN on saving.'}
          </p>
        </div>
      )}

      {cashLimit && (
        <div role="alert" className="flex gap-2 rounded-lg border border-red-300 bg-red-50 px-3 py-2 text-xs leading-relaxed text-red-800" data-testid="cash-limit">
          <Ban size={15} className="mt-0.5 shrink-0" aria-hidden />
          <p>{cashLimit}</p>
        </div>
      )}
    </div>
  );
}
