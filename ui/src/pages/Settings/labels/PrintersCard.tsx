import { Pencil, Plus, Printer, Star, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../../components/Button';
import { profileSummary } from '../../../labels/describe';
import { SAMPLE_LABEL_ITEM } from '../../../labels/items';
import { printLabels } from '../../../labels/print';
import { labelPrintDeps } from '../../../labels/printDeps';
import { newProfile } from '../../../labels/settings';
import { templateById } from '../../../labels/templates';
import type { LabelSettings, PrinterProfile } from '../../../labels/types';
import { usePrinterLists } from '../../../print/usePrintSetup';
import { SettingsCard } from '../controls';
import { ProfileEditor } from './ProfileEditor';

type Update = (change: (s: LabelSettings) => LabelSettings) => void;

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function PrintersCard({ settings, update, shopName }: { settings: LabelSettings; update: Update; shopName: string }) {
  const [open, setOpen] = useState<string | null>(null);
  const [answers, setAnswers] = useState<Record<string, { ok: boolean; text: string; busy?: boolean }>>({});
  const lists = usePrinterLists(open !== null);
  const defaultId = settings.profiles.some((p) => p.id === settings.defaultProfileId) ? settings.defaultProfileId : settings.profiles[0]?.id;

  const patch = (id: string, change: Partial<PrinterProfile>) =>
    update((s) => ({ ...s, profiles: s.profiles.map((p) => (p.id === id ? { ...p, ...change } : p)) }));
  const add = () => {
    const p = newProfile();
    update((s) => ({ ...s, profiles: [...s.profiles, p] }));
    setOpen(p.id);
  };
  const remove = (id: string) => {
    update((s) => {
      const next = { ...s, profiles: s.profiles.filter((p) => p.id !== id) };
      if (s.defaultProfileId === id) delete next.defaultProfileId;
      return next;
    });
    if (open === id) setOpen(null);
  };
  const testPrint = async (p: PrinterProfile) => {
    setAnswers((a) => ({ ...a, [p.id]: { ok: true, text: 'Printing…', busy: true } }));
    try {
      const text = await printLabels(p, templateById(p.templateId, settings.templates), [SAMPLE_LABEL_ITEM], shopName, 0, labelPrintDeps());
      setAnswers((a) => ({ ...a, [p.id]: { ok: true, text } }));
    } catch (error) {
      setAnswers((a) => ({ ...a, [p.id]: { ok: false, text: errorText(error) } }));
    }
  };

  return (
    <SettingsCard
      title="Printers"
      description="One entry per printer. Use 'System print dialog' for any printer with a driver (A4 sheets, most label printers); use TSPL / ZPL / ESC/POS to send tags straight to a label or receipt printer."
    >
      <ul className="flex flex-col gap-3">
        {settings.profiles.map((p) => {
          const answer = answers[p.id];
          const isOpen = open === p.id;
          const summary = profileSummary(p, templateById(p.templateId, settings.templates).name);
          return (
            <li key={p.id} className="rounded-xl border border-slate-200 p-3" aria-label={p.name}>
              <div className="flex flex-wrap items-center gap-3">
                <Printer size={18} className="shrink-0 text-gold-600" aria-hidden />
                <div className="min-w-0 flex-1">
                  <p className="flex items-center gap-2 font-medium text-ink">
                    <span className="truncate">{p.name}</span>
                    {p.id === defaultId && <span className="rounded-full bg-gold-100 px-2 py-0.5 text-xs font-medium text-gold-800">Default</span>}
                  </p>
                  <p className="truncate text-xs text-slate-500" title={summary}>
                    {summary}
                  </p>
                </div>
                <div className="flex flex-wrap gap-1.5">
                  <Button onClick={() => void testPrint(p)} disabled={answer?.busy} className="!px-3 !py-1.5">
                    Test print
                  </Button>
                  <Button variant="ghost" aria-expanded={isOpen} onClick={() => setOpen(isOpen ? null : p.id)} className="!px-3 !py-1.5">
                    <Pencil size={14} aria-hidden /> {isOpen ? 'Done' : 'Edit'}
                  </Button>
                  {p.id !== defaultId && (
                    <Button variant="ghost" onClick={() => update((s) => ({ ...s, defaultProfileId: p.id }))} className="!px-3 !py-1.5">
                      <Star size={14} aria-hidden /> Make default
                    </Button>
                  )}
                  {settings.profiles.length > 1 && (
                    <Button variant="ghost" aria-label={`Remove ${p.name}`} onClick={() => remove(p.id)} className="!px-2 !py-1.5 hover:!text-red-600">
                      <Trash2 size={15} aria-hidden />
                    </Button>
                  )}
                </div>
              </div>
              {answer && !answer.busy && (
                <p role="status" className={`mt-2 rounded-lg px-3 py-1.5 text-sm ${answer.ok ? 'bg-emerald-50 text-emerald-800' : 'bg-red-50 text-red-700'}`}>
                  {answer.text}
                </p>
              )}
              {isOpen && (
                <div className="mt-3">
                  <ProfileEditor profile={p} templates={settings.templates} installed={lists.installed} ports={lists.ports} onChange={(change) => patch(p.id, change)} />
                </div>
              )}
            </li>
          );
        })}
      </ul>
      <div>
        <Button onClick={add}>
          <Plus size={16} aria-hidden /> Add printer
        </Button>
      </div>
    </SettingsCard>
  );
}
