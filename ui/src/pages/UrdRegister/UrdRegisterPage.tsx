import { AlertTriangle, Download, Plus, Printer, Search, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { SelectField } from '../../components/Field';
import { usePagedRows } from '../../components/usePagedRows';
import { usePagedWindow } from '../../components/useWindowedRows';
import { WindowedRows } from '../../components/WindowedRows';
import { host, isBrowserPage, saveDocument } from '../../host';
import { bytesToBase64 } from '../../lib/base64';
import { localDate } from '../../lib/dates';
import { formatIndian } from '../../lib/format';
import { withoutSampleSeller } from '../../shell/printSettings';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { StandaloneDialog } from './StandaloneDialog';
import { T } from './texts';
import {
  anyFilter,
  csvFields,
  csvFileName,
  csvLine,
  CSV_HEADER,
  dayOf,
  emptyFilters,
  filterKey,
  fixed,
  heldCard,
  isFlagged,
  metalPurity,
  paymentText,
  sellerIdText,
  STATUS_LABELS,
  statusActions,
  statusLabel,
  weightsText,
  type Cards,
  type Filters,
  type UrdRow,
  type UrdStatus,
} from './urd';
import { EXPORT_CHUNK, PAGE_SIZE, registerCards, registerPage, updateStatus } from './urdData';
import { printPdf, voucherPdf } from './voucherPdf';
import { NeedsPermission } from '../../components/NeedsPermission';

const NO_ACCESS = 'Your role does not allow the URD register. Ask the owner to grant "Old gold (URD)" in Users & roles.';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const ROW_HEIGHT = 50;
const COLUMNS = 11;
/** Column widths (px) of the fixed table layout; they add up to what fits a 1280-pixel window. */
const WIDTHS = [104, 80, 104, 72, 118, 70, 86, 78, 68, 78, 130];
const th = 'px-1.5 py-2 text-left';
const td = 'overflow-hidden px-1.5 align-middle text-ellipsis whitespace-nowrap';
const small = '!px-2 !py-1 text-xs whitespace-nowrap';

const STATUS_STYLE: Record<string, string> = {
  received: 'bg-sky-50 text-sky-700',
  in_stock: 'bg-emerald-50 text-emerald-700',
  melted: 'bg-orange-50 text-orange-700',
  resold: 'bg-violet-50 text-violet-700',
  returned: 'bg-slate-100 text-slate-600',
};

function Card({ title, value, detail, accent = false, warn = false }: { title: string; value: string; detail: string; accent?: boolean; warn?: boolean }) {
  return (
    <div
      className={`rounded-xl border bg-white px-4 py-2.5 shadow-xs ${warn ? 'border-amber-300' : accent ? 'border-gold-300' : 'border-slate-200'}`}
      role="group"
      aria-label={title}
    >
      <p className="text-xs font-medium tracking-wide text-slate-500 uppercase">{title}</p>
      <p className={`mt-0.5 text-xl font-semibold tabular-nums ${warn ? 'text-amber-700' : accent ? 'text-gold-800' : 'text-ink'}`}>{value}</p>
      <p className="text-[11px] leading-snug text-slate-500">{detail}</p>
    </div>
  );
}

/** Waits `ms` after the last change before handing the value on. */
function useSettled<V>(value: V, ms: number): V {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const t = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(t);
  }, [value, ms]);
  return settled;
}

