import { CircleAlert, CircleCheck, Pencil, Tag, X } from 'lucide-react';
import type { FoundItem } from '../logic/answers';
import type { PhoneApp } from '../logic/phoneApp';
import { huidNote, METALS, purityChoices, type FieldName } from '../logic/registryForm';
import type { RegistryState } from '../logic/registrySession';
import { Button, Card, Spinner } from './parts';

const INPUT =
  'min-h-12 w-full min-w-0 rounded-xl border border-slate-300 bg-white px-3 text-base text-ink focus:border-gold-500 focus:outline-none disabled:bg-slate-50 disabled:text-slate-500';

const SYNC_TEXT: Record<RegistryState['sync'], string> = {
  idle: '',
  waiting: 'Sending to the desktop…',
  sending: 'Sending to the desktop…',
  synced: 'Synced with the desktop.',
  failed: '',
};

/** The details of a new tag, kept in step with its row on the desktop. */
export function RegistryPanel({ app, registry }: { app: PhoneApp; registry: RegistryState }) {
  const { form, phase } = registry;
  const editable = phase === 'editing' || phase === 'editing_saved';
  const busy = phase === 'saving' || phase === 'updating';
  const bind = (field: FieldName) => ({
    id: `field-${field}`,
    'data-testid': `field-${field}`,
    value: form[field],
    disabled: !editable,
    onChange: (e: { target: { value: string } }) => app.changeField(field, e.target.value),
    onFocus: () => app.focusField(field),
    onBlur: () => app.focusField(null),
  });
  const huidProblem = huidNote(form.huid);

  return (
    <Card className="flex flex-col gap-4" data-testid="registry-form">
      <div className="flex items-start gap-3">
        <Tag aria-hidden className="mt-1 size-5 shrink-0 text-gold-600" />
        <div className="min-w-0 flex-1">
          <h2 className="text-lg font-semibold text-ink">{phase === 'editing' || phase === 'saving' ? 'New tag' : 'Saved item'}</h2>
          <p className="truncate font-mono text-sm text-slate-500" data-testid="registry-barcode">
            {registry.barcode}
          </p>
        </div>
        <button type="button" aria-label="Close the form" className="-m-2 rounded-lg p-3 text-slate-500 active:bg-slate-100" onClick={() => app.closeForm()}>
          <X aria-hidden className="size-5" />
        </button>
      </div>

      {(phase === 'saved' || phase === 'editing_saved' || phase === 'updating') && (
        <p className="flex items-center gap-2 rounded-xl bg-emerald-50 px-3 py-2 font-semibold text-emerald-800" data-testid="registry-saved">
          <CircleCheck aria-hidden className="size-5 shrink-0" /> Saved as {registry.sku}
        </p>
      )}

      <label className="flex flex-col gap-1.5" htmlFor="field-name">
        <span className="text-sm font-medium text-slate-700">Name</span>
        <input {...bind('name')} autoComplete="off" autoCapitalize="words" className={INPUT} />
      </label>

      <fieldset className="flex flex-col gap-1.5" disabled={!editable}>
        <legend className="mb-1.5 text-sm font-medium text-slate-700">Metal</legend>
        <div className="flex gap-1 rounded-xl bg-slate-200/70 p-1">
          {METALS.map((m) => (
            <button
              key={m}
              type="button"
              aria-pressed={form.metal === m}
              data-testid={`metal-${m.toLowerCase()}`}
              onClick={() => app.changeField('metal', m)}
              className={`min-h-11 flex-1 rounded-lg text-base font-semibold ${form.metal === m ? 'bg-white text-ink shadow-sm ring-1 ring-gold-400' : 'text-slate-600'}`}
            >
              {m}
            </button>
          ))}
        </div>
      </fieldset>

      <label className="flex flex-col gap-1.5" htmlFor="field-subcategory">
        <span className="text-sm font-medium text-slate-700">Subcategory</span>
        <input {...bind('subcategory')} autoComplete="off" autoCapitalize="words" className={INPUT} />
      </label>

      <fieldset className="flex flex-col" disabled={!editable}>
        <legend className="mb-1.5 text-sm font-medium text-slate-700">Purity</legend>
        <div className="grid auto-cols-fr grid-flow-col gap-2" role="radiogroup" aria-label="Purity">
          {purityChoices(form.metal, form.purity).map((p) => (
            <button
              key={p}
              type="button"
              role="radio"
              aria-checked={form.purity === p}
              data-testid={`purity-${p}`}
              onClick={() => app.changeField('purity', p)}
              className={`min-h-11 min-w-0 rounded-xl border px-1 text-base font-semibold ${
                form.purity === p ? 'border-gold-500 bg-gold-50 text-gold-800' : 'border-slate-300 bg-white text-slate-700'
              }`}
            >
              {p}
            </button>
          ))}
        </div>
      </fieldset>

      <div className="grid grid-cols-2 gap-3">
        <label className="flex flex-col gap-1.5" htmlFor="field-grossWeight">
          <span className="text-sm font-medium text-slate-700">Gross weight (g)</span>
          <input {...bind('grossWeight')} inputMode="decimal" autoComplete="off" placeholder="0.000" className={`${INPUT} tabular-nums`} />
        </label>
        <label className="flex flex-col gap-1.5" htmlFor="field-stoneWeight">
          <span className="text-sm font-medium text-slate-700">Stone weight (g)</span>
          <input {...bind('stoneWeight')} inputMode="decimal" autoComplete="off" placeholder="0.000" className={`${INPUT} tabular-nums`} />
        </label>
      </div>

      <label className="flex flex-col gap-1.5" htmlFor="field-huid">
        <span className="text-sm font-medium text-slate-700">HUID</span>
        <input
          {...bind('huid')}
          autoComplete="off"
          autoCapitalize="characters"
          spellCheck={false}
          placeholder="6 letters or digits"
          aria-invalid={huidProblem ? true : undefined}
          className={`${INPUT} font-mono tracking-widest uppercase placeholder:font-sans placeholder:tracking-normal placeholder:normal-case`}
        />
        {huidProblem && editable && <span className="text-sm text-amber-700">{huidProblem}</span>}
      </label>

      {registry.note && (
        <p
          role={registry.note.ok ? 'status' : 'alert'}
          data-testid="registry-note"
          className={`flex gap-2 rounded-xl px-3 py-2 text-sm ${registry.note.ok ? 'bg-emerald-50 text-emerald-800' : 'bg-red-50 text-red-700'}`}
        >
          {!registry.note.ok && <CircleAlert aria-hidden className="mt-0.5 size-4 shrink-0" />}
          <span>{registry.note.message}</span>
        </p>
      )}
      {phase === 'editing' && SYNC_TEXT[registry.sync] && (
        <p className="-mt-2 text-sm text-slate-500" data-testid="registry-sync" aria-live="polite">
          {SYNC_TEXT[registry.sync]}
        </p>
      )}

      {(phase === 'editing' || phase === 'saving') && (
        <Button kind="primary" data-testid="registry-save" disabled={busy} onClick={() => void app.saveItem()} className="w-full">
          {busy && <Spinner />} Save to inventory
        </Button>
      )}
      {phase === 'saved' && (
        <Button data-testid="registry-edit" onClick={() => app.editItem()} className="w-full">
          <Pencil aria-hidden className="size-5" /> Edit
        </Button>
      )}
      {(phase === 'editing_saved' || phase === 'updating') && (
        <div className="flex gap-2">
          <Button kind="quiet" data-testid="registry-cancel-edit" disabled={busy} onClick={() => app.cancelEdit()} className="flex-1">
            Cancel
          </Button>
          <Button kind="primary" data-testid="registry-update" disabled={busy} onClick={() => void app.saveChanges()} className="flex-[2]">
            {busy && <Spinner />} Save changes
          </Button>
        </div>
      )}
    </Card>
  );
}

