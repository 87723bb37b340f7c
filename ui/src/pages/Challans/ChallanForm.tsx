import { CheckCircle2, FileDown, ScanLine, Search, X } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { Dialog } from '../../components/Dialog';
import { SelectField, TextField } from '../../components/Field';
import { parseDayText } from '../../lib/customerHistory';
import type { Customer } from '../../lib/customers';
import { displayDate, localDate } from '../../lib/dates';
import { formatIndian, formatMoney, keepDecimal, toNumber } from '../../lib/format';
import { tagLookupKey } from '../../lib/lineEntry';
import { deskRates } from '../../lib/rates';
import { useStore } from '../../lib/store';
import { ratesStore } from '../../stores/ratesStore';
import { CustomerCombobox } from '../Customers/CustomerCombobox';
import {
  CHECKS,
  challanTotals,
  checkReceiver,
  cleanVehicle,
  linesWithValues,
  pieceOutcome,
  PURPOSES,
  rowFromDcData,
  TRANSPORT_MODES,
  typedMoney,
  type ChallanLine,
  type ChallanRow,
  type ChallanStockItem,
  type Receiver,
} from './challan';
import { issueChallan, pieceByTag, proposedNumber, searchPieces, type SavedChallan } from './challansData';
import { T } from './texts';

/** Typing settles this long before the stock is searched. */
const SEARCH_SETTLE_MS = 200;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const inputLook =
  'rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';
const optionId = (i: number) => `challan-stock-${i}`;

type Found = { state: 'idle' } | { state: 'loading' } | { state: 'error' } | { state: 'ready'; items: ChallanStockItem[]; more: boolean };
type Said = { ok: boolean; text: string } | null;

export interface ChallanFormProps {
  open: boolean;
  onClose: () => void;
  /** The challan is stored: the list reads again. */
  onIssued: (saved: SavedChallan) => void;
  onPrint: (row: ChallanRow) => Promise<void>;
}

const customerAddress = (c: Customer) => [c.address, c.city].map((p) => (p ?? '').trim()).filter(Boolean).join(', ');

/**
 * A new delivery challan: who the pieces go to and how, the pieces (scanned, or found in the
 * stock), their weights and values. Issuing it stores the challan and marks the pieces
 * transferred; the PDF is offered then.
 */
