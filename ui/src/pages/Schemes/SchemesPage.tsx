import { BadgeCheck, ChevronLeft, ChevronRight, Coins, ListChecks, Plus, UserPlus, Users } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { confirmAction } from '../../components/MessageBox';
import { LoadFailed, Notice } from '../../components/Notice';
import { Table, type Column } from '../../components/Table';
import { formatMoney } from '../../lib/format';
import { notify } from '../../lib/notify';
import { VoucherDialog } from '../../print/voucher/VoucherDialog';
import { voucherFileName, type Voucher } from '../../print/voucher/voucher';
import { sessionStore } from '../../shell/sessionStore';
import { EnrollDialog, InstalmentsDialog, NewSchemeDialog, PayDialog } from './SchemeDialogs';
import {
  filterTemplates,
  instalmentReceipt,
  lastPage,
  pageLabel,
  progressOf,
  redeemConfirmText,
  redeemedText,
  rupeesShort,
  searchKey,
  statusBadge,
  valueOf,
  type Enrollment,
  type Instalment,
  type SchemeTemplate,
} from './schemes';
import { useSchemes } from './useSchemes';
import { NeedsPermission } from '../../components/NeedsPermission';
import { SearchInput } from '../../components/SearchInput';

const NO_ACCESS = 'Your role does not allow saving schemes. Ask the owner to grant "Saving schemes" in Users & roles.';

type Tab = 'enrollments' | 'types';
const TABS: readonly { value: Tab; label: string }[] = [
  { value: 'enrollments', label: 'Customer Enrollments' },
  { value: 'types', label: 'Scheme Types' },
];

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

