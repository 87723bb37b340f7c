import { Copy, Pencil, Tag, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../../components/Button';
import { templateSummary } from '../../../labels/describe';
import { listTemplates } from '../../../labels/templates';
import type { LabelSettings, TagTemplate } from '../../../labels/types';
import { SettingsCard } from '../controls';
import { TagSizeEditor } from './TagSizeEditor';

type Update = (change: (s: LabelSettings) => LabelSettings) => void;

export function TagSizesCard({ settings, update, shopName }: { settings: LabelSettings; update: Update; shopName: string }) {
  const [editing, setEditing] = useState<string | null>(null);

  const copy = (t: TagTemplate) => {
    const { builtIn: _b, ...rest } = t;
    const mine: TagTemplate = { ...rest, id: `tpl_${Date.now().toString(36)}`, name: `${t.name} (my copy)`, builtIn: false };
    update((s) => ({ ...s, templates: [...s.templates, mine] }));
    setEditing(mine.id);
  };
  const patch = (id: string, change: Partial<TagTemplate>) =>
    update((s) => ({ ...s, templates: s.templates.map((t) => (t.id === id ? dropUndefined({ ...t, ...change }) : t)) }));
  const remove = (id: string) => {
    update((s) => ({ ...s, templates: s.templates.filter((t) => t.id !== id) }));
    if (editing === id) setEditing(null);
  };

  return (
    <SettingsCard title="Tag sizes" description="Built-in jewellery tags, rolls and A4 sheets. Copy one to change its size, shape, code or details.">
      <ul className="flex flex-col divide-y divide-slate-100 rounded-xl border border-slate-200">
        {listTemplates(settings.templates).map((t) => (
          <li key={t.id} className="flex flex-col gap-3 p-3" aria-label={t.name}>
            <div className="flex flex-wrap items-center gap-3">
              <Tag size={16} className="shrink-0 text-gold-600" aria-hidden />
              <div className="min-w-0 flex-1">
                <p className="truncate text-sm font-medium text-ink">
                  {t.name}
                  {t.builtIn && <span className="ml-2 text-xs font-normal text-slate-400">built-in</span>}
                </p>
                <p className="truncate text-xs text-slate-500">{templateSummary(t)}</p>
              </div>
              <div className="flex flex-wrap gap-1.5">
                <Button variant="ghost" onClick={() => copy(t)} className="!px-3 !py-1.5">
                  <Copy size={14} aria-hidden /> Copy and edit
                </Button>
                {!t.builtIn && (
                  <>
                    <Button variant="ghost" aria-expanded={editing === t.id} onClick={() => setEditing(editing === t.id ? null : t.id)} className="!px-3 !py-1.5">
                      <Pencil size={14} aria-hidden /> {editing === t.id ? 'Done' : 'Edit'}
                    </Button>
                    <Button variant="ghost" aria-label={`Remove ${t.name}`} onClick={() => remove(t.id)} className="!px-2 !py-1.5 hover:!text-red-600">
                      <Trash2 size={15} aria-hidden />
                    </Button>
                  </>
                )}
              </div>
            </div>
            {editing === t.id && !t.builtIn && <TagSizeEditor template={t} shopName={shopName} onChange={(change) => patch(t.id, change)} />}
          </li>
        ))}
      </ul>
    </SettingsCard>
  );
}

const dropUndefined = <T extends object>(o: T): T => Object.fromEntries(Object.entries(o).filter(([, v]) => v !== undefined)) as T;
