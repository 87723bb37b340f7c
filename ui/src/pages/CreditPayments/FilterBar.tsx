import { CalendarRange, RotateCcw, Search, SlidersHorizontal } from 'lucide-react';
import { useId, useState } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { parseDayText } from '../../lib/customerHistory';
import { displayDate } from '../../lib/dates';
import { formatMoney, keepDecimal } from '../../lib/format';
import { chipLabel, CHIPS, enterTarget, moveHighlight, suggestions, type Chip, type DaysFilter, type Debtor, type ListFilters, type SortKey } from './debtors';
import { T } from './texts';
import type { SalesPerson } from './useCreditData';

const input =
  'rounded-lg border border-slate-300 bg-white px-2.5 py-1.5 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

export function Chips({ chip, counts, onChip }: { chip: Chip; counts: Record<Chip, number>; onChip: (c: Chip) => void }) {
  return (
    <div role="group" aria-label="Quick filters" className="flex flex-wrap gap-1.5">
      {CHIPS.map((c) => (
        <button
          key={c}
          type="button"
          aria-pressed={chip === c}
          onClick={() => onChip(c)}
          className={`rounded-full border px-3 py-1 text-xs font-medium transition-colors ${
            chip === c ? 'border-gold-500 bg-gold-500 text-white shadow-xs' : 'border-slate-300 bg-white text-slate-600 hover:border-gold-400 hover:text-gold-700'
          }`}
        >
          {chipLabel(T.chips[c], counts[c])}
        </button>
      ))}
    </div>
  );
}

export function ThresholdLine({ threshold, mayEdit, onSave }: { threshold: number; mayEdit: boolean; onSave: (typed: string) => boolean }) {
  const [typed, setTyped] = useState(String(threshold));
  const [shown, setShown] = useState(threshold);
  // A threshold saved elsewhere (or restored) shows here.
  if (shown !== threshold) {
    setShown(threshold);
    setTyped(String(threshold));
  }
  const id = useId();
  // A value that is not saved gives way to the threshold in force.
  const save = () => {
    if (!onSave(typed)) setTyped(String(threshold));
  };
  return (
    <div className="flex flex-wrap items-center gap-2 rounded-lg border border-gold-200 bg-gold-50/60 px-3 py-2 text-sm">
      <label htmlFor={id} className="font-medium text-slate-700">
        {T.thresholdLabel}
      </label>
      <input
        id={id}
        value={typed}
        inputMode="decimal"
        disabled={!mayEdit}
        onChange={(e) => setTyped(keepDecimal(e.target.value))}
        onKeyDown={(e) => e.key === 'Enter' && save()}
        className={`${input} w-32 tabular-nums`}
      />
      {mayEdit && (
        <Button className="!px-3 !py-1.5" onClick={save}>
          {T.save}
        </Button>
      )}
      <span className="text-xs text-slate-500">{T.thresholdNote}</span>
    </div>
  );
}

/** The search box: up to 10 debtors listed as you type; Down, Up and Enter pick one. */
export function DebtorSearch({ list, value, onChange, onOpen }: { list: readonly Debtor[]; value: string; onChange: (t: string) => void; onOpen: (d: Debtor) => void }) {
  const [highlight, setHighlight] = useState(-1);
  const [open, setOpen] = useState(false);
  const listId = useId();
  const shown = open ? suggestions(list, value) : [];
  const pick = (d: Debtor | null) => {
    if (!d) return;
    setOpen(false);
    setHighlight(-1);
    onOpen(d);
  };
  return (
    <div className="relative w-96">
      <Search size={15} aria-hidden className="pointer-events-none absolute top-1/2 left-2.5 -translate-y-1/2 text-slate-400" />
      <input
        type="search"
        role="combobox"
        aria-expanded={shown.length > 0}
        aria-controls={listId}
        aria-activedescendant={highlight >= 0 && shown[highlight] ? `${listId}-${highlight}` : undefined}
        aria-label={T.search}
        placeholder={T.search}
        value={value}
        onChange={(e) => {
          onChange(e.target.value);
          setOpen(true);
          setHighlight(-1);
        }}
        onFocus={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
            e.preventDefault();
            setOpen(true);
            setHighlight((h) => moveHighlight(h, e.key === 'ArrowDown' ? 1 : -1, suggestions(list, value).length));
          } else if (e.key === 'Enter') {
            e.preventDefault();
            pick(enterTarget(list, suggestions(list, value), highlight, value));
          } else if (e.key === 'Escape' && open && value.trim() !== '') {
            setOpen(false);
          }
        }}
        className={`${input} w-full pl-8`}
      />
      {open && value.trim() !== '' && (
        <ul id={listId} role="listbox" className="absolute top-full right-0 left-0 z-30 mt-1 max-h-72 overflow-auto rounded-lg border border-slate-200 bg-white py-1 shadow-lg">
          {shown.length === 0 ? (
            <li className="px-3 py-2 text-sm text-slate-400">{T.noCustomersFound}</li>
          ) : (
            shown.map((d, i) => (
              <li
                key={d.id}
                id={`${listId}-${i}`}
                role="option"
                aria-selected={i === highlight}
                onMouseDown={(e) => {
                  e.preventDefault();
                  pick(d);
                }}
                className={`flex cursor-pointer items-center gap-2 px-3 py-1.5 text-sm ${i === highlight ? 'bg-gold-50 text-gold-800' : 'text-slate-700 hover:bg-slate-50'}`}
              >
                <span className="min-w-0 truncate">{d.name}</span>
                <span className="text-xs text-slate-400">{d.phone}</span>
                <span className="ml-auto font-medium tabular-nums">{formatMoney(d.totalOutstanding)}</span>
              </li>
            ))
          )}
        </ul>
      )}
    </div>
  );
}

