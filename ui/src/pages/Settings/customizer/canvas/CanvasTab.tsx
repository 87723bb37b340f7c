import { Braces, Circle, Grid3x3, Heading, Image, Magnet, Minus, QrCode, Redo2, Square, Type, Undo2 } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { PLACEHOLDERS } from '../../../../invoice/placeholders';
import { useStore } from '../../../../lib/store';
import { settingsStore } from '../../../../shell/settingsStore';
import { Switch } from '../../controls';
import { PressButton } from '../fields';
import { T } from '../texts';
import { ElementPanel } from './ElementPanel';
import type { AddKind } from './elements';
import { LayersList } from './LayersList';
import type { DesignEditor } from './useDesignEditor';

const ADD: { kind: AddKind; label: string; icon: ReactNode }[] = [
  { kind: 'text', label: 'Text', icon: <Type size={15} aria-hidden /> },
  { kind: 'heading', label: 'Heading', icon: <Heading size={15} aria-hidden /> },
  { kind: 'line', label: 'Line', icon: <Minus size={15} aria-hidden /> },
  { kind: 'rect', label: 'Box', icon: <Square size={15} aria-hidden /> },
  { kind: 'ellipse', label: 'Circle', icon: <Circle size={15} aria-hidden /> },
  { kind: 'image', label: 'Image', icon: <Image size={15} aria-hidden /> },
  { kind: 'qr', label: 'QR code', icon: <QrCode size={15} aria-hidden /> },
];

const addButton =
  'inline-flex flex-col items-center gap-1 rounded-lg border border-slate-200 bg-white px-1 py-2 text-[11px] font-medium text-slate-700 hover:border-gold-400 hover:bg-gold-50 focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none';

/** "Field": a list of the bill values a text can show. */
function FieldMenu({ onPick }: { onPick: (key: string) => void }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const away = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener('pointerdown', away);
    return () => window.removeEventListener('pointerdown', away);
  }, [open]);
  return (
    <div ref={box} className="relative">
      <button
        type="button"
        aria-expanded={open}
        aria-haspopup="menu"
        onClick={() => setOpen((o) => !o)}
        className={`${addButton} w-full`}
      >
        <Braces size={15} aria-hidden />
        Field
      </button>
      {open && (
        <div
          role="menu"
          aria-label={T.chooseField}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.stopPropagation();
              setOpen(false);
            }
          }}
          className="absolute right-0 z-20 mt-1 max-h-72 w-64 overflow-y-auto rounded-lg border border-slate-200 bg-white p-1 shadow-lg"
        >
          {PLACEHOLDERS.map((p) => (
            <button
              key={p.key}
              type="button"
              role="menuitem"
              onClick={() => {
                setOpen(false);
                onPick(p.key);
              }}
              className="flex w-full flex-col rounded px-2 py-1 text-left hover:bg-gold-50 focus-visible:bg-gold-50 focus-visible:outline-none"
            >
              <span className="font-mono text-xs text-slate-800">{`{{${p.key}}}`}</span>
              {p.sample && <span className="truncate text-[11px] text-slate-500">{p.sample}</span>}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

/** The free design layer: add elements, switches, undo and redo, the chosen element and the layers. */
export function CanvasTab({ editor }: { editor: DesignEditor }) {
  const { printSettings } = useStore(settingsStore);
  const accent = printSettings.accentColor;
  return (
    <div className="flex flex-col gap-4">
      <section className="flex flex-col gap-2">
        <h4 className="text-[11px] font-semibold tracking-wide text-slate-400 uppercase">{T.addToPage}</h4>
        <div className="grid grid-cols-4 gap-1.5">
          {ADD.map((a) => (
            <button key={a.label} type="button" onClick={() => editor.add(a.kind)} className={addButton}>
              {a.icon}
              {a.label}
            </button>
          ))}
          <FieldMenu onPick={(field) => editor.add({ field })} />
        </div>
      </section>
      <div className="flex flex-wrap items-center gap-1.5">
        <PressButton label={T.snap} pressed={editor.snap} onClick={() => editor.setSnap(!editor.snap)}>
          <Magnet size={14} aria-hidden /> {T.snap}
        </PressButton>
        <PressButton label={T.grid} pressed={editor.grid} onClick={() => editor.setGrid(!editor.grid)}>
          <Grid3x3 size={14} aria-hidden /> {T.grid}
        </PressButton>
        <span className="flex-1" />
        <button type="button" aria-label={T.undo} title={T.undo} disabled={!editor.canUndo} onClick={editor.undo}
          className="rounded-md border border-slate-300 p-1.5 text-slate-600 hover:bg-slate-50 disabled:opacity-40">
          <Undo2 size={15} aria-hidden />
        </button>
        <button type="button" aria-label={T.redo} title={T.redo} disabled={!editor.canRedo} onClick={editor.redo}
          className="rounded-md border border-slate-300 p-1.5 text-slate-600 hover:bg-slate-50 disabled:opacity-40">
          <Redo2 size={15} aria-hidden />
        </button>
      </div>
      <Switch
        label={T.blankPage}
        help={T.blankPageHelp}
        checked={printSettings.canvasOnly === true}
        onChange={(on) => settingsStore.updatePrintSettings({ canvasOnly: on })}
      />
      <p className="rounded-lg bg-slate-50 px-3 py-2 text-[11px] leading-relaxed text-slate-500">{T.canvasHelp}</p>
      {editor.selected && <ElementPanel key={editor.selected.id} el={editor.selected} editor={editor} accent={accent} />}
      <LayersList editor={editor} />
    </div>
  );
}
