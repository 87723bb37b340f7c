import { ChevronLeft, ChevronRight, Search } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { metalOf } from '../../lib/computeLine';
import { formatIndian, toNumber } from '../../lib/format';
import { stockPurity, type StockItem } from '../../lib/lineEntry';
import type { DeskRates } from '../../lib/rates';
import { inventoryStore, STOCK_PAGE_SIZE } from '../../stores/inventoryStore';
import { addPiece } from './stockScan';

/** Typing settles this long before the stock is searched. */
export const SEARCH_SETTLE_MS = 200;

type Found =
  | { state: 'loading' }
  | { state: 'error' }
  | { state: 'ready'; items: StockItem[]; more: boolean };

const optionId = (i: number) => `stock-option-${i}`;
const COLUMNS = 'grid grid-cols-[minmax(0,2.2fr)_minmax(0,1.1fr)_4.5rem_5.5rem_5.5rem_5.5rem_6rem] items-center gap-2 px-3';

function making(item: StockItem): string {
  const value = toNumber(item.making_charge_value);
  if (!(value > 0)) return 'L rate';
  if (item.making_charge_type === 'percent') return `${formatIndian(value)} %`;
  if (item.making_charge_type === 'per_piece') return `₹${formatIndian(value)}/pc`;
  return `₹${formatIndian(value)}/g`;
}

export interface StockSearchDialogProps {
  open: boolean;
  rates: DeskRates;
  onClose: () => void;
}

/**
 * "Search Stock" (F2): the pieces in stock found by name, tag (SKU, barcode, HUID) or weight, a
 * page at a time. Arrow keys move through them, Enter puts the highlighted piece on the bill.
 */
