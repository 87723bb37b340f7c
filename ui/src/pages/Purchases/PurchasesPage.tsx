import { CheckCircle2, FilePlus2, UserPlus } from 'lucide-react';
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import { Pager } from '../../components/Pager';
import { StatCard } from '../../components/StatCard';
import { TableHead } from '../../components/Table';
import { displayDate } from '../../lib/dates';
import { formatMoney, toNumber } from '../../lib/format';
import { notify } from '../../lib/notify';
import { sessionStore } from '../../shell/sessionStore';
import { AddVendorDialog } from './AddVendorDialog';
import { PayVendorDialog } from './PayVendorDialog';
import { PurchaseBillDialog } from './PurchaseBillDialog';
import { hasBalance, invoiceLabel, itemsSummary } from './purchaseBill';
import { billCount, billPage, loadSummary, PAGE_SIZE, vendorPage, type PurchaseBillRow, type Summary, type VendorRow } from './purchasesData';
import { T } from './texts';
import { NeedsPermission } from '../../components/NeedsPermission';
import { SearchInput } from '../../components/SearchInput';

const NO_ACCESS = 'Your role does not allow purchases. Ask the owner to grant "Purchases" in Users & roles.';

type Tab = 'bills' | 'vendors';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const small = '!px-2.5 !py-1 text-xs whitespace-nowrap';
const td = 'px-3 py-2 align-top';
const orDash = (v: unknown) => (typeof v === 'string' && v.trim() ? v : T.dash);

