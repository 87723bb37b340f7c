import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { PrintersCard } from '../labels/PrintersCard';
import { TagSizesCard } from '../labels/TagSizesCard';
import { useSavedLabelSettings } from '../labels/useSavedLabelSettings';

/** Label and receipt printers, and the tag sizes they print on. */
export default function LabelsSection() {
  const { settings, update, saveError } = useSavedLabelSettings();
  const shopName = useStore(settingsStore).printSettings.shopName ?? '';
  if (!settings) return <p className="text-sm text-slate-500">Loading printers…</p>;
  return (
    <div className="flex flex-col gap-5">
      {saveError && (
        <p role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
          {saveError}
        </p>
      )}
      <PrintersCard settings={settings} update={update} shopName={shopName} />
      <TagSizesCard settings={settings} update={update} shopName={shopName} />
    </div>
  );
}
