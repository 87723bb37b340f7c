import loadSettingsSql from '@sql/shop_config/load_settings.sql?raw';
import saveCreditConfigSql from '@sql/shop_config/save_credit_config.sql?raw';
import saveGstConfigSql from '@sql/shop_config/save_gst_config.sql?raw';
import savePrintSettingsSql from '@sql/shop_config/save_print_settings.sql?raw';
import saveShortcutsSql from '@sql/shop_config/save_shortcuts.sql?raw';
import { dbExecute, dbQuery, type Row } from '../lib/db';
import { createDebouncedSerialWriter, type Timers } from '../lib/serialWriter';
import { notify } from '../lib/notify';
import { createStore } from '../lib/store';
import { gstinStateCode } from '../lib/gstStates';
import { defaultPrintSettings, withoutSampleSeller, type PrintOptions, type PrintSettings } from './printSettings';

export interface GstRate {
  enabled: boolean;
  rate: number;
}

export type OldGoldGstMode = string;

export interface GstConfig {
  metal: GstRate;
  making: GstRate;
  extra: GstRate;
  oldGoldGstMode: OldGoldGstMode;
  /** Aggregate annual turnover of the last financial year in rupees (0: not told); GSTR-1 asks 6-digit HSN codes above ₹5 crore. */
  annualTurnover: number;
}

export interface Shortcuts {
  enabled: boolean;
  newBill: string;
  dayBook: string;
  creditModule: string;
}

export interface CreditConfig {
  highValueThreshold: number;
  maxCreditLimit: number;
  dueDays: number;
}

export interface ShopSettings {
  printSettings: PrintSettings;
  gstConfig: GstConfig;
  shortcuts: Shortcuts;
  creditConfig: CreditConfig;
}

export const defaultGstConfig = (): GstConfig => ({
  metal: { enabled: true, rate: 3 },
  making: { enabled: true, rate: 3 },
  extra: { enabled: true, rate: 3 },
  oldGoldGstMode: 'full_then_deduct',
  annualTurnover: 0,
});

export const defaultShortcuts = (): Shortcuts => ({ enabled: true, newBill: 'N', dayBook: 'D', creditModule: 'C' });

export const defaultCreditConfig = (): CreditConfig => ({ highValueThreshold: 50000, maxCreditLimit: 50000, dueDays: 30 });

export const defaultShopSettings = (): ShopSettings => ({
  printSettings: defaultPrintSettings(),
  gstConfig: defaultGstConfig(),
  shortcuts: defaultShortcuts(),
  creditConfig: defaultCreditConfig(),
});

type Obj = Record<string, unknown>;
const isObject = (v: unknown): v is Obj => !!v && typeof v === 'object' && !Array.isArray(v);
const over = <T extends object>(defaults: T, stored: unknown): T =>
  isObject(stored) ? ({ ...defaults, ...stored } as T) : defaults;

/** The stored print settings field by field over the defaults, the option flags flag by flag. */
export function mergePrintSettings(stored: unknown): PrintSettings {
  const defaults = defaultPrintSettings();
  const merged = over(defaults, stored);
  merged.printOptions = over(defaults.printOptions, isObject(stored) ? stored.printOptions : undefined);
  const own = withoutSampleSeller(merged);
  // The shop's state follows its GSTIN until one is chosen.
  if (!(own.shopStateCode ?? '').trim()) {
    const fromGstin = gstinStateCode(own.shopGstin);
    if (fromGstin) own.shopStateCode = fromGstin;
  }
  return own;
}

export function mergeGstConfig(stored: unknown): GstConfig {
  const defaults = defaultGstConfig();
  const s = isObject(stored) ? stored : {};
  return {
    metal: over(defaults.metal, s.metal),
    making: over(defaults.making, s.making),
    extra: over(defaults.extra, s.extra),
    oldGoldGstMode: typeof s.oldGoldGstMode === 'string' ? s.oldGoldGstMode : defaults.oldGoldGstMode,
    annualTurnover:
      typeof s.annualTurnover === 'number' && Number.isFinite(s.annualTurnover) && s.annualTurnover >= 0 ? s.annualTurnover : defaults.annualTurnover,
  };
}

