import { addMonths, endOfMonth, format, getDay, isSameDay, startOfMonth } from 'date-fns';
import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { typedDate } from './deskStore';

const WEEKDAYS = ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'];

/** The day a typed d/m/yyyy stands for, or null. */
export function parseTypedDate(text: string): Date | null {
  const m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(text.trim());
  if (!m) return null;
  const d = new Date(Number(m[3]), Number(m[2]) - 1, Number(m[1]));
  return Number.isNaN(d.getTime()) ? null : d;
}

/** A small month calendar that writes the picked day into the bill-date field. */
export function CalendarButton({ value, onPick }: { value: string; onPick: (typed: string) => void }) {
  const [open, setOpen] = useState(false);
  const [month, setMonth] = useState(() => startOfMonth(parseTypedDate(value) ?? new Date()));
  const box = useRef<HTMLDivElement>(null);
  const picked = parseTypedDate(value);

  const openAt = (show: boolean) => {
    // The calendar opens on the month of the typed date.
    if (show) setMonth(startOfMonth(parseTypedDate(value) ?? new Date()));
    setOpen(show);
  };

  useEffect(() => {
    if (!open) return;
    const away = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', away);
    return () => document.removeEventListener('mousedown', away);
  }, [open]);

  const first = startOfMonth(month);
  const lead = (getDay(first) + 6) % 7; // Monday first
  const days = Array.from({ length: endOfMonth(month).getDate() }, (_, i) => new Date(month.getFullYear(), month.getMonth(), i + 1));
  const today = new Date();

  return (
    <div ref={box} className="relative">
      <button
        type="button"
        aria-label="Open calendar"
        aria-expanded={open}
        onClick={() => openAt(!open)}
        className="flex h-full items-center rounded-r-lg border-l border-slate-300 bg-slate-50 px-2 text-slate-500 hover:bg-gold-50 hover:text-gold-700"
      >
        <CalendarDays size={16} aria-hidden />
      </button>
      {open && (
        <div
          role="dialog"
          aria-label="Bill date calendar"
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.stopPropagation();
              setOpen(false);
            }
          }}
          className="absolute top-full right-0 z-40 mt-1 w-64 rounded-xl border border-slate-200 bg-white p-3 shadow-xl"
        >
          <div className="mb-2 flex items-center justify-between">
            <button type="button" aria-label="Previous month" onClick={() => setMonth(addMonths(month, -1))} className="rounded p-1 hover:bg-slate-100">
              <ChevronLeft size={16} aria-hidden />
            </button>
            <span className="text-sm font-semibold text-ink">{format(month, 'MMMM yyyy')}</span>
            <button type="button" aria-label="Next month" onClick={() => setMonth(addMonths(month, 1))} className="rounded p-1 hover:bg-slate-100">
              <ChevronRight size={16} aria-hidden />
            </button>
          </div>
          <div className="grid grid-cols-7 gap-0.5 text-center text-xs">
            {WEEKDAYS.map((d) => (
              <span key={d} className="py-1 font-medium text-slate-400">
                {d}
              </span>
            ))}
            {Array.from({ length: lead }, (_, i) => (
              <span key={`lead-${i}`} />
            ))}
            {days.map((day) => {
              const chosen = picked && isSameDay(day, picked);
              return (
                <button
                  key={day.getDate()}
                  type="button"
                  aria-label={format(day, 'd MMMM yyyy')}
                  onClick={() => {
                    onPick(typedDate(day));
                    setOpen(false);
                  }}
                  className={`rounded-md py-1.5 tabular-nums ${
                    chosen ? 'bg-gold-500 font-semibold text-white' : isSameDay(day, today) ? 'font-semibold text-gold-700 hover:bg-gold-50' : 'text-slate-700 hover:bg-slate-100'
                  }`}
                >
                  {day.getDate()}
                </button>
              );
            })}
          </div>
        </div>
      )}
    </div>
  );
}
