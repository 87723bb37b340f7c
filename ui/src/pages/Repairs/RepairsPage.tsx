import { AlertCircle, CalendarDays, Hammer, KanbanSquare, List, Plus, Printer } from 'lucide-react';
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import { Pager } from '../../components/Pager';
import { TableHead } from '../../components/Table';
import { displayDate } from '../../lib/dates';
import { formatIndian } from '../../lib/format';
import { notify } from '../../lib/notify';
import { useStore } from '../../lib/store';
import type { Voucher } from '../../print/voucher/voucher';
import { voucherFileName } from '../../print/voucher/voucher';
import { VoucherDialog } from '../../print/voucher/VoucherDialog';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { NewTicketDialog } from './NewTicketDialog';
import {
  customerInitial,
  DELIVERED_SHOWN,
  isOverdue,
  karigarFirstWord,
  repairReceipt,
  STAGES,
  stageOf,
  stageText,
  type RepairRow,
  type Stage,
} from './repairs';
import { anyCustomer, boardColumn, listPage, PAGE_SIZE, repairById, stageCounts, type StageCounts } from './repairsData';
import { StatusDialog } from './StatusDialog';
import { T } from './texts';
import { NeedsPermission } from '../../components/NeedsPermission';
import { SearchInput } from '../../components/SearchInput';

const NO_ACCESS = 'Your role does not allow repair tickets. Ask the owner to grant "Repairs" in Users & roles.';

type View = 'board' | 'list';
const COLUMN_STEP = 50;
const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const small = '!px-2.5 !py-1 text-xs whitespace-nowrap';
const td = 'px-3 py-2 align-top';

type Board = { counts: StageCounts; columns: Record<Stage, RepairRow[]> };
type Listing = { counts: StageCounts; rows: RepairRow[] };

const STAGE_TONE: Record<string, string> = {
  received: 'bg-sky-50 text-sky-800 ring-sky-200',
  in_progress: 'bg-amber-50 text-amber-800 ring-amber-200',
  ready: 'bg-emerald-50 text-emerald-800 ring-emerald-200',
  delivered: 'bg-slate-100 text-slate-600 ring-slate-200',
};

