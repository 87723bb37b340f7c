import { useId } from 'react';
import { MAX_SIDE } from '../../../../lib/images';
import { useStore } from '../../../../lib/store';
import type { PrintSettings } from '../../../../shell/printSettings';
import { settingsStore } from '../../../../shell/settingsStore';
import { Labelled, PictureField, smallInput } from '../fields';
import { FIELD_OPTIONS, T } from '../texts';
import { TabHeading } from './TabHeading';

type TextKey = 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin' | 'bankName' | 'bankAccountNo' | 'bankIfsc' | 'customTermsText' | 'declarationText';

/** A text of the print settings, stored as typed. */
function StoreText({ label, field, multiline, rows = 3, placeholder }: { label: string; field: TextKey; multiline?: boolean; rows?: number; placeholder?: string }) {
  const id = useId();
  const { printSettings } = useStore(settingsStore);
  const value = printSettings[field] ?? '';
  const write = (text: string) => settingsStore.updatePrintSettings({ [field]: text } as Partial<PrintSettings>);
  return (
    <Labelled label={label} htmlFor={id}>
      {multiline ? (
        <textarea id={id} value={value} rows={rows} placeholder={placeholder} onChange={(e) => write(e.target.value)} className={`${smallInput} resize-y`} />
      ) : (
        <input id={id} value={value} placeholder={placeholder} onChange={(e) => write(e.target.value)} className={smallInput} />
      )}
    </Labelled>
  );
}

export function FieldsTab() {
  const { printSettings: s } = useStore(settingsStore);
  return (
    <div>
      <TabHeading title={T.fieldsTitle} help={T.fieldsHelp} />
      <div className="grid gap-1">
        {FIELD_OPTIONS.map(({ flag, label }) => (
          <label key={flag} className="flex cursor-pointer items-center gap-2.5 rounded-lg px-2 py-1.5 text-sm text-slate-700 hover:bg-slate-50">
            <input
              type="checkbox"
              checked={s.printOptions[flag] !== false}
              onChange={(e) => settingsStore.updatePrintOptions({ [flag]: e.target.checked })}
              className="h-4 w-4 accent-gold-500"
            />
            {label}
          </label>
        ))}
      </div>
    </div>
  );
}

export function ShopTab() {
  const { printSettings: s } = useStore(settingsStore);
  return (
    <div className="flex flex-col gap-5">
      <section className="flex flex-col gap-3">
        <TabHeading title={T.shopTitle} />
        <StoreText label={T.shopName} field="shopName" />
        <StoreText label={T.shopAddress} field="shopAddress" multiline rows={2} />
        <StoreText label={T.shopPhone} field="shopPhone" />
        <StoreText label={T.shopGstin} field="shopGstin" />
      </section>
      <section className="flex flex-col gap-2">
        <TabHeading title={T.imagesTitle} />
        <PictureField
          label={T.logo}
          value={s.logoBase64}
          maxSide={MAX_SIDE.logo}
          onChange={(logo) => settingsStore.updatePrintSettings({ logoBase64: logo, showLogo: logo !== undefined })}
        />
        <PictureField label={T.bisLogo} value={s.bisLogoBase64} maxSide={MAX_SIDE.logo} onChange={(bis) => settingsStore.updatePrintSettings({ bisLogoBase64: bis })} />
        <PictureField label={T.upiQr} value={s.upiQrBase64} maxSide={MAX_SIDE.upiQr} onChange={(qr) => settingsStore.updatePrintSettings({ upiQrBase64: qr })} />
      </section>
    </div>
  );
}

export function TermsTab() {
  return (
    <div className="flex flex-col gap-5">
      <section className="flex flex-col gap-3">
        <TabHeading title={T.bankTitle} />
        <StoreText label={T.bankName} field="bankName" placeholder={T.bankNamePlaceholder} />
        <StoreText label={T.bankAccount} field="bankAccountNo" />
        <StoreText label={T.bankIfsc} field="bankIfsc" />
      </section>
      <StoreText label={T.terms} field="customTermsText" multiline rows={4} />
      <StoreText label={T.declaration} field="declarationText" multiline rows={4} />
    </div>
  );
}
