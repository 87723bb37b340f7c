import { useStore } from '../../../lib/store';
import { settingsStore, type CreditConfig } from '../../../shell/settingsStore';
import { SavedText, SettingsCard } from '../controls';
import { creditValue } from '../settingChecks';

const FIELDS: readonly { key: keyof CreditConfig; label: string; help: string }[] = [
  { key: 'maxCreditLimit', label: 'Credit limit per customer', help: 'Total a customer may owe before an admin must approve more. 0 = no limit.' },
  { key: 'dueDays', label: 'Payment due after (days)', help: 'Credit older than this is shown as overdue.' },
  { key: 'highValueThreshold', label: 'High-value credit from (₹)', help: 'Customers owing at least this are highlighted.' },
];

/** Credit limits, due days and the high-value mark. */
export default function CreditSection() {
  const { creditConfig } = useStore(settingsStore);
  return (
    <SettingsCard title="Credit (khata)" description="Rules for bills taken on credit.">
      <div className="grid gap-4 sm:grid-cols-3">
        {FIELDS.map(({ key, label, help }) => (
          <SavedText
            key={key}
            label={label}
            help={help}
            inputMode={key === 'dueDays' ? 'numeric' : 'decimal'}
            value={String(creditConfig[key])}
            onSave={(typed) => {
              const value = creditValue(key, typed, creditConfig[key]);
              if (value !== creditConfig[key]) void settingsStore.updateCreditConfig({ [key]: value });
              return String(value);
            }}
          />
        ))}
      </div>
    </SettingsCard>
  );
}
