import { checkCancelled, type BuildControl, type ReportDocument } from '../reports/document';
import { monthsOf } from '../reports/helpers';
import { createGstr1Figures, type Gstr1Answer } from './figures';
import type { Gstr1Settings } from './placeOfSupply';
import { gstr1Document } from './report';

export { B2CL_LIMIT } from './figures';
export { monthsOf } from '../reports/helpers';

const pad = (n: number) => String(n).padStart(2, '0');
export type { Gstr1Answer, Gstr1CreditNoteRow, Gstr1InvoiceRow } from './figures';
export type { Gstr1Settings } from './placeOfSupply';

/** Where the builder reads from; each has a default that reads the running application's. */
export interface Gstr1Deps {
  /** The shop's GSTIN, state and turnover. */
  settings?: Gstr1Settings | (() => Gstr1Settings | Promise<Gstr1Settings>);
  /** `generate_gstr1` for a range of days (YYYY-MM-DD). */
  fetch?: (startDate: string, endDate: string) => Promise<Gstr1Answer>;
}

async function shopSettings(): Promise<Gstr1Settings> {
  const { settingsStore } = await import('../../shell/settingsStore');
  const { printSettings, gstConfig } = settingsStore.get();
  return {
    shopName: printSettings.shopName,
    shopGstin: printSettings.shopGstin,
    shopStateCode: printSettings.shopStateCode,
    annualTurnover: gstConfig.annualTurnover,
  };
}

async function backEnd(startDate: string, endDate: string): Promise<Gstr1Answer> {
  const [{ invoke }, { sessionStore }] = await Promise.all([import('../../host'), import('../../shell/sessionStore')]);
  return invoke<Gstr1Answer>('generate_gstr1', { token: sessionStore.get().token ?? '', startDate, endDate });
}

/**
 * The GSTR-1 report of a range of days, with the return's JSON for the portal attached. The
 * figures are read month by month (the next month is asked for while one is being added up): the
 * progress moves on after each month, and a cancel stops the build between two months.
 */
export async function buildGstr1(range: { from: string; to: string }, control?: BuildControl, deps: Gstr1Deps = {}): Promise<ReportDocument> {
  const given = deps.settings ?? shopSettings;
  const settings = typeof given === 'function' ? await given() : given;
  const fetch = deps.fetch ?? backEnd;
  const months = monthsOf(range.from, range.to);
  const figures = createGstr1Figures(settings);
  if (!(settings.shopGstin ?? '').trim()) figures.noteShop('GSTIN', "The shop's GSTIN is not set (Settings): the JSON has no GSTIN.");
  if (months.length > 1 && !isQuarter(months)) {
    figures.noteShop('Return period', `The range covers ${months.length} months: the portal takes a month (or a quarter); the JSON is for the period of its last day.`);
  }

  checkCancelled(control);
  let next: Promise<Gstr1Answer> | null = months.length > 0 ? fetch(months[0]!.from, months[0]!.to) : null;
  for (let i = 0; i < months.length; i++) {
    control?.onProgress?.(i, months.length, `Reading ${months[i]!.label}`);
    const answer = await next!;
    checkCancelled(control);
    next = i + 1 < months.length ? fetch(months[i + 1]!.from, months[i + 1]!.to) : null;
    // A month asked for ahead and then not wanted must not be an unhandled failure.
    next?.catch(() => undefined);
    figures.add(answer);
  }
  control?.onProgress?.(months.length, months.length);
  checkCancelled(control);
  return gstr1Document(range, settings, figures.finish());
}

/** Three whole months of one quarter of the financial year (April–June, …, January–March). */
function isQuarter(months: { from: string; to: string }[]): boolean {
  const first = months[0];
  const last = months[months.length - 1];
  if (months.length !== 3 || !first || !last) return false;
  const year = Number(last.to.slice(0, 4));
  const month = Number(last.to.slice(5, 7));
  const monthEnd = `${last.to.slice(0, 8)}${pad(new Date(Date.UTC(year, month, 0)).getUTCDate())}`;
  return /^\d{4}-(01|04|07|10)-01$/.test(first.from) && last.to === monthEnd;
}
