import { Loader2, Palette } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { createPortal } from 'react-dom';
import { Button } from '../../../components/Button';
import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { SavedText, SettingsCard } from '../controls';
import { presetLabel } from '../customizer/texts';

const InvoiceCustomizer = lazy(() => import('../customizer/InvoiceCustomizer'));

/** How the bill looks: the current template, the designer, and the footer texts. */
export default function PrintingSection() {
  const { printSettings: s } = useStore(settingsStore);
  const [designing, setDesigning] = useState(false);
  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title="Invoice design" description="Template, colours, fonts, layout and every field on the bill — with a live preview.">
        <div className="flex flex-wrap items-center justify-between gap-4">
          <div>
            <p className="text-sm font-medium text-slate-700">Current template</p>
            <div className="mt-1 flex items-center gap-2 text-sm text-ink">
              <span data-testid="current-template" className="font-semibold">
                {presetLabel(s.presetId)}
              </span>
              <span aria-label={`Accent colour ${s.accentColor}`} title={s.accentColor} className="h-4 w-4 rounded-full ring-1 ring-slate-300" style={{ background: s.accentColor }} />
              <span className="text-slate-500">Paper: {s.paperSize}</span>
            </div>
          </div>
          <Button variant="primary" onClick={() => setDesigning(true)}>
            <Palette size={16} aria-hidden />
            Open invoice designer
          </Button>
        </div>
      </SettingsCard>
      <SettingsCard title="Footer text">
        <SavedText label="Terms & conditions" value={s.customTermsText} multiline rows={4} onSave={(customTermsText) => settingsStore.updatePrintSettings({ customTermsText })} />
        <SavedText label="Declaration" value={s.declarationText} multiline rows={3} onSave={(declarationText) => settingsStore.updatePrintSettings({ declarationText })} />
        <SavedText label="Footer line" value={s.footerText} onSave={(footerText) => settingsStore.updatePrintSettings({ footerText })} />
      </SettingsCard>
      {designing && (
        <Suspense
          fallback={createPortal(
            <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40">
              <Loader2 size={28} className="animate-spin text-white" aria-label="Loading" />
            </div>,
            document.body,
          )}
        >
          <InvoiceCustomizer onClose={() => setDesigning(false)} />
        </Suspense>
      )}
    </div>
  );
}
