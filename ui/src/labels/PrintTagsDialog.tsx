import { Printer, Settings2, Trash2 } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { SelectField } from '../components/Field';
import { notify } from '../lib/notify';
import { useStore } from '../lib/store';
import { settingsStore } from '../shell/settingsStore';
import { useGuardedNavigate } from '../shell/useGuardedNavigate';
import { profileChoice } from './describe';
import { buildLabelHtml } from './html';
import { DIALOG_SAMPLE_ITEM, expandCopies, toLabelItem } from './items';
import { ItemSearch } from './ItemSearch';
import { LabelPreview } from './LabelPreview';
import { printLabels, tagCount } from './print';
import { labelPrintDeps } from './printDeps';
import { defaultProfileOf } from './settings';
import { listTemplates, sheetCapacity, templateById } from './templates';
import type { LabelItem, LabelSourceRow, LabelSettings } from './types';
import { useLabelSettings } from './useLabelSettings';

const PREVIEW_LIMIT = 12;
const MAX_COPIES = 99;

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** "Print tags": the chosen items' tags on a chosen printer and tag size. */
export function PrintTagsDialog({ items, onClose }: { items: LabelSourceRow[]; onClose: () => void }) {
  const settings = useLabelSettings();
  return (
    <Dialog open title="Print tags" onClose={onClose} width="max-w-5xl">
      {settings ? (
        <PrintTagsBody settings={settings} initial={items} onClose={onClose} />
      ) : (
        <p className="py-8 text-center text-sm text-slate-500">Loading printers…</p>
      )}
    </Dialog>
  );
}

