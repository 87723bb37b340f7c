import { Download, FileSpreadsheet, FileText } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import { notify } from '../../lib/notify';
import { paymentReminderText, sendWhatsApp } from '../../lib/whatsapp';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { useStore } from '../../lib/store';
import { CollectionDialog } from './CollectionDialog';
import { exportDebtors } from './creditExport';
import { DebtorTable, NoResult, Pager } from './DebtorTable';
import {
  chipCounts,
  DEFAULT_PAGE_SIZE,
  freshFilters,
  pageCount,
  summarize,
  typedThreshold,
  visibleDebtors,
  type Chip,
  type Debtor,
  type ListFilters,
} from './debtors';
import { Chips, DebtorSearch, MoreFilters, SortAndToggles, ThresholdLine } from './FilterBar';
import { SummaryPanel } from './SummaryPanel';
import { T } from './texts';
import { useBillsOf, useDebtors, useSalesPeople, type BillScope } from './useCreditData';
import { NeedsPermission } from '../../components/NeedsPermission';

const NO_ACCESS = 'Your role does not allow credit payments. Ask the owner to grant "Credit (udhaari)" in Users & roles.';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

function ExportMenu({ list }: { list: readonly Debtor[] }) {
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const run = async (kind: 'pdf' | 'csv') => {
    setOpen(false);
    setBusy(true);
    try {
      await exportDebtors(list, kind);
    } catch (e) {
      console.error('Credit payments: export failed:', e);
      notify.error(T.exportFailed(errorText(e)));
    } finally {
      setBusy(false);
    }
  };
  const item = 'flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-slate-700 hover:bg-gold-50';
  return (
    <div className="relative" onKeyDown={(e) => e.key === 'Escape' && setOpen(false)}>
      <Button onClick={() => setOpen((o) => !o)} aria-expanded={open} aria-haspopup="menu" disabled={busy}>
        <Download size={16} aria-hidden />
        {T.export}
      </Button>
      {open && (
        <div role="menu" className="absolute top-full right-0 z-30 mt-1 w-44 overflow-hidden rounded-lg border border-slate-200 bg-white py-1 shadow-lg">
          <button type="button" role="menuitem" className={item} onClick={() => void run('pdf')} autoFocus>
            <FileText size={15} aria-hidden className="text-red-500" />
            {T.pdf}
          </button>
          <button type="button" role="menuitem" className={item} onClick={() => void run('csv')}>
            <FileSpreadsheet size={15} aria-hidden className="text-emerald-600" />
            {T.csv}
          </button>
        </div>
      )}
    </div>
  );
}

