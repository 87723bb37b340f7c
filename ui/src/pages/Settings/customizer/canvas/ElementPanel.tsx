import {
  AlignCenter,
  AlignLeft,
  AlignRight,
  ArrowDown,
  ArrowDownToLine,
  ArrowUp,
  ArrowUpToLine,
  Bold,
  Copy,
  ImagePlus,
  Italic,
  Lock,
  Trash2,
  Underline,
  Unlock,
} from 'lucide-react';
import { useEffect, useId, type ReactNode } from 'react';
import { DESIGN_FONTS, elementDisplayName } from '../../../../invoice/design';
import { EDIT_TEXT_EVENT } from '../../../../invoice/designEditing';
import type { Dash, DesignElement, ImageElement, LineElement, QrElement, ShapeElement, TextElement } from '../../../../invoice/types';
import { MAX_SIDE } from '../../../../lib/images';
import { ColourField, Labelled, NumberField, PressButton, smallInput, useImageChooser, useTypingSession } from '../fields';
import type { Order } from './elements';
import type { DesignEditor } from './useDesignEditor';

type Patch = (patch: Partial<DesignElement>, session?: string | null) => void;

const DASHES: { value: Dash; label: string }[] = [
  { value: 'solid', label: 'Solid' },
  { value: 'dashed', label: 'Dashed' },
  { value: 'dotted', label: 'Dotted' },
];

const ORDERS: { order: Order; label: string; icon: ReactNode }[] = [
  { order: 'front', label: 'Front', icon: <ArrowUpToLine size={14} aria-hidden /> },
  { order: 'forward', label: 'Forward', icon: <ArrowUp size={14} aria-hidden /> },
  { order: 'backward', label: 'Backward', icon: <ArrowDown size={14} aria-hidden /> },
  { order: 'back', label: 'Back', icon: <ArrowDownToLine size={14} aria-hidden /> },
];

function Group({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2 border-t border-slate-100 pt-3">
      {title && <p className="text-[11px] font-semibold tracking-wide text-slate-400 uppercase">{title}</p>}
      {children}
    </div>
  );
}

/** A multi-line text of the element; one undo step per focus. */
function ElementText({ label, help, value, onChange, id }: { label: string; help?: string; value: string; onChange: (text: string, session: string) => void; id?: string }) {
  const own = useId();
  const typing = useTypingSession();
  return (
    <Labelled label={label} htmlFor={id ?? own}>
      <textarea id={id ?? own} value={value} rows={3} onFocus={typing.onFocus} onChange={(e) => onChange(e.target.value, typing.session())} className={`${smallInput} resize-y`} />
      {help && <p className="text-[11px] text-slate-500">{help}</p>}
    </Labelled>
  );
}

