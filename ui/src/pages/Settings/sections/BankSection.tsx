import { notify } from '../../../lib/notify';
import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { ImageSetting, SavedText, SettingsCard } from '../controls';
import { accountNumberOf, checkIfsc } from '../settingChecks';

/** The bank account and UPI QR printed on invoices. */
export default function BankSection() {
  const { printSettings: ps } = useStore(settingsStore);
  const save = settingsStore.updatePrintSettings;
  const optional = (v: string) => v.trim() || undefined;

  const saveIfsc = (typed: string) => {
    const checked = checkIfsc(typed);
    if (!checked.ok) {
      notify.error(checked.error);
      return false;
    }
    save({ bankIfsc: checked.value || undefined });
    return checked.value;
  };

  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title="Bank account" description="Printed in the payment section of the invoice.">
        <div className="grid gap-4 sm:grid-cols-2">
          <SavedText label="Bank name" value={ps.bankName ?? ''} onSave={(v) => save({ bankName: optional(v) })} />
          <SavedText label="Branch" value={ps.bankBranch ?? ''} onSave={(v) => save({ bankBranch: optional(v) })} />
          <SavedText
            label="Account number"
            inputMode="numeric"
            value={ps.bankAccountNo ?? ''}
            onSave={(v) => {
              const number = accountNumberOf(v);
              save({ bankAccountNo: number || undefined });
              return number;
            }}
            className="font-mono"
          />
          <SavedText
            label="IFSC"
            placeholder="SBIN0001234"
            shape={(v) => v.toUpperCase()}
            value={ps.bankIfsc ?? ''}
            onSave={saveIfsc}
            className="font-mono uppercase"
          />
        </div>
      </SettingsCard>
      <SettingsCard title="UPI">
        <ImageSetting label="UPI QR code" help="A photo or screenshot of your shop's UPI QR." value={ps.upiQrBase64} onChange={(qr) => save({ upiQrBase64: qr })} />
      </SettingsCard>
    </div>
  );
}
