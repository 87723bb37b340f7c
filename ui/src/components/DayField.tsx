import { useId } from 'react';
import { parseDayText } from '../lib/customerHistory';
import { CalendarButton } from '../pages/Billing/CalendarButton';

export const DAY_PLACEHOLDER = 'dd/mm/yyyy';
export const DAY_HINT = 'Type the day as dd/mm/yyyy, e.g. 05/03/2025';

/**
 * A day typed as dd/mm/yyyy, or picked from the calendar beside it. Text that is not a date yet
 * is kept as typed and marked, with a hint of the form.
 */
export function DayField({ label, value, onChange, className = 'w-40' }: { label: string; value: string; onChange: (typed: string) => void; className?: string }) {
  const id = useId();
  const wrong = value.trim() !== '' && parseDayText(value) === null;
  return (
    <div className="flex flex-col gap-1 text-xs font-medium text-slate-500">
      <label htmlFor={id}>{label}</label>
      <div
        className={`flex ${className} rounded-lg border bg-white focus-within:ring-2 ${
          wrong ? 'border-red-400 focus-within:ring-red-100' : 'border-slate-300 focus-within:border-gold-500 focus-within:ring-gold-200'
        }`}
      >
        <input
          id={id}
          value={value}
          placeholder={DAY_PLACEHOLDER}
          autoComplete="off"
          inputMode="numeric"
          aria-invalid={wrong}
          title={wrong ? DAY_HINT : undefined}
          onChange={(e) => onChange(e.target.value)}
          className="w-full min-w-0 rounded-l-lg bg-transparent px-2.5 py-1.5 text-sm text-ink tabular-nums outline-none"
        />
        <CalendarButton value={value} onPick={onChange} />
      </div>
    </div>
  );
}
