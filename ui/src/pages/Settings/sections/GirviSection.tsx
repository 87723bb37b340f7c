import { useEffect, useState } from 'react';
import { defaultGirviConfig, loadGirviConfig, readGirviConfig, saveGirviConfig, type GirviConfig } from '../../../lib/girvi/config';
import { keepDecimal } from '../../../lib/format';
import { notify } from '../../../lib/notify';
import { SavedText, SettingsCard } from '../controls';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The licence printed on pawn tickets and the interest ceiling the pledge dialog warns above. */
export default function GirviSection() {
  const [config, setConfig] = useState<GirviConfig | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  useEffect(() => {
    loadGirviConfig().then(setConfig, (e: unknown) => {
      setFailed(errorText(e));
      setConfig(defaultGirviConfig());
    });
  }, []);

  const save = async (partial: Partial<GirviConfig>): Promise<boolean> => {
    if (!config) return false;
    const next = readGirviConfig({ ...config, ...partial });
    try {
      await saveGirviConfig(next);
      setConfig(next);
      return true;
    } catch (e) {
      notify.error(`Could not save the setting: ${errorText(e)}`);
      return false;
    }
  };

  return (
    <SettingsCard title="Girvi (gold loans)" description="Printed on every pawn ticket, and checked when a pledge is opened.">
      {failed && <p className="text-sm text-red-600">Could not read the girvi settings: {failed}</p>}
      {config && (
        <div className="grid gap-4 sm:grid-cols-2">
          <SavedText
            label="Money-lending licence number"
            help="As on the licence issued to the shop; printed on pawn tickets."
            value={config.licenceNumber}
            onSave={async (typed) => ((await save({ licenceNumber: typed.trim() })) ? typed.trim() : false)}
          />
          <SavedText
            label="Interest ceiling (% per month)"
            help="New pledges above this rate are flagged. 0 = no ceiling."
            inputMode="decimal"
            shape={keepDecimal}
            value={config.maxMonthlyRate ? String(config.maxMonthlyRate) : '0'}
            onSave={async (typed) => {
              const next = readGirviConfig({ maxMonthlyRate: typed }).maxMonthlyRate;
              return (await save({ maxMonthlyRate: next })) ? String(next) : false;
            }}
          />
        </div>
      )}
    </SettingsCard>
  );
}
