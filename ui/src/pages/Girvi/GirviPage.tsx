import { AlertTriangle, History, Plus, Ticket } from 'lucide-react';
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { confirmAction, showMessage } from '../../components/MessageBox';
import { LoadFailed, Notice } from '../../components/Notice';
import { Pager } from '../../components/Pager';
import { StatCard } from '../../components/StatCard';
import { TableHead } from '../../components/Table';
import { displayDate } from '../../lib/dates';
import { formatIndian, formatMoney } from '../../lib/format';
import { defaultGirviConfig, loadGirviConfig, overCeiling, type GirviConfig } from '../../lib/girvi/config';
import { activeTotals, pawnTicket, positionOf, repaymentReceipt, type LoanRow } from '../../lib/girvi/loans';
import { notify } from '../../lib/notify';
import { useStore } from '../../lib/store';
import type { Voucher } from '../../print/voucher/voucher';
import { voucherFileName } from '../../print/voucher/voucher';
import { VoucherDialog } from '../../print/voucher/VoucherDialog';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { activeLoans, closeLoan, loanById, loanCount, loanPage, PAGE_SIZE, tabCounts, type Tab } from './girviData';
import { HistoryDialog } from './HistoryDialog';
import { NewPledgeDialog } from './NewPledgeDialog';
import { PaymentDialog } from './PaymentDialog';
import { T } from './texts';
import { NeedsPermission } from '../../components/NeedsPermission';
import { SearchInput } from '../../components/SearchInput';

const NO_ACCESS = 'Your role does not allow girvi loans. Ask the owner to grant "Girvi" in Users & roles.';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const money = (v: unknown) => formatMoney(Number(v) || 0);

type Totals = { principal: number; interest: number; count: number };
type Listing = { rows: LoanRow[]; count: number };

const small = '!px-2.5 !py-1 text-xs whitespace-nowrap';
const td = 'px-3 py-2 align-top';

