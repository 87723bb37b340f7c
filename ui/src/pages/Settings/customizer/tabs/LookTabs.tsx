import { ArrowDown, ArrowUp, Check, RotateCcw } from 'lucide-react';
import { Button } from '../../../../components/Button';
import { useStore } from '../../../../lib/store';
import { PRESETS, presetChanges, SECTIONS, type InvoiceFont, type PaperSize } from '../../../../shell/printSettings';
import { settingsStore } from '../../../../shell/settingsStore';
import { Switch } from '../../controls';
import { ColourField, Labelled, smallInput } from '../fields';
import { currentOrder, moveSection } from '../layout';
import { ACCENTS, COLOUR_PICKERS, FONTS, SECTION_NAMES, T } from '../texts';
import { TabHeading } from './TabHeading';

const PAPERS: PaperSize[] = ['A4', 'A5', 'Thermal'];

export function TemplatesTab() {
  const { printSettings: s } = useStore(settingsStore);
  return (
    <div className="flex flex-col gap-6">
      <section>
        <TabHeading title={T.presetsTitle} help={T.presetsHelp} />
        <div className="grid gap-2">
          {PRESETS.map((p) => {
            const current = s.presetId === p.id;
            const accent = p.fields?.accentColor;
            return (
              <button
                key={p.id}
                type="button"
                aria-pressed={current}
                onClick={() => settingsStore.updatePrintSettings(presetChanges(p.id))}
                className={`flex items-center gap-3 rounded-xl border p-3 text-left transition-colors focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none ${
                  current ? 'border-gold-500 bg-gold-50' : 'border-slate-200 hover:border-slate-300 hover:bg-slate-50'
                }`}
              >
                <span
                  aria-hidden
                  className="h-8 w-8 shrink-0 rounded-lg border border-slate-200"
                  style={{ background: accent ? `linear-gradient(135deg, ${accent}, ${p.fields!.headerBgColor})` : 'repeating-linear-gradient(45deg, #E2E8F0 0 4px, #FFFFFF 4px 8px)' }}
                />
                <span className="min-w-0 flex-1">
                  <span className="block text-sm font-semibold text-ink">{p.name}</span>
                  <span className="block text-xs text-slate-500">{p.description}</span>
                </span>
                {current && <Check size={18} className="shrink-0 text-gold-600" aria-label="Current" />}
              </button>
            );
          })}
        </div>
      </section>
      <section>
        <TabHeading title={T.paperTitle} />
        <div className="grid grid-cols-3 gap-2" role="group" aria-label={T.paperTitle}>
          {PAPERS.map((paper) => (
            <button
              key={paper}
              type="button"
              aria-pressed={s.paperSize === paper}
              onClick={() => settingsStore.updatePrintSettings({ paperSize: paper })}
              className={`rounded-lg border px-3 py-2 text-sm font-medium ${
                s.paperSize === paper ? 'border-gold-500 bg-gold-50 text-gold-800' : 'border-slate-200 text-slate-600 hover:bg-slate-50'
              }`}
            >
              {paper}
            </button>
          ))}
        </div>
      </section>
    </div>
  );
}

export function SectionsTab({ selected, onSelect }: { selected: string | null; onSelect: (section: string) => void }) {
  const { printSettings: s } = useStore(settingsStore);
  const order = currentOrder(s.sectionOrder);
  const move = (index: number, by: -1 | 1) => {
    const next = moveSection(order, index, by);
    if (next) settingsStore.updatePrintSettings({ sectionOrder: next, presetId: 'custom' });
  };
  const arrow = 'rounded-md p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-700 disabled:opacity-30 disabled:hover:bg-transparent';
  return (
    <div className="flex flex-col gap-3">
      <TabHeading title={T.sectionsTitle} help={T.sectionsHelp} />
      <ol className="flex flex-col gap-1.5">
        {order.map((key, i) => (
          <li
            key={key}
            data-section-row={key}
            className={`flex items-center gap-2 rounded-lg border px-2 py-1.5 ${selected === key ? 'border-blue-400 bg-blue-50' : 'border-slate-200 bg-white'}`}
          >
            <button type="button" onClick={() => onSelect(key)} className="flex min-w-0 flex-1 items-center gap-2 text-left text-sm text-slate-700">
              <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-slate-100 text-xs font-semibold text-slate-500">{i + 1}</span>
              <span className="truncate">{SECTION_NAMES[key] ?? key}</span>
            </button>
            <button type="button" aria-label={T.moveUp} title={T.moveUp} disabled={i === 0} onClick={() => move(i, -1)} className={arrow}>
              <ArrowUp size={15} aria-hidden />
            </button>
            <button type="button" aria-label={T.moveDown} title={T.moveDown} disabled={i === order.length - 1} onClick={() => move(i, 1)} className={arrow}>
              <ArrowDown size={15} aria-hidden />
            </button>
          </li>
        ))}
      </ol>
      <Button onClick={() => settingsStore.updatePrintSettings({ sectionOrder: [...SECTIONS] })} className="self-start px-3 py-1.5 text-xs">
        <RotateCcw size={14} aria-hidden />
        {T.resetOrder}
      </Button>
    </div>
  );
}

