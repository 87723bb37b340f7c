import billsSql from '@sql/customers/bills_of_customer.sql?raw';
import girviSql from '@sql/customers/girvi_of_customer.sql?raw';
import schemesSql from '@sql/customers/schemes_of_customer.sql?raw';
import urdSql from '@sql/customers/urd_of_customer.sql?raw';
import { ArrowLeft, Ban, FileSpreadsheet, FileText, Loader2, Pencil, Trash2, Undo2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { DAY_HINT, DayField } from '../../components/DayField';
import { host, saveDocument, textToBase64 } from '../../host';
import {
  buildHistory,
  filterHistory,
  HISTORY_TABS,
  ledgerCsv,
  ledgerFileName,
  parseDayText,
  totalRemaining,
  type HistoryEntry,
  type HistoryTab,
} from '../../lib/customerHistory';
import type { Customer } from '../../lib/customers';
import { dbQuery } from '../../lib/db';
import { localDate } from '../../lib/dates';
import { formatMoney } from '../../lib/format';
import { notify } from '../../lib/notify';
import type { ReturnBillRow } from '../../lib/billActions';
import { CancelOrDeleteDialog } from '../../print/CancelOrDeleteDialog';
import { ReturnDialog } from '../../print/ReturnDialog';
import { sessionStore } from '../../shell/sessionStore';
import { customerStore } from '../../stores/customerStore';
import { NameBadge, shortDate } from './CustomerTable';
import { HistoryList } from './HistoryList';
import { T } from './texts';
import { WhatsAppButton } from './WhatsAppButton';

type Load =
  | { state: 'loading' }
  | { state: 'failed'; error: string }
  | { state: 'ready'; entries: HistoryEntry[]; remaining: number; bills: Map<string, ReturnBillRow> };

export interface CustomerProfileProps {
  customer: Customer;
  onBack: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** One customer: what they owe, their details and everything they did with the shop. */
export function CustomerProfile({ customer, onBack, onEdit, onDelete }: CustomerProfileProps) {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [tab, setTab] = useState<HistoryTab>('all');
  const [from, setFrom] = useState('');
  const [to, setTo] = useState('');
  const mayEdit = sessionStore.hasPermission('customers', 'edit');
  const mayDelete = sessionStore.hasPermission('customers', 'delete');
  const mayUndoBills = sessionStore.hasPermission('billing', 'delete');
  const [returning, setReturning] = useState<ReturnBillRow | null>(null);
  const [cancelling, setCancelling] = useState<{ id: string; number: string } | null>(null);

  const read = useCallback(async (id: string) => {
    setLoad({ state: 'loading' });
    try {
      const [bills, urds, girvis, schemes] = await Promise.all([
        dbQuery(billsSql, [id]),
        dbQuery(urdSql, [id]),
        dbQuery(girviSql, [id]),
        dbQuery(schemesSql, [id]),
      ]);
      const rows = new Map(bills.map((b) => [String(b.id), b as unknown as ReturnBillRow]));
      setLoad({ state: 'ready', entries: buildHistory(bills, urds, girvis, schemes), remaining: totalRemaining(bills), bills: rows });
    } catch (e) {
      setLoad({ state: 'failed', error: e instanceof Error ? e.message : String(e) });
    }
  }, []);

  useEffect(() => {
    void read(customer.id);
  }, [customer.id, read]);

  // A bill returned or cancelled: its history, and the customer's advance and points, as they are now.
  const billUndone = () => {
    setCancelling(null);
    void read(customer.id);
    void customerStore.reloadCustomer(customer.id);
  };
  const billActions = (e: HistoryEntry) => {
    const row = e.billId && load.state === 'ready' ? load.bills.get(e.billId) : undefined;
    if (!row) return null;
    return (
      <>
        <Button variant="ghost" className="px-2! py-1! text-xs" onClick={() => setReturning(row)} aria-label={`Return bill ${e.ref}`}>
          <Undo2 size={14} aria-hidden />
          {T.returnBill}
        </Button>
        <Button
          variant="ghost"
          className="px-2! py-1! text-xs text-red-600! hover:bg-red-50!"
          onClick={() => setCancelling({ id: row.id, number: e.ref })}
          aria-label={`Cancel bill ${e.ref}`}
        >
          <Ban size={14} aria-hidden />
          {T.cancelBill}
        </Button>
      </>
    );
  };

  // The range as typed (dd/mm/yyyy); a day not yet whole or not a date leaves that end open.
  const fromDay = parseDayText(from) ?? '';
  const toDay = parseDayText(to) ?? '';
  const dayUnread = (from.trim() !== '' && fromDay === '') || (to.trim() !== '' && toDay === '');
  const shown = useMemo(
    () => (load.state === 'ready' ? filterHistory(load.entries, tab, fromDay, toDay) : []),
    [load, tab, fromDay, toDay],
  );

  // The customer's statement over the range typed (all their time when none), as a PDF.
  const mayStatement = sessionStore.hasPermission('reports', 'view') && sessionStore.hasPermission('reports', 'export');
  const [statementBusy, setStatementBusy] = useState(false);
  const exportStatement = async () => {
    setStatementBusy(true);
    try {
      const [{ buildCustomerStatement }, { exportReport }] = await Promise.all([
        import('../../lib/reports/builders'),
        import('../../lib/reports/exporter'),
      ]);
      const doc = await buildCustomerStatement({ customerId: customer.id, from: fromDay || '2000-01-01', to: toDay || localDate() });
      await exportReport(doc, 'pdf');
    } catch (e) {
      notify.error(T.statementFailed(e instanceof Error ? e.message : String(e)));
    } finally {
      setStatementBusy(false);
    }
  };

  const exportExcel = async () => {
    try {
      const saved = await saveDocument(
        host(),
        {
          title: T.exportExcel,
          defaultPath: ledgerFileName(customer.name, Date.now()),
          mimeType: 'text/csv',
          filters: [{ name: 'CSV', extensions: ['csv'] }],
        },
        textToBase64(ledgerCsv(shown)),
        sessionStore.get().token ?? '',
      );
      if (saved) notify.success(T.exported(customer.name));
    } catch (e) {
      notify.error(e instanceof Error ? e.message : String(e));
    }
  };

  return (
    <section className="flex flex-col gap-6" aria-label={customer.name}>
      <div className="flex flex-wrap items-center gap-4">
        <Button variant="ghost" onClick={onBack} className="-ml-2">
          <ArrowLeft size={16} aria-hidden />
          {T.back}
        </Button>
      </div>

      <header className="flex flex-wrap items-center gap-4">
        <NameBadge name={customer.name} size="lg" />
        <div className="min-w-0 flex-1">
          <h1 className="truncate text-2xl font-semibold text-ink">{customer.name}</h1>
          <p className="mt-0.5 flex items-center gap-2 text-sm text-slate-500">
            <span className="rounded-full bg-gold-100 px-2.5 py-0.5 text-xs font-medium text-gold-800">{customer.customer_type}</span>
            {customer.created_at && <span>{T.customerSince(shortDate(customer.created_at))}</span>}
          </p>
        </div>
        <div className="flex gap-3">
          <Stat label={T.totalRemaining} tone={load.state === 'ready' && load.remaining > 0 ? 'red' : 'plain'}>
            {load.state === 'ready' ? formatMoney(load.remaining) : '…'}
          </Stat>
          {customer.advance_balance > 0 && (
            <Stat label={T.advanceCredit} tone="green">
              {formatMoney(customer.advance_balance)}
            </Stat>
          )}
          <Stat label={T.loyaltyPoints} tone="gold">
            {customer.loyalty_points.toLocaleString('en-IN')}
          </Stat>
        </div>
      </header>

      <div className="grid gap-6 lg:grid-cols-[320px_minmax(0,1fr)]">
        <aside className="h-fit rounded-2xl border border-slate-200 bg-white p-5">
          <h2 className="text-sm font-semibold tracking-wide text-slate-500 uppercase">{T.personalDetails}</h2>
          <dl className="mt-4 space-y-3 text-sm">
            <Detail label="Phone">
              <span className="flex items-center gap-2">
                {customer.phone || T.na}
                {customer.phone && <WhatsAppButton name={customer.name} phone={customer.phone} />}
              </span>
            </Detail>
            <Detail label="Email">{customer.email ?? T.na}</Detail>
            <Detail label="Address">{[customer.address, customer.city].filter(Boolean).join(', ') || T.notProvided}</Detail>
            <Detail label="State">{customer.state ?? T.na}</Detail>
            <Detail label="PAN Number">{customer.pan_number ?? T.na}</Detail>
            <Detail label="GSTIN">{customer.gstin ?? T.na}</Detail>
            <Detail label="Customer Type">{customer.customer_type}</Detail>
            <Detail label="Date of birth">{customer.dob ? shortDate(customer.dob) || customer.dob : T.na}</Detail>
            {customer.referred_by && <Detail label="Referred By">{customer.referred_by}</Detail>}
          </dl>
          {(mayEdit || mayDelete) && (
            <div className="mt-5 flex flex-col gap-2 border-t border-slate-100 pt-4">
              {mayEdit && (
                <Button onClick={onEdit}>
                  <Pencil size={15} aria-hidden />
                  {T.editProfile}
                </Button>
              )}
              {mayDelete && (
                <Button variant="ghost" onClick={onDelete} className="text-red-600! hover:bg-red-50!">
                  <Trash2 size={15} aria-hidden />
                  {T.deleteCustomer}
                </Button>
              )}
            </div>
          )}
        </aside>

        <div className="min-w-0 rounded-2xl border border-slate-200 bg-white">
          <div role="tablist" aria-label={T.history} className="flex gap-1 border-b border-slate-100 px-5 pt-4">
            {HISTORY_TABS.map((t) => (
              <button
                key={t.value}
                type="button"
                role="tab"
                aria-selected={tab === t.value}
                onClick={() => setTab(t.value)}
                className={`-mb-px border-b-2 px-3 pb-3 text-sm font-medium ${
                  tab === t.value ? 'border-gold-500 text-gold-700' : 'border-transparent text-slate-500 hover:text-slate-700'
                }`}
              >
                {t.label}
              </button>
            ))}
          </div>
          <div className="flex flex-wrap items-end gap-3 border-b border-slate-100 bg-slate-50/60 px-5 py-3 text-sm">
            <DayField label={T.from} value={from} onChange={setFrom} />
            <DayField label={T.to} value={to} onChange={setTo} />
            <Button
              variant="ghost"
              onClick={() => {
                setFrom('');
                setTo('');
              }}
              disabled={!from && !to}
              className="px-3 py-1.5"
            >
              {T.clear}
            </Button>
            {dayUnread && (
              <span role="status" className="self-center text-xs text-red-600">
                {DAY_HINT}
              </span>
            )}
            <div className="ml-auto flex gap-2">
              <Button onClick={() => void exportExcel()} disabled={load.state !== 'ready'} className="px-3 py-1.5">
                <FileSpreadsheet size={15} aria-hidden className="text-emerald-600" />
                {T.exportExcel}
              </Button>
              {mayStatement && (
                <Button onClick={() => void exportStatement()} disabled={statementBusy || dayUnread} className="px-3 py-1.5">
                  {statementBusy ? <Loader2 size={15} aria-hidden className="animate-spin" /> : <FileText size={15} aria-hidden className="text-red-500" />}
                  {T.exportPdf}
                </Button>
              )}
            </div>
          </div>
          <div role="tabpanel" aria-label={HISTORY_TABS.find((t) => t.value === tab)?.label} className="px-5 py-2">
            {load.state === 'loading' && <p className="py-10 text-center text-slate-400">{T.loadingHistory}</p>}
            {load.state === 'failed' && (
              <div className="py-10 text-center">
                <p className="text-red-700">{T.historyFailed(load.error)}</p>
                <Button className="mt-3" onClick={() => void read(customer.id)}>
                  {T.tryAgain}
                </Button>
              </div>
            )}
            {load.state === 'ready' &&
              (shown.length === 0 ? <p className="py-10 text-center text-slate-400">{T.noActivity}</p> : <HistoryList entries={shown} actions={mayUndoBills ? billActions : undefined} />)}
          </div>
        </div>
      </div>
      <ReturnDialog
        open={returning !== null}
        bill={returning}
        onClose={() => setReturning(null)}
        onSuccess={billUndone}
        onCancelInstead={() => returning && setCancelling({ id: returning.id, number: returning.bill_number ?? '' })}
      />
      <CancelOrDeleteDialog bill={cancelling} action="cancel" onClose={() => setCancelling(null)} onDone={billUndone} />
    </section>
  );
}

function Stat({ label, tone, children }: { label: string; tone: 'plain' | 'red' | 'green' | 'gold'; children: ReactNode }) {
  const colour = { plain: 'text-ink', red: 'text-red-600', green: 'text-emerald-600', gold: 'text-gold-700' }[tone];
  return (
    <div className="min-w-36 rounded-xl border border-slate-200 bg-white px-4 py-3">
      <div className="text-xs font-medium text-slate-500">{label}</div>
      <div className={`mt-1 text-lg font-semibold tabular-nums ${colour}`}>{children}</div>
    </div>
  );
}

function Detail({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div>
      <dt className="text-xs text-slate-400">{label}</dt>
      <dd className="mt-0.5 break-words text-slate-800">{children}</dd>
    </div>
  );
}