/** Suppliers and their invoices: log a bill as it arrives, and pay it off over time. */
function PurchasesPageScreen() {
  const [tab, setTab] = useState<Tab>('bills');
  const [search, setSearch] = useState('');
  const [offset, setOffset] = useState(0);
  const [vendorOffset, setVendorOffset] = useState(0);
  const [version, setVersion] = useState(0);
  const [tries, setTries] = useState(0);
  const [summary, setSummary] = useState<Summary | null>(null);
  const [bills, setBills] = useState<{ rows: PurchaseBillRow[]; count: number } | null>(null);
  const [vendors, setVendors] = useState<VendorRow[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [painted, setPainted] = useState('');
  const [addingVendor, setAddingVendor] = useState(false);
  const [logging, setLogging] = useState(false);
  const [paying, setPaying] = useState<PurchaseBillRow | null>(null);
  const mayCreate = sessionStore.hasPermission('purchases', 'create');
  const mayPay = sessionStore.hasPermission('purchases', 'edit');

  useEffect(() => {
    let live = true;
    loadSummary().then(
      (s) => live && setSummary(s),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [version, tries]);

  useEffect(() => {
    if (tab !== 'bills') return;
    let live = true;
    Promise.all([billPage(search, offset), billCount(search)]).then(
      ([rows, count]) => live && setBills({ rows, count }),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [tab, search, offset, version, tries]);

  useEffect(() => {
    if (tab !== 'vendors') return;
    let live = true;
    vendorPage(vendorOffset).then(
      (rows) => live && setVendors(rows),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [tab, vendorOffset, version, tries]);

  // The first paint is done once the cards and the first page are on screen.
  useEffect(() => {
    if (!painted && summary && (bills || vendors)) setPainted(String(Date.now()));
  }, [painted, summary, bills, vendors]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);

  const billsTable = (rows: PurchaseBillRow[]) => (
    <table className="min-w-full text-sm">
      <TableHead
        columns={[
          { label: T.billColumns.dateInvoice },
          { label: T.billColumns.vendor },
          { label: T.billColumns.items },
          { label: T.billColumns.total, align: 'right' },
          { label: T.billColumns.balance, align: 'right' },
          { label: T.billColumns.action, align: 'right' },
        ]}
      />
      <tbody className="divide-y divide-slate-100">
        {rows.map((b) => {
          const summaryText = itemsSummary(b.items);
          const owed = hasBalance(b.balance_due);
          return (
            <tr key={b.id} className="hover:bg-gold-50/40" data-bill={b.id}>
              <td className={td}>
                <p className="font-medium text-ink tabular-nums">{displayDate(b.date)}</p>
                <p className="text-xs text-slate-500">{invoiceLabel(b)}</p>
              </td>
              <td className={td}>
                <p className="font-medium text-ink">{b.vendor_name || T.unknown}</p>
                {b.vendor_phone && <p className="text-xs text-slate-500">{b.vendor_phone}</p>}
              </td>
              <td className={td}>
                <p className="line-clamp-2 max-w-[18rem] text-slate-700" title={summaryText.tooltip}>
                  {summaryText.text}
                </p>
              </td>
              <td className={`${td} text-right font-medium text-ink tabular-nums`}>{formatMoney(toNumber(b.total))}</td>
              <td className={`${td} text-right`}>
                <p className={`tabular-nums ${owed ? 'font-semibold text-red-700' : 'text-slate-500'}`}>{formatMoney(toNumber(b.balance_due))}</p>
                {!owed && (
                  <p className="mt-0.5 inline-flex items-center gap-1 rounded-full bg-emerald-50 px-2 py-0.5 text-xs font-medium text-emerald-700">
                    <CheckCircle2 size={12} aria-hidden />
                    {T.paidInFull}
                  </p>
                )}
              </td>
              <td className={`${td} text-right`}>
                {owed && mayPay && (
                  <Button variant="primary" className={small} onClick={() => setPaying(b)} aria-label={`${T.payVendor} ${invoiceLabel(b)}`}>
                    {T.payVendor}
                  </Button>
                )}
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );

  const vendorsTable = (rows: VendorRow[]) => (
    <table className="min-w-full text-sm">
      <TableHead
        columns={[
          { label: T.vendorColumns.name },
          { label: T.vendorColumns.contact },
          { label: T.vendorColumns.gstin },
          { label: T.vendorColumns.bank },
        ]}
      />
      <tbody className="divide-y divide-slate-100">
        {rows.map((v) => (
          <tr key={v.id} className="hover:bg-gold-50/40" data-vendor={v.id}>
            <td className={td}>
              <p className="font-medium text-ink">{v.name}</p>
              {v.address && <p className="line-clamp-1 max-w-[20rem] text-xs text-slate-500" title={v.address}>{v.address}</p>}
            </td>
            <td className={`${td} tabular-nums`}>{orDash(v.phone)}</td>
            <td className={`${td} font-mono text-xs`}>{orDash(v.gstin)}</td>
            <td className={td}>
              <p className="line-clamp-2 max-w-[20rem] text-slate-700" title={v.bank_details ?? ''}>
                {orDash(v.bank_details)}
              </p>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );

  const frame = (table: ReactNode) => <div className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">{table}</div>;

  let body: ReactNode;
  if (error) {
    body = (
      <LoadFailed
        message={T.loadError(error)}
        onRetry={() => {
          setError(null);
          setTries((n) => n + 1);
        }}
      />
    );
  } else if (tab === 'bills') {
    if (!bills) body = <Notice>{T.loading}</Notice>;
    else if (bills.count === 0) body = <Notice>{search.trim() ? T.noMatch : T.noBills}</Notice>;
    else body = frame(billsTable(bills.rows));
  } else if (!vendors) body = <Notice>{T.loading}</Notice>;
  else if (vendors.length === 0) body = <Notice>{T.noVendors}</Notice>;
  else body = frame(vendorsTable(vendors));

  const tabButton = (id: Tab, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      onClick={() => setTab(id)}
      className={`-mb-px border-b-2 px-4 py-2 text-sm font-medium focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
        tab === id ? 'border-gold-600 text-gold-800' : 'border-transparent text-slate-500 hover:text-ink'
      }`}
    >
      {label}
    </button>
  );

  const noVendors = summary !== null && summary.vendors === 0;
  return (
    <section className="flex h-full min-h-0 flex-col gap-4" data-screen="purchases" data-answered={painted}>
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        {mayCreate && (
          <div className="flex items-end gap-2">
            <Button onClick={() => setAddingVendor(true)}>
              <UserPlus size={16} aria-hidden />
              {T.addVendor}
            </Button>
            {/* A disabled button shows no tooltip of its own: the wrapper carries it. */}
            <span title={noVendors ? T.addVendorFirst : undefined}>
              <Button variant="primary" disabled={summary === null || noVendors} onClick={() => setLogging(true)}>
                <FilePlus2 size={16} aria-hidden />
                {T.newBill}
              </Button>
            </span>
          </div>
        )}
      </header>
      <div className="grid grid-cols-3 gap-3" aria-live="polite">
        <StatCard label={T.cards.purchases} value={summary ? formatMoney(summary.totalPurchases, 0) : '—'} />
        <StatCard label={T.cards.payables} value={summary ? formatMoney(summary.outstanding, 0) : '—'} accent />
        <StatCard label={T.cards.vendors} value={summary ? String(summary.vendors) : '—'} />
      </div>
      <div className="flex flex-wrap items-end justify-between gap-2 border-b border-slate-200">
        <div className="flex" role="tablist">
          {tabButton('bills', T.billsTab(summary?.bills ?? 0))}
          {tabButton('vendors', T.vendorsTab(summary?.vendors ?? 0))}
        </div>
        <div className="flex items-center gap-3 pb-1.5">
          {tab === 'bills' && bills && <Pager offset={offset} size={PAGE_SIZE} count={bills.count} onOffset={setOffset} className="pb-1" />}
          {tab === 'vendors' && summary && <Pager offset={vendorOffset} size={PAGE_SIZE} count={summary.vendors} onOffset={setVendorOffset} className="pb-1" />}
          {tab === 'bills' && (
            <SearchInput
              label={T.search}
              value={search}
              onChange={(text) => {
                setSearch(text);
                setOffset(0);
              }}
              compact
              className="w-72"
            />
          )}
        </div>
      </div>
      {body}
      <AddVendorDialog
        open={addingVendor}
        onClose={() => setAddingVendor(false)}
        onAdded={(name) => {
          setAddingVendor(false);
          notify.success(T.vendorAdded(name));
          reload();
        }}
      />
      <PurchaseBillDialog
        open={logging}
        onClose={() => setLogging(false)}
        onSaved={(saved) => {
          setLogging(false);
          notify.success(T.billSaved(saved.billNumber, formatMoney(saved.total), formatMoney(saved.balanceDue)));
          setTab('bills');
          setSearch('');
          setOffset(0);
          reload();
        }}
      />
      <PayVendorDialog
        bill={paying}
        onClose={() => setPaying(null)}
        onPaid={(answer) => {
          const bill = paying;
          setPaying(null);
          notify.success(T.paid(formatMoney(answer.payment.amount), bill ? invoiceLabel(bill) : '', formatMoney(answer.balanceDue)));
          reload();
        }}
      />
    </section>
  );
}

export default function PurchasesPage() {
  return (
    <NeedsPermission module="purchases" action="view" text={NO_ACCESS}>
      <PurchasesPageScreen />
    </NeedsPermission>
  );
}