/** The four records from their `shop_config` rows; rows with no value leave the default. */
export function settingsFromRows(rows: Row[]): ShopSettings {
  const settings = defaultShopSettings();
  for (const row of rows) {
    if (typeof row.value !== 'string' || row.value === '') continue;
    const stored: unknown = JSON.parse(row.value);
    switch (row.key) {
      case 'print_settings':
        settings.printSettings = mergePrintSettings(stored);
        break;
      case 'gst_config':
        settings.gstConfig = mergeGstConfig(stored);
        break;
      case 'shortcuts':
        settings.shortcuts = over(defaultShortcuts(), stored);
        break;
      case 'credit_config':
        settings.creditConfig = over(defaultCreditConfig(), stored);
        break;
    }
  }
  return settings;
}

export const PRINT_WRITE_DELAY_MS = 400;

export interface SettingsStoreDeps {
  query: (sql: string) => Promise<Row[]>;
  execute: (sql: string, params: string[]) => Promise<unknown>;
  /** Tells the user a write failed. */
  notify: (message: string) => void;
  log?: Pick<Console, 'error'>;
  timers?: Timers;
}

export function createSettingsStore(deps: SettingsStoreDeps) {
  const log = deps.log ?? console;
  const store = createStore<ShopSettings>(defaultShopSettings());

  const write = async (sql: string, record: unknown) => {
    try {
      await deps.execute(sql, [JSON.stringify(record)]);
    } catch (error) {
      log.error('Failed to save setting:', error);
      deps.notify(`Could not save the setting: ${error instanceof Error ? error.message : String(error)}`);
    }
  };

  const printWriter = createDebouncedSerialWriter(
    () => write(savePrintSettingsSql, store.get().printSettings),
    PRINT_WRITE_DELAY_MS,
    deps.timers,
  );

  const change = <K extends keyof ShopSettings>(key: K, value: ShopSettings[K]) => store.set({ ...store.get(), [key]: value });

  return {
    ...store,
    async loadSettings() {
      try {
        store.set(settingsFromRows(await deps.query(loadSettingsSql)));
      } catch (error) {
        log.error('Failed to load settings from DB', error);
      }
    },
    updatePrintSettings(partial: Partial<PrintSettings>) {
      const next = { ...store.get().printSettings, ...partial };
      // A GSTIN given while no state is chosen tells the state.
      if (partial.shopGstin !== undefined && !(next.shopStateCode ?? '').trim()) {
        const fromGstin = gstinStateCode(next.shopGstin);
        if (fromGstin) next.shopStateCode = fromGstin;
      }
      change('printSettings', next);
      printWriter.schedule();
    },
    updatePrintOptions(partial: Partial<PrintOptions>) {
      const current = store.get().printSettings;
      change('printSettings', { ...current, printOptions: { ...current.printOptions, ...partial } });
      printWriter.schedule();
    },
    flushPrintSettings: () => printWriter.flush(),
    /** Resolves when the print-settings writes queued so far have finished. */
    printSettingsWritten: () => printWriter.idle(),
    updateGstConfig(partial: Partial<GstConfig>) {
      change('gstConfig', { ...store.get().gstConfig, ...partial });
      return write(saveGstConfigSql, store.get().gstConfig);
    },
    updateShortcuts(partial: Partial<Shortcuts>) {
      change('shortcuts', { ...store.get().shortcuts, ...partial });
      return write(saveShortcutsSql, store.get().shortcuts);
    },
    updateCreditConfig(partial: Partial<CreditConfig>) {
      change('creditConfig', { ...store.get().creditConfig, ...partial });
      return write(saveCreditConfigSql, store.get().creditConfig);
    },
  };
}

export type SettingsStore = ReturnType<typeof createSettingsStore>;

export const settingsStore: SettingsStore = createSettingsStore({
  query: (sql) => dbQuery(sql),
  execute: (sql, params) => dbExecute(sql, params),
  notify: (message) => notify.error(message),
});
