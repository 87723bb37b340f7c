import { Ban, FileJson, FileSpreadsheet, FileText, Loader2, RotateCcw, Table2 } from 'lucide-react';
import { useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { Notice } from '../../components/Notice';
import { DayField } from '../../components/DayField';
import { parseDayText } from '../../lib/customerHistory';
import type { Customer } from '../../lib/customers';
import { displayDate, localDate } from '../../lib/dates';
import type { ReportAttachment, ReportDocument } from '../../lib/reports/document';
import { PERIOD_PRESETS, presetOf, presetRange, type DayRange, type PeriodPreset } from '../../lib/reports/periods';
import { REPORTS, reportEntry, type ReportId, type ReportNeeds } from '../../lib/reports/registry';
import { sessionStore } from '../../shell/sessionStore';
import { CustomerCombobox } from '../Customers/CustomerCombobox';
import { ReportPreview } from './ReportPreview';
import { T } from './texts';
import { useReportBuild } from './useReportBuild';
import { NeedsPermission } from '../../components/NeedsPermission';

type SaveFormat = 'pdf' | 'xlsx' | 'csv' | 'attachment';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Which report and inputs the preview on screen stands for: read by the tests and the benchmark. */
function answeredKey(id: ReportId, needs: ReportNeeds, at: { from: string; to: string; asOf: string }): string {
  if (needs === 'asOf') return `${id}|${at.asOf}`;
  if (needs === 'nothing') return id;
  return `${id}|${at.from}|${at.to}`;
}

/** A range as the two typed fields hold it (dd/mm/yyyy). */
const typed = (r: DayRange) => ({ from: displayDate(r.from), to: displayDate(r.to) });

/** Pick a report, set its period, preview it, save it as PDF, Excel or CSV. */
export default function ReportsPage() {
  return (
    <NeedsPermission module="reports" action="view" text={T.noAccess}>
      <Reports />
    </NeedsPermission>
  );
}

function Reports() {
  const mayExport = sessionStore.hasPermission('reports', 'export');
  const [id, setId] = useState<ReportId>('sales');
  const [rangeText, setRangeText] = useState(() => typed(presetRange('This month')));
  const [asOfText, setAsOfText] = useState(() => displayDate(localDate()));
  const [customer, setCustomer] = useState<Customer | null>(null);
  const [includeEstimates, setIncludeEstimates] = useState(true);
  const [saving, setSaving] = useState<SaveFormat | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const list = useRef<HTMLDivElement>(null);

  // A day not typed whole yet keeps the report of the last whole one.
  const last = useRef({ from: presetRange('This month').from, to: presetRange('This month').to, asOf: localDate() });
  const from = parseDayText(rangeText.from) ?? last.current.from;
  const to = parseDayText(rangeText.to) ?? last.current.to;
  const asOf = parseDayText(asOfText) ?? last.current.asOf;
  last.current = { from, to, asOf };
  const entry = reportEntry(id);
  const { build, current, cancel, again } = useReportBuild(id, { from, to, asOf, customerId: customer?.id ?? null, includeEstimates });
  const doc = build.state === 'ready' ? build.doc : null;
  const activePreset = presetOf({ from, to });

  const choose = (next: ReportId) => {
    setId(next);
    setSaveError(null);
  };
  const onListKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const at = REPORTS.findIndex((r) => r.id === id);
    const next = REPORTS[(at + (e.key === 'ArrowDown' ? 1 : REPORTS.length - 1)) % REPORTS.length]!;
    choose(next.id);
    list.current?.querySelector<HTMLButtonElement>(`[data-report="${next.id}"]`)?.focus();
  };

  const save = async (format: SaveFormat, attachment?: ReportAttachment) => {
    if (!doc) return;
    setSaving(format);
    setSaveError(null);
    try {
      const exporter = await import('../../lib/reports/exporter');
      if (attachment) await exporter.saveAttachment(attachment);
      else await exporter.exportReport(doc, format as 'pdf' | 'xlsx' | 'csv');
    } catch (e) {
      setSaveError(T.saveFailed(errorText(e)));
    } finally {
      setSaving(null);
    }
  };
  const saveButton = (format: SaveFormat, label: string, icon: ReactNode, attachment?: ReportAttachment) => (
    <Button key={attachment?.label ?? format} onClick={() => void save(format, attachment)} disabled={!doc || saving !== null} className="px-3 py-1.5">
      {saving === format ? <Loader2 size={15} aria-hidden className="animate-spin" /> : icon}
      {label}
    </Button>
  );

  const groups = [...new Set(REPORTS.map((r) => r.group))];
  const needsRange = entry.needs === 'range' || entry.needs === 'customer';

  return (
    <section className="flex h-full min-h-0 gap-4">
      <nav aria-label={T.title} className="flex w-56 shrink-0 flex-col gap-3 overflow-y-auto 2xl:w-64">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.intro}</p>
        </div>
        <div ref={list} onKeyDown={onListKey} className="flex flex-col gap-3">
          {groups.map((g) => (
            <div key={g}>
              <h2 className="mb-1 px-1 text-[11px] font-semibold tracking-wide text-slate-400 uppercase">{g}</h2>
              <div className="flex flex-col gap-1">
                {REPORTS.filter((r) => r.group === g).map((r) => (
                  <button
                    key={r.id}
                    type="button"
                    data-report={r.id}
                    aria-pressed={r.id === id}
                    onClick={() => choose(r.id)}
                    className={`rounded-lg border px-3 py-2 text-left focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
                      r.id === id ? 'border-gold-300 bg-gold-50' : 'border-transparent hover:bg-white'
                    }`}
                  >
                    <span className={`block text-sm font-medium ${r.id === id ? 'text-gold-800' : 'text-ink'}`}>{r.title}</span>
                    <span className="mt-0.5 line-clamp-2 block text-[11px] leading-snug text-slate-500">{r.description}</span>
                  </button>
                ))}
              </div>
            </div>
          ))}
        </div>
      </nav>

      <div
        className="flex min-w-0 flex-1 flex-col gap-3 rounded-2xl border border-slate-200 bg-slate-50/40 p-4"
        data-answered={current ? answeredKey(id, entry.needs, { from, to, asOf }) : ''}
      >
        <header className="flex flex-wrap items-start justify-between gap-3">
          <div className="min-w-0">
            <h2 className="text-lg font-semibold text-ink">{entry.title}</h2>
            <p className="text-sm text-slate-500">{doc?.period ?? entry.description}</p>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            {mayExport ? (
              <>
                {saveButton('pdf', T.pdf, <FileText size={15} aria-hidden className="text-red-500" />)}
                {saveButton('xlsx', T.excel, <FileSpreadsheet size={15} aria-hidden className="text-emerald-600" />)}
                {saveButton('csv', T.csv, <Table2 size={15} aria-hidden className="text-sky-600" />)}
                {doc?.attachments?.map((a) => saveButton('attachment', a.label, <FileJson size={15} aria-hidden className="text-violet-600" />, a))}
              </>
            ) : (
              <span className="text-xs text-slate-500">{T.noExport}</span>
            )}
          </div>
        </header>

        <div className="flex flex-wrap items-end gap-3">
          {entry.needs === 'customer' && (
            <div className="flex w-72 flex-col gap-1 text-xs font-medium text-slate-500">
              <span>{T.customer}</span>
              <CustomerCombobox id="report-customer" value={customer} onChange={setCustomer} />
            </div>
          )}
          {needsRange && (
            <>
              <DayField label={T.from} value={rangeText.from} onChange={(v) => setRangeText((r) => ({ ...r, from: v }))} className="w-36" />
              <DayField label={T.to} value={rangeText.to} onChange={(v) => setRangeText((r) => ({ ...r, to: v }))} className="w-36" />
              <div className="flex flex-wrap gap-1" role="group" aria-label="Period">
                {PERIOD_PRESETS.map((p: PeriodPreset) => (
                  <button
                    key={p}
                    type="button"
                    aria-pressed={activePreset === p}
                    onClick={() => setRangeText(typed(presetRange(p)))}
                    className={`rounded-full border px-2.5 py-1 text-xs font-medium whitespace-nowrap ${
                      activePreset === p ? 'border-gold-400 bg-gold-100 text-gold-800' : 'border-slate-300 bg-white text-slate-600 hover:bg-slate-50'
                    }`}
                  >
                    {p}
                  </button>
                ))}
              </div>
            </>
          )}
          {entry.needs === 'asOf' && <DayField label={T.asOf} value={asOfText} onChange={setAsOfText} className="w-36" />}
          {id === 'sales' && (
            <label className="flex items-center gap-2 pb-1.5 text-sm text-slate-700">
              <input type="checkbox" checked={includeEstimates} onChange={(e) => setIncludeEstimates(e.target.checked)} className="h-4 w-4 accent-gold-500" />
              {T.includeEstimates}
            </label>
          )}
        </div>

        {saveError && (
          <p role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
            {saveError}
          </p>
        )}
        <Body build={build} doc={doc} onCancel={cancel} onAgain={again} />
      </div>
    </section>
  );
}