function PrintTagsBody({ settings, initial, onClose }: { settings: LabelSettings; initial: LabelSourceRow[]; onClose: () => void }) {
  const shopName = useStore(settingsStore).printSettings.shopName ?? '';
  const navigate = useGuardedNavigate();
  const [chosen, setChosen] = useState<LabelItem[]>(() => dedupe(initial.map(toLabelItem)));
  const [profileId, setProfileId] = useState(() => defaultProfileOf(settings).id);
  const profile = settings.profiles.find((p) => p.id === profileId) ?? defaultProfileOf(settings);
  const [templateId, setTemplateId] = useState(() => templateById(profile.templateId, settings.templates).id);
  const template = templateById(templateId, settings.templates);
  const [skip, setSkip] = useState(0);
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState<{ ok: boolean; text: string } | null>(null);

  const capacity = sheetCapacity(template);
  const printable = useMemo(() => chosen.filter((i) => i.copies > 0), [chosen]);

  const previewHtml = useMemo(() => {
    const labels = chosen.length ? expandCopies(printable).slice(0, PREVIEW_LIMIT) : [DIALOG_SAMPLE_ITEM];
    return buildLabelHtml(template, labels, shopName, Math.min(skip, PREVIEW_LIMIT), { outline: true, title: 'Preview' });
  }, [chosen, printable, template, shopName, skip]);

  const chooseProfile = (id: string) => {
    setProfileId(id);
    const p = settings.profiles.find((x) => x.id === id);
    if (p) setTemplateId(templateById(p.templateId, settings.templates).id);
    setSkip(0);
  };
  const add = (row: LabelSourceRow) => {
    const item = toLabelItem(row);
    setChosen((list) => (list.some((i) => i.id === item.id) ? list : [...list, item]));
  };
  const setCopies = (id: string, text: string) => {
    const n = Math.min(MAX_COPIES, Math.max(0, Math.floor(Number(text.replace(/\D/g, '')) || 0)));
    setChosen((list) => list.map((i) => (i.id === id ? { ...i, copies: n } : i)));
  };

  const print = async () => {
    if (busy) return;
    setBusy(true);
    setStatus(null);
    try {
      const result = await printLabels(profile, template, printable, shopName, capacity ? skip : 0, labelPrintDeps());
      const text = `${tagCount(printable)} · ${result}`;
      setStatus({ ok: true, text });
      notify.success(text);
    } catch (error) {
      setStatus({ ok: false, text: errorText(error) });
      notify.error(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const openSettings = () => {
    onClose();
    void navigate('/settings?tab=labels');
  };

  return (
    <div className="flex flex-col gap-4">
      <p className="text-slate-500">Barcode / QR tags on any printer.</p>
      <div className="grid gap-5 lg:grid-cols-[minmax(0,1fr)_minmax(0,1fr)]">
        <div className="flex min-w-0 flex-col gap-3">
          <div className="grid grid-cols-2 gap-3">
            <SelectField label="Printer" value={profile.id} onChange={chooseProfile} options={settings.profiles.map((p) => ({ value: p.id, label: profileChoice(p) }))} />
            <SelectField
              label="Tag size"
              value={template.id}
              onChange={(id) => {
                setTemplateId(id);
                setSkip(0);
              }}
              options={listTemplates(settings.templates).map((t) => ({ value: t.id, label: t.name }))}
            />
          </div>
          {capacity > 0 && (
            <label className="flex items-center gap-2 text-sm text-slate-700">
              Skip the first
              <select
                aria-label="Labels to skip"
                value={Math.min(skip, capacity - 1)}
                onChange={(e) => setSkip(Number(e.target.value))}
                className="rounded-lg border border-slate-300 bg-white px-2 py-1 text-sm focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
              >
                {Array.from({ length: capacity }, (_, n) => (
                  <option key={n} value={n}>
                    {n}
                  </option>
                ))}
              </select>
              labels on the sheet (already used)
            </label>
          )}
          <ItemSearch onPick={add} />
          <ChosenItems items={chosen} onCopies={setCopies} onRemove={(id) => setChosen((l) => l.filter((i) => i.id !== id))} />
        </div>
        <div className="flex min-w-0 flex-col gap-2">
          <p className="text-sm font-medium text-slate-700">
            Preview{chosen.length === 0 && <span className="ml-1.5 text-xs font-normal text-slate-400">(sample item)</span>}
            {expandCopies(printable).length > PREVIEW_LIMIT && <span className="ml-1.5 text-xs font-normal text-slate-400">(first {PREVIEW_LIMIT} tags)</span>}
          </p>
          <LabelPreview html={previewHtml} label="Tag preview" maxHeight={340} />
        </div>
      </div>
      {status && (
        <p role="status" className={`rounded-lg px-3 py-2 text-sm ${status.ok ? 'bg-emerald-50 text-emerald-800' : 'bg-red-50 text-red-700'}`}>
          {status.text}
        </p>
      )}
      <div className="flex flex-wrap items-center justify-between gap-2 border-t border-slate-100 pt-3">
        <Button variant="ghost" onClick={openSettings}>
          <Settings2 size={16} aria-hidden /> Printers &amp; tag sizes
        </Button>
        <div className="flex gap-2">
          <Button onClick={onClose}>Close</Button>
          {/* Not disabled while printing: a disabled button would drop the focus out of the dialog. */}
          <Button variant="primary" onClick={() => void print()} aria-disabled={busy}>
            <Printer size={16} aria-hidden /> {busy ? 'Printing…' : 'Print'}
          </Button>
        </div>
      </div>
    </div>
  );
}

function dedupe(items: LabelItem[]): LabelItem[] {
  const seen = new Set<string>();
  return items.filter((i) => !seen.has(i.id) && (seen.add(i.id), true));
}

function ChosenItems({ items, onCopies, onRemove }: { items: LabelItem[]; onCopies: (id: string, text: string) => void; onRemove: (id: string) => void }) {
  if (items.length === 0) {
    return <p className="rounded-lg border border-dashed border-slate-300 px-3 py-4 text-center text-sm text-slate-500">No items chosen yet: search above to add them.</p>;
  }
  return (
    <div className="max-h-56 overflow-y-auto rounded-lg border border-slate-200">
      <table className="w-full table-fixed text-sm">
        <colgroup>
          <col />
          <col className="w-20" />
          <col className="w-28" />
          <col className="w-20" />
          <col className="w-10" />
        </colgroup>
        <thead className="sticky top-0 bg-slate-50 text-left text-xs text-slate-500">
          <tr>
            <th className="px-2 py-1.5 font-medium">Item</th>
            <th className="px-2 py-1.5 font-medium">Net wt</th>
            <th className="px-2 py-1.5 font-medium">Code</th>
            <th className="px-2 py-1.5 font-medium">Copies</th>
            <th className="px-1 py-1.5">
              <span className="sr-only">Remove</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {items.map((i) => (
            <tr key={i.id} className="border-t border-slate-100">
              <td className="px-2 py-1.5">
                <p className="truncate font-medium text-ink" title={i.name}>
                  {i.name || '—'}
                </p>
                <p className="truncate text-xs text-slate-500">{[i.sku, i.purity].filter(Boolean).join(' · ')}</p>
              </td>
              <td className="px-2 py-1.5 whitespace-nowrap tabular-nums">{i.net.toFixed(3)} g</td>
              <td className="truncate px-2 py-1.5 font-mono text-xs" title={i.code}>
                {i.code}
              </td>
              <td className="px-2 py-1.5">
                <input
                  type="number"
                  min={0}
                  max={MAX_COPIES}
                  step={1}
                  aria-label={`Copies of ${i.name || i.code}`}
                  value={i.copies}
                  onChange={(e) => onCopies(i.id, e.target.value)}
                  className="w-full rounded-md border border-slate-300 px-2 py-1 text-sm tabular-nums focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
                />
              </td>
              <td className="px-1 py-1.5">
                <button
                  type="button"
                  aria-label={`Remove ${i.name || i.code}`}
                  onClick={() => onRemove(i.id)}
                  className="rounded-md p-1 text-slate-400 hover:bg-slate-100 hover:text-red-600 focus:ring-2 focus:ring-gold-200 focus:outline-none"
                >
                  <Trash2 size={15} aria-hidden />
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