/** Pledge loans: open one, take repayments, see what is owed, and close it when the items go back. */
function GirviPageScreen() {
  const { printSettings } = useStore(settingsStore);
  const [tab, setTab] = useState<Tab>('active');
  const [search, setSearch] = useState('');
  const [offset, setOffset] = useState(0);
  const [version, setVersion] = useState(0);
  const [tries, setTries] = useState(0);
  const [totals, setTotals] = useState<Totals | null>(null);
  const [tabs, setTabs] = useState<{ active: number; closed: number } | null>(null);
  const [listing, setListing] = useState<Listing | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [config, setConfig] = useState<GirviConfig>(defaultGirviConfig());
  const [pledging, setPledging] = useState(false);
  const [paying, setPaying] = useState<LoanRow | null>(null);
  const [history, setHistory] = useState<LoanRow | null>(null);
  const [voucher, setVoucher] = useState<{ voucher: Voucher; fileName: string } | null>(null);
  const mayCreate = sessionStore.hasPermission('girvi', 'create');
  const mayEdit = sessionStore.hasPermission('girvi', 'edit');

  useEffect(() => {
    loadGirviConfig().then(setConfig, (e: unknown) => console.error('Girvi settings:', e));
  }, []);

  // The cards and tab counts follow every write.
  useEffect(() => {
    let live = true;
    Promise.all([activeLoans(), tabCounts()]).then(
      ([loans, counts]) => {
        if (!live) return;
        setTotals(activeTotals(loans));
        setTabs(counts);
      },
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [version, tries]);

  useEffect(() => {
    let live = true;
    Promise.all([loanPage(tab, search, offset), loanCount(tab, search)]).then(
      ([rows, count]) => live && setListing({ rows, count }),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [tab, search, offset, version, tries]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);
  const shop = { shopName: printSettings.shopName, licence: config.licenceNumber };

  const showTicket = (loan: LoanRow) =>
    setVoucher({ voucher: pawnTicket(loan, shop), fileName: voucherFileName('PawnTicket', loan.receipt_number) });
  const showReceipt = (loan: LoanRow, n: number) => {
    const v = repaymentReceipt(loan, n, shop);
    if (v) setVoucher({ voucher: v, fileName: voucherFileName('GirviReceipt', v.number) });
  };

  const release = async (loan: LoanRow) => {
    if (!(await confirmAction(T.closeQuestion, T.closeTitle, T.close))) return;
    try {
      if (await closeLoan(loan.id)) notify.success(T.closed(loan.receipt_number));
      else await showMessage(T.alreadyClosed);
    } catch (e) {
      await showMessage(errorText(e));
    }
    reload();
  };

  // After a write, the loan as stored now.
  const fresh = async (id: string) => {
    try {
      return await loanById(id);
    } catch (e) {
      notify.error(errorText(e));
      return null;
    }
  };

  const customerCell = (l: LoanRow) => (
    <>
      <p className="font-medium text-ink">{l.customer_name || T.unknown}</p>
      {l.customer_phone && <p className="text-xs text-slate-500">{l.customer_phone}</p>}
    </>
  );
  const itemsCell = (l: LoanRow) => (
    <p className="line-clamp-2 max-w-[13rem] text-slate-700" title={l.items ?? ''}>
      {l.items}
    </p>
  );
  const iconButton = (label: string, icon: ReactNode, onClick: () => void) => (
    <Button className="!p-1.5" onClick={onClick} aria-label={label} title={label}>
      {icon}
    </Button>
  );

  const activeTable = (rows: LoanRow[]) => (
    <table className="min-w-full text-sm">
      <TableHead
        columns={[
          { label: T.columns.receiptDate },
          { label: T.columns.customer },
          { label: T.columns.items },
          { label: T.columns.principal, align: 'right' },
          { label: T.columns.interest, align: 'right' },
          { label: T.columns.action, align: 'right' },
        ]}
      />
      <tbody className="divide-y divide-slate-100">
        {rows.map((l) => {
          const p = positionOf(l);
          const above = overCeiling(l.interest_rate, config);
          return (
            <tr key={l.id} className="hover:bg-gold-50/40" data-receipt={l.receipt_number}>
              <td className={td}>
                <p className="font-medium text-ink">{l.receipt_number}</p>
                <p className="text-xs text-slate-500">{displayDate(l.pledge_date)}</p>
              </td>
              <td className={td}>{customerCell(l)}</td>
              <td className={td}>{itemsCell(l)}</td>
              <td className={`${td} text-right`}>
                <p className="font-medium text-ink tabular-nums">{formatMoney(p.currentPrincipal)}</p>
                <p className="text-xs text-slate-500">
                  {T.perMonth(String(Number(l.interest_rate) || 0))}
                  {above && (
                    <span
                      className="ml-1.5 inline-flex items-center gap-0.5 rounded bg-amber-100 px-1 py-0.5 text-[10px] font-semibold text-amber-800"
                      title={T.aboveCeilingTitle(formatIndian(config.maxMonthlyRate, 2))}
                    >
                      <AlertTriangle size={10} aria-hidden />
                      {T.aboveCeiling}
                    </span>
                  )}
                </p>
              </td>
              <td className={`${td} text-right font-medium text-gold-800 tabular-nums`}>{formatMoney(p.accruedInterest)}</td>
              <td className={`${td} text-right`}>
                <div className="flex flex-nowrap items-center justify-end gap-1.5">
                  {mayEdit && (
                    <>
                      <Button variant="primary" className={small} onClick={() => setPaying(l)}>
                        {T.payment}
                      </Button>
                      <Button className={small} onClick={() => void release(l)}>
                        {T.close}
                      </Button>
                    </>
                  )}
                  {iconButton(`${T.ticket} ${l.receipt_number}`, <Ticket size={15} aria-hidden />, () => showTicket(l))}
                  {iconButton(`${T.history} ${l.receipt_number}`, <History size={15} aria-hidden />, () => setHistory(l))}
                </div>
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );

  const closedTable = (rows: LoanRow[]) => (
    <table className="min-w-full text-sm">
      <TableHead
        columns={[
          { label: T.columns.receipt },
          { label: T.columns.customer },
          { label: T.columns.items },
          { label: T.columns.loanAmount, align: 'right' },
          { label: T.columns.status },
          { label: T.columns.action, align: 'right' },
        ]}
      />
      <tbody className="divide-y divide-slate-100">
        {rows.map((l) => (
          <tr key={l.id} className="hover:bg-gold-50/40" data-receipt={l.receipt_number}>
            <td className={`${td} font-medium text-ink`}>{l.receipt_number}</td>
            <td className={td}>{customerCell(l)}</td>
            <td className={td}>{itemsCell(l)}</td>
            <td className={`${td} text-right tabular-nums`}>{money(l.loan_amount)}</td>
            <td className={td}>
              <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs font-medium text-slate-600">{T.closedStatus}</span>
            </td>
            <td className={`${td} text-right`}>
              <div className="flex justify-end gap-1.5">
                {iconButton(`${T.ticket} ${l.receipt_number}`, <Ticket size={15} aria-hidden />, () => showTicket(l))}
                {iconButton(`${T.history} ${l.receipt_number}`, <History size={15} aria-hidden />, () => setHistory(l))}
              </div>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );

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
  } else if (!listing) body = <Notice>{T.loading}</Notice>;
  else if (listing.count === 0) body = <Notice>{search.trim() ? T.noMatch : tab === 'active' ? T.emptyActive : T.emptyClosed}</Notice>;
  else
    body = (
      <div className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">
        {tab === 'active' ? activeTable(listing.rows) : closedTable(listing.rows)}
      </div>
    );

  const tabButton = (id: Tab, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      onClick={() => {
        setTab(id);
        setOffset(0);
        setListing(null);
      }}
      className={`-mb-px border-b-2 px-4 py-2 text-sm font-medium focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
        tab === id ? 'border-gold-600 text-gold-800' : 'border-transparent text-slate-500 hover:text-ink'
      }`}
    >
      {label}
    </button>
  );

  const count = listing?.count ?? 0;
  return (
    <section className="flex h-full min-h-0 flex-col gap-4">
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        <div className="flex items-end gap-2">
          <SearchInput
            label={T.search}
            value={search}
            onChange={(text) => {
              setSearch(text);
              setOffset(0);
            }}
            className="w-80"
          />
          {mayCreate && (
            <Button variant="primary" onClick={() => setPledging(true)}>
              <Plus size={16} aria-hidden />
              {T.newPledge}
            </Button>
          )}
        </div>
      </header>
      <div className="grid grid-cols-3 gap-3" aria-live="polite">
        <StatCard label={T.cards.principal} value={totals ? formatMoney(totals.principal) : '—'} />
        <StatCard label={T.cards.interest} value={totals ? formatMoney(totals.interest) : '—'} accent />
        <StatCard label={T.cards.count} value={totals ? String(totals.count) : '—'} />
      </div>
      <div className="flex items-center justify-between border-b border-slate-200" role="tablist">
        <div className="flex">
          {tabButton('active', T.activeTab(tabs?.active ?? 0))}
          {tabButton('closed', T.closedTab(tabs?.closed ?? 0))}
        </div>
        <Pager offset={offset} size={PAGE_SIZE} count={count} onOffset={setOffset} className="pb-1" />
      </div>
      {body}
      <NewPledgeDialog
        open={pledging}
        config={config}
        onClose={() => setPledging(false)}
        onCreated={async (made) => {
          setPledging(false);
          notify.success(T.pledged(made.receipt));
          reload();
          const loan = await fresh(made.id);
          if (loan) showTicket(loan);
        }}
      />
      <PaymentDialog
        loan={paying}
        onClose={() => setPaying(null)}
        onRecorded={async (answer) => {
          const receipt = paying?.receipt_number ?? '';
          setPaying(null);
          notify.success(T.recorded(`${receipt}-P${answer.position}`));
          reload();
          const loan = await fresh(answer.loanId);
          if (loan) showReceipt(loan, answer.position);
        }}
      />
      <HistoryDialog
        loan={history}
        onClose={() => setHistory(null)}
        onReceipt={(n) => {
          const loan = history;
          setHistory(null);
          if (loan) showReceipt(loan, n);
        }}
      />
      <VoucherDialog voucher={voucher?.voucher ?? null} fileName={voucher?.fileName ?? ''} onClose={() => setVoucher(null)} />
    </section>
  );
}

export default function GirviPage() {
  return (
    <NeedsPermission module="girvi" action="view" text={NO_ACCESS}>
      <GirviPageScreen />
    </NeedsPermission>
  );
}
