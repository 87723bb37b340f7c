import { ImagePlus, Search, Trash2 } from 'lucide-react';
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { imageDataUrl, isImageDataUrl, MAX_IMAGE_BYTES } from '../../lib/images';
import { notify } from '../../lib/notify';

export const inputClass =
  'w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none disabled:bg-slate-100 disabled:text-slate-400';

/** A titled card holding one group of settings. */
export function SettingsCard({ title, description, children }: { title: string; description?: string; children: ReactNode }) {
  return (
    <section className="rounded-2xl border border-slate-200 bg-white p-5 shadow-xs">
      <h3 className="text-base font-semibold text-ink">{title}</h3>
      {description && <p className="mt-0.5 text-sm text-slate-500">{description}</p>}
      <div className="mt-4 flex flex-col gap-4">{children}</div>
    </section>
  );
}

/** Label, the control and a help line, stacked. */
export function SettingRow({ label, help, htmlFor, children }: { label: string; help?: ReactNode; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={htmlFor} className="text-sm font-medium text-slate-700">
        {label}
      </label>
      {children}
      {help && <p className="text-xs text-slate-500">{help}</p>}
    </div>
  );
}

export interface SavedTextProps {
  label: string;
  help?: ReactNode;
  value: string;
  /**
   * Called when the field is left or Enter is pressed with a changed value. False: refused, the
   * stored value comes back; a text: what was stored, shown in the field.
   */
  onSave: (value: string) => boolean | string | void | Promise<boolean | string | void>;
  /** Applied while typing (e.g. upper case). */
  shape?: (value: string) => string;
  placeholder?: string;
  multiline?: boolean;
  rows?: number;
  disabled?: boolean;
  inputMode?: 'text' | 'numeric' | 'decimal' | 'tel';
  className?: string;
}

/** A text setting stored when the field is left or Enter is pressed, and only when it changed. */
export function SavedText({ label, help, value, onSave, shape, placeholder, multiline, rows = 3, disabled, inputMode, className = '' }: SavedTextProps) {
  const id = useId();
  const [draft, setDraft] = useState(value);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setDraft(value);
  }, [value]);

  const commit = async () => {
    if (draft === value) return;
    const accepted = await onSave(draft);
    if (accepted === false) setDraft(value);
    else if (typeof accepted === 'string') setDraft(accepted);
  };
  const common = {
    id,
    value: draft,
    disabled,
    placeholder,
    className: `${inputClass} ${className}`,
    onFocus: () => {
      focused.current = true;
    },
    onBlur: () => {
      focused.current = false;
      void commit();
    },
    onChange: (e: { target: { value: string } }) => setDraft(shape ? shape(e.target.value) : e.target.value),
  };
  return (
    <SettingRow label={label} help={help} htmlFor={id}>
      {multiline ? (
        <textarea {...common} rows={rows} />
      ) : (
        <input
          {...common}
          inputMode={inputMode}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              void commit();
            }
          }}
        />
      )}
    </SettingRow>
  );
}

/** An on/off setting drawn as a switch; Space or Enter flips it. */
export function Switch({ label, checked, onChange, disabled, help }: { label: string; checked: boolean; onChange: (on: boolean) => void; disabled?: boolean; help?: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div>
        <span className="text-sm font-medium text-slate-700">{label}</span>
        {help && <p className="text-xs text-slate-500">{help}</p>}
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label}
        disabled={disabled}
        onClick={() => onChange(!checked)}
        className={`relative inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors disabled:opacity-50 ${checked ? 'bg-gold-500' : 'bg-slate-300'}`}
      >
        <span className={`inline-block h-5 w-5 rounded-full bg-white shadow transition-transform ${checked ? 'translate-x-5' : 'translate-x-0.5'}`} />
      </button>
    </div>
  );
}

export interface Choice<T extends string> {
  value: T;
  label: string;
  help?: string;
}

