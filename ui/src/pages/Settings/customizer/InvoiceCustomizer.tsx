import { Minus, Plus, Save, X } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { Button } from '../../../components/Button';
import { InvoicePage } from '../../../invoice/InvoicePage';
import { SAMPLE_BILL, sampleSettings } from '../../../invoice/sample';
import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { CanvasTab } from './canvas/CanvasTab';
import { useDesignEditor } from './canvas/useDesignEditor';
import { previewPaper, ZOOM_MAX, ZOOM_MIN, zoomStep } from './layout';
import { FieldsTab, ShopTab, TermsTab } from './tabs/DetailTabs';
import { SectionsTab, StyleTab, TemplatesTab } from './tabs/LookTabs';
import { presetLabel, SECTION_TABS, T, TABS, type Tab } from './texts';

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/**
 * The invoice designer: the print settings tab by tab beside a live preview of a sample bill.
 * Every change is stored as it is made; closing first writes whatever is still waiting.
 */
export default function InvoiceCustomizer({ onClose }: { onClose: () => void }) {
  const { printSettings } = useStore(settingsStore);
  const [tab, setTab] = useState<Tab>('Templates');
  const [zoom, setZoom] = useState(1);
  const [section, setSection] = useState<string | null>(null);
  const [closing, setClosing] = useState(false);
  const editor = useDesignEditor();
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const tabIds = useId();
  const designing = tab === 'Canvas';

  const close = async () => {
    if (closing) return;
    setClosing(true);
    try {
      await settingsStore.flushPrintSettings();
    } finally {
      onClose();
    }
  };
  const closeRef = useRef(close);
  closeRef.current = close;
  const keyRef = useRef<(e: KeyboardEvent) => void>(() => {});

  // Keys: the canvas's while its tab is open, Esc closes, Tab stays inside.
  keyRef.current = (e: KeyboardEvent) => {
    const inside = panel.current?.contains(e.target as Node) || e.target === document.body;
    // The window's guards hold Backspace back from the page; it still removes the chosen element.
    if (!inside || (e.defaultPrevented && e.key !== 'Backspace')) return;
    if (designing && editor.handleKey(e)) {
      e.preventDefault();
      return;
    }
    if (e.key === 'Escape') {
      e.preventDefault();
      void closeRef.current();
    } else if (e.key === 'Tab' && panel.current) {
      const items = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => el.offsetParent !== null);
      if (items.length === 0) return;
      const first = items[0]!;
      const last = items[items.length - 1]!;
      if (e.shiftKey && (document.activeElement === first || document.activeElement === panel.current)) {
        e.preventDefault();
        last.focus();
      } else if (!e.shiftKey && document.activeElement === last) {
        e.preventDefault();
        first.focus();
      }
    }
  };

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    panel.current?.focus();
    const onKey = (e: KeyboardEvent) => keyRef.current(e);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      before?.focus?.();
    };
  }, []);

  const preview = useMemo(
    () => ({ ...sampleSettings(printSettings), designElements: editor.elements }),
    [printSettings, editor.elements],
  );
  const paper = previewPaper(printSettings.paperSize);

  const pickSection = (key: string) => {
    setSection(key);
    const to = SECTION_TABS[key];
    if (to) setTab(to);
  };

  const onTabKey = (e: ReactKeyboardEvent) => {
    if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
    e.preventDefault();
    e.stopPropagation();
    const next = TABS[(TABS.indexOf(tab) + (e.key === 'ArrowRight' ? 1 : TABS.length - 1)) % TABS.length]!;
    setTab(next);
    document.getElementById(`${tabIds}-${TABS.indexOf(next)}`)?.focus();
  };

  return createPortal(
    <div className="fixed inset-0 z-50 flex bg-slate-900/50 p-3 backdrop-blur-[2px]">
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className="flex min-h-0 w-full flex-col overflow-hidden rounded-2xl bg-white shadow-2xl ring-1 ring-slate-200 outline-none"
      >
        <header className="flex items-center gap-3 border-b border-slate-100 px-5 py-3">
          <h2 id={titleId} className="flex-1 text-base font-semibold text-ink">
            {T.title}
          </h2>
          <Button variant="primary" onClick={() => void close()} disabled={closing} className="px-3 py-1.5">
            <Save size={16} aria-hidden />
            {T.done}
          </Button>
          <button type="button" aria-label="Close" onClick={() => void close()} className="rounded-md p-1 text-slate-400 hover:bg-slate-100 hover:text-slate-600">
            <X size={18} />
          </button>
        </header>
        <div className="flex min-h-0 flex-1">
          <aside className="flex w-[25rem] shrink-0 flex-col border-r border-slate-100">
            <div role="tablist" aria-label={T.title} onKeyDown={onTabKey} className="flex flex-wrap gap-1 border-b border-slate-100 p-2">
              {TABS.map((t, i) => (
                <button
                  key={t}
                  id={`${tabIds}-${i}`}
                  type="button"
                  role="tab"
                  aria-selected={t === tab}
                  aria-controls={`${tabIds}-panel`}
                  tabIndex={t === tab ? 0 : -1}
                  onClick={() => setTab(t)}
                  className={`rounded-md px-2.5 py-1.5 text-xs font-medium transition-colors ${
                    t === tab ? 'bg-gold-500 text-white shadow-sm' : 'text-slate-600 hover:bg-slate-100'
                  }`}
                >
                  {t}
                </button>
              ))}
            </div>
            <div id={`${tabIds}-panel`} role="tabpanel" aria-labelledby={`${tabIds}-${TABS.indexOf(tab)}`} className="min-h-0 flex-1 overflow-y-auto p-4">
              {tab === 'Templates' && <TemplatesTab />}
              {tab === 'Canvas' && <CanvasTab editor={editor} />}
              {tab === 'Sections' && <SectionsTab selected={section} onSelect={setSection} />}
              {tab === 'Style & colours' && <StyleTab />}
              {tab === 'Fields' && <FieldsTab />}
              {tab === 'Shop & logos' && <ShopTab />}
              {tab === 'Terms & bank' && <TermsTab />}
            </div>
          </aside>
          <main className="flex min-w-0 flex-1 flex-col bg-slate-100">
            <div className="flex items-center gap-3 border-b border-slate-200 bg-white/70 px-4 py-2">
              <div className="flex-1">
                <p className="text-sm font-semibold text-ink">{T.previewTitle}</p>
                <p className="text-xs text-slate-500">{T.preview(presetLabel(printSettings.presetId), printSettings.paperSize)}</p>
              </div>
              <div className="flex items-center gap-1" role="group" aria-label="Zoom">
                <Button variant="ghost" className="!px-2 !py-1" aria-label={T.zoomOut} title={T.zoomOut} disabled={zoom <= ZOOM_MIN + 1e-9} onClick={() => setZoom((z) => zoomStep(z, -1))}>
                  <Minus size={14} />
                </Button>
                <span className="w-12 text-center text-xs tabular-nums" aria-live="polite">
                  {Math.round(zoom * 100)}%
                </span>
                <Button variant="ghost" className="!px-2 !py-1" aria-label={T.zoomIn} title={T.zoomIn} disabled={zoom >= ZOOM_MAX - 1e-9} onClick={() => setZoom((z) => zoomStep(z, 1))}>
                  <Plus size={14} />
                </Button>
              </div>
            </div>
            <div className="min-h-0 flex-1 overflow-auto p-6" data-testid="customizer-preview">
              <div className="flex justify-center">
                <InvoicePage
                  bill={SAMPLE_BILL}
                  settings={preview}
                  paperSize={paper}
                  scale={zoom}
                  interactive={!designing}
                  selectedSection={section}
                  onSectionClick={pickSection}
                  editingDesign={designing}
                  selectedElementId={editor.selectedId}
                  designEditing={{ onSelect: editor.select, onChange: editor.layerChange, snap: editor.snap, grid: editor.grid }}
                />
              </div>
            </div>
          </main>
        </div>
      </div>
    </div>,
    document.body,
  );
}