/** The old-metal purchase register: filters, cards, the rows page by page, vouchers, CSV and standalone buying. */
function UrdRegisterPageScreen() {
  const [typed, setTyped] = useState<Filters>(emptyFilters);
  const search = useSettled(typed.search, 150);
  const filters = useMemo(() => ({ ...typed, search }), [typed, search]);
  const [version, setVersion] = useState(0);
  const [cards, setCards] = useState<{ key: string; cards: Cards } | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [busyRow, setBusyRow] = useState<string | null>(null);
  const [buying, setBuying] = useState(false);
  const [exporting, setExporting] = useState<{ done: number; total: number } | null>(null);
  const stopExport = useRef(false);
  const scroller = useRef<HTMLDivElement>(null);
  const mayBuy = sessionStore.hasPermission('urd', 'manage') || sessionStore.hasPermission('billing', 'create');
  const mayMove = sessionStore.hasPermission('urd', 'manage') || sessionStore.hasPermission('inventory', 'edit');

  useEffect(() => {
    void settingsStore.loadSettings();
  }, []);

  const key = `${filterKey(filters)}#${version}`;
  const source = useMemo(() => {
    const f = filters;
    let first: Promise<UrdRow[]> | null = null;
    const page = (offset: number, limit: number) => {
      if (offset === 0 && limit === PAGE_SIZE) return (first ??= registerPage(f, 0));
      return registerPage(f, offset, limit);
    };
    return {
      page,
      estimate: async () => (await page(0, PAGE_SIZE)).length,
      count: async () => {
        const c = await registerCards(f);
        setCards({ key, cards: c });
        return c.entries;
      },
    };
    // A new key is a new source; the filters are part of it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  const list = usePagedRows<UrdRow>(key, source, PAGE_SIZE);
  const count = list.key === key ? (list.count ?? 0) : 0;
  const win = usePagedWindow(scroller, count, ROW_HEIGHT, list.need, filterKey(filters));
  const loaded = list.key === key && (list.count !== null || list.error !== null);
  const firstShown = loaded && (count === 0 || list.rowAt(0) !== undefined);
  const shownCards = cards?.key === key ? cards.cards : null;

  const reload = useCallback(() => setVersion((v) => v + 1), []);

  const move = async (row: UrdRow, to: UrdStatus) => {
    setBusyRow(row.id);
    setActionError(null);
    try {
      await updateStatus(row.id, to);
      reload();
    } catch (e) {
      setActionError(errorText(e));
    } finally {
      setBusyRow(null);
    }
  };

  const printVoucher = async (row: UrdRow) => {
    try {
      const s = withoutSampleSeller(settingsStore.get().printSettings);
      const bytes = await voucherPdf(row, { shopName: s.shopName ?? '', shopAddress: s.shopAddress ?? '', shopPhone: s.shopPhone ?? '', shopGstin: s.shopGstin ?? '' });
      printPdf(bytes);
    } catch (e) {
      setActionError(T.renderFailed(errorText(e)));
    }
  };

  const exportCsv = async () => {
    if (exporting) return;
    const f = filters;
    stopExport.current = false;
    setActionError(null);
    setNotice(null);
    try {
      const total = (await registerCards(f)).entries;
      setExporting({ done: 0, total });
      const lines = [csvLine(CSV_HEADER)];
      for (let offset = 0; ; offset += EXPORT_CHUNK) {
        const rows = await registerPage(f, offset, EXPORT_CHUNK);
        for (const r of rows) lines.push(csvLine(csvFields(r)));
        setExporting({ done: lines.length - 1, total: Math.max(total, lines.length - 1) });
        if (stopExport.current) return;
        if (rows.length < EXPORT_CHUNK) break;
      }
      const bytes = new TextEncoder().encode(lines.join('\n'));
      const saved = await saveDocument(
        host(),
        { defaultPath: csvFileName(localDate()), filters: [{ name: 'CSV', extensions: ['csv'] }], mimeType: 'text/csv' },
        bytesToBase64(bytes),
        sessionStore.get().token ?? '',
      );
      if (!saved) return;
      setNotice(isBrowserPage() ? T.exportedBrowser : T.exported(saved.location));
    } catch (e) {
      setActionError(T.exportFailed(errorText(e)));
    } finally {
      setExporting(null);
    }
  };

  const setFilter = <K extends keyof Filters>(k: K, v: Filters[K]) => setTyped((f) => ({ ...f, [k]: v }));
  const filtered = anyFilter(filters);

  const renderRow = (r: UrdRow, index: number) => {
    const flagged = isFlagged(r);
    const actions = mayMove ? statusActions(r.status) : [];
    return (
      <tr
        key={r.id}
        aria-rowindex={index + 2}
        data-urd={r.urd_number}
        style={{ height: ROW_HEIGHT }}
        className={`border-t border-slate-100 ${flagged ? 'bg-amber-50/80 hover:bg-amber-50' : 'hover:bg-gold-50/40'}`}
      >
        <td className={`${td} font-medium text-ink`}>
          <span className="inline-flex items-center gap-1">
            {flagged && (
              <span title={T.flagged} className="text-amber-600">
                <AlertTriangle size={13} aria-hidden />
                <span className="sr-only">{T.flagged}</span>
              </span>
            )}
            {r.urd_number}
          </span>
        </td>
        <td className={`${td} tabular-nums`}>{dayOf(r.date)}</td>
        <td className={td}>
          <p className="truncate font-medium text-ink" title={r.seller_name ?? ''}>
            {r.seller_name || T.noSeller}
          </p>
          <p className={`truncate text-[11px] ${r.seller_id_ref?.trim() ? 'text-slate-500' : 'text-amber-700'}`}>{sellerIdText(r)}</p>
        </td>
        <td className={`${td} truncate`} title={r.description ?? ''}>
          {metalPurity(r)}
        </td>
        <td className={`${td} text-right tabular-nums`}>{weightsText(r)}</td>
        <td className={`${td} text-right tabular-nums`}>{fixed(r.rate_per_gram, 2)}</td>
        <td className={`${td} text-right font-medium text-ink tabular-nums`}>{formatIndian(Number(r.amount) || 0, 2)}</td>
        <td className={`${td} truncate`}>{paymentText(r.payment_mode)}</td>
        <td className={`${td} truncate`} title={r.bill_number ?? ''}>
          {r.bill_number ? `#${r.bill_number}` : T.noBill}
        </td>
        <td className={td}>
          <span className={`rounded-full px-2 py-0.5 text-[11px] font-medium whitespace-nowrap ${STATUS_STYLE[r.status ?? ''] ?? 'bg-slate-100 text-slate-600'}`}>
            {statusLabel(r.status)}
          </span>
        </td>
        <td className={`${td} text-right`}>
          <div className="flex flex-nowrap items-center justify-end gap-1">
            {actions.map((a) => (
              <Button
                key={a.to}
                className={small}
                variant={a.to === 'in_stock' ? 'primary' : 'secondary'}
                disabled={busyRow === r.id}
                onClick={() => void move(r, a.to)}
                aria-label={`${a.label} ${r.urd_number}`}
              >
                {a.label}
              </Button>
            ))}
            <Button className="!p-1.5" title={T.voucherTip} aria-label={`${T.voucher} ${r.urd_number}`} onClick={() => void printVoucher(r)}>
              <Printer size={14} aria-hidden />
            </Button>
          </div>
        </td>
      </tr>
    );
  };

  let body: React.ReactNode;
  if (list.key === key && list.error) {
    body = (
      <tr>
        <td colSpan={COLUMNS} className="px-4 py-10 text-center text-red-700">
          <p>{list.error}</p>
          <Button className="mt-3" onClick={list.retry}>
            {T.tryAgain}
          </Button>
        </td>
      </tr>
    );
  } else if (!firstShown) {
    body = (
      <tr>
        <td colSpan={COLUMNS} className="px-4 py-10 text-center text-slate-500">
          {T.loading}
        </td>
      </tr>
    );
  } else if (count === 0) {
    body = (
      <tr>
        <td colSpan={COLUMNS} className="px-4 py-10 text-center text-slate-500">
          {filtered ? T.noMatch : T.empty}
        </td>
      </tr>
    );
  } else body = <WindowedRows window={win} rowHeight={ROW_HEIGHT} columns={COLUMNS} rowAt={list.rowAt} render={renderRow} />;

  const gold = heldCard('Gold', shownCards?.gold ?? { count: 0, net: 0, fine: 0, amount: 0 });
  const silver = heldCard('Silver', shownCards?.silver ?? { count: 0, net: 0, fine: 0, amount: 0 });
  const dash = (v: string) => (shownCards ? v : '—');

  return (
    <section className="flex h-full min-h-0 flex-col gap-3" data-screen="urd-register" data-answered={firstShown ? key : ''}>
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        <div className="flex items-center gap-2">
          {exporting && (
            <span className="flex items-center gap-2 text-xs text-slate-500" role="status">
              {T.exporting(formatIndian(exporting.done, 0), formatIndian(exporting.total, 0))}
              <Button className={small} onClick={() => (stopExport.current = true)}>
                {T.cancelExport}
              </Button>
            </span>
          )}
          <Button onClick={() => void exportCsv()} disabled={exporting !== null}>
            <Download size={16} aria-hidden />
            {T.exportCsv}
          </Button>
          {mayBuy && (
            <Button variant="primary" onClick={() => setBuying(true)}>
              <Plus size={16} aria-hidden />
              {T.standalone}
            </Button>
          )}
        </div>
      </header>

      <div className="grid grid-cols-[3fr_3fr_2fr_2fr] gap-3" aria-live="polite">
        <Card title={gold.title} value={dash(gold.value)} detail={dash(gold.detail)} accent />
        <Card title={silver.title} value={dash(silver.value)} detail={dash(silver.detail)} />
        <Card title={T.entries} value={dash(formatIndian(shownCards?.entries ?? 0, 0))} detail={T.entriesDetail} />
        <Card title={T.flags} value={dash(formatIndian(shownCards?.flags ?? 0, 0))} detail={T.flagsDetail} warn={(shownCards?.flags ?? 0) > 0} />
      </div>

      <div className="flex flex-wrap items-end gap-3 rounded-xl border border-slate-200 bg-white px-3 py-2.5" role="search">
        <DayField label={T.from} value={typed.fromDate} onChange={(v) => setFilter('fromDate', v)} className="w-36" />
        <DayField label={T.to} value={typed.toDate} onChange={(v) => setFilter('toDate', v)} className="w-36" />
        <SelectField
          className="w-28 [&_label]:text-xs [&_label]:text-slate-500 [&_select]:py-1.5"
          label={T.metal}
          value={typed.metal}
          onChange={(v) => setFilter('metal', v)}
          options={[
            { value: '', label: T.all },
            { value: 'Gold', label: 'Gold' },
            { value: 'Silver', label: 'Silver' },
          ]}
        />
        <SelectField
          className="w-32 [&_label]:text-xs [&_label]:text-slate-500 [&_select]:py-1.5"
          label={T.status}
          value={typed.status}
          onChange={(v) => setFilter('status', v)}
          options={[{ value: '', label: T.all }, ...Object.entries(STATUS_LABELS).map(([value, label]) => ({ value, label }))]}
        />
        <div className="flex min-w-48 flex-1 flex-col gap-1 text-xs font-medium text-slate-500">
          <label htmlFor="urd-search">{T.search}</label>
          <div className="relative">
            <Search size={15} aria-hidden className="pointer-events-none absolute top-1/2 left-2.5 -translate-y-1/2 text-slate-400" />
            <input
              id="urd-search"
              type="search"
              value={typed.search}
              onChange={(e) => setFilter('search', e.target.value)}
              placeholder={T.searchPlaceholder}
              className="w-full rounded-lg border border-slate-300 bg-white py-1.5 pr-3 pl-8 text-sm text-ink placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
        </div>
        {anyFilter(typed) && (
          <Button variant="ghost" className="!px-2.5 !py-1.5 text-xs" onClick={() => setTyped(emptyFilters())}>
            <X size={14} aria-hidden />
            {T.clearFilters}
          </Button>
        )}
      </div>

      {actionError && (
        <p role="alert" className="flex items-start justify-between gap-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
          <span>{actionError}</span>
          <Button variant="ghost" className="!px-2 !py-0.5 text-xs" onClick={() => setActionError(null)}>
            {T.dismiss}
          </Button>
        </p>
      )}
      {notice && (
        <p role="status" className="flex items-center justify-between gap-3 rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 text-sm text-emerald-800">
          <span>{notice}</span>
          <Button variant="ghost" className="!px-2 !py-0.5 text-xs" onClick={() => setNotice(null)}>
            {T.dismiss}
          </Button>
        </p>
      )}

      <div ref={scroller} className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">
        <table className="w-full table-fixed text-xs" aria-rowcount={count + 1}>
          <colgroup>
            {WIDTHS.map((w, i) => (
              <col key={i} style={{ width: w }} />
            ))}
          </colgroup>
          <thead className="sticky top-0 z-10 bg-slate-50 text-[11px] font-semibold tracking-wide text-slate-500 uppercase">
            <tr aria-rowindex={1}>
              <th scope="col" className={th}>{T.columns.number}</th>
              <th scope="col" className={th}>{T.columns.date}</th>
              <th scope="col" className={th}>{T.columns.seller}</th>
              <th scope="col" className={th}>{T.columns.metal}</th>
              <th scope="col" className={`${th} !text-right`}>{T.columns.weights}</th>
              <th scope="col" className={`${th} !text-right`}>{T.columns.rate}</th>
              <th scope="col" className={`${th} !text-right`}>{T.columns.amount}</th>
              <th scope="col" className={th}>{T.columns.payment}</th>
              <th scope="col" className={th}>{T.columns.bill}</th>
              <th scope="col" className={th}>{T.columns.status}</th>
              <th scope="col" className={`${th} !text-right`}>{T.columns.actions}</th>
            </tr>
          </thead>
          <tbody className="text-slate-700">{body}</tbody>
        </table>
      </div>

      <StandaloneDialog
        open={buying}
        onClose={() => setBuying(false)}
        onSaved={(number) => {
          setBuying(false);
          setNotice(T.recorded(number));
          reload();
        }}
      />
    </section>
  );
}

export default function UrdRegisterPage() {
  return (
    <NeedsPermission module="urd" action="manage" text={NO_ACCESS}>
      <UrdRegisterPageScreen />
    </NeedsPermission>
  );
}