/** One of a few choices as cards; arrow keys move between them as in any radio group. */
export function ChoiceCards<T extends string>({ label, value, choices, onChange }: { label: string; value: T; choices: readonly Choice<T>[]; onChange: (value: T) => void }) {
  const name = useId();
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className="mb-2 text-sm font-medium text-slate-700">{label}</legend>
      <div className="grid gap-3 sm:grid-cols-2">
        {choices.map((c) => (
          <label
            key={c.value}
            className={`flex cursor-pointer gap-3 rounded-xl border p-3 transition-colors focus-within:ring-2 focus-within:ring-gold-200 ${
              value === c.value ? 'border-gold-500 bg-gold-50' : 'border-slate-200 hover:border-slate-300'
            }`}
          >
            <input type="radio" name={name} value={c.value} checked={value === c.value} onChange={() => onChange(c.value)} className="mt-1 accent-gold-500" />
            <span>
              <span className="block text-sm font-medium text-ink">{c.label}</span>
              {c.help && <span className="block text-xs text-slate-500">{c.help}</span>}
            </span>
          </label>
        ))}
      </div>
    </fieldset>
  );
}

/**
 * A picture setting: "Upload"/"Replace", a remove button and "None" when empty. The file is
 * checked by its bytes and must be under 600 KB.
 */
export function ImageSetting({ label, help, value, onChange }: { label: string; help?: string; value: string | undefined; onChange: (dataUrl: string | undefined) => void }) {
  const input = useRef<HTMLInputElement>(null);
  const shown = isImageDataUrl(value) ? value : undefined;
  const choose = async (file: File | undefined) => {
    if (!file) return;
    const read = await imageDataUrl(file, MAX_IMAGE_BYTES);
    if ('error' in read) notify.error(read.error);
    else onChange(read.dataUrl);
  };
  return (
    <div className="flex items-center gap-4">
      <div className="flex h-16 w-16 shrink-0 items-center justify-center overflow-hidden rounded-lg border border-slate-200 bg-slate-50 text-xs text-slate-400">
        {shown ? <img src={shown} alt={label} className="max-h-full max-w-full object-contain" /> : 'None'}
      </div>
      <div className="flex flex-1 flex-col gap-1">
        <span className="text-sm font-medium text-slate-700">{label}</span>
        {help && <span className="text-xs text-slate-500">{help}</span>}
        <div className="mt-1 flex gap-2">
          <Button onClick={() => input.current?.click()} className="px-3 py-1.5">
            <ImagePlus size={16} aria-hidden />
            {shown ? 'Replace' : 'Upload'}
          </Button>
          {shown && (
            <Button variant="ghost" onClick={() => onChange(undefined)} aria-label={`Remove ${label}`} className="px-3 py-1.5">
              <Trash2 size={16} aria-hidden />
            </Button>
          )}
        </div>
        <input
          ref={input}
          type="file"
          accept="image/png,image/jpeg,image/svg+xml,image/webp"
          hidden
          aria-label={`${label} file`}
          onChange={(e) => {
            void choose(e.target.files?.[0]);
            e.target.value = '';
          }}
        />
      </div>
    </div>
  );
}

/** A section still to come. */
export function SectionNotReady() {
  return (
    <div className="rounded-2xl border border-dashed border-slate-300 bg-white/60 p-10 text-center text-slate-500">This section is not ready yet.</div>
  );
}

/** A search field with its magnifier; the label is for screen readers. */
export function SearchBox({ label, placeholder, value, onChange, className = '' }: { label: string; placeholder: string; value: string; onChange: (text: string) => void; className?: string }) {
  return (
    <div className={`relative ${className}`}>
      <Search size={16} className="absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" aria-hidden />
      <input type="search" value={value} onChange={(e) => onChange(e.target.value)} placeholder={placeholder} aria-label={label} className={`${inputClass} pl-9`} />
    </div>
  );
}
