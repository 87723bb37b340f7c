import { useId } from 'react';
import { GST_STATES } from '../../../lib/gstStates';
import { notify } from '../../../lib/notify';
import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { ImageSetting, inputClass, SavedText, SettingRow, SettingsCard, Switch } from '../controls';
import { checkShopGstin } from '../settingChecks';

const upper = (text: string) => text.toUpperCase();

/** The shop's name, address, registration and logos. */
export default function ProfileSection() {
  const { printSettings: ps } = useStore(settingsStore);
  const stateId = useId();
  const save = settingsStore.updatePrintSettings;

  const saveGstin = (typed: string) => {
    const checked = checkShopGstin(typed);
    if (!checked.ok) {
      notify.error(checked.error);
      return false;
    }
    const { gstin, stateCode } = checked.value;
    save(stateCode ? { shopGstin: gstin, shopStateCode: stateCode } : { shopGstin: gstin });
    return gstin;
  };

  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title="Shop details" description="Printed in the header of every invoice, estimate and report.">
        <SavedText label="Shop name" value={ps.shopName} onSave={(v) => save({ shopName: v.trim() })} />
        <SavedText label="Address" help="Full address as it should appear on the bill." multiline value={ps.shopAddress} onSave={(v) => save({ shopAddress: v.trim() })} />
        <div className="grid gap-4 sm:grid-cols-2">
          <SavedText label="Phone" inputMode="tel" value={ps.shopPhone} onSave={(v) => save({ shopPhone: v.trim() })} />
          <SavedText
            label="Jurisdiction"
            help={'Shown in the terms, e.g. "Subject to Ahmedabad jurisdiction".'}
            value={ps.jurisdiction ?? ''}
            onSave={(v) => save({ jurisdiction: v.trim() || undefined })}
          />
        </div>
      </SettingsCard>

      <SettingsCard title="Tax registration" description="Used on tax invoices and to work out place of supply in GSTR-1.">
        <div className="grid gap-4 sm:grid-cols-2">
          <div className="flex flex-col gap-2">
            <SavedText
              label="GSTIN"
              help="15 characters. The first two digits are your state code."
              placeholder="24ABCDE1234F1Z5"
              shape={upper}
              value={ps.shopGstin}
              onSave={saveGstin}
              className="font-mono uppercase"
            />
            <label className="flex items-center gap-2 text-sm text-slate-700">
              <input
                type="checkbox"
                checked={ps.gstNotRegistered === true}
                onChange={(e) => save({ gstNotRegistered: e.target.checked })}
                className="h-4 w-4 accent-gold-600"
              />
              not registered
            </label>
          </div>
          <SettingRow label="State" help="Set automatically from the GSTIN." htmlFor={stateId}>
            <select id={stateId} value={ps.shopStateCode ?? ''} onChange={(e) => save({ shopStateCode: e.target.value || undefined })} className={inputClass}>
              <option value="">Choose state</option>
              {GST_STATES.map((s) => (
                <option key={s.code} value={s.code}>
                  {s.code} · {s.name}
                </option>
              ))}
            </select>
          </SettingRow>
        </div>
      </SettingsCard>

      <SettingsCard title="Branding">
        <ImageSetting
          label="Shop logo"
          help="PNG or JPG, under 600 KB."
          value={ps.logoBase64}
          onChange={(logo) => save({ logoBase64: logo, showLogo: !!logo })}
        />
        <Switch label="Show logo on bills" checked={ps.showLogo} onChange={(on) => save({ showLogo: on })} />
        <ImageSetting label="BIS hallmark logo" help="Printed next to HUID items." value={ps.bisLogoBase64} onChange={(logo) => save({ bisLogoBase64: logo })} />
      </SettingsCard>
    </div>
  );
}
