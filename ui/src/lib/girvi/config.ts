import loadConfigSql from '@sql/girvi/load_config.sql?raw';
import saveConfigSql from '@sql/girvi/save_config.sql?raw';
import { dbExecute, dbQuery } from '../db';
import { num, r2 } from '../reports/helpers';

/** The shop's girvi settings (shop_config `girvi_config`). */
export interface GirviConfig {
  licenceNumber: string;
  /** Percent per month; 0 means no ceiling is set. */
  maxMonthlyRate: number;
}

export const defaultGirviConfig = (): GirviConfig => ({ licenceNumber: '', maxMonthlyRate: 0 });

/** The stored settings over the defaults; anything unreadable leaves the default. */
export function readGirviConfig(stored: unknown): GirviConfig {
  const out = defaultGirviConfig();
  let value = stored;
  if (typeof stored === 'string') {
    try {
      value = JSON.parse(stored);
    } catch {
      return out;
    }
  }
  if (!value || typeof value !== 'object' || Array.isArray(value)) return out;
  const v = value as Record<string, unknown>;
  if (typeof v.licenceNumber === 'string') out.licenceNumber = v.licenceNumber.trim();
  const rate = num(v.maxMonthlyRate);
  if (Number.isFinite(rate) && rate > 0) out.maxMonthlyRate = r2(rate);
  return out;
}

/** A rate above the shop's ceiling (to the hundredth of a percent); no ceiling set, never. */
export function overCeiling(rate: unknown, config: Pick<GirviConfig, 'maxMonthlyRate'>): boolean {
  return config.maxMonthlyRate > 0 && r2(num(rate)) > r2(config.maxMonthlyRate);
}

/** The stored settings; none stored, or unreadable, are the defaults. */
export async function loadGirviConfig(): Promise<GirviConfig> {
  const rows = await dbQuery(loadConfigSql);
  return readGirviConfig(rows[0]?.value);
}

/** Stores the settings whole. */
export async function saveGirviConfig(config: GirviConfig): Promise<void> {
  await dbExecute(saveConfigSql, [JSON.stringify(config)]);
}