function SchemesPageScreen() {
  const [typed, setTyped] = useState('');
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(0);
  const [tab, setTab] = useState<Tab>('enrollments');
  // The search asks the back end once typing pauses.
  useEffect(() => {
    const t = setTimeout(() => {
      setSearch(searchKey(typed));
      setPage(0);
    }, 250);
    return () => clearTimeout(t);
  }, [typed]);

  const data = useSchemes(search, page);
  const { templates, enrollments, summary, isLoading, error } = data;
  const mayCreate = sessionStore.hasPermission('schemes', 'create');
  const mayCollect = sessionStore.hasPermission('schemes', 'edit');
  const mayRedeem = sessionStore.hasPermission('schemes', 'redeem');

  const [creating, setCreating] = useState(false);
  const [enrolling, setEnrolling] = useState(false);
  const [paying, setPaying] = useState<Enrollment | null>(null);
  const [listing, setListing] = useState<Enrollment | null>(null);
  const [receipt, setReceipt] = useState<Voucher | null>(null);
  const [redeeming, setRedeeming] = useState<Set<string>>(new Set());

  // A page left empty by a search or a redemption elsewhere goes back to the last one there is.
  useEffect(() => {
    if (summary && page > lastPage(summary.shown)) setPage(lastPage(summary.shown));
  }, [summary, page]);

  const receiptOf = (e: Enrollment, i: Instalment): Voucher =>
    instalmentReceipt({
      enrollmentId: e.id,
      customer: { name: e.customerName ?? 'Unknown', phone: e.customerPhone || undefined, address: e.customerAddress || undefined },
      scheme: e.scheme.name,
      months: e.scheme.durationMonths,
      instalment: i,
    });

  const redeem = async (e: Enrollment) => {
    if (redeeming.has(e.id)) return;
    const value = valueOf(e);
    const ok = await confirmAction(redeemConfirmText(value, e.customerName, e.scheme.benefitType), 'Redeem Scheme', 'Redeem');
    if (!ok) return;
    setRedeeming((s) => new Set(s).add(e.id));
    try {
      const answer = await data.redeemToAdvance(e);
      notify.success(redeemedText(Number(answer?.credited ?? value.total), answer?.customerName ?? e.customerName));
    } catch (err) {
      notify.error(errorText(err));
    } finally {
      setRedeeming((s) => {
        const next = new Set(s);
        next.delete(e.id);
        return next;
      });
    }
  };

  const shownTemplates = filterTemplates(templates, typed);
  const noTemplates = templates.length === 0;

  let body: ReactNode;
  if (error && summary === null) {
    body = (
      <LoadFailed message={`Error loading data: ${error}`} onRetry={() => void data.reload()} />
    );
  } else if (isLoading && summary === null) {
    body = <Notice>Loading schemes...</Notice>;
  } else if (tab === 'enrollments') {
    body =
      enrollments.length === 0 ? (
        <Notice>No matching enrollments found.</Notice>
      ) : (
        <>
          <ul aria-label="Enrollments" className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
            {enrollments.map((e) => (
              <EnrollmentCard
                key={e.id}
                e={e}
                mayCollect={mayCollect}
                mayRedeem={mayRedeem}
                redeeming={redeeming.has(e.id)}
                onPay={() => setPaying(e)}
                onRedeem={() => void redeem(e)}
                onList={() => setListing(e)}
              />
            ))}
          </ul>
          {summary && summary.shown > enrollments.length && (
            <nav aria-label="Pages" className="flex items-center justify-end gap-3 text-sm text-slate-500">
              <span aria-live="polite">{pageLabel(page, summary.shown)}</span>
              <Button className="px-2! py-1.5!" aria-label="Previous page" disabled={page === 0} onClick={() => setPage((p) => Math.max(0, p - 1))}>
                <ChevronLeft size={16} aria-hidden />
              </Button>
              <Button
                className="px-2! py-1.5!"
                aria-label="Next page"
                disabled={page >= lastPage(summary.shown)}
                onClick={() => setPage((p) => Math.min(lastPage(summary.shown), p + 1))}
              >
                <ChevronRight size={16} aria-hidden />
              </Button>
            </nav>
          )}
        </>
      );
  } else {
    const columns: Column<SchemeTemplate>[] = [
      { key: 'name', header: 'Scheme Name', render: (t) => <span className="font-medium text-ink">{t.name}</span> },
      { key: 'duration', header: 'Duration', render: (t) => `${t.durationMonths} Months` },
      { key: 'monthly', header: 'Monthly Amount', align: 'right', render: (t) => <span className="tabular-nums">{formatMoney(t.monthlyAmount)}</span> },
      { key: 'benefit', header: 'Benefit', render: (t) => <span className="font-mono text-xs">{t.benefitType}</span> },
      {
        key: 'status',
        header: 'Status',
        render: (t) => (
          <span className={`rounded-full px-2 py-0.5 text-xs font-semibold ${t.isActive ? 'bg-emerald-50 text-emerald-700' : 'bg-slate-100 text-slate-500'}`}>
            {t.isActive ? 'Active' : 'Inactive'}
          </span>
        ),
      },
    ];
    body = <Table columns={columns} rows={shownTemplates} rowKey={(t) => t.id} empty="No scheme templates defined." caption="Scheme Types" />;
  }

  return (
    <section className="flex min-h-0 flex-col gap-5">
      <header className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-ink">Savings Schemes</h1>
          <p className="mt-1 text-sm text-slate-500">Manage monthly savings plans and customer enrollments.</p>
        </div>
        {mayCreate && (
          <div className="flex gap-2">
            <Button onClick={() => setCreating(true)}>
              <Plus size={16} aria-hidden />
              New Scheme Type
            </Button>
            <span title={noTemplates ? 'Create a scheme type first' : undefined}>
              <Button variant="primary" disabled={noTemplates} onClick={() => setEnrolling(true)}>
                <UserPlus size={16} aria-hidden />
                Enroll Customer
              </Button>
            </span>
          </div>
        )}
      </header>

      <SearchInput
        label="Search schemes"
        placeholder="Search by customer, scheme, or status..."
        value={typed}
        onChange={(text) => setTyped(text)}
      />

      <div className="grid gap-4 sm:grid-cols-3">
        <Figure icon={<Users size={18} aria-hidden />} label="Active Enrollments" value={summary ? summary.active.toLocaleString('en-IN') : '…'} />
        <Figure icon={<Coins size={18} aria-hidden />} label="Funds Collected" value={summary ? formatMoney(summary.collected, 0) : '…'} />
        <Figure icon={<BadgeCheck size={18} aria-hidden />} label="Mature for Redemption" value={summary ? summary.mature.toLocaleString('en-IN') : '…'} />
      </div>

      {error && summary !== null && (
        <p role="alert" className="flex items-center gap-3 rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800">
          Error loading data: {error}
          <Button className="px-2! py-1! text-xs" onClick={() => void data.reload()}>
            Try again
          </Button>
        </p>
      )}

      <div role="tablist" aria-label="Schemes" className="flex gap-1 border-b border-slate-200">
        {TABS.map((t) => (
          <button
            key={t.value}
            type="button"
            role="tab"
            aria-selected={tab === t.value}
            onClick={() => setTab(t.value)}
            className={`-mb-px border-b-2 px-3 pb-2.5 text-sm font-medium ${
              tab === t.value ? 'border-gold-500 text-gold-700' : 'border-transparent text-slate-500 hover:text-slate-700'
            }`}
          >
            {t.label}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={TABS.find((t) => t.value === tab)?.label} className="flex flex-col gap-4">
        {body}
      </div>

      <NewSchemeDialog open={creating} onClose={() => setCreating(false)} onCreate={data.createTemplate} />
      <EnrollDialog
        open={enrolling}
        templates={templates}
        onClose={() => setEnrolling(false)}
        onEnroll={(customer, scheme, day) => data.enrollCustomer(customer.id, scheme.id, day)}
      />
      <PayDialog
        enrollment={paying}
        onClose={() => setPaying(null)}
        onPay={async (e, month, mode, notes) => {
          const answer = await data.payInstallment(e, month, mode, notes);
          setPaying(null);
          notify.success(`Month ${answer.month} of ${e.scheme.durationMonths} collected from ${e.customerName ?? 'the customer'}`);
          // The receipt of what was stored, handed over at once.
          setReceipt(receiptOf(e, { month: answer.month, date: answer.date, amount: Number(answer.amount), paymentMode: mode, notes }));
          return answer;
        }}
      />
      <InstalmentsDialog enrollment={listing} onClose={() => setListing(null)} onReceipt={(e, i) => setReceipt(receiptOf(e, i))} />
      <VoucherDialog voucher={receipt} onClose={() => setReceipt(null)} fileName={voucherFileName('SchemeReceipt', receipt?.number ?? '')} />
    </section>
  );
}

function Figure({ icon, label, value }: { icon: ReactNode; label: string; value: string }) {
  return (
    <div className="flex items-center gap-3 rounded-xl border border-slate-200 bg-white px-4 py-3">
      <span className="flex h-9 w-9 items-center justify-center rounded-full bg-gold-100 text-gold-700">{icon}</span>
      <div>
        <div className="text-xs font-medium text-slate-500">{label}</div>
        <div className="text-lg font-semibold text-ink tabular-nums">{value}</div>
      </div>
    </div>
  );
}

const BADGE = {
  Redeemed: 'bg-slate-100 text-slate-600',
  Mature: 'bg-emerald-50 text-emerald-700 ring-1 ring-emerald-200',
  Active: 'bg-gold-50 text-gold-800 ring-1 ring-gold-200',
} as const;

function EnrollmentCard({
  e,
  mayCollect,
  mayRedeem,
  redeeming,
  onPay,
  onRedeem,
  onList,
}: {
  e: Enrollment;
  mayCollect: boolean;
  mayRedeem: boolean;
  redeeming: boolean;
  onPay: () => void;
  onRedeem: () => void;
  onList: () => void;
}) {
  const progress = progressOf(e.instalments.length, e.scheme.durationMonths);
  const badge = statusBadge(e.status);
  const name = e.customerName ?? 'Unknown';
  let action: ReactNode;
  if (e.status === 'redeemed') action = <span className="text-sm font-medium text-slate-500">Credited to advance</span>;
  else if (e.status === 'mature')
    action = mayRedeem ? (
      <Button variant="primary" className="w-full" disabled={redeeming} onClick={onRedeem}>
        {redeeming ? 'Redeeming...' : `Redeem ${rupeesShort(valueOf(e).total)}`}
      </Button>
    ) : (
      <span className="text-sm text-slate-500">Ready for redemption</span>
    );
  else
    action = mayCollect ? (
      <Button className="w-full" disabled={progress.next === null} onClick={onPay}>
        Pay Installment
      </Button>
    ) : null;
  return (
    <li aria-label={`${name} — ${e.scheme.name}`} className="flex flex-col gap-3 rounded-xl border border-slate-200 bg-white p-4">
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="truncate font-semibold text-ink">{name}</div>
          <div className="truncate text-sm text-slate-500">{e.scheme.name}</div>
        </div>
        <span className={`shrink-0 rounded-full px-2.5 py-0.5 text-xs font-semibold ${BADGE[badge]}`}>{badge}</span>
      </div>
      <div>
        <div className="flex justify-between text-xs text-slate-500">
          <span>Progress</span>
          <span className="tabular-nums">
            {progress.paid} / {progress.months} Months
          </span>
        </div>
        <div className="mt-1 h-2 overflow-hidden rounded-full bg-slate-100" role="progressbar" aria-valuemin={0} aria-valuemax={progress.months} aria-valuenow={Math.min(progress.paid, progress.months)} aria-label="Progress">
          <div className="h-full rounded-full bg-gold-500" style={{ width: `${progress.percent}%` }} />
        </div>
      </div>
      <div className="flex items-center justify-between text-sm">
        <span className="text-slate-500">Monthly</span>
        <span className="font-medium text-ink tabular-nums">{formatMoney(e.scheme.monthlyAmount)}</span>
      </div>
      <div className="mt-auto flex items-center gap-2">
        <div className="flex-1">{action}</div>
        <Button variant="ghost" className="px-2!" aria-label={`Instalments of ${name}`} title="Instalments and receipts" onClick={onList}>
          <ListChecks size={17} aria-hidden />
        </Button>
      </div>
    </li>
  );
}

export default function SchemesPage() {
  return (
    <NeedsPermission module="schemes" action="view" text={NO_ACCESS}>
      <SchemesPageScreen />
    </NeedsPermission>
  );
}