function TextControls({ el, patch, accent }: { el: TextElement; patch: Patch; accent: string }) {
  const textId = useId();
  // A double click on the element on the page puts the caret in its text.
  useEffect(() => {
    const edit = (e: Event) => {
      if ((e as CustomEvent<string>).detail !== el.id) return;
      const field = document.getElementById(textId) as HTMLTextAreaElement | null;
      field?.focus();
      field?.select();
    };
    window.addEventListener(EDIT_TEXT_EVENT, edit);
    return () => window.removeEventListener(EDIT_TEXT_EVENT, edit);
  }, [el.id, textId]);
  const bold = el.fontWeight >= 600;
  return (
    <Group>
      <ElementText id={textId} label="Text" help="Type text. Use {{tokens}} for bill values." value={el.text} onChange={(text, s) => patch({ text }, s)} />
      <div className="grid grid-cols-[1fr_5rem] gap-2">
        <Labelled label="Font" htmlFor={`${textId}-font`}>
          <select id={`${textId}-font`} value={el.fontFamily} onChange={(e) => patch({ fontFamily: e.target.value })} className={smallInput}>
            {!DESIGN_FONTS.some((f) => f.value === el.fontFamily) && <option value={el.fontFamily}>{el.fontFamily}</option>}
            {DESIGN_FONTS.map((f) => (
              <option key={f.value} value={f.value}>
                {f.label}
              </option>
            ))}
          </select>
        </Labelled>
        <NumberField label="Size" value={el.fontSize} min={6} max={120} onChange={(fontSize, s) => patch({ fontSize }, s)} />
      </div>
      <div className="flex flex-wrap gap-1">
        <PressButton label="Bold" pressed={bold} onClick={() => patch({ fontWeight: bold ? 400 : 700 })}>
          <Bold size={14} aria-hidden />
        </PressButton>
        <PressButton label="Italic" pressed={!!el.italic} onClick={() => patch({ italic: !el.italic })}>
          <Italic size={14} aria-hidden />
        </PressButton>
        <PressButton label="Underline" pressed={!!el.underline} onClick={() => patch({ underline: !el.underline })}>
          <Underline size={14} aria-hidden />
        </PressButton>
        <span className="mx-1 w-px bg-slate-200" />
        <PressButton label="Align left" pressed={el.align === 'left'} onClick={() => patch({ align: 'left' })}>
          <AlignLeft size={14} aria-hidden />
        </PressButton>
        <PressButton label="Align centre" pressed={el.align === 'center'} onClick={() => patch({ align: 'center' })}>
          <AlignCenter size={14} aria-hidden />
        </PressButton>
        <PressButton label="Align right" pressed={el.align === 'right'} onClick={() => patch({ align: 'right' })}>
          <AlignRight size={14} aria-hidden />
        </PressButton>
      </div>
      <div className="grid grid-cols-2 gap-2">
        <NumberField label="Letter spacing" value={el.letterSpacing ?? 0} min={-10} max={50} step={0.5} onChange={(letterSpacing, s) => patch({ letterSpacing }, s)} />
        <NumberField label="Line height" value={el.lineHeight} min={0.8} max={3} step={0.05} onChange={(lineHeight, s) => patch({ lineHeight }, s)} />
      </div>
      <ColourField label="Text colour" value={el.color} accent={accent} onChange={(color, s) => patch({ color }, s)} />
      <ColourField label="Background" value={el.fill ?? 'transparent'} accent={accent} allowNone onChange={(fill, s) => patch({ fill }, s)} />
    </Group>
  );
}

function StrokeControls({ el, patch, accent }: { el: LineElement | ShapeElement; patch: Patch; accent: string }) {
  const id = useId();
  const line = el.type === 'line';
  return (
    <Group>
      {el.type !== 'line' && <ColourField label="Fill" value={el.fill} accent={accent} allowNone onChange={(fill, s) => patch({ fill }, s)} />}
      <ColourField label={line ? 'Colour' : 'Border'} value={el.stroke ?? '#000000'} accent={accent} onChange={(stroke, s) => patch({ stroke }, s)} />
      <div className="grid grid-cols-2 gap-2">
        <NumberField
          label={line ? 'Thickness' : 'Border'}
          value={el.strokeWidth}
          min={0}
          max={40}
          onChange={(strokeWidth, s) => patch(line ? { strokeWidth, h: Math.max(2, strokeWidth) } : { strokeWidth }, s)}
        />
        <Labelled label="Style" htmlFor={id}>
          <select id={id} value={el.dash} onChange={(e) => patch({ dash: e.target.value as Dash })} className={smallInput}>
            {DASHES.map((d) => (
              <option key={d.value} value={d.value}>
                {d.label}
              </option>
            ))}
          </select>
        </Labelled>
        {el.type === 'rect' && <NumberField label="Corners" value={el.radius ?? 0} min={0} max={200} onChange={(radius, s) => patch({ radius }, s)} />}
      </div>
    </Group>
  );
}

function ImageControls({ el, patch }: { el: ImageElement; patch: Patch }) {
  const chooser = useImageChooser(MAX_SIDE.design, (src) => patch({ src }));
  return (
    <Group>
      <button type="button" onClick={chooser.open} className="inline-flex items-center justify-center gap-2 rounded-lg border border-slate-300 px-3 py-1.5 text-sm font-medium text-slate-700 hover:bg-slate-50">
        <ImagePlus size={16} aria-hidden />
        {el.src ? 'Replace image' : 'Choose image'}
      </button>
      {chooser.element}
      <div className="flex gap-1" role="group" aria-label="Image fit">
        <PressButton label="Fit" pressed={el.fit === 'contain'} onClick={() => patch({ fit: 'contain' })}>
          Fit
        </PressButton>
        <PressButton label="Fill" pressed={el.fit !== 'contain'} onClick={() => patch({ fit: 'cover' })}>
          Fill
        </PressButton>
      </div>
    </Group>
  );
}

