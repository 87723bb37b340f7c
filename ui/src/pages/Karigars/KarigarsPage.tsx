import { AlertTriangle, Hammer, Plus } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import { Pager } from '../../components/Pager';
import { TableHead } from '../../components/Table';
import { displayDate, localDate } from '../../lib/dates';
import { formatIndian, formatWeight, toNumber } from '../../lib/format';
import { notify } from '../../lib/notify';
import { addMonths, outMoreThanCutoff, SUPPLY_MONTHS } from '../../lib/reports/builders/jobWork';
import { dayOf } from '../../lib/reports/helpers';
import { sessionStore } from '../../shell/sessionStore';
import { AddKarigarDialog } from './AddKarigarDialog';
import { IssueMetalDialog } from './IssueMetalDialog';
import { longOutOf, longOutTotals, shortJobId } from './jobLogic';
import {
  counts as readCounts,
  directoryPage,
  DIRECTORY_PAGE,
  JOBS_PAGE,
  longOutGroups,
  pendingPage,
  recentCompleted,
  type CompletedJob,
  type KarigarRow,
  type PendingJob,
} from './karigarData';
import { ReceiveDialog } from './ReceiveDialog';
import { T } from './texts';
import { NeedsPermission } from '../../components/NeedsPermission';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const grams = (v: unknown) => formatIndian(toNumber(v), 3);

type Tab = 'directory' | 'jobs';

const small = '!px-2.5 !py-1 text-xs whitespace-nowrap';
const td = 'px-3 py-2 align-top';

/** The karigars the shop gives metal to, the jobs out with them, and the work received back. */
export default function KarigarsPage() {
  return (
    <NeedsPermission module="karigars" action="view" text={T.noAccess}>
      <Karigars />
    </NeedsPermission>
  );
}

