import { useMemo } from 'react';
import { SelectField, TextField } from '../../../components/Field';
import { buildLabelHtml } from '../../../labels/html';
import { SAMPLE_LABEL_ITEM } from '../../../labels/items';
import { LabelPreview } from '../../../labels/LabelPreview';
import { LABEL_FIELDS } from '../../../labels/templates';
import type { FieldKey, TagCode, TagShape, TagTemplate } from '../../../labels/types';
import { Switch } from '../controls';
import { NumberInput } from './NumberInput';

const SHAPES: { value: TagShape; label: string }[] = [
  { value: 'rect', label: 'Rectangle' },
  { value: 'rounded', label: 'Rounded' },
  { value: 'round', label: 'Round' },
  { value: 'dumbbell', label: 'Dumbbell / ring tag' },
];
const CODES: { value: TagCode; label: string }[] = [
  { value: 'qr', label: 'QR code' },
  { value: 'code128', label: 'Barcode (Code 128)' },
  { value: 'none', label: 'No code' },
];

/** One of the user's own tag sizes, with a preview of sample tags as they print. */
export function TagSizeEditor({ template, shopName, onChange }: { template: TagTemplate; shopName: string; onChange: (patch: Partial<TagTemplate>) => void }) {
  const t = template;
  const preview = useMemo(
    () => buildLabelHtml(t, Array.from({ length: Math.max(1, t.columns) }, () => SAMPLE_LABEL_ITEM), shopName, 0, { outline: true, title: 'Preview' }),
    [t, shopName],
  );
  const toggleField = (key: FieldKey, on: boolean) => onChange({ fields: on ? [...t.fields.filter((f) => f !== key), key] : t.fields.filter((f) => f !== key) });

  return (
    <section aria-label={`Edit: ${t.name}`} className="rounded-2xl border border-gold-200 bg-gold-50/30 p-4">
      <h4 className="text-base font-semibold text-ink">Edit: {t.name}</h4>
      <p className="text-sm text-slate-500">Changes save automatically and show in the preview.</p>
      <div className="mt-4 grid gap-5 xl:grid-cols-[minmax(0,1fr)_minmax(0,1fr)]">
        <div className="flex min-w-0 flex-col gap-4">
          <TextField label="Name" value={t.name} onChange={(name) => onChange({ name })} />
          <div className="grid grid-cols-2 gap-3">
            <NumberInput label="Width (mm)" value={t.widthMm} step={0.5} onChange={(widthMm) => onChange({ widthMm })} />
            <NumberInput label="Height (mm)" value={t.heightMm} step={0.5} onChange={(heightMm) => onChange({ heightMm })} />
            <SelectField label="Shape" value={t.shape} options={SHAPES} onChange={(v) => onChange({ shape: v as TagShape })} />
            {t.shape === 'dumbbell' && (
              <NumberInput label="Printed half width (mm)" value={t.printableMm ?? Math.round((t.widthMm / 3) * 10) / 10} step={0.5} onChange={(printableMm) => onChange({ printableMm })} />
            )}
          </div>
          <div className="grid grid-cols-3 gap-3">
            <NumberInput label="Across" value={t.columns} min={1} max={20} integer onChange={(columns) => onChange({ columns })} />
            <NumberInput label="Gap across (mm)" value={t.gapXmm} step={0.5} onChange={(gapXmm) => onChange({ gapXmm })} />
            <NumberInput label="Gap between (mm)" value={t.gapYmm} step={0.5} onChange={(gapYmm) => onChange({ gapYmm })} />
          </div>
          <Switch
            label="A4 sticker sheet"
            checked={!!t.sheet}
            onChange={(on) => onChange({ sheet: on ? { rows: 10, marginTopMm: 10, marginLeftMm: 5 } : undefined })}
          />
          {t.sheet && (
            <div className="grid grid-cols-3 gap-3">
              <NumberInput label="Rows per sheet" value={t.sheet.rows} min={1} max={100} integer onChange={(rows) => onChange({ sheet: { ...t.sheet!, rows } })} />
              <NumberInput label="Top margin (mm)" value={t.sheet.marginTopMm} step={0.1} onChange={(marginTopMm) => onChange({ sheet: { ...t.sheet!, marginTopMm } })} />
              <NumberInput label="Left margin (mm)" value={t.sheet.marginLeftMm} step={0.1} onChange={(marginLeftMm) => onChange({ sheet: { ...t.sheet!, marginLeftMm } })} />
            </div>
          )}
          <div className="grid grid-cols-[minmax(0,3fr)_minmax(0,2fr)] gap-3">
            <SelectField label="Code" value={t.code} options={CODES} onChange={(v) => onChange({ code: v as TagCode })} />
            <NumberInput label="Text size (pt)" value={t.fontPt} step={0.5} min={1} max={72} onChange={(fontPt) => onChange({ fontPt })} />
          </div>
          <fieldset className="flex flex-col gap-2">
            <legend className="mb-2 text-sm font-medium text-slate-700">Details printed (in this order)</legend>
            <div className="grid grid-cols-2 gap-2">
              {LABEL_FIELDS.map((f) => {
                const at = t.fields.indexOf(f.key);
                return (
                  <button
                    key={f.key}
                    type="button"
                    role="switch"
                    aria-checked={at >= 0}
                    onClick={() => toggleField(f.key, at < 0)}
                    className={`flex items-center gap-2 rounded-lg border px-3 py-1.5 text-left text-sm transition-colors focus:ring-2 focus:ring-gold-200 focus:outline-none ${
                      at >= 0 ? 'border-gold-500 bg-gold-50 text-gold-800' : 'border-slate-200 text-slate-600 hover:border-slate-300'
                    }`}
                  >
                    <span
                      aria-hidden
                      className={`inline-flex h-5 w-5 shrink-0 items-center justify-center rounded-full text-xs font-semibold ${at >= 0 ? 'bg-gold-500 text-white' : 'bg-slate-100 text-slate-400'}`}
                    >
                      {at >= 0 ? at + 1 : ''}
                    </span>
                    {f.name}
                  </button>
                );
              })}
            </div>
          </fieldset>
          {t.fields.includes('custom') && <TextField label="Custom text" value={t.customText ?? ''} onChange={(customText) => onChange({ customText })} />}
        </div>
        <div className="flex min-w-0 flex-col gap-2 self-start xl:sticky xl:top-0">
          <p className="text-sm font-medium text-slate-700">Preview</p>
          <LabelPreview html={preview} label="Tag size preview" maxHeight={520} />
        </div>
      </div>
    </section>
  );
}
