import { CalendarRange, Check, ChevronDown } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { ANALYTICS_PRESETS, type AnalyticsPreset } from '../../lib/analyticsPeriods';
import { T } from './texts';

/**
 * The button that shows the chosen preset and opens the list of presets. The list is worked with
 * the arrow keys, Home and End, Enter or Space to choose, and Esc or Tab to close.
 */
export function PresetMenu({ value, onChoose }: { value: AnalyticsPreset; onChoose: (preset: AnalyticsPreset) => void }) {
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const id = useId();

  const show = (at: number) => {
    setActive(at);
    setOpen(true);
  };
  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) button.current?.focus();
  };
  const choose = (preset: AnalyticsPreset) => {
    close(true);
    onChoose(preset);
  };

  useEffect(() => {
    if (!open) return;
    list.current?.focus();
    const away = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', away);
    return () => document.removeEventListener('mousedown', away);
  }, [open]);

  const current = Math.max(0, ANALYTICS_PRESETS.indexOf(value));
  const onButtonKey = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      show(current);
    }
  };
  const onListKey = (e: KeyboardEvent<HTMLUListElement>) => {
    const last = ANALYTICS_PRESETS.length - 1;
    const moves: Record<string, number> = { ArrowDown: Math.min(last, active + 1), ArrowUp: Math.max(0, active - 1), Home: 0, End: last };
    if (e.key in moves) {
      e.preventDefault();
      setActive(moves[e.key]!);
    } else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      choose(ANALYTICS_PRESETS[active]!);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close(true);
    } else if (e.key === 'Tab') {
      close(false);
    }
  };

  return (
    <div ref={box} className="relative">
      <button
        ref={button}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? `${id}-list` : undefined}
        aria-label={`${T.presetButton}: ${value}`}
        onClick={() => (open ? close(false) : show(current))}
        onKeyDown={onButtonKey}
        className="inline-flex items-center gap-2 rounded-lg border border-slate-300 bg-white px-3.5 py-2 text-sm font-medium text-slate-700 shadow-xs hover:border-gold-400 hover:bg-gold-50/60"
      >
        <CalendarRange size={16} aria-hidden className="text-gold-600" />
        {value}
        <ChevronDown size={15} aria-hidden className={`text-slate-400 transition-transform ${open ? 'rotate-180' : ''}`} />
      </button>
      {open && (
        <ul
          ref={list}
          id={`${id}-list`}
          role="listbox"
          tabIndex={-1}
          aria-label={T.presetButton}
          aria-activedescendant={`${id}-${active}`}
          onKeyDown={onListKey}
          className="absolute top-full right-0 z-30 mt-1.5 w-52 rounded-xl border border-slate-200 bg-white py-1.5 shadow-lg focus:outline-none"
        >
          {ANALYTICS_PRESETS.map((preset, i) => {
            const chosen = preset === value;
            return (
              <li
                key={preset}
                id={`${id}-${i}`}
                role="option"
                aria-selected={chosen}
                onMouseEnter={() => setActive(i)}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => choose(preset)}
                className={`mx-1.5 flex cursor-pointer items-center justify-between rounded-lg px-2.5 py-1.5 text-sm ${
                  i === active ? 'bg-gold-50 text-gold-800' : 'text-slate-700'
                } ${chosen ? 'font-semibold' : ''}`}
              >
                {preset}
                {chosen && <Check size={15} aria-hidden className="text-gold-600" />}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