/** Customers' unpaid bills by customer: aging, filters, reminders, exports and collections. */
function CreditPaymentsPageScreen() {
  const { creditConfig, printSettings } = useStore(settingsStore);
  const threshold = creditConfig.highValueThreshold;
  const mayCollect = sessionStore.hasPermission('credit_payments', 'collect');
  const mayEditSettings = sessionStore.hasPermission('settings', 'edit');

  const [scope, setScope] = useState<BillScope>({ from: '', to: '', salesPerson: '' });
  const [reloads, setReloads] = useState(0);
  const [chip, setChip] = useState<Chip>('all');
  const [filters, setFilters] = useState<ListFilters>(freshFilters);
  const [more, setMore] = useState(false);
  const [page, setPage] = useState(1);
  const [size, setSize] = useState(DEFAULT_PAGE_SIZE);
  const [opened, setOpened] = useState<Debtor | null>(null);

  const salesPeople = useSalesPeople();
  const { debtors, error, key, retry } = useDebtors(scope, reloads);
  const all = useMemo(() => debtors ?? [], [debtors]);
  const summary = useMemo(() => summarize(all), [all]);
  const counts = useMemo(() => chipCounts(all, threshold), [all, threshold]);
  const shown = useMemo(() => visibleDebtors(all, chip, filters, threshold), [all, chip, filters, threshold]);
  const pages = pageCount(shown.length, size);
  const current = Math.min(page, pages);
  const onPage = useMemo(() => shown.slice((current - 1) * size, current * size), [shown, current, size]);
  const ids = useMemo(() => onPage.map((d) => d.id), [onPage]);
  const { bills, answered } = useBillsOf(scope, ids, reloads);

  // Any change of a filter goes back to page 1.
  const firstPage = useRef('');
  const filterKey = JSON.stringify([scope, chip, filters, size]);
  if (firstPage.current !== filterKey) {
    firstPage.current = filterKey;
    if (page !== 1) setPage(1);
  }

  const changeFilters = (patch: Partial<ListFilters>) => setFilters((f) => ({ ...f, ...patch }));
  const resetFilters = () => {
    setFilters(freshFilters());
    setScope({ from: '', to: '', salesPerson: '' });
  };

  const remind = (d: Debtor) => void sendWhatsApp(d.phone, paymentReminderText(d.name, d.totalOutstanding, printSettings.shopName ?? ''));
  const saveThreshold = (typed: string) => {
    const value = typedThreshold(typed);
    // Not a number above 0: the current threshold stays.
    if (value === null) return false;
    if (value !== threshold) void settingsStore.updateCreditConfig({ highValueThreshold: value });
    return true;
  };

  // Which list the screen shows, once its first page and its transactions are in: read by the benchmark.
  const [painted, setPainted] = useState('');
  useEffect(() => {
    if (debtors && answered) setPainted(key);
  }, [debtors, answered, key]);

  let body;
  if (debtors === null && error) {
    body = (
      <LoadFailed message={T.loadFailed(error)} onRetry={retry} />
    );
  } else if (debtors === null) body = <Notice>{T.loading}</Notice>;
  else
    body = (
      <div className="flex min-h-0 flex-col overflow-hidden rounded-xl border border-slate-200 bg-white shadow-xs">
        <div className="min-h-0 overflow-auto">
          {shown.length === 0 ? <NoResult /> : <DebtorTable rows={onPage} bills={bills} mayCollect={mayCollect} onOpen={setOpened} onRemind={remind} />}
        </div>
        <Pager page={current} size={size} count={shown.length} onPage={setPage} onSize={setSize} />
      </div>
    );

  return (
    <section className="flex min-h-full flex-col gap-3" data-screen="credit-payments" data-answered={painted}>
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        <ExportMenu list={shown} />
      </header>
      {debtors && <SummaryPanel summary={summary} mayCollect={mayCollect} onRemind={remind} onCollect={setOpened} />}
      <div className="flex flex-wrap items-center justify-between gap-2">
        <Chips chip={chip} counts={counts} onChip={setChip} />
      </div>
      {chip === 'highValue' && <ThresholdLine threshold={threshold} mayEdit={mayEditSettings} onSave={saveThreshold} />}
      <div className="flex flex-wrap items-center justify-between gap-2">
        <DebtorSearch list={shown} value={filters.search} onChange={(search) => changeFilters({ search })} onOpen={setOpened} />
        <SortAndToggles sort={filters.sort} onSort={(sort) => changeFilters({ sort })} more={more} onMore={() => setMore((m) => !m)} onReset={resetFilters} />
      </div>
      {more && (
        <MoreFilters
          filters={filters}
          onFilters={changeFilters}
          salesPerson={scope.salesPerson}
          salesPeople={salesPeople}
          onSalesPerson={(salesPerson) => setScope((s) => ({ ...s, salesPerson }))}
          from={scope.from}
          to={scope.to}
          onRange={(from, to) => setScope((s) => ({ ...s, from, to }))}
        />
      )}
      {body}
      <CollectionDialog debtor={opened} mayCollect={mayCollect} onClose={() => setOpened(null)} onCollected={() => setReloads((n) => n + 1)} />
    </section>
  );
}

export default function CreditPaymentsPage() {
  return (
    <NeedsPermission module="credit_payments" action="view" text={NO_ACCESS}>
      <CreditPaymentsPageScreen />
    </NeedsPermission>
  );
}