/** The bill date range: a button that opens "Bills From" / "Bills To" with Clear and Apply. */
function RangeButton({ from, to, onApply }: { from: string; to: string; onApply: (from: string, to: string) => void }) {
  const [open, setOpen] = useState(false);
  const [fromText, setFromText] = useState('');
  const [toText, setToText] = useState('');
  const set = from !== '' || to !== '';
  const fromDay = fromText.trim() === '' ? '' : parseDayText(fromText);
  const toDay = toText.trim() === '' ? '' : parseDayText(toText);
  const ready = fromDay !== null && toDay !== null && !(fromDay && toDay && fromDay > toDay);
  return (
    <div className="relative">
      <Button
        className="!px-3 !py-1.5"
        aria-expanded={open}
        onClick={() => {
          setFromText(from ? displayDate(from) : '');
          setToText(to ? displayDate(to) : '');
          setOpen((o) => !o);
        }}
        title={set ? `${from ? displayDate(from) : '…'} – ${to ? displayDate(to) : '…'}` : undefined}
      >
        <CalendarRange size={15} aria-hidden />
        {set ? T.customRange : T.dateRange}
      </Button>
      {open && (
        <div
          role="group"
          aria-label={T.dateRange}
          onKeyDown={(e) => e.key === 'Escape' && (e.stopPropagation(), setOpen(false))}
          className="absolute top-full left-0 z-30 mt-1 flex w-max flex-col gap-3 rounded-xl border border-slate-200 bg-white p-3 shadow-lg"
        >
          <div className="flex gap-2">
            <DayField label={T.billsFrom} value={fromText} onChange={setFromText} className="w-36" />
            <DayField label={T.billsTo} value={toText} onChange={setToText} className="w-36" />
          </div>
          <div className="flex justify-end gap-2">
            <Button
              className="!px-3 !py-1.5"
              onClick={() => {
                onApply('', '');
                setOpen(false);
              }}
            >
              {T.clear}
            </Button>
            <Button
              variant="primary"
              className="!px-3 !py-1.5"
              disabled={!ready}
              onClick={() => {
                onApply(fromDay ?? '', toDay ?? '');
                setOpen(false);
              }}
            >
              {T.apply}
            </Button>
          </div>
        </div>
      )}
    </div>
  );
}

export interface MoreFiltersProps {
  filters: ListFilters;
  onFilters: (f: Partial<ListFilters>) => void;
  salesPerson: string;
  salesPeople: readonly SalesPerson[];
  onSalesPerson: (id: string) => void;
  from: string;
  to: string;
  onRange: (from: string, to: string) => void;
}

const labelled = 'flex flex-col gap-1 text-xs font-medium text-slate-500';

/** The second row: days, amounts, sales person and the bill date range. */
export function MoreFilters({ filters, onFilters, salesPerson, salesPeople, onSalesPerson, from, to, onRange }: MoreFiltersProps) {
  const days: { value: DaysFilter; label: string }[] = [
    { value: 'all', label: T.days.all },
    { value: '30', label: T.days.d30 },
    { value: '60', label: T.days.d60 },
    { value: '90', label: T.days.d90 },
  ];
  return (
    <div className="flex flex-wrap items-end gap-3 rounded-xl border border-slate-200 bg-white px-3 py-2.5 shadow-xs">
      <label className={labelled}>
        {T.daysLabel}
        <select value={filters.days} onChange={(e) => onFilters({ days: e.target.value as DaysFilter })} className={input}>
          {days.map((d) => (
            <option key={d.value} value={d.value}>
              {d.label}
            </option>
          ))}
        </select>
      </label>
      <label className={labelled}>
        {T.minAmount}
        <input value={filters.min} inputMode="decimal" onChange={(e) => onFilters({ min: keepDecimal(e.target.value) })} className={`${input} w-32 tabular-nums`} />
      </label>
      <label className={labelled}>
        {T.maxAmount}
        <input value={filters.max} inputMode="decimal" onChange={(e) => onFilters({ max: keepDecimal(e.target.value) })} className={`${input} w-32 tabular-nums`} />
      </label>
      <label className={labelled}>
        {T.salesPerson}
        <select value={salesPerson} onChange={(e) => onSalesPerson(e.target.value)} className={`${input} max-w-48`}>
          <option value="">{T.allSalesPersons}</option>
          {salesPeople.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
      </label>
      <RangeButton from={from} to={to} onApply={onRange} />
    </div>
  );
}

export function SortAndToggles({ sort, onSort, more, onMore, onReset }: { sort: SortKey; onSort: (s: SortKey) => void; more: boolean; onMore: () => void; onReset: () => void }) {
  const sorts: SortKey[] = ['outstanding', 'days', 'name', 'lastBill'];
  return (
    <div className="flex items-center gap-2">
      <label className="flex items-center gap-1.5 text-xs font-medium text-slate-500">
        {T.sortBy}
        <select value={sort} onChange={(e) => onSort(e.target.value as SortKey)} className={input}>
          {sorts.map((s) => (
            <option key={s} value={s}>
              {T.sorts[s]}
            </option>
          ))}
        </select>
      </label>
      <Button className="!px-3 !py-1.5" aria-expanded={more} onClick={onMore}>
        <SlidersHorizontal size={15} aria-hidden />
        {more ? T.lessFilters : T.moreFilters}
      </Button>
      <Button variant="ghost" className="!px-3 !py-1.5" onClick={onReset}>
        <RotateCcw size={15} aria-hidden />
        {T.reset}
      </Button>
    </div>
  );
}
