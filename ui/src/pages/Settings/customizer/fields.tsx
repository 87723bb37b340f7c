import { ImagePlus, Trash2 } from 'lucide-react';
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { Button } from '../../../components/Button';
import { isImageDataUrl, preparedImage } from '../../../lib/images';
import { notify } from '../../../lib/notify';
import { isHexColour, NONE, pickerValue, swatchesFor } from './canvas/colour';
import { shown } from './layout';
import { T } from './texts';

/** Small controls of the customizer. */

export const smallInput =
  'w-full rounded-md border border-slate-300 bg-white px-2 py-1 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

/**
 * One typing session per focus of a field: the changes made in it become one undo step.
 * `session()` names the current one; `onFocus` starts the next.
 */
export function useTypingSession() {
  const id = useId();
  const count = useRef(0);
  return { session: () => `${id}#${count.current}`, onFocus: () => void (count.current += 1) };
}

export function Labelled({ label, htmlFor, children, className = '' }: { label: string; htmlFor?: string; children: ReactNode; className?: string }) {
  return (
    <div className={`flex flex-col gap-1 ${className}`}>
      <label htmlFor={htmlFor} className="text-xs font-medium text-slate-600">
        {label}
      </label>
      {children}
    </div>
  );
}

/** A button that is on or off (aria-pressed). */
export function PressButton({ pressed, onClick, label, children, title }: { pressed: boolean; onClick: () => void; label: string; children: ReactNode; title?: string }) {
  return (
    <button
      type="button"
      aria-pressed={pressed}
      aria-label={label}
      title={title ?? label}
      onClick={onClick}
      className={`inline-flex h-8 min-w-8 items-center justify-center gap-1 rounded-md border px-2 text-xs font-medium transition-colors focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
        pressed ? 'border-gold-500 bg-gold-50 text-gold-800' : 'border-slate-300 bg-white text-slate-600 hover:bg-slate-50'
      }`}
    >
      {children}
    </button>
  );
}

/**
 * A number: typed values inside the limits apply at once; leaving the field applies the value
 * brought within the limits, or brings back the stored one when nothing readable was typed.
 */
export function NumberField({
  label,
  value,
  onChange,
  min,
  max,
  step = 1,
  className = '',
}: {
  label: string;
  value: number | undefined;
  onChange: (value: number, session: string) => void;
  min?: number;
  max?: number;
  step?: number;
  className?: string;
}) {
  const id = useId();
  const typing = useTypingSession();
  const [draft, setDraft] = useState<string | null>(null);
  const within = (n: number) => (min === undefined || n >= min) && (max === undefined || n <= max);
  const clamp = (n: number) => Math.min(max ?? Infinity, Math.max(min ?? -Infinity, n));
  return (
    <Labelled label={label} htmlFor={id} className={className}>
      <input
        id={id}
        type="number"
        inputMode="decimal"
        value={draft ?? shown(value)}
        min={min}
        max={max}
        step={step}
        onFocus={typing.onFocus}
        onChange={(e) => {
          setDraft(e.target.value);
          const n = e.target.valueAsNumber;
          if (Number.isFinite(n) && within(n) && n !== value) onChange(n, typing.session());
        }}
        onBlur={() => {
          const n = draft === null || draft.trim() === '' ? NaN : Number(draft);
          if (Number.isFinite(n) && clamp(n) !== value) onChange(clamp(n), typing.session());
          setDraft(null);
        }}
        className={smallInput}
      />
    </Labelled>
  );
}

/**
 * A colour: the picker, "#" and 3 or 6 hex digits typed (anything else comes back to the stored
 * colour when the field is left), "None" when allowed, and swatches with the accent first.
 */