/** A tag that already belongs to a piece in inventory. */
export function FoundCard({ item, onClose }: { item: FoundItem; onClose: () => void }) {
  const rows: [string, string][] = [
    ['SKU', item.sku],
    ['Purity', item.purity],
    ['Gross weight', item.grossWeight ? `${item.grossWeight} g` : ''],
    ['Net weight', item.netWeight ? `${item.netWeight} g` : ''],
  ];
  const inStock = item.status === 'In stock';
  return (
    <Card data-testid="found-item">
      <div className="flex items-start gap-3">
        <div className="min-w-0 flex-1">
          <p className="text-sm text-slate-500">Already registered</p>
          <h2 className="text-lg font-semibold text-ink">{item.name}</h2>
        </div>
        <span className={`shrink-0 rounded-full px-2.5 py-1 text-xs font-semibold ${inStock ? 'bg-emerald-50 text-emerald-700' : 'bg-slate-100 text-slate-700'}`}>
          {item.status}
        </span>
        <button type="button" aria-label="Close" className="-m-2 rounded-lg p-3 text-slate-500 active:bg-slate-100" onClick={onClose}>
          <X aria-hidden className="size-5" />
        </button>
      </div>
      <dl className="mt-3 grid grid-cols-2 gap-x-4 gap-y-2">
        {rows.map(([label, value]) => (
          <div key={label}>
            <dt className="text-xs text-slate-500">{label}</dt>
            <dd className="font-medium text-ink tabular-nums">{value || '—'}</dd>
          </div>
        ))}
      </dl>
    </Card>
  );
}
