import { useStore } from '../../../lib/store';
import { settingsStore } from '../../../shell/settingsStore';
import { ChoiceCards, SettingsCard } from '../controls';

const MODES = [
  { value: 'piece_qr', label: 'Each piece with a tag / QR', help: 'Every ornament is its own item with a barcode; selling it marks it sold.' },
  { value: 'metal_pool', label: 'Metal by weight (pool)', help: 'Stock is a pool of grams per metal and purity; sales reduce the pool.' },
] as const;

const DISPLAYS = [
  { value: 'count', label: 'Piece counts', help: 'Show how many pieces are in stock.' },
  { value: 'weight_value', label: 'Weights and value', help: 'Show metal weight, fine weight and value.' },
] as const;

/** How stock is kept and shown. */
export default function StockSection() {
  const { printSettings: ps } = useStore(settingsStore);
  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title="How stock is tracked">
        <ChoiceCards
          label="Stock tracking"
          value={ps.inventoryMode === 'metal_pool' ? 'metal_pool' : 'piece_qr'}
          choices={MODES}
          onChange={(inventoryMode) => settingsStore.updatePrintSettings({ inventoryMode })}
        />
      </SettingsCard>
      <SettingsCard title="Stock display">
        <ChoiceCards
          label="What stock lists show"
          value={ps.stockDisplayMode === 'weight_value' ? 'weight_value' : 'count'}
          choices={DISPLAYS}
          onChange={(stockDisplayMode) => settingsStore.updatePrintSettings({ stockDisplayMode })}
        />
      </SettingsCard>
    </div>
  );
}