function Body({ build, doc, onCancel, onAgain }: { build: ReturnType<typeof useReportBuild>['build']; doc: ReportDocument | null; onCancel: () => void; onAgain: () => void }) {
  if (doc) return <ReportPreview doc={doc} />;
  switch (build.state) {
    case 'blocked':
      return <Notice>{<span className={build.muted ? 'text-slate-400' : 'text-red-700'}>{build.message}</span>}</Notice>;
    case 'building': {
      const p = build.progress;
      return (
        <Notice>
          <span className="flex items-center gap-2 text-slate-600" role="status">
            <Loader2 size={18} aria-hidden className="animate-spin text-gold-600" />
            {T.building}
          </span>
          {p && p.total > 0 && (
            <div className="mt-3 w-72">
              <div className="h-1.5 overflow-hidden rounded-full bg-slate-200" role="progressbar" aria-valuemin={0} aria-valuemax={p.total} aria-valuenow={p.done}>
                <div className="h-full bg-gold-500 transition-[width]" style={{ width: `${Math.round((p.done / p.total) * 100)}%` }} />
              </div>
              <p className="mt-1 text-xs text-slate-500 tabular-nums">{T.progress(p.done, p.total, p.label)}</p>
            </div>
          )}
          <Button variant="ghost" className="mt-3 px-3 py-1.5" onClick={onCancel}>
            <Ban size={15} aria-hidden />
            {T.cancel}
          </Button>
        </Notice>
      );
    }
    case 'failed':
      return (
        <Notice>
          <span className="text-red-700">{build.error}</span>
        </Notice>
      );
    case 'cancelled':
      return (
        <Notice>
          <span className="text-slate-500">{T.cancelled}</span>
          <Button className="mt-3 px-3 py-1.5" onClick={onAgain}>
            <RotateCcw size={15} aria-hidden />
            {T.buildAgain}
          </Button>
        </Notice>
      );
    default:
      return null;
  }
}