/** Repair tickets: take items in, move them through the workshop on a board, hand them back. */
function RepairsPageScreen() {
  const { printSettings } = useStore(settingsStore);
  const [view, setView] = useState<View>('board');
  const [search, setSearch] = useState('');
  const [offset, setOffset] = useState(0);
  const [limits, setLimits] = useState<Record<'received' | 'in_progress' | 'ready', number>>({
    received: COLUMN_STEP,
    in_progress: COLUMN_STEP,
    ready: COLUMN_STEP,
  });
  const [version, setVersion] = useState(0);
  const [tries, setTries] = useState(0);
  const [board, setBoard] = useState<Board | null>(null);
  const [listing, setListing] = useState<Listing | null>(null);
  const [answered, setAnswered] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [hasCustomer, setHasCustomer] = useState<boolean | null>(null);
  const [creating, setCreating] = useState(false);
  const [moving, setMoving] = useState<RepairRow | null>(null);
  const [voucher, setVoucher] = useState<{ voucher: Voucher; fileName: string } | null>(null);
  const mayCreate = sessionStore.hasPermission('repairs', 'create');
  const mayEdit = sessionStore.hasPermission('repairs', 'edit');

  useEffect(() => {
    let live = true;
    anyCustomer().then(
      (any) => live && setHasCustomer(any),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [version, tries]);

  useEffect(() => {
    let live = true;
    setAnswered('');
    const key = `${view}:${search}:${offset}:${version}:${tries}`;
    if (view === 'board') {
      Promise.all([
        stageCounts(search),
        boardColumn('received', search, limits.received),
        boardColumn('in_progress', search, limits.in_progress),
        boardColumn('ready', search, limits.ready),
        boardColumn('delivered', search, DELIVERED_SHOWN),
      ]).then(
        ([counts, received, in_progress, ready, delivered]) => {
          if (!live) return;
          setBoard({ counts, columns: { received, in_progress, ready, delivered } });
          setAnswered(key);
        },
        (e: unknown) => live && setError(errorText(e)),
      );
    } else {
      Promise.all([stageCounts(search), listPage(search, offset)]).then(
        ([counts, rows]) => {
          if (!live) return;
          setListing({ counts, rows });
          setAnswered(key);
        },
        (e: unknown) => live && setError(errorText(e)),
      );
    }
    return () => {
      live = false;
    };
  }, [view, search, offset, limits, version, tries]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);
  const showReceipt = (t: RepairRow) =>
    setVoucher({ voucher: repairReceipt(t, printSettings.shopName), fileName: voucherFileName('RepairReceipt', t.receipt_number) });

  const openTicket = (t: RepairRow) => {
    if (mayEdit) setMoving(t);
    else showReceipt(t);
  };

  const receiptButton = (t: RepairRow, className = '') => (
    <Button
      className={`!p-1.5 ${className}`}
      variant="ghost"
      onClick={() => showReceipt(t)}
      aria-label={T.receiptButton(t.receipt_number)}
      title={T.receiptButton(t.receipt_number)}
    >
      <Printer size={14} aria-hidden />
    </Button>
  );

  const card = (t: RepairRow) => {
    const late = isOverdue(t);
    const karigar = karigarFirstWord(t.karigar_name);
    return (
      <li key={t.id} className="relative" data-receipt={t.receipt_number}>
        <button
          type="button"
          onClick={() => openTicket(t)}
          className={`w-full rounded-lg border bg-white p-3 text-left shadow-xs transition hover:border-gold-300 hover:shadow-sm focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
            late ? 'border-red-200' : 'border-slate-200'
          }`}
        >
          <div className="flex items-center gap-2 pr-7">
            <span className="font-mono text-xs font-semibold whitespace-nowrap text-slate-500">{t.receipt_number}</span>
            {late && (
              <span className="inline-flex items-center gap-0.5 rounded bg-red-50 px-1.5 py-0.5 text-[10px] font-semibold text-red-700 ring-1 ring-red-200">
                <AlertCircle size={10} aria-hidden />
                {T.overdue}
              </span>
            )}
          </div>
          <p className="mt-1 line-clamp-1 text-sm font-semibold text-ink" title={t.item_description ?? ''}>
            {t.item_description || '—'}
          </p>
          <p className="line-clamp-2 text-xs text-slate-500" title={t.issue_description ?? ''}>
            {t.issue_description}
          </p>
          <div className="mt-2 flex flex-col gap-1 border-t border-slate-100 pt-2 text-xs text-slate-600">
            <span className="flex min-w-0 items-center gap-1.5">
              <span
                aria-hidden
                className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-gold-100 text-[10px] font-bold text-gold-800"
              >
                {customerInitial(t.customer_name)}
              </span>
              <span className="truncate" title={t.customer_name ?? ''}>
                {t.customer_name?.trim() || T.unknown}
              </span>
            </span>
            <span className="flex items-center justify-between gap-2 text-slate-500">
              <span className={`flex items-center gap-1 tabular-nums ${late ? 'font-medium text-red-700' : ''}`} title={T.expected}>
                <CalendarDays size={11} aria-hidden />
                {displayDate(t.expected_date)}
              </span>
              {karigar && (
                <span className="flex min-w-0 items-center gap-1" title={t.karigar_name ?? ''}>
                  <Hammer size={11} aria-hidden className="shrink-0" />
                  <span className="truncate">{karigar}</span>
                </span>
              )}
            </span>
          </div>
        </button>
        {receiptButton(t, 'absolute top-1.5 right-1.5')}
      </li>
    );
  };

  const column = (s: (typeof STAGES)[number], b: Board) => {
    const rows = b.columns[s.value];
    const count = b.counts[s.value];
    return (
      <section key={s.value} aria-label={s.column} className="flex min-h-0 flex-col rounded-xl border border-slate-200 bg-slate-50/70">
        <h2 className="flex shrink-0 items-center justify-between px-3 pt-3 pb-2 text-sm font-semibold text-ink">
          {s.column}
          <span className="rounded-full bg-white px-2 py-0.5 text-xs font-semibold text-slate-600 tabular-nums ring-1 ring-slate-200">{formatIndian(count, 0)}</span>
        </h2>
        <div className="min-h-0 flex-1 overflow-y-auto px-2 pb-2">
          {rows.length === 0 ? (
            <p className="rounded-lg border border-dashed border-slate-300 px-3 py-6 text-center text-xs text-slate-400">{s.empty}</p>
          ) : (
            <ul className="flex flex-col gap-2">{rows.map(card)}</ul>
          )}
          {s.value === 'delivered'
            ? count > rows.length && <p className="pt-2 text-center text-[11px] text-slate-400">{T.newestOnly(rows.length, formatIndian(count, 0))}</p>
            : count > rows.length && (
                <div className="flex flex-col items-center gap-1 pt-2 text-[11px] text-slate-400">
                  <span>{T.shownOf(rows.length, formatIndian(count, 0))}</span>
                  <Button
                    className={small}
                    onClick={() => setLimits((l) => ({ ...l, [s.value]: l[s.value as keyof typeof l] + COLUMN_STEP }))}
                  >
                    {T.showMore}
                  </Button>
                </div>
              )}
        </div>
      </section>
    );
  };

  const table = (l: Listing) => (
    <div className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">
      <table className="min-w-full text-sm">
        <TableHead
          columns={[
            { label: T.columns.receipt },
            { label: T.columns.customer },
            { label: T.columns.itemIssue },
            { label: T.columns.expected },
            { label: T.columns.status },
            { label: T.columns.action, align: 'right' },
          ]}
        />
        <tbody className="divide-y divide-slate-100">
          {l.rows.map((t) => (
            <tr key={t.id} className="hover:bg-gold-50/40" data-receipt={t.receipt_number}>
              <td className={`${td} font-mono text-xs font-semibold whitespace-nowrap text-ink`}>
                {t.receipt_number}
                {isOverdue(t) && <span className="ml-1.5 rounded bg-red-50 px-1 py-0.5 font-sans text-[10px] text-red-700">{T.overdue}</span>}
              </td>
              <td className={td}>
                <p className="font-medium text-ink">{t.customer_name?.trim() || T.unknown}</p>
                {t.customer_phone && <p className="text-xs text-slate-500">{t.customer_phone}</p>}
              </td>
              <td className={td}>
                <p className="line-clamp-1 max-w-[22rem] font-medium text-ink" title={t.item_description ?? ''}>
                  {t.item_description}
                </p>
                <p className="line-clamp-1 max-w-[22rem] text-xs text-slate-500" title={t.issue_description ?? ''}>
                  {t.issue_description}
                </p>
              </td>
              <td className={`${td} whitespace-nowrap tabular-nums`}>{displayDate(t.expected_date)}</td>
              <td className={td}>
                <span className={`rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap capitalize ring-1 ${STAGE_TONE[stageOf(t.status)] ?? STAGE_TONE.delivered}`}>
                  {stageText(t.status)}
                </span>
              </td>
              <td className={`${td} text-right`}>
                <div className="flex items-center justify-end gap-1">
                  {mayEdit && (
                    <Button className={small} onClick={() => setMoving(t)} aria-label={`${T.update} ${t.receipt_number}`}>
                      {T.update}
                    </Button>
                  )}
                  {receiptButton(t)}
                </div>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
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
  } else if (view === 'board') {
    body = board ? (
      <div className="grid min-h-0 flex-1 grid-cols-4 gap-3">{STAGES.map((s) => column(s, board))}</div>
    ) : (
      <Notice>{T.loading}</Notice>
    );
  } else if (!listing) body = <Notice>{T.loading}</Notice>;
  else if (listing.counts.total === 0) body = <Notice>{T.emptyList}</Notice>;
  else body = table(listing);

  const total = listing?.counts.total ?? 0;
  const viewButton = (id: View, label: string, icon: ReactNode) => (
    <button
      type="button"
      role="tab"
      aria-selected={view === id}
      onClick={() => {
        setView(id);
        setOffset(0);
      }}
      className={`flex items-center gap-1.5 rounded-md px-3 py-1.5 text-sm font-medium focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
        view === id ? 'bg-white text-gold-800 shadow-xs ring-1 ring-slate-200' : 'text-slate-500 hover:text-ink'
      }`}
    >
      {icon}
      {label}
    </button>
  );

  return (
    <section className="flex h-full min-h-0 flex-col gap-4" data-screen="repairs" data-answered={answered}>
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        {mayCreate && (
          <span title={hasCustomer === false ? T.addCustomerFirst : undefined}>
            <Button variant="primary" onClick={() => setCreating(true)} disabled={!hasCustomer}>
              <Plus size={16} aria-hidden />
              {T.newTicket}
            </Button>
          </span>
        )}
      </header>
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="flex rounded-lg bg-slate-100 p-1" role="tablist" aria-label={T.views}>
          {viewButton('board', T.board, <KanbanSquare size={15} aria-hidden />)}
          {viewButton('list', T.list, <List size={15} aria-hidden />)}
        </div>
        <div className="flex items-center gap-3">
          {view === 'list' && <Pager offset={offset} size={PAGE_SIZE} count={total} onOffset={setOffset} formatCount={(n) => formatIndian(n, 0)} />}
          <SearchInput
            label={T.search}
            value={search}
            onChange={(text) => {
              setSearch(text);
              setOffset(0);
            }}
            className="w-80"
          />
        </div>
      </div>
      {body}
      <NewTicketDialog
        open={creating}
        onClose={() => setCreating(false)}
        onCreated={async (made) => {
          setCreating(false);
          notify.success(T.created(made.receipt));
          reload();
          try {
            const t = await repairById(made.id);
            if (t) showReceipt(t);
          } catch (e) {
            notify.error(errorText(e));
          }
        }}
      />
      <StatusDialog
        ticket={moving}
        onClose={() => setMoving(null)}
        onMoved={(t, stage) => {
          setMoving(null);
          notify.success(T.moved(t.receipt_number, stageText(stage)));
          reload();
        }}
        onReceipt={(t) => {
          setMoving(null);
          showReceipt(t);
        }}
      />
      <VoucherDialog voucher={voucher?.voucher ?? null} fileName={voucher?.fileName ?? ''} onClose={() => setVoucher(null)} />
    </section>
  );
}

export default function RepairsPage() {
  return (
    <NeedsPermission module="repairs" action="view" text={NO_ACCESS}>
      <RepairsPageScreen />
    </NeedsPermission>
  );
}
