import { PackagePlus, Printer, Rows3, Search, X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import { PrintTagsDialog } from '../../labels/PrintTagsDialog';
import { confirmAction } from '../../components/MessageBox';
import { formatWeight } from '../../lib/format';
import { notify } from '../../lib/notify';
import { phoneScanner } from '../../lib/phoneScanner';
import { useStore } from '../../lib/store';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { inventoryStore } from '../../stores/inventoryStore';
import { BulkGrid, registerBulkGuard } from './bulk/BulkGrid';
import { ImportCsvButton } from './csv/ImportCsvButton';
import { TemplateButton } from './csv/TemplateButton';
import { ItemDialog, type ItemDialogTarget } from './ItemDialog';
import { registerInventoryScanner } from './phoneRegistry';
import { NO_FILTERS, TABS, summaryParts, tabOf, type MetalSummary, type StockFilters, type StockRow, type StockTab } from './stockList';
import { StockTable } from './StockTable';
import { T } from './texts';
import { useStockList } from './useStockList';

const control =
  'rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

const HIGHLIGHT_MS = 8000;

/** The shop's stock: pieces by status with filters and weight sums, and the item dialog. */
export default function InventoryPage() {
  const { changes, subcategories } = useStore(inventoryStore.state);
  const { printSettings } = useStore(settingsStore);
  const { attachTarget, connectedPhones } = useStore(phoneScanner.state);
  const poolMode = printSettings.inventoryMode === 'metal_pool';
  const [filters, setFilters] = useState<StockFilters>(NO_FILTERS);
  const [editing, setEditing] = useState<ItemDialogTarget | null>(null);
  const [highlightId, setHighlightId] = useState<string | null>(null);
  const [bulkOpen, setBulkOpen] = useState(false);
  /** The pieces the "Print tags" dialog opens with (none for a free choice); null when closed. */
  const [printing, setPrinting] = useState<StockRow[] | null>(null);
  const mayDelete = sessionStore.hasPermission('inventory', 'delete');

  const search = filters.search;
  const shown = useMemo(() => ({ ...filters, search }), [filters, search]);
  const list = useStockList(shown, poolMode, changes);
  const resetKey = `${shown.tab}|${shown.metal}|${shown.subcategory}|${shown.search}`;

  useEffect(() => {
    void inventoryStore.fetchSubcategories();
  }, []);
  useEffect(() => registerBulkGuard(), []);

  // The phone scanner may ask this screen to show a piece: it is searched for, then marked.
  const pendingHighlight = useRef('');
  useEffect(
    () =>
      registerInventoryScanner({
        openGrid: () => setBulkOpen(true),
        showItem: (item) => {
          setBulkOpen(false);
          setFilters({ ...NO_FILTERS, tab: tabOf(item.status) ?? 'in_stock', search: item.sku || item.barcode || item.name || '' });
          setHighlightId(null);
          pendingHighlight.current = item.sku || item.barcode || item.name || '';
        },
      }),
    [],
  );
  useEffect(() => {
    const wanted = pendingHighlight.current;
    if (!wanted || list.rows.count === null) return;
    for (let i = 0; i < Math.min(list.rows.count, 100); i++) {
      const row = list.rows.rowAt(i);
      if (row && !row.pool && (row.sku === wanted || row.barcode === wanted || row.name === wanted)) {
        pendingHighlight.current = '';
        setHighlightId(row.id);
        break;
      }
    }
  }, [list.rows]);
  useEffect(() => {
    if (!highlightId) return;
    const t = setTimeout(() => setHighlightId(null), HIGHLIGHT_MS);
    return () => clearTimeout(t);
  }, [highlightId]);
  const highlight = useMemo(() => {
    if (!highlightId || list.rows.count === null) return null;
    for (let i = 0; i < Math.min(list.rows.count, 100); i++) {
      const row = list.rows.rowAt(i);
      if (row && !row.pool && row.id === highlightId) return { id: highlightId, index: i };
    }
    return null;
  }, [highlightId, list.rows]);

  const set = <K extends keyof StockFilters>(key: K, value: StockFilters[K]) => setFilters((f) => ({ ...f, [key]: value }));

  const remove = async (row: StockRow) => {
    const name = row.name ?? '';
    if (!(await confirmAction(T.deleteQuestion(name, row.sku ?? ''), T.deleteTitle, T.deleteConfirm))) return;
    if (await inventoryStore.deleteItem(row.id)) notify.success(T.deleted(name));
  };

  const attach = (row: StockRow) => {
    if (connectedPhones === 0) notify.warning(T.noPhone);
    phoneScanner.setAttachTarget({ id: row.id, name: row.name ?? '', sku: row.sku ?? '' });
  };

  // The row actions stay the same functions from one render to the next, so rows that did not
  // change are not drawn again while the list is typed into.
  const latest = useRef({ remove, attach });
  latest.current = { remove, attach };
  const actions = useMemo(
    () => ({
      onEdit: (row: StockRow) => setEditing({ item: row }),
      onAddToStock: (row: StockRow) => setEditing({ item: row, intoStock: true }),
      onDelete: (row: StockRow) => void latest.current.remove(row),
      onPrint: (row: StockRow) => setPrinting([row]),
      onAttach: (row: StockRow) => latest.current.attach(row),
      mayDelete,
    }),
    [mayDelete],
  );

  const { rows } = list;
  // While the list for new filters is read, the last one stays on screen (no flash of "Loading").
  const lastShown = useRef<typeof rows | null>(null);
  if (rows.count !== null) lastShown.current = rows;
  const onScreen = rows.count === null && !rows.error && lastShown.current ? lastShown.current : rows;
  let body;
  if (rows.count === null && rows.error) {
    body = (
      <LoadFailed message={T.loadFailed(rows.error)} onRetry={rows.retry} />
    );
  } else if (onScreen.count === null) {
    body = <Notice>{T.loading}</Notice>;
  } else if (onScreen.count === 0) {
    body = <Notice>{T.empty}</Notice>;
  } else {
    body = <StockTable rows={onScreen} count={onScreen.count} resetKey={resetKey} highlight={highlight} wideActions={shown.tab === 'unregistered'} {...actions} />;
  }

  // Which filters the list on screen answers (the first page is in): read by the speed benchmark.
  const answered = rows.key === list.key && rows.count !== null && (rows.count === 0 || rows.rowAt(0)) ? `${shown.tab}|${shown.search.trim()}` : '';

  return (
    <section className="flex h-full min-h-0 flex-col gap-4" data-answered={answered}>
      <header className="flex flex-wrap items-center justify-between gap-3">
        <div className="min-w-0">
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <Summary summary={list.summary} mode={printSettings.stockDisplayMode} />
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <TemplateButton />
          <ImportCsvButton />
          <Button onClick={() => setPrinting([])}>
            <Printer size={16} aria-hidden />
            {T.tools.printTags}
          </Button>
          <Button onClick={() => setBulkOpen(true)}>
            <Rows3 size={16} aria-hidden />
            {T.tools.bulk}
          </Button>
          <Button variant="primary" onClick={() => setEditing({ item: null })}>
            <PackagePlus size={16} aria-hidden />
            {T.tools.add}
          </Button>
        </div>
      </header>

      <div className="flex flex-wrap items-center gap-2">
        <div role="tablist" aria-label="Stock" className="flex rounded-lg border border-slate-300 bg-white p-0.5">
          {TABS.map((tab: StockTab) => (
            <button
              key={tab}
              type="button"
              role="tab"
              aria-selected={filters.tab === tab}
              onClick={() => set('tab', tab)}
              className={`rounded-md px-3 py-1.5 text-sm whitespace-nowrap ${filters.tab === tab ? 'bg-gold-100 font-semibold text-gold-800' : 'text-slate-600 hover:bg-slate-100'}`}
            >
              {T.tabs[tab](list.tabCounts?.[tab] ?? 0)}
            </button>
          ))}
        </div>
        <select aria-label="Metal" value={filters.metal} onChange={(e) => set('metal', e.target.value as StockFilters['metal'])} className={control}>
          <option value="">{T.allMetals}</option>
          <option value="Gold">Gold</option>
          <option value="Silver">Silver</option>
        </select>
        <select aria-label="Subcategory" value={filters.subcategory} onChange={(e) => set('subcategory', e.target.value)} className={`${control} max-w-44`}>
          <option value="">{T.allSubcategories}</option>
          {subcategories.map((s) => (
            <option key={s} value={s}>
              {s}
            </option>
          ))}
        </select>
        <div className="relative min-w-56 flex-1">
          <Search size={16} aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
          <input
            type="search"
            aria-label="Search stock"
            placeholder={T.search}
            value={filters.search}
            onChange={(e) => set('search', e.target.value)}
            className={`${control} w-full pl-9`}
          />
        </div>
      </div>

      {poolMode && list.pools !== null && (
        <p className="rounded-lg border border-gold-200 bg-gold-50 px-3 py-1.5 text-xs text-gold-900">
          {T.poolBanner(list.pools)} <span className="text-gold-700">{T.poolHint}</span>
        </p>
      )}
      {attachTarget && (
        <p role="status" className="flex items-center gap-3 rounded-lg border border-sky-200 bg-sky-50 px-3 py-2 text-sm text-sky-900">
          <span className="flex-1">{T.waiting(attachTarget.name, attachTarget.sku)}</span>
          <Button className="px-2! py-1! text-xs" onClick={() => phoneScanner.setAttachTarget(null)}>
            <X size={14} aria-hidden /> {T.cancel}
          </Button>
        </p>
      )}
      {rows.error && rows.count !== null && (
        <p role="alert" className="flex items-center gap-3 rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800">
          {T.loadFailed(rows.error)}
          <Button className="px-2! py-1! text-xs" onClick={rows.retry}>
            {T.tryAgain}
          </Button>
        </p>
      )}
      {body}
      <ItemDialog target={editing} onClose={() => setEditing(null)} />
      {printing && <PrintTagsDialog items={printing} onClose={() => setPrinting(null)} />}
      {bulkOpen && <BulkGrid onClose={() => setBulkOpen(false)} />}
    </section>
  );
}

function Summary({ summary, mode }: { summary: Record<'Gold' | 'Silver', MetalSummary> | null; mode: string | undefined }) {
  const parts = summaryParts(mode);
  if (!summary) return <p className="mt-1 text-sm text-slate-400">{T.loading}</p>;
  return (
    <dl className="mt-1 flex flex-wrap gap-x-5 gap-y-0.5 text-xs" aria-label="Stock in hand">
      {(['Gold', 'Silver'] as const).map((metal) => {
        const s = summary[metal];
        return (
          <div key={metal} className="flex items-baseline gap-2 whitespace-nowrap">
            <dt className={`font-semibold ${metal === 'Gold' ? 'text-gold-700' : 'text-slate-600'}`}>{metal === 'Gold' ? T.summary.gold : T.summary.silver}</dt>
            <dd className="text-slate-600 tabular-nums">
              {[
                parts.pieces ? T.summary.pieces(s.pieces) : null,
                parts.weights ? `G ${formatWeight(s.gross)}` : null,
                parts.weights ? `N ${formatWeight(s.net)}` : null,
                parts.weights ? `F ${formatWeight(s.fine)}` : null,
              ]
                .filter(Boolean)
                .join(' · ')}
            </dd>
          </div>
        );
      })}
    </dl>
  );
}
