import { describe, expect, it, vi } from 'vitest';
import { defaultPrintSettings, presetChanges, PRINT_OPTION_FLAGS } from './printSettings';
import { createSettingsStore, defaultShopSettings, settingsFromRows } from './settingsStore';

describe('settings from shop_config rows', () => {
  it('merges each stored record over its defaults', () => {
    const s = settingsFromRows([
      { key: 'print_settings', value: JSON.stringify({ shopName: 'Lakshmi Jewellers', printOptions: { showHuid: false } }) },
      { key: 'gst_config', value: JSON.stringify({ metal: { rate: 1.5 }, extra: 'junk' }) },
      { key: 'shortcuts', value: JSON.stringify({ newBill: 'B' }) },
      { key: 'credit_config', value: '' },
    ]);
    const defaults = defaultShopSettings();
    expect(s.printSettings.shopName).toBe('Lakshmi Jewellers');
    expect(s.printSettings.paperSize).toBe('A4');
    expect(s.printSettings.printOptions.showHuid).toBe(false);
    expect(s.printSettings.printOptions.showHsn).toBe(true);
    expect(s.gstConfig).toEqual({
      metal: { enabled: true, rate: 1.5 },
      making: defaults.gstConfig.making,
      extra: defaults.gstConfig.extra,
      oldGoldGstMode: 'full_then_deduct',
    });
    expect(s.shortcuts).toEqual({ enabled: true, newBill: 'B', dayBook: 'D', creditModule: 'C' });
    expect(s.creditConfig).toEqual(defaults.creditConfig);
  });

  it('the defaults hold all 26 option flags switched on and the eight sections in order', () => {
    const p = defaultPrintSettings();
    expect(Object.keys(p.printOptions)).toHaveLength(26);
    expect(PRINT_OPTION_FLAGS.every((f) => p.printOptions[f])).toBe(true);
    expect(p.sectionOrder).toEqual(['header', 'buyer', 'rates', 'items', 'oldGold', 'totals', 'bank_qr', 'footer']);
  });

  it('a preset writes its look; custom writes only its id', () => {
    expect(presetChanges('compact')).toMatchObject({
      presetId: 'compact',
      paperSize: 'A5',
      fontFamily: 'Outfit',
      sectionOrder: ['header', 'buyer', 'items', 'totals', 'footer'],
    });
    expect(presetChanges('custom')).toEqual({ presetId: 'custom' });
  });
});

function harness(execute = vi.fn((_sql: string, _params: string[]) => Promise.resolve(1))) {
  const notify = vi.fn();
  let fire: (() => void) | null = null;
  const store = createSettingsStore({
    query: vi.fn(() => Promise.reject(new Error('Unauthorized'))),
    execute,
    notify,
    log: { error: vi.fn() },
    timers: { set: (fn) => ((fire = fn), 1), clear: () => (fire = null) },
  });
  return { store, execute, notify, elapse: () => fire?.() };
}

describe('settings store writes', () => {
  it('print settings changed five times are written once, with the last value', async () => {
    const { store, execute, elapse } = harness();
    for (const name of ['A', 'B', 'C', 'D', 'E']) store.updatePrintSettings({ shopName: name });
    store.updatePrintOptions({ showHuid: false });
    expect(execute).not.toHaveBeenCalled();
    elapse();
    await store.printSettingsWritten();
    expect(execute).toHaveBeenCalledTimes(1);
    const [sql, params] = execute.mock.calls[0]!;
    expect(sql).toContain("VALUES ('print_settings', ?1)");
    expect(JSON.parse(params[0]!)).toMatchObject({ shopName: 'E', printOptions: { showHuid: false, showHsn: true } });
  });

  it('other records are written at once; a failed write keeps the value and tells the user', async () => {
    const { store, notify } = harness(vi.fn(() => Promise.reject(new Error('database is locked'))));
    await store.updateShortcuts({ newBill: 'b' });
    expect(store.get().shortcuts.newBill).toBe('b');
    expect(notify).toHaveBeenCalledWith('Could not save the setting: database is locked');
  });

  it('a failed load leaves what was there', async () => {
    const { store } = harness();
    store.updateCreditConfig({ dueDays: 45 });
    await store.loadSettings();
    expect(store.get().creditConfig.dueDays).toBe(45);
  });
});
