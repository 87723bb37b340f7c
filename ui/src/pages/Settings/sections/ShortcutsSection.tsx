import { useId } from 'react';
import { notify } from '../../../lib/notify';
import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { inputClass, SettingsCard, Switch } from '../controls';
import { shortcutChange, type ShortcutKey } from '../settingChecks';

const KEYS: readonly { key: ShortcutKey; label: string }[] = [
  { key: 'newBill', label: 'New bill / new row' },
  { key: 'dayBook', label: 'Open Day Book' },
  { key: 'creditModule', label: 'Open Credit Payments' },
];

function KeyField({ shortcut, label }: { shortcut: ShortcutKey; label: string }) {
  const id = useId();
  const { shortcuts } = useStore(settingsStore);
  return (
    <div className="flex items-center justify-between gap-4">
      <label htmlFor={id} className="text-sm text-slate-700">
        {label}
      </label>
      <input
        id={id}
        value={shortcuts[shortcut]}
        disabled={!shortcuts.enabled}
        maxLength={2}
        onFocus={(e) => e.target.select()}
        onChange={(e) => {
          const change = shortcutChange(shortcuts, shortcut, e.target.value);
          if (!change.ok) notify.error(change.error);
          else if (change.value) void settingsStore.updateShortcuts(change.value);
        }}
        className={`${inputClass} w-14 text-center font-mono text-base font-semibold uppercase`}
      />
    </div>
  );
}

/** The single-key shortcuts of the busiest screens. */
export default function ShortcutsSection() {
  const { shortcuts } = useStore(settingsStore);
  return (
    <SettingsCard title="Shortcuts" description="Press the key anywhere outside a text box. Ctrl / Cmd / Alt combinations are left alone.">
      <Switch label="Enable shortcuts" checked={shortcuts.enabled} onChange={(enabled) => void settingsStore.updateShortcuts({ enabled })} />
      <div className="flex flex-col gap-3 border-t border-slate-100 pt-4">
        {KEYS.map(({ key, label }) => (
          <KeyField key={key} shortcut={key} label={label} />
        ))}
      </div>
    </SettingsCard>
  );
}