export function StyleTab() {
  const { printSettings: s } = useStore(settingsStore);
  const watermarkOn = s.printOptions.showWatermark !== false;
  const opacity = Math.round((s.watermarkOpacity || 0.05) * 100);
  return (
    <div className="flex flex-col gap-5">
      <TabHeading title={T.styleTitle} help={T.styleHelp} />
      <fieldset className="flex flex-col gap-1.5">
        <legend className="mb-1.5 text-xs font-medium text-slate-600">{T.fontFamily}</legend>
        {FONTS.map((f) => (
          <label
            key={f.value}
            className={`flex cursor-pointer items-center gap-2 rounded-lg border px-3 py-2 text-sm ${s.fontFamily === f.value ? 'border-gold-500 bg-gold-50' : 'border-slate-200 hover:bg-slate-50'}`}
          >
            <input type="radio" name="invoice-font" checked={s.fontFamily === f.value} onChange={() => settingsStore.updatePrintSettings({ fontFamily: f.value as InvoiceFont })} className="accent-gold-500" />
            {f.label}
          </label>
        ))}
      </fieldset>
      <div className="flex flex-col gap-1.5">
        <span className="text-xs font-medium text-slate-600">{T.accentSwatches}</span>
        <div className="flex flex-wrap gap-2">
          {ACCENTS.map((a) => (
            <button
              key={a.colour}
              type="button"
              aria-label={a.name}
              aria-pressed={s.accentColor.toLowerCase() === a.colour.toLowerCase()}
              onClick={() => settingsStore.updatePrintSettings({ accentColor: a.colour })}
              className="flex flex-col items-center gap-1 text-[10px] text-slate-500"
            >
              <span
                className={`h-8 w-8 rounded-full border-2 ${s.accentColor.toLowerCase() === a.colour.toLowerCase() ? 'border-slate-900' : 'border-white ring-1 ring-slate-200'}`}
                style={{ background: a.colour }}
              />
              {a.name}
            </button>
          ))}
        </div>
      </div>
      <div className="grid gap-3">
        {COLOUR_PICKERS.map((p) => (
          <ColourField key={p.key} label={p.label} value={s[p.key]} accent={s.accentColor} onChange={(c) => settingsStore.updatePrintSettings({ [p.key]: c })} />
        ))}
      </div>
      <div className="flex flex-col gap-3 rounded-xl border border-slate-200 p-3">
        <Switch label={T.watermark} checked={watermarkOn} onChange={(on) => settingsStore.updatePrintOptions({ showWatermark: on })} />
        {watermarkOn && (
          <>
            <Labelled label={T.watermarkText} htmlFor="customizer-watermark-text">
              <input
                id="customizer-watermark-text"
                value={s.watermarkText}
                onChange={(e) => settingsStore.updatePrintSettings({ watermarkText: e.target.value })}
                className={smallInput}
              />
            </Labelled>
            <div className="flex flex-col gap-1">
              <label htmlFor="customizer-watermark-opacity" className="flex justify-between text-xs font-medium text-slate-600">
                {T.watermarkOpacity} <span className="tabular-nums">{opacity}%</span>
              </label>
              <input
                id="customizer-watermark-opacity"
                type="range"
                min={1}
                max={25}
                step={1}
                value={opacity}
                onChange={(e) => settingsStore.updatePrintSettings({ watermarkOpacity: Number(e.target.value) / 100 })}
                className="accent-gold-500"
              />
            </div>
          </>
        )}
      </div>
    </div>
  );
}
