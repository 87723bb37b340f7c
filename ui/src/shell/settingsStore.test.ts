import { describe, expect, it, vi } from 'vitest';
import { businessProfileGaps, defaultPrintSettings, gapsText, presetChanges, PRINT_OPTION_FLAGS, type PrintSettings } from './printSettings';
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
      annualTurnover: 0,
    });
    expect(s.shortcuts).toEqual({ enabled: true, newBill: 'B', dayBook: 'D', creditModule: 'C' });
    expect(s.creditConfig).toEqual(defaults.creditConfig);
  });

  it.each<[string, Record<string, unknown>, Partial<PrintSettings>]>([
    ['the state follows the GSTIN when none is chosen', { shopGstin: '27AAKCS1234M1Z2' }, { shopGstin: '27AAKCS1234M1Z2', shopStateCode: '27' }],
    ['a chosen state stays', { shopGstin: '27AAKCS1234M1Z2', shopStateCode: '24' }, { shopStateCode: '24' }],
    ['the built-in sample seller is never kept',
      { shopName: 'ORVENIL ZODIZEZUD', shopAddress: '123 Main Street, City, State, 123456', shopPhone: '+91 9876543210', shopGstin: '22AAAAA0000A1Z5', watermarkText: 'ORVENIL ZODIZEZUD' },
      { shopName: '', shopAddress: '', shopPhone: '', shopGstin: '', watermarkText: '' }],
  ])('stored print settings: %s', (_case, stored, expected) => {
    const s = settingsFromRows([{ key: 'print_settings', value: JSON.stringify(stored) }]);
    expect(s.printSettings).toMatchObject(expected);
  });

  it('a GSTIN typed while no state is chosen sets the state', () => {
    const store = createSettingsStore({ query: vi.fn(async () => []), execute: vi.fn(async () => undefined) } as never);
    store.updatePrintSettings({ shopGstin: '29ABCDE1234F1Z5' });
    expect(store.get().printSettings.shopStateCode).toBe('29');
    store.updatePrintSettings({ shopStateCode: '24', shopGstin: '27ABCDE1234F1Z5' });
    expect(store.get().printSettings.shopStateCode).toBe('24');
  });

  it.each<[string, Partial<PrintSettings>, string[]]>([
    ['nothing given', {}, ['Shop name', 'Address', 'GSTIN', 'State', 'Phone']],
    ['all given', { shopName: 'Shree Laxmi', shopAddress: 'Zaveri Bazaar', shopGstin: '24AAKCS1234M1Z2', shopPhone: '98250 11223' }, []],
    ['not registered, state chosen', { shopName: 'Shree Laxmi', shopAddress: 'Zaveri Bazaar', gstNotRegistered: true, shopStateCode: '24', shopPhone: '1' }, []],
    ['not registered, no state', { shopName: 'Shree Laxmi', shopAddress: 'Zaveri Bazaar', gstNotRegistered: true, shopPhone: '1' }, ['State']],
    ['the sample seller', { shopName: 'ORVENIL ZODIZEZUD', shopAddress: ' ', shopGstin: '22AAAAA0000A1Z5', shopPhone: '+91 9876543210' }, ['Shop name', 'Address', 'GSTIN', 'State', 'Phone']],
  ])('business profile gaps: %s', (_case, given, gaps) => {
    expect(businessProfileGaps({ ...defaultPrintSettings(), ...given })).toEqual(gaps);
  });

  it.each([
    [['GSTIN'], 'GSTIN'],
    [['Shop name', 'Phone'], 'Shop name and Phone'],
    [['Shop name', 'GSTIN', 'Phone'], 'Shop name, GSTIN and Phone'],
  ])('gaps said as %j', (gaps, said) => {
    expect(gapsText(gaps)).toBe(said);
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
