import { notify } from '../../../lib/notify';
import { useStore } from '../../../lib/store';
import { settingsStore, type GstConfig } from '../../../shell/settingsStore';
import { ChoiceCards, SavedText, SettingsCard, Switch } from '../controls';
import { gstRateValue } from '../settingChecks';

type Component = 'metal' | 'making' | 'extra';

const COMPONENTS: readonly { key: Component; name: string; help: string }[] = [
  { key: 'metal', name: 'Metal value', help: 'The gold/silver value of each item.' },
  { key: 'making', name: 'Making charges', help: 'L rate / labour.' },
  { key: 'extra', name: 'Extra charges', help: 'Stones, hallmarking and other add-ons.' },
];

const OLD_GOLD_MODES = [
  { value: 'full_then_deduct', label: 'Full GST, then deduct old gold', help: 'GST on the full bill; the old gold value comes off afterwards. (Default)' },
  { value: 'net_off', label: 'Deduct old gold, then GST', help: 'Old gold value comes off the taxable amount before GST.' },
] as const;

/** Which parts of a bill carry GST, at what rate, and how old gold counts. */
export default function GstSection() {
  const { gstConfig } = useStore(settingsStore);
  const change = (key: Component, patch: Partial<GstConfig[Component]>) => void settingsStore.updateGstConfig({ [key]: { ...gstConfig[key], ...patch } });

  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title="What is taxed" description="GST is applied to each part of the bill at its own rate. Jewellery is normally 3%.">
        {COMPONENTS.map(({ key, name, help }) => (
          <div key={key} className="grid items-end gap-4 border-b border-slate-100 pb-4 last:border-0 last:pb-0 sm:grid-cols-[1fr_12rem_13rem]">
            <div>
              <p className="text-sm font-medium text-ink">{name}</p>
              <p className="text-xs text-slate-500">{help}</p>
            </div>
            <SavedText
              label={`${name} rate (%)`}
              inputMode="decimal"
              value={String(gstConfig[key].rate)}
              disabled={!gstConfig[key].enabled}
              onSave={(typed) => {
                const rate = gstRateValue(typed);
                if (rate === null) {
                  notify.error('Type a rate from 0 to 28 %.');
                  return false;
                }
                change(key, { rate });
                return String(rate);
              }}
            />
            <div className="pb-2">
              <Switch label={`Tax ${name.toLowerCase()}`} checked={gstConfig[key].enabled} onChange={(enabled) => change(key, { enabled })} />
            </div>
          </div>
        ))}
      </SettingsCard>
      <SettingsCard title="Old gold exchange" description="How GST is worked out when the customer gives old gold.">
        <ChoiceCards
          label="Order of GST and old gold"
          value={gstConfig.oldGoldGstMode === 'net_off' ? 'net_off' : 'full_then_deduct'}
          choices={OLD_GOLD_MODES}
          onChange={(oldGoldGstMode) => void settingsStore.updateGstConfig({ oldGoldGstMode })}
        />
      </SettingsCard>
      <SettingsCard title="GST returns" description="Used when the GSTR-1 return is prepared.">
        <SavedText
          label="Annual turnover (₹)"
          help="Aggregate turnover of the last financial year. Above ₹5 crore the return needs 6-digit HSN codes."
          inputMode="decimal"
          value={String(gstConfig.annualTurnover)}
          onSave={(typed) => {
            const turnover = typed.trim() === '' ? 0 : Number(typed.replace(/,/g, ''));
            if (!Number.isFinite(turnover) || turnover < 0) {
              notify.error('Type the turnover in rupees, e.g. 45000000.');
              return false;
            }
            void settingsStore.updateGstConfig({ annualTurnover: turnover });
            return String(turnover);
          }}
        />
      </SettingsCard>
    </div>
  );
}