function Karigars() {
  const mayCreate = sessionStore.hasPermission('karigars', 'create');
  const mayReceive = sessionStore.hasPermission('karigars', 'edit');
  const [tab, setTab] = useState<Tab>('directory');
  const [version, setVersion] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [tally, setTally] = useState<{ karigars: number; pending: number } | null>(null);
  const [longOut, setLongOut] = useState<{ jobs: number; weight: number; fine: number } | null>(null);
  const [dirOffset, setDirOffset] = useState(0);
  const [directory, setDirectory] = useState<KarigarRow[] | null>(null);
  const [jobOffset, setJobOffset] = useState(0);
  const [pending, setPending] = useState<PendingJob[] | null>(null);
  const [completed, setCompleted] = useState<CompletedJob[] | null>(null);
  const [adding, setAdding] = useState(false);
  const [issuing, setIssuing] = useState(false);
  const [receiving, setReceiving] = useState<PendingJob | null>(null);
  const today = localDate();
  const cutoff = useMemo(() => outMoreThanCutoff(today), [today]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);
  const failed = (e: unknown) => setError(errorText(e));

  // The tab counts and the long-out banner follow every write.
  useEffect(() => {
    let live = true;
    Promise.all([readCounts(), longOutGroups(cutoff)]).then(
      ([c, groups]) => {
        if (!live) return;
        setTally(c);
        setLongOut(longOutTotals(groups));
      },
      (e: unknown) => live && failed(e),
    );
    return () => {
      live = false;
    };
  }, [version, cutoff]);

  useEffect(() => {
    if (tab !== 'directory') return;
    let live = true;
    directoryPage(dirOffset).then((rows) => live && setDirectory(rows), (e: unknown) => live && failed(e));
    return () => {
      live = false;
    };
  }, [tab, dirOffset, version]);

  useEffect(() => {
    if (tab !== 'jobs') return;
    let live = true;
    Promise.all([pendingPage(jobOffset), recentCompleted()]).then(
      ([p, c]) => {
        if (!live) return;
        setPending(p);
        setCompleted(c);
      },
      (e: unknown) => live && failed(e),
    );
    return () => {
      live = false;
    };
  }, [tab, jobOffset, version]);

  // A page left empty by a write (the last pending job of a page received) steps back.
  useEffect(() => {
    if (tally && jobOffset > 0 && jobOffset >= tally.pending) setJobOffset(Math.max(0, Math.floor((tally.pending - 1) / JOBS_PAGE) * JOBS_PAGE));
  }, [tally, jobOffset]);

  const shown = tab === 'directory' ? directory : pending && completed;
  const painted = tally && longOut && shown ? `${tab}|${tab === 'directory' ? dirOffset : jobOffset}|${version}` : '';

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

  const card = (k: KarigarRow) => {
    const active = Number(k.is_active ?? 1) === 1;
    return (
      <li key={k.id} className="flex gap-3 rounded-xl border border-slate-200 bg-white p-4 shadow-xs" data-karigar={k.id}>
        <div
          aria-hidden
          className={`flex size-11 shrink-0 items-center justify-center rounded-full text-lg font-semibold ${
            active ? 'bg-gold-100 text-gold-800' : 'bg-slate-100 text-slate-500'
          }`}
        >
          {[...(k.name ?? '').trim()][0]?.toUpperCase() ?? '?'}
        </div>
        <div className="min-w-0 flex-1">
          <div className="flex items-start justify-between gap-2">
            <p className="line-clamp-2 min-w-0 font-semibold break-words text-ink" title={k.name}>
              {k.name}
            </p>
            <span
              className={`shrink-0 rounded-full px-2 py-0.5 text-[11px] font-medium ${active ? 'bg-emerald-50 text-emerald-700' : 'bg-slate-100 text-slate-500'}`}
            >
              {active ? T.active : T.inactive}
            </span>
          </div>
          <p className="truncate text-sm text-slate-500">{k.specialization || '—'}</p>
          <dl className="mt-2 space-y-0.5 text-xs">
            <div className="flex gap-1.5">
              <dt className="text-slate-500">{T.phone}</dt>
              <dd className="text-slate-700 tabular-nums">{k.phone || '—'}</dd>
            </div>
            <div className="flex gap-1.5">
              <dt className="text-slate-500">{T.rate}</dt>
              <dd className="font-medium text-gold-800 tabular-nums">{T.perGram(formatIndian(toNumber(k.rate_per_gram), 2))}</dd>
            </div>
          </dl>
        </div>
      </li>
    );
  };

  const mark = (j: PendingJob) => {
    const state = longOutOf(j.issued_date, today);
    if (state === 'none') return null;
    const day = dayOf(j.issued_date);
    const issued = day ? displayDate(day) : String(j.issued_date ?? '');
    return (
      <span
        className={`mt-1 inline-flex items-center gap-1 rounded px-1.5 py-0.5 text-[11px] font-semibold ${
          state === 'supplied' ? 'bg-red-100 text-red-800' : 'bg-amber-100 text-amber-800'
        }`}
        title={state === 'supplied' ? T.overYearTitle(issued) : T.overMonthsTitle(issued, day ? displayDate(addMonths(day, SUPPLY_MONTHS)) : '')}
        data-long-out={state}
      >
        <AlertTriangle size={11} aria-hidden />
        {state === 'supplied' ? T.overYear : T.overMonths}
      </span>
    );
  };

  const pendingTable = (rows: PendingJob[]) => (
    <table className="min-w-full text-sm">
      <caption className="sr-only">{T.pendingJobs}</caption>
      <TableHead
        columns={[
          { label: T.columns.jobDate },
          { label: T.columns.karigar },
          { label: T.columns.description },
          { label: T.columns.metalIssued, align: 'right' },
          { label: T.columns.action, align: 'right' },
        ]}
      />
      <tbody className="divide-y divide-slate-100">
        {rows.map((j) => (
          <tr key={j.id} className="hover:bg-gold-50/40" data-job={j.id}>
            <td className={td}>
              <p className="font-mono text-xs text-slate-600" title={j.id}>
                {shortJobId(j.id)}
              </p>
              <p className="text-xs text-slate-500">{displayDate(j.issued_date)}</p>
              {mark(j)}
            </td>
            <td className={`${td} font-medium text-ink`}>{j.karigar_name || T.unknown}</td>
            <td className={td}>
              <p className="line-clamp-2 max-w-[20rem] text-slate-700" title={j.description ?? ''}>
                {j.description}
              </p>
            </td>
            <td className={`${td} text-right whitespace-nowrap tabular-nums`}>
              <span className="font-medium text-ink">{formatWeight(toNumber(j.metal_issued_weight))}</span>{' '}
              <span className="text-xs text-slate-500">({j.metal_issued_purity})</span>
            </td>
            <td className={`${td} text-right`}>
              {mayReceive && (
                <Button variant="primary" className={small} onClick={() => setReceiving(j)} aria-label={`${T.receiveItem} ${j.description ?? ''}`}>
                  {T.receiveItem}
                </Button>
              )}
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );

  const completedTable = (rows: CompletedJob[]) => (
    <table className="min-w-full text-sm">
      <caption className="sr-only">{T.completedJobs}</caption>
      <TableHead
        columns={[
          { label: T.columns.karigar },
          { label: T.columns.description },
          { label: T.columns.issued, align: 'right' },
          { label: T.columns.received, align: 'right' },
          { label: T.columns.wastage, align: 'right' },
        ]}
      />
      <tbody className="divide-y divide-slate-100">
        {rows.map((j) => (
          <tr key={j.id} className="hover:bg-gold-50/40" data-job={j.id}>
            <td className={`${td} font-medium text-ink`}>{j.karigar_name || T.unknown}</td>
            <td className={td}>
              <p className="line-clamp-1 max-w-[22rem] text-slate-700" title={j.description ?? ''}>
                {j.description}
              </p>
            </td>
            <td className={`${td} text-right tabular-nums`}>{grams(j.metal_issued_weight)}</td>
            <td className={`${td} text-right tabular-nums`}>{grams(j.received_weight)}</td>
            <td className={`${td} text-right font-medium text-gold-800 tabular-nums`}>{grams(j.wastage)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );

  const section = (title: string, body: ReactNode, pager?: ReactNode) => (
    <section aria-label={title} className="flex min-h-0 flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <h2 className="text-sm font-semibold text-ink">{title}</h2>
        {pager}
      </div>
      {body}
    </section>
  );

  const boxed = (content: ReactNode) => <div className="overflow-auto rounded-xl border border-slate-200 bg-white">{content}</div>;
  const quiet = (text: string) => <p className="rounded-xl border border-dashed border-slate-300 bg-white/60 py-8 text-center text-sm text-slate-500">{text}</p>;

  let body: ReactNode;
  if (error) {
    body = (
      <LoadFailed
        message={T.loadError(error)}
        onRetry={() => {
          setError(null);
          reload();
        }}
      />
    );
  } else if (tab === 'directory') {
    if (!directory || !tally) body = <Notice>{T.loading}</Notice>;
    else if (tally.karigars === 0) body = <Notice>{T.noKarigars}</Notice>;
    else
      body = (
        <div className="flex flex-col gap-3">
          <ul className="grid grid-cols-2 gap-3 lg:grid-cols-3 xl:grid-cols-4" aria-label={T.directoryTab(tally.karigars)}>
            {directory.map(card)}
          </ul>
          <div className="flex justify-end">
            <Pager offset={dirOffset} size={DIRECTORY_PAGE} count={tally.karigars} onOffset={setDirOffset} />
          </div>
        </div>
      );
  } else if (!pending || !completed || !tally) body = <Notice>{T.loading}</Notice>;
  else
    body = (
      <div className="flex flex-col gap-5">
        {section(
          T.pendingJobs,
          pending.length === 0 ? quiet(T.noPending) : boxed(pendingTable(pending)),
          <Pager offset={jobOffset} size={JOBS_PAGE} count={tally.pending} onOffset={setJobOffset} />,
        )}
        {section(T.completedJobs, completed.length === 0 ? quiet(T.noCompleted) : boxed(completedTable(completed)))}
      </div>
    );

  return (
    <section className="flex min-h-full flex-col gap-4" data-screen="karigars" data-answered={painted}>
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        {mayCreate && (
          <div className="flex gap-2">
            <Button onClick={() => setAdding(true)}>
              <Plus size={16} aria-hidden />
              {T.addKarigar}
            </Button>
            <Button variant="primary" onClick={() => setIssuing(true)}>
              <Hammer size={16} aria-hidden />
              {T.issueMetal}
            </Button>
          </div>
        )}
      </header>
      {longOut && longOut.jobs > 0 && (
        <div role="status" data-testid="long-out-banner" className="flex items-start gap-3 rounded-xl border border-amber-300 bg-amber-50 px-4 py-3 text-sm text-amber-900">
          <AlertTriangle size={18} aria-hidden className="mt-0.5 shrink-0 text-amber-600" />
          <div>
            <p className="font-semibold">{T.longOutBanner(longOut.jobs, formatWeight(longOut.weight), formatWeight(longOut.fine))}</p>
            <p className="mt-0.5 text-amber-800">{T.longOutLaw}</p>
          </div>
        </div>
      )}
      <div className="flex border-b border-slate-200" role="tablist">
        {tabButton('directory', T.directoryTab(tally?.karigars ?? 0))}
        {tabButton('jobs', T.jobsTab(tally?.pending ?? 0))}
      </div>
      {body}
      <AddKarigarDialog
        open={adding}
        onClose={() => setAdding(false)}
        onAdded={(name) => {
          setAdding(false);
          notify.success(T.added(name));
          reload();
        }}
      />
      <IssueMetalDialog
        open={issuing}
        onClose={() => setIssuing(false)}
        onIssued={(text) => {
          setIssuing(false);
          notify.success(text);
          setTab('jobs');
          setJobOffset(0);
          reload();
        }}
      />
      <ReceiveDialog
        job={receiving}
        onClose={() => setReceiving(null)}
        onReceived={(answer) => {
          setReceiving(null);
          notify.success(T.received(formatWeight(toNumber(answer.wastage))));
          reload();
        }}
      />
    </section>
  );
}