function QrControls({ el, patch, accent }: { el: QrElement; patch: Patch; accent: string }) {
  return (
    <Group>
      <ElementText label="QR content (text, link or UPI; {{tokens}} allowed)" value={el.qr} onChange={(qr, s) => patch({ qr }, s)} />
      <ColourField label="Colour" value={el.color} accent={accent} onChange={(color, s) => patch({ color }, s)} />
    </Group>
  );
}

/** Everything about the chosen element: its own settings, place, size, turn, opacity and order. */
export function ElementPanel({ el, editor, accent }: { el: DesignElement; editor: DesignEditor; accent: string }) {
  const patch: Patch = (p, session = null) => editor.patch(el.id, p, session && `${el.id}:${session}`);
  const line = el.type === 'line';
  const iconButton = 'rounded-md p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-700 focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none';
  return (
    <section aria-label="Selected element" className="flex flex-col gap-3 rounded-xl border border-blue-200 bg-blue-50/30 p-3">
      <div className="flex items-center gap-1">
        <h4 className="min-w-0 flex-1 truncate text-sm font-semibold text-ink">{elementDisplayName(el)}</h4>
        <button type="button" aria-label="Duplicate" title="Duplicate (Ctrl+D)" onClick={() => editor.duplicate(el.id)} className={iconButton}>
          <Copy size={15} aria-hidden />
        </button>
        <button type="button" aria-label={el.locked ? 'Unlock' : 'Lock'} title={el.locked ? 'Unlock' : 'Lock'} onClick={() => patch({ locked: !el.locked })} className={iconButton}>
          {el.locked ? <Lock size={15} aria-hidden /> : <Unlock size={15} aria-hidden />}
        </button>
        <button type="button" aria-label="Delete" title="Delete" onClick={() => editor.remove(el.id)} className={`${iconButton} hover:!text-red-600`}>
          <Trash2 size={15} aria-hidden />
        </button>
      </div>
      {el.type === 'text' && <TextControls el={el} patch={patch} accent={accent} />}
      {(el.type === 'rect' || el.type === 'ellipse' || el.type === 'line') && <StrokeControls el={el} patch={patch} accent={accent} />}
      {el.type === 'image' && <ImageControls el={el} patch={patch} />}
      {el.type === 'qr' && <QrControls el={el} patch={patch} accent={accent} />}
      <Group title="Position & size">
        <div className="grid grid-cols-2 gap-2">
          <NumberField label="X" value={el.x} onChange={(x, s) => patch({ x }, s)} />
          <NumberField label="Y" value={el.y} onChange={(y, s) => patch({ y }, s)} />
          <NumberField label={line ? 'Length' : 'W'} value={el.w} min={4} onChange={(w, s) => patch({ w }, s)} />
          {line ? (
            <NumberField label="Angle" value={el.rotation ?? 0} min={-360} max={360} onChange={(rotation, s) => patch({ rotation }, s)} />
          ) : (
            <NumberField label="H" value={el.h} min={4} onChange={(h, s) => patch({ h }, s)} />
          )}
          {!line && <NumberField label="Rotation°" value={el.rotation ?? 0} min={-360} max={360} onChange={(rotation, s) => patch({ rotation }, s)} />}
        </div>
        <OpacityField value={el.opacity ?? 1} onChange={(opacity, s) => patch({ opacity }, s)} />
      </Group>
      <Group title="Order">
        <div className="grid grid-cols-4 gap-1">
          {ORDERS.map((o) => (
            <button
              key={o.order}
              type="button"
              onClick={() => editor.reorder(el.id, o.order)}
              className="inline-flex items-center justify-center gap-1 rounded-md border border-slate-300 bg-white px-1.5 py-1 text-xs text-slate-700 hover:bg-slate-50"
            >
              {o.icon}
              {o.label}
            </button>
          ))}
        </div>
      </Group>
    </section>
  );
}

function OpacityField({ value, onChange }: { value: number; onChange: (opacity: number, session: string) => void }) {
  const id = useId();
  const typing = useTypingSession();
  const percent = Math.round(value * 100);
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="flex justify-between text-xs font-medium text-slate-600">
        Opacity <span className="tabular-nums">{percent}%</span>
      </label>
      <input
        id={id}
        type="range"
        min={5}
        max={100}
        step={5}
        value={percent}
        onFocus={typing.onFocus}
        onPointerDown={typing.onFocus}
        onChange={(e) => onChange(Number(e.target.value) / 100, typing.session())}
        className="accent-gold-500"
      />
    </div>
  );
}
