import { Search } from 'lucide-react';
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { LoadFailed, Notice } from '../../components/Notice';
import { DayField } from '../../components/DayField';
import { confirmAction, showMessage } from '../../components/MessageBox';
import type { ReturnBillRow } from '../../lib/billActions';
import { parseDayText } from '../../lib/customerHistory';
import { displayDate, localDate } from '../../lib/dates';
import { formatMoney } from '../../lib/format';
import { CancelOrDeleteDialog } from '../../print/CancelOrDeleteDialog';
import { ReturnDialog } from '../../print/ReturnDialog';
import { sessionStore } from '../../shell/sessionStore';
import { customerStore } from '../../stores/customerStore';
import { inventoryStore } from '../../stores/inventoryStore';
import { loadBillOnDesk, printStoredBill, readBill } from './dayBookActions';
import { DayBookTable } from './DayBookTable';
import { T } from './texts';
import { useDayBookPages, type DayBookRow } from './useDayBookPages';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The bills of a date range with what can be done to each: print, return, edit, delete. */
export default function DayBookPage() {
  const navigate = useNavigate();
  const today = displayDate(localDate());
  const [fromText, setFromText] = useState(today);
  const [toText, setToText] = useState(today);
  const [search, setSearch] = useState('');
  const [changes, setChanges] = useState(0);
  const [returning, setReturning] = useState<ReturnBillRow | null>(null);
  const [undoing, setUndoing] = useState<{ id: string; number: string; action: 'cancel' | 'delete' } | null>(null);

  // A day not typed whole yet keeps the list of the last whole one.
  const lastRange = useRef({ from: localDate(), to: localDate() });
  const from = parseDayText(fromText) ?? lastRange.current.from;
  const to = parseDayText(toText) ?? lastRange.current.to;
  lastRange.current = { from, to };
  const badRange = from > to;

  const { rows, sales } = useDayBookPages(from, to, search, changes);
  const mayReturnOrDelete = sessionStore.hasPermission('billing', 'delete');
  const mayEditBills = sessionStore.hasPermission('billing', 'edit');
  const mayEditDrafts = sessionStore.hasPermission('billing', 'create');

  // After a return, cancel or delete: the bill's customer, the stock and the list as they are now.
  const undone = useCallback((customerId: string | null | undefined) => {
    setReturning(null);
    setUndoing(null);
    if (customerId) void customerStore.reloadCustomer(customerId);
    inventoryStore.stockChanged();
    setChanges((n) => n + 1);
  }, []);
  const lastCustomer = useRef<string | null>(null);

  const latest = useRef({ navigate });
  latest.current = { navigate };
  const actions = useMemo(
    () => ({
      onPrint: (row: DayBookRow) =>
        void printStoredBill(row.id).catch((e: unknown) => showMessage(errorText(e))),
      onReturn: (row: DayBookRow) =>
        void readBill(row.id).then(
          (bill) => {
            lastCustomer.current = row.customer_id;
            setReturning(bill as unknown as ReturnBillRow);
          },
          (e: unknown) => showMessage(errorText(e)),
        ),
      onEdit: async (row: DayBookRow) => {
        if (!(await confirmAction(T.editQuestion, T.editTitle, T.actions.edit))) return;
        try {
          await loadBillOnDesk(row.id);
          void latest.current.navigate('/dashboard');
        } catch (e) {
          await showMessage(errorText(e));
        }
      },
      onDelete: (row: DayBookRow) => {
        lastCustomer.current = row.customer_id;
        setUndoing({ id: row.id, number: row.bill_number, action: 'delete' });
      },
      mayReturnOrDelete,
      mayEdit: (row: DayBookRow) => (row.status === 'draft' ? mayEditDrafts || mayEditBills : mayEditBills),
    }),
    [mayReturnOrDelete, mayEditBills, mayEditDrafts],
  );

  const resetKey = `${from}|${to}|${search.trim().toLowerCase()}`;
  // The list of the last range stays on screen while the next is read.
  const lastShown = useRef<typeof rows | null>(null);
  if (rows.count !== null) lastShown.current = rows;
  const onScreen = rows.count === null && !rows.error && lastShown.current ? lastShown.current : rows;
  let body: ReactNode;
  if (badRange) body = <Notice>{T.badRange}</Notice>;
  else if (rows.count === null && rows.error) {
    body = (
      <LoadFailed message={T.loadFailed(rows.error)} onRetry={rows.retry} />
    );
  } else if (onScreen.count === null) body = <Notice>{T.loading}</Notice>;
  else if (onScreen.count === 0) body = <Notice>{T.empty}</Notice>;
  else body = <DayBookTable count={onScreen.count} rowAt={onScreen.rowAt} need={onScreen.need} resetKey={resetKey} {...actions} />;

  // Which range and search the list on screen answers (its first page is in): read by the benchmark.
  const answered = !badRange && rows.count !== null && (rows.count === 0 || rows.rowAt(0)) ? resetKey : '';

  return (
    <section className="flex h-full min-h-0 flex-col gap-4" data-answered={answered}>
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        <div className="flex flex-wrap items-end gap-2">
          <DayField label={T.startDate} value={fromText} onChange={setFromText} />
          <span className="pb-2 text-sm text-slate-500">{T.to}</span>
          <DayField label={T.endDate} value={toText} onChange={setToText} />
          <div className="relative w-72">
            <Search size={16} aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
            <input
              type="search"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
              placeholder={T.search}
              aria-label={T.search}
              className="w-full rounded-lg border border-slate-300 bg-white py-2 pr-3 pl-9 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
        </div>
      </header>
      {!badRange && onScreen.count !== null && onScreen.count > 0 && (
        <p className="-mt-2 text-xs text-slate-500" aria-live="polite">
          {T.listed(onScreen.count)}
          {sales !== null && <span className="ml-2 font-medium text-slate-700">· {T.sales(formatMoney(sales))}</span>}
        </p>
      )}
      {body}
      <ReturnDialog
        open={returning !== null}
        bill={returning}
        onClose={() => setReturning(null)}
        onSuccess={() => undone(lastCustomer.current)}
        onCancelInstead={() => returning && setUndoing({ id: returning.id, number: returning.bill_number ?? '', action: 'cancel' })}
      />
      <CancelOrDeleteDialog
        bill={undoing}
        action={undoing?.action ?? 'delete'}
        onClose={() => setUndoing(null)}
        onDone={() => undone(lastCustomer.current)}
      />
    </section>
  );
}
