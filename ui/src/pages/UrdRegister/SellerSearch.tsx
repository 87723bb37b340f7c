import { Search } from 'lucide-react';
import { useEffect, useId, useMemo, useState } from 'react';
import { Button } from '../../components/Button';
import { createLatest, SUPERSEDED } from '../../lib/customerLookup';
import type { Customer } from '../../lib/customers';
import { searchText } from '../../lib/customerSearch';
import { customerStore } from '../../stores/customerStore';
import { T } from './texts';

/** How many customers the seller search lists. */
export const SELLER_MATCHES = 6;

/**
 * The seller of a standalone purchase: a saved customer found by name or phone (up to six
 * matches; arrows and Enter choose), shown with phone and PAN once chosen.
 */
export function SellerSearch({ value, onChange }: { value: Customer | null; onChange: (c: Customer | null) => void }) {
  const [text, setText] = useState('');
  const [found, setFound] = useState<{ words: string; list: Customer[]; error?: string } | null>(null);
  const [highlight, setHighlight] = useState(0);
  const latest = useMemo(() => createLatest(), []);
  const inputId = useId();
  const listId = useId();
  const words = searchText(text);

  useEffect(() => {
    if (value || words === '') {
      latest.forget();
      setFound(null);
      return;
    }
    void latest.ask(() => customerStore.search(words, SELLER_MATCHES)).then(
      (list) => {
        if (list === SUPERSEDED) return;
        setFound({ words, list: list.slice(0, SELLER_MATCHES) });
        setHighlight(0);
      },
      (e: unknown) => setFound({ words, list: [], error: e instanceof Error ? e.message : String(e) }),
    );
  }, [words, value, latest]);

  if (value) {
    return (
      <div className="flex flex-col gap-1.5">
        <span className="text-sm font-medium text-slate-700">{T.seller}</span>
        <div className="flex items-center justify-between gap-3 rounded-lg border border-gold-200 bg-gold-50/60 px-3 py-2" data-testid="urd-seller">
          <div className="min-w-0 text-sm">
            <p className="truncate font-medium text-ink">{value.name}</p>
            <p className="text-xs text-slate-600">
              {value.phone}
              <span className="mx-1.5 text-slate-300">·</span>
              {value.pan_number?.trim() ? T.pan(value.pan_number.trim()) : <span className="text-amber-700">{T.noPan}</span>}
            </p>
          </div>
          <Button className="!px-2.5 !py-1 text-xs" onClick={() => onChange(null)}>
            {T.change}
          </Button>
        </div>
      </div>
    );
  }

  const list = found && found.words === words ? found.list : [];
  const open = words !== '';
  const choose = (c: Customer | undefined) => {
    if (!c) return;
    onChange(c);
    setText('');
  };
  return (
    <div className="relative flex flex-col gap-1.5">
      <label htmlFor={inputId} className="text-sm font-medium text-slate-700">
        {T.seller}
      </label>
      <div className="relative">
        <Search size={15} aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
        <input
          id={inputId}
          role="combobox"
          aria-expanded={open}
          aria-controls={listId}
          aria-autocomplete="list"
          autoComplete="off"
          value={text}
          placeholder={T.sellerSearch}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'ArrowDown') {
              e.preventDefault();
              setHighlight((h) => Math.min(h + 1, Math.max(list.length - 1, 0)));
            } else if (e.key === 'ArrowUp') {
              e.preventDefault();
              setHighlight((h) => Math.max(h - 1, 0));
            } else if (e.key === 'Enter' && list.length > 0) {
              e.preventDefault();
              choose(list[highlight]);
            }
          }}
          className="w-full rounded-lg border border-slate-300 bg-white py-2 pr-3 pl-9 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
        />
      </div>
      {open && (
        <ul id={listId} role="listbox" aria-label={T.seller} className="absolute top-full z-20 mt-1 w-full overflow-hidden rounded-lg border border-slate-200 bg-white shadow-lg">
          {found?.words !== words && <li className="px-3 py-2 text-sm text-slate-400">{T.sellerSearching}</li>}
          {found?.words === words && found.error && <li className="px-3 py-2 text-sm text-red-600">{found.error}</li>}
          {found?.words === words && !found.error && list.length === 0 && <li className="px-3 py-2 text-sm text-slate-500">{T.sellerNone}</li>}
          {list.map((c, i) => (
            <li
              key={c.id}
              role="option"
              aria-selected={i === highlight}
              onMouseDown={(e) => {
                e.preventDefault();
                choose(c);
              }}
              onMouseEnter={() => setHighlight(i)}
              className={`cursor-pointer px-3 py-1.5 text-sm ${i === highlight ? 'bg-gold-50 text-ink' : 'text-slate-700'}`}
            >
              <span className="font-medium">{c.name}</span>
              <span className="ml-2 text-xs text-slate-500">{c.phone}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