export function StockSearchDialog({ open, rates, onClose }: StockSearchDialogProps) {
  const [text, setText] = useState('');
  const [page, setPage] = useState(0);
  const [found, setFound] = useState<Found>({ state: 'loading' });
  const [active, setActive] = useState(0);
  const [retry, setRetry] = useState(0);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setText('');
    setPage(0);
  }, [open]);

  // A newer search supersedes an older one still on its way.
  useEffect(() => {
    if (!open) return;
    let live = true;
    setFound({ state: 'loading' });
    const timer = setTimeout(() => {
      inventoryStore.searchStock(text, page).then(
        (answer) => {
          if (!live) return;
          setFound({ state: 'ready', ...answer });
          setActive(0);
        },
        (error) => {
          console.error('Failed to search the stock', error);
          if (live) setFound({ state: 'error' });
        },
      );
    }, SEARCH_SETTLE_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [open, text, page, retry]);

  useEffect(() => {
    document.getElementById(optionId(active))?.scrollIntoView({ block: 'nearest' });
  }, [active]);

  const items = found.state === 'ready' ? found.items : [];
  const more = found.state === 'ready' && found.more;

  const pick = (item: StockItem | undefined) => {
    if (!item) return;
    if (addPiece(item, rates).result === 'added') onClose();
  };

  const onKey = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      setActive((a) => Math.min(a + 1, Math.max(0, items.length - 1)));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      setActive((a) => Math.max(0, a - 1));
    } else if (e.key === 'PageDown' && more) {
      e.preventDefault();
      setPage((p) => p + 1);
    } else if (e.key === 'PageUp' && page > 0) {
      e.preventDefault();
      setPage((p) => p - 1);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      pick(items[active]);
    }
  };

  const first = page * STOCK_PAGE_SIZE + 1;
  return (
    <Dialog open={open} title="Search Stock" onClose={onClose} width="max-w-4xl" initialFocus={field}>
      <div className="flex flex-col gap-3">
        <div className="flex items-center gap-2 rounded-lg border border-slate-300 bg-white px-3 focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
          <Search size={16} className="shrink-0 text-slate-400" aria-hidden />
          <input
            ref={field}
            value={text}
            role="combobox"
            aria-label="Search stock"
            aria-expanded={items.length > 0}
            aria-controls="stock-results"
            aria-activedescendant={items.length > 0 ? optionId(active) : undefined}
            autoComplete="off"
            spellCheck={false}
            placeholder="Name, SKU, barcode, HUID or weight (e.g. 5.2)"
            onChange={(e) => {
              setText(e.target.value);
              setPage(0);
            }}
            onKeyDown={onKey}
            className="w-full min-w-0 bg-transparent py-2 text-sm text-ink outline-none"
          />
        </div>

        <div className="h-[min(50vh,22rem)] overflow-y-auto rounded-lg border border-slate-200">
          <div className={`${COLUMNS} sticky top-0 bg-slate-50 py-1.5 text-[11px] font-semibold tracking-wide text-slate-500 uppercase`} aria-hidden>
            <span>Item</span>
            <span>SKU</span>
            <span>HUID</span>
            <span>Metal</span>
            <span className="text-right">Gross</span>
            <span className="text-right">Net</span>
            <span className="text-right">Making</span>
          </div>
          {found.state === 'loading' && <p className="px-4 py-6 text-center text-sm text-slate-500">Searching the stock…</p>}
          {found.state === 'error' && (
            <div role="alert" className="flex flex-col items-center gap-2 px-4 py-6 text-sm text-red-700">
              The stock could not be read.
              <Button className="py-1" onClick={() => setRetry((n) => n + 1)}>
                Try again
              </Button>
            </div>
          )}
          {found.state === 'ready' && items.length === 0 && (
            <p className="px-4 py-6 text-center text-sm text-slate-500">
              {text.trim() ? `No piece in stock matches "${text.trim()}".` : 'No pieces in stock.'}
            </p>
          )}
          {items.length > 0 && (
            <ul id="stock-results" role="listbox" aria-label="Pieces in stock" className="divide-y divide-slate-100 text-sm">
              {items.map((item, i) => {
                const metal = metalOf(item.metal_type || item.category || 'Gold');
                const gross = toNumber(item.gross_weight);
                const net = Math.max(0, gross - toNumber(item.stone_weight));
                return (
                  <li
                    key={item.id ?? i}
                    id={optionId(i)}
                    role="option"
                    aria-selected={i === active}
                    onMouseEnter={() => setActive(i)}
                    onMouseDown={(e) => e.preventDefault()}
                    onClick={() => pick(item)}
                    className={`${COLUMNS} cursor-pointer py-1.5 ${
                      i === active ? 'bg-gold-50 text-ink' : 'text-slate-700'
                    }`}
                  >
                    <span className="truncate font-medium">{item.name}</span>
                    <span className="truncate font-mono text-xs text-slate-500">{item.sku}</span>
                    <span className="truncate font-mono text-xs text-slate-500">{item.huid || '—'}</span>
                    <span className="truncate text-xs">
                      {metal} {stockPurity(metal, item.purity).replace(' Silver', '')}
                    </span>
                    <span className="text-right tabular-nums">{formatIndian(gross, 3)} g</span>
                    <span className="text-right tabular-nums text-slate-500">{formatIndian(net, 3)} g</span>
                    <span className="truncate text-right text-xs tabular-nums">{making(item)}</span>
                  </li>
                );
              })}
            </ul>
          )}
        </div>

        <div className="flex items-center justify-between gap-3 text-sm text-slate-600">
          <span aria-live="polite">
            {items.length > 0 ? `Pieces ${first}–${first + items.length - 1}` : ''}
            <span className="ml-3 text-xs text-slate-400">↑ ↓ choose · Enter adds · PgUp/PgDn pages · Esc closes</span>
          </span>
          <div className="flex gap-2">
            <Button className="py-1" disabled={page === 0} onClick={() => setPage((p) => p - 1)}>
              <ChevronLeft size={15} aria-hidden />
              Previous
            </Button>
            <Button className="py-1" disabled={!more} onClick={() => setPage((p) => p + 1)}>
              Next
              <ChevronRight size={15} aria-hidden />
            </Button>
          </div>
        </div>
      </div>
    </Dialog>
  );
}