export function ColourField({
  label,
  value,
  onChange,
  accent,
  allowNone = false,
}: {
  label: string;
  value: string | undefined;
  onChange: (colour: string, session: string | null) => void;
  accent: string;
  allowNone?: boolean;
}) {
  const id = useId();
  const picker = useTypingSession();
  const text = useTypingSession();
  const stored = value === NONE || value === undefined ? '' : value;
  const [draft, setDraft] = useState(stored);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setDraft(stored);
  }, [stored]);
  const none = value === NONE;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs font-medium text-slate-600">
        {label}
      </label>
      <div className="flex items-center gap-1.5">
        <input
          type="color"
          aria-label={`${label} picker`}
          value={pickerValue(value)}
          onFocus={picker.onFocus}
          onChange={(e) => onChange(e.target.value.toUpperCase(), picker.session())}
          className="h-8 w-9 shrink-0 cursor-pointer rounded border border-slate-300 bg-white p-0.5"
        />
        <input
          id={id}
          value={draft}
          placeholder={none ? T.none : '#RRGGBB'}
          spellCheck={false}
          maxLength={7}
          onFocus={() => {
            focused.current = true;
            text.onFocus();
          }}
          onChange={(e) => {
            setDraft(e.target.value);
            if (isHexColour(e.target.value)) onChange(e.target.value.trim(), text.session());
          }}
          onBlur={() => {
            focused.current = false;
            if (!isHexColour(draft)) setDraft(stored);
          }}
          className={`${smallInput} font-mono uppercase`}
        />
        {allowNone && (
          <PressButton pressed={none} label={`${label}: ${T.none}`} title={T.none} onClick={() => onChange(NONE, null)}>
            {T.none}
          </PressButton>
        )}
      </div>
      <div className="flex flex-wrap gap-1" role="group" aria-label={`${label} swatches`}>
        {swatchesFor(accent).map((c) => (
          <button
            key={c}
            type="button"
            title={c}
            aria-label={`${label} ${c}`}
            onClick={() => onChange(c, null)}
            className={`h-5 w-5 rounded-full border focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
              value?.toLowerCase() === c.toLowerCase() ? 'border-slate-900 ring-2 ring-gold-300' : 'border-slate-300'
            }`}
            style={{ background: c }}
          />
        ))}
      </div>
    </div>
  );
}

/** A file chooser for pictures: checked by their bytes and shrunk to `maxSide`; failures are told. */
export function useImageChooser(maxSide: number, onChosen: (dataUrl: string) => void, label = 'Image') {
  const input = useRef<HTMLInputElement>(null);
  const element = (
    <input
      ref={input}
      type="file"
      aria-label={`${label} file`}
      accept="image/png,image/jpeg,image/svg+xml,image/webp"
      hidden
      onChange={(e) => {
        const file = e.target.files?.[0];
        e.target.value = '';
        if (!file) return;
        void preparedImage(file, maxSide).then((r) => ('error' in r ? notify.error(r.error) : onChosen(r.dataUrl)));
      }}
    />
  );
  return { open: () => input.current?.click(), element };
}

/** A picture of the shop: its preview or "None", "Upload"/"Replace", and a remove button. */
export function PictureField({ label, value, maxSide, onChange }: { label: string; value: string | undefined; maxSide: number; onChange: (dataUrl: string | undefined) => void }) {
  const chooser = useImageChooser(maxSide, onChange, label);
  const picture = isImageDataUrl(value) ? value : undefined;
  return (
    <div className="flex items-center gap-3 rounded-xl border border-slate-200 p-3">
      <div className="flex h-14 w-14 shrink-0 items-center justify-center overflow-hidden rounded-lg border border-slate-200 bg-slate-50 text-xs text-slate-400">
        {picture ? <img src={picture} alt={label} className="max-h-full max-w-full object-contain" /> : T.none}
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <span className="text-sm font-medium text-slate-700">{label}</span>
        <div className="flex gap-2">
          <Button onClick={chooser.open} className="px-2.5 py-1 text-xs" aria-label={`${picture ? T.replace : T.upload} ${label}`}>
            <ImagePlus size={14} aria-hidden />
            {picture ? T.replace : T.upload}
          </Button>
          {picture && (
            <Button variant="ghost" onClick={() => onChange(undefined)} aria-label={`Remove ${label}`} className="px-2.5 py-1">
              <Trash2 size={14} aria-hidden />
            </Button>
          )}
        </div>
      </div>
      {chooser.element}
    </div>
  );
}
