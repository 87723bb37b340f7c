import searchSql from '@sql/items/label_search.sql?raw';
import { Loader2, Search } from 'lucide-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { dbQuery } from '../lib/db';
import { containsPattern } from './describe';
import type { LabelSourceRow } from './types';

const MIN_CHARS = 2;
const WAIT_MS = 200;

type State = { kind: 'idle' } | { kind: 'loading' } | { kind: 'error'; message: string } | { kind: 'done'; rows: LabelSourceRow[] };

const grams = (v: unknown) => `${(Number(v) || 0).toFixed(3)} g`;

/** Finds in-stock items to add to the tags; arrows walk the results and Enter picks one. */
export function ItemSearch({ onPick }: { onPick: (row: LabelSourceRow) => void }) {
  const id = useId();
  const [text, setText] = useState('');
  const [state, setState] = useState<State>({ kind: 'idle' });
  const [active, setActive] = useState(0);
  const asked = useRef(0);

  useEffect(() => {
    const wanted = text.trim();
    if (wanted.length < MIN_CHARS) {
      setState({ kind: 'idle' });
      return;
    }
    const ask = ++asked.current;
    const timer = setTimeout(() => {
      setState({ kind: 'loading' });
      dbQuery<LabelSourceRow & Record<string, unknown>>(searchSql, [containsPattern(wanted)]).then(
        (rows) => ask === asked.current && (setState({ kind: 'done', rows }), setActive(0)),
        (error) => ask === asked.current && setState({ kind: 'error', message: error instanceof Error ? error.message : String(error) }),
      );
    }, WAIT_MS);
    return () => clearTimeout(timer);
  }, [text]);

  const rows = state.kind === 'done' ? state.rows : [];
  const pick = (row: LabelSourceRow | undefined) => {
    if (!row) return;
    onPick(row);
    setText('');
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      if (!rows.length) return;
      e.preventDefault();
      setActive((a) => (a + (e.key === 'ArrowDown' ? 1 : rows.length - 1)) % rows.length);
    } else if (e.key === 'Enter' && rows.length) {
      e.preventDefault();
      pick(rows[active]);
    } else if (e.key === 'Escape' && text) {
      e.preventDefault();
      e.stopPropagation();
      setText('');
    }
  };

  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        Add items: search name, SKU, barcode, HUID
      </label>
      <div className="relative">
        <Search size={16} className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" aria-hidden />
        <input
          id={id}
          type="search"
          value={text}
          autoComplete="off"
          role="combobox"
          aria-expanded={rows.length > 0}
          aria-controls={`${id}-list`}
          aria-activedescendant={rows.length ? `${id}-${active}` : undefined}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={onKey}
          className="w-full rounded-lg border border-slate-300 bg-white py-2 pr-3 pl-9 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
        />
      </div>
      {state.kind === 'loading' && (
        <p className="flex items-center gap-2 text-xs text-slate-500">
          <Loader2 size={14} className="animate-spin" aria-hidden /> Searching…
        </p>
      )}
      {state.kind === 'error' && <p className="text-xs text-red-600">Could not search the stock: {state.message}</p>}
      {state.kind === 'done' && rows.length === 0 && <p className="text-xs text-slate-500">No in-stock item matches “{text.trim()}”.</p>}
      {rows.length > 0 && (
        <ul id={`${id}-list`} role="listbox" aria-label="Matching items" className="max-h-40 overflow-y-auto rounded-lg border border-slate-200 bg-white">
          {rows.map((r, i) => (
            <li
              key={String(r.id)}
              id={`${id}-${i}`}
              role="option"
              aria-selected={i === active}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => pick(r)}
              onMouseEnter={() => setActive(i)}
              className={`flex cursor-pointer items-center justify-between gap-3 px-3 py-1.5 text-sm ${i === active ? 'bg-gold-50' : ''}`}
            >
              <span className="min-w-0 truncate font-medium text-ink">{r.name}</span>
              <span className="shrink-0 text-xs text-slate-500 tabular-nums">
                {[r.sku, r.purity, grams(r.net_weight)].filter(Boolean).join(' · ')}
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