export function ChallanForm({ open, onClose, onIssued, onPrint }: ChallanFormProps) {
  const rates = useStore(ratesStore);
  const [number, setNumber] = useState('');
  const [day, setDay] = useState('');
  const [kind, setKind] = useState<Receiver['kind']>('other');
  const [customer, setCustomer] = useState<Customer | null>(null);
  const [name, setName] = useState('');
  const [address, setAddress] = useState('');
  const [gstin, setGstin] = useState('');
  const [transport, setTransport] = useState<string>(TRANSPORT_MODES[0]);
  const [vehicle, setVehicle] = useState('');
  const [purpose, setPurpose] = useState<string>(PURPOSES[0]);
  const [notes, setNotes] = useState('');
  const [lines, setLines] = useState<ChallanLine[]>([]);
  const [values, setValues] = useState<Record<string, string>>({});
  const [scan, setScan] = useState('');
  const [said, setSaid] = useState<Said>(null);
  const [text, setText] = useState('');
  const [found, setFound] = useState<Found>({ state: 'idle' });
  const [active, setActive] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<SavedChallan | null>(null);
  const [printing, setPrinting] = useState(false);
  const scanRef = useRef<HTMLInputElement>(null);
  const customerId = useId();
  const notesId = useId();
  const linesRef = useRef(lines);
  linesRef.current = lines;

  useEffect(() => {
    if (!open) return;
    setDay(displayDate(localDate()));
    setKind('other');
    setCustomer(null);
    setName('');
    setAddress('');
    setGstin('');
    setTransport(TRANSPORT_MODES[0]);
    setVehicle('');
    setPurpose(PURPOSES[0]);
    setNotes('');
    setLines([]);
    setValues({});
    setScan('');
    setSaid(null);
    setText('');
    setFound({ state: 'idle' });
    setError(null);
    setDone(null);
    setNumber('');
    void ratesStore.load();
    proposedNumber().then(setNumber, (e: unknown) => console.error('Failed to read the challan numbers', e));
  }, [open]);

  const desk = useMemo(() => deskRates(rates.today, null), [rates.today]);

  // A refusal is about what was typed: it goes once the form changes.
  useEffect(() => setError(null), [kind, customer, name, address, gstin, day, vehicle, values]);

  // The stock search: a newer text supersedes an older one still on its way.
  useEffect(() => {
    if (!open || done) return;
    const wanted = text.trim();
    if (!wanted) {
      setFound({ state: 'idle' });
      return;
    }
    let live = true;
    setFound({ state: 'loading' });
    const timer = setTimeout(() => {
      searchPieces(wanted, 0).then(
        (answer) => {
          if (!live) return;
          setFound({ state: 'ready', ...answer });
          setActive(0);
        },
        (e: unknown) => {
          console.error('Failed to search the stock', e);
          if (live) setFound({ state: 'error' });
        },
      );
    }, SEARCH_SETTLE_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [open, done, text]);

  useEffect(() => {
    document.getElementById(optionId(active))?.scrollIntoView({ block: 'nearest' });
  }, [active]);

  const take = (tag: string, item: ChallanStockItem | undefined): boolean => {
    const outcome = pieceOutcome(tag, item, linesRef.current, desk, rates.lRates);
    if (outcome.kind === 'refuse') {
      setSaid({ ok: false, text: outcome.message });
      return false;
    }
    const line = outcome.line;
    linesRef.current = [...linesRef.current, line];
    setLines(linesRef.current);
    setValues((v) => ({ ...v, [line.id]: line.totalValue.toFixed(2) }));
    setSaid({ ok: true, text: T.added(line.sku ? `${line.name} (${line.sku})` : line.name) });
    setError(null);
    return true;
  };

  const scanTag = async () => {
    const key = tagLookupKey(scan);
    if (!key) return;
    try {
      const item = await pieceByTag(key);
      // Cleared either way, so the next scan starts afresh; the message names the refused tag.
      take(scan, item);
      setScan('');
    } catch (e) {
      console.error('Failed to look up the tag', e);
      setSaid({ ok: false, text: T.readFailed });
    }
  };

  const items = found.state === 'ready' ? found.items : [];
  const pick = (item: ChallanStockItem | undefined) => {
    if (item && take(item.sku ?? '', item)) setText('');
  };

  const onSearchKey = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      setActive((a) => Math.min(a + 1, Math.max(0, items.length - 1)));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      setActive((a) => Math.max(0, a - 1));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      pick(items[active]);
    }
  };

  const remove = (id: string) => {
    linesRef.current = linesRef.current.filter((l) => l.id !== id);
    setLines(linesRef.current);
  };

  const receiver: Receiver =
    kind === 'customer'
      ? { kind, customerId: customer?.id ?? null, name: customer?.name ?? '', address: customer ? customerAddress(customer) : '', gstin: customer?.gstin ?? '' }
      : { kind, customerId: null, name, address, gstin };

  // Totals as typed, so they follow the value fields live.
  const shown = lines.map((l) => ({ ...l, totalValue: values[l.id] === undefined ? l.totalValue : toNumber(values[l.id]) }));
  const totals = challanTotals(shown);

  const submit = async () => {
    if (busy || done) return;
    const wrong = checkReceiver(receiver);
    if (wrong) return setError(wrong);
    const date = parseDayText(day);
    if (!date) return setError(CHECKS.date);
    const vehicleNumber = cleanVehicle(vehicle);
    if (vehicleNumber === null) return setError(CHECKS.vehicle);
    const valued = linesWithValues(lines, values);
    if (typeof valued === 'string') return setError(valued);
    setError(null);
    setBusy(true);
    try {
      const saved = await issueChallan({ receiver, date, transportMode: transport, vehicleNumber, purpose, notes, lines: valued });
      setDone(saved);
      onIssued(saved);
    } catch (e) {
      setError(errorText(e));
      proposedNumber().then(setNumber, () => undefined);
    } finally {
      setBusy(false);
    }
  };

  const print = async () => {
    if (!done) return;
    setPrinting(true);
    try {
      await onPrint(rowFromDcData(done));
    } finally {
      setPrinting(false);
    }
  };

  if (done) {
    return (
      <Dialog
        open={open}
        title={T.formTitle}
        onClose={onClose}
        width="max-w-lg"
        footer={
          <>
            <Button onClick={onClose}>{T.done}</Button>
            <Button variant="primary" onClick={() => void print()} disabled={printing}>
              <FileDown size={16} aria-hidden />
              {printing ? T.printing : T.printPdf}
            </Button>
          </>
        }
      >
        <p role="status" className="flex items-start gap-2 text-sm text-ink">
          <CheckCircle2 size={18} aria-hidden className="mt-0.5 shrink-0 text-emerald-600" />
          {T.issued(done.challanNumber, done.items.length)}
        </p>
      </Dialog>
    );
  }

  const segment = (value: Receiver['kind'], label: string) => (
    <button
      type="button"
      role="radio"
      aria-checked={kind === value}
      onClick={() => {
        setKind(value);
        setError(null);
      }}
      className={`flex-1 rounded-md px-3 py-1.5 text-sm font-medium focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
        kind === value ? 'bg-white text-gold-800 shadow-xs ring-1 ring-gold-300' : 'text-slate-600 hover:text-ink'
      }`}
    >
      {label}
    </button>
  );

  return (
    <Dialog
      open={open}
      title={T.formTitle}
      onClose={() => !busy && onClose()}
      width="max-w-5xl"
      initialFocus={scanRef}
      footer={
        <>
          <Button onClick={onClose} disabled={busy}>
            {T.cancel}
          </Button>
          <Button variant="primary" onClick={() => void submit()} disabled={busy}>
            {busy ? T.issuing : T.issue}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <div className="grid grid-cols-[minmax(0,2fr)_minmax(0,1fr)_minmax(0,1fr)] items-end gap-3">
          <div className="flex flex-col gap-1.5">
            <span className="text-sm font-medium text-slate-700" id={`${customerId}-kind`}>
              {T.receiver}
            </span>
            <div role="radiogroup" aria-labelledby={`${customerId}-kind`} className="flex gap-1 rounded-lg bg-slate-100 p-1">
              {segment('other', T.toOther)}
              {segment('customer', T.toCustomer)}
            </div>
          </div>
          <DayField label={`${T.date} *`} value={day} onChange={setDay} className="w-full" />
          <div className="flex flex-col gap-1 text-xs font-medium text-slate-500">
            <span>{T.number}</span>
            <span className="rounded-lg border border-dashed border-slate-300 bg-slate-50 px-2.5 py-1.5 text-sm font-semibold text-ink tabular-nums" title={T.numberHint} aria-label={`${T.number} ${number}`}>
              {number || '—'}
            </span>
          </div>
        </div>

        {kind === 'customer' ? (
          <div className="grid grid-cols-[minmax(0,2fr)_minmax(0,2fr)] items-end gap-3">
            <div className="flex flex-col gap-1.5">
              <label htmlFor={customerId} className="text-sm font-medium text-slate-700">
                {T.customer} *
              </label>
              <CustomerCombobox id={customerId} value={customer} onChange={setCustomer} />
            </div>
            <p className="pb-2 text-xs text-slate-500">
              {customer ? (
                <>
                  {customerAddress(customer) || '—'}
                  <span className="ml-3 font-mono">{customer.gstin ? `${T.gstin} ${customer.gstin}` : ''}</span>
                </>
              ) : (
                ''
              )}
            </p>
          </div>
        ) : (
          <div className="grid grid-cols-[minmax(0,1.4fr)_minmax(0,2fr)_minmax(0,1fr)] gap-3">
            <TextField label={`${T.receiverName} *`} value={name} onChange={setName} placeholder={T.receiverNamePlaceholder} maxLength={120} />
            <TextField label={T.address} note={T.optional} value={address} onChange={setAddress} maxLength={200} />
            <TextField label={T.gstin} note={T.optional} value={gstin} onChange={(v) => setGstin(v.toUpperCase())} maxLength={15} spellCheck={false} />
          </div>
        )}

        <div className="grid grid-cols-4 gap-3">
          <SelectField label={T.transport} value={transport} onChange={setTransport} options={TRANSPORT_MODES.map((m) => ({ value: m, label: m }))} />
          <TextField label={T.vehicle} note={T.optional} value={vehicle} onChange={(v) => setVehicle(v.toUpperCase())} placeholder={T.vehiclePlaceholder} maxLength={20} />
          <SelectField label={T.purpose} value={purpose} onChange={setPurpose} options={PURPOSES.map((p) => ({ value: p, label: p }))} />
          <div className="flex flex-col gap-1.5">
            <label htmlFor={notesId} className="text-sm font-medium text-slate-700">
              {T.notes}
              <span className="ml-1.5 text-xs font-normal text-slate-400">{T.optional}</span>
            </label>
            <input id={notesId} value={notes} maxLength={200} onChange={(e) => setNotes(e.target.value)} className={inputLook} />
          </div>
        </div>

        <fieldset className="flex flex-col gap-2 rounded-xl border border-slate-200 p-3">
          <legend className="px-1 text-sm font-semibold text-ink">{T.pieces}</legend>
          <div className="grid grid-cols-2 gap-3">
            <div className="flex items-center gap-2 rounded-lg border border-slate-300 bg-white px-3 focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
              <ScanLine size={16} className="shrink-0 text-slate-400" aria-hidden />
              <input
                ref={scanRef}
                value={scan}
                aria-label={T.scan}
                placeholder={T.scanPlaceholder}
                autoComplete="off"
                spellCheck={false}
                onChange={(e) => setScan(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') {
                    e.preventDefault();
                    void scanTag();
                  }
                }}
                className="w-full min-w-0 bg-transparent py-2 text-sm text-ink outline-none"
              />
            </div>
            <div className="flex items-center gap-2 rounded-lg border border-slate-300 bg-white px-3 focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
              <Search size={16} className="shrink-0 text-slate-400" aria-hidden />
              <input
                value={text}
                role="combobox"
                aria-label={T.searchStock}
                aria-expanded={items.length > 0}
                aria-controls="challan-stock-results"
                aria-activedescendant={items.length > 0 ? optionId(active) : undefined}
                placeholder={T.searchPlaceholder}
                autoComplete="off"
                spellCheck={false}
                onChange={(e) => setText(e.target.value)}
                onKeyDown={onSearchKey}
                className="w-full min-w-0 bg-transparent py-2 text-sm text-ink outline-none"
              />
            </div>
          </div>
          {said && (
            <p role={said.ok ? 'status' : 'alert'} className={`text-xs ${said.ok ? 'text-emerald-700' : 'text-red-600'}`}>
              {said.text}
            </p>
          )}
          {found.state !== 'idle' && (
            <div className="max-h-36 overflow-y-auto rounded-lg border border-gold-200 bg-gold-50/30">
              {found.state === 'loading' && <p className="px-3 py-2 text-xs text-slate-500">{T.searching}</p>}
              {found.state === 'error' && (
                <p role="alert" className="px-3 py-2 text-xs text-red-600">
                  {T.searchFailed}
                </p>
              )}
              {found.state === 'ready' && items.length === 0 && <p className="px-3 py-2 text-xs text-slate-500">{T.noStock(text.trim())}</p>}
              {items.length > 0 && (
                <ul id="challan-stock-results" role="listbox" aria-label={T.searchStock} className="divide-y divide-slate-100 text-sm">
                  {items.map((item, i) => (
                    <li
                      key={item.id ?? i}
                      id={optionId(i)}
                      role="option"
                      aria-selected={i === active}
                      onMouseEnter={() => setActive(i)}
                      onMouseDown={(e) => e.preventDefault()}
                      onClick={() => pick(item)}
                      className={`grid cursor-pointer grid-cols-[minmax(0,2fr)_minmax(0,1fr)_6rem_6rem] gap-2 px-3 py-1.5 ${i === active ? 'bg-gold-100 text-ink' : 'text-slate-700'}`}
                    >
                      <span className="truncate font-medium">{item.name}</span>
                      <span className="truncate font-mono text-xs text-slate-500">{item.sku}</span>
                      <span className="text-right tabular-nums">{formatIndian(toNumber(item.gross_weight), 3)} g</span>
                      <span className="truncate text-right text-xs text-slate-500">{item.purity}</span>
                    </li>
                  ))}
                </ul>
              )}
              {found.state === 'ready' && found.more && <p className="px-3 py-1 text-[11px] text-slate-400">{T.more}</p>}
            </div>
          )}

          <div className="max-h-52 overflow-y-auto rounded-lg border border-slate-200">
            <table className="min-w-full text-sm" aria-label={T.pieces}>
              <thead className="sticky top-0 bg-slate-50 text-[11px] font-semibold tracking-wide text-slate-500 uppercase">
                <tr>
                  <th scope="col" className="px-2.5 py-1.5 text-left">{T.lineColumns.sku}</th>
                  <th scope="col" className="px-2.5 py-1.5 text-left">{T.lineColumns.item}</th>
                  <th scope="col" className="px-2.5 py-1.5 text-left">{T.lineColumns.metal}</th>
                  <th scope="col" className="px-2.5 py-1.5 text-right">{T.lineColumns.gross}</th>
                  <th scope="col" className="px-2.5 py-1.5 text-right">{T.lineColumns.net}</th>
                  <th scope="col" className="px-2.5 py-1.5 text-right">{T.lineColumns.value}</th>
                  <th scope="col" className="w-8" />
                </tr>
              </thead>
              <tbody className="divide-y divide-slate-100">
                {lines.length === 0 && (
                  <tr>
                    <td colSpan={7} className="px-3 py-4 text-center text-xs text-slate-400">
                      {T.noPieces}
                    </td>
                  </tr>
                )}
                {lines.map((l) => (
                  <tr key={l.id} data-sku={l.sku}>
                    <td className="px-2.5 py-1 font-mono text-xs">{l.sku}</td>
                    <td className="max-w-[16rem] truncate px-2.5 py-1 text-ink">{l.name}</td>
                    <td className="px-2.5 py-1 text-xs">
                      {l.metal} {l.purity.replace(' Silver', '')}
                    </td>
                    <td className="px-2.5 py-1 text-right tabular-nums">{formatIndian(l.grossWeight, 3)}</td>
                    <td className="px-2.5 py-1 text-right tabular-nums">{formatIndian(l.netWeight, 3)}</td>
                    <td className="px-2.5 py-1 text-right">
                      <input
                        value={values[l.id] ?? ''}
                        inputMode="decimal"
                        aria-label={`${T.lineColumns.value} ${l.sku}`}
                        onChange={(e) => setValues((v) => ({ ...v, [l.id]: keepDecimal(e.target.value) }))}
                        onBlur={() => {
                          const value = typedMoney(values[l.id] ?? '');
                          if (value !== null) setValues((v) => ({ ...v, [l.id]: value.toFixed(2) }));
                        }}
                        className="w-28 rounded-md border border-slate-300 px-2 py-0.5 text-right text-sm tabular-nums focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
                      />
                    </td>
                    <td className="px-1 py-1 text-right">
                      <button
                        type="button"
                        aria-label={T.remove(l.sku || l.name)}
                        title={T.remove(l.sku || l.name)}
                        onClick={() => remove(l.id)}
                        className="rounded p-1 text-slate-400 hover:bg-red-50 hover:text-red-600 focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none"
                      >
                        <X size={14} aria-hidden />
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
              {lines.length > 0 && (
                <tfoot className="sticky bottom-0 bg-gold-50 text-sm font-semibold text-ink">
                  <tr>
                    <td colSpan={3} className="px-2.5 py-1.5">
                      {T.total(totals.pieces)}
                    </td>
                    <td className="px-2.5 py-1.5 text-right tabular-nums" data-total="gross">{formatIndian(totals.gross, 3)}</td>
                    <td className="px-2.5 py-1.5 text-right tabular-nums" data-total="net">{formatIndian(totals.net, 3)}</td>
                    <td className="px-2.5 py-1.5 text-right tabular-nums" data-total="value">{formatMoney(totals.value)}</td>
                    <td />
                  </tr>
                </tfoot>
              )}
            </table>
          </div>
        </fieldset>

        {error && (
          <p role="alert" className="text-sm text-red-600">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
