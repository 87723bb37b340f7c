import jobWorkSql from '@sql/reports/job_work.sql?raw';
import { displayDate } from '../../dates';
import { fineShare, GOLD_PURITIES, SILVER_PURITIES } from '../../purity';
import type { BuildControl, ReportDocument } from '../document';
import { dayOf, daysBetween, num, r3, text } from '../helpers';
import { reader, type BuilderDeps } from './deps';

/**
 * Metal out with karigars. Metal sent for job work that has not come back within a year of the
 * day it was sent is taxed as a supply made on that day, so the shop is warned a month ahead:
 * a job still out more than 11 calendar months after its issue day is flagged.
 */

/** The purities metal is issued in, as stored, with the share of pure metal each holds. */
export const JOB_PURITIES = [
  { value: '24K', label: '24K (Pure Gold)', metal: 'Gold', share: 0.999 },
  { value: '22K', label: '22K (916)', metal: 'Gold', share: 0.916 },
  { value: '18K', label: '18K (750)', metal: 'Gold', share: 0.75 },
  { value: 'Fine Silver', label: 'Fine Silver', metal: 'Silver', share: 0.999 },
] as const;

export type JobPurity = (typeof JOB_PURITIES)[number]['value'];

const jobPurity = (purity: unknown) => {
  const key = text(purity).trim().toUpperCase();
  return JOB_PURITIES.find((p) => p.value.toUpperCase() === key);
};

/** "Gold" or "Silver" for a job's purity; "" when the purity is not one the shop grades. */
export function metalOfJob(purity: unknown): string {
  const known = jobPurity(purity);
  if (known) return known.metal;
  const key = text(purity).trim().toUpperCase();
  if ((GOLD_PURITIES as readonly string[]).includes(key)) return 'Gold';
  if ((SILVER_PURITIES as readonly string[]).includes(key)) return 'Silver';
  return '';
}

/**
 * The pure metal in `weight` grams of this purity, to the milligram; null when the purity is
 * none the shop grades (rather than guessing a share).
 */
export function fineWeightOut(weight: unknown, purity: unknown): number | null {
  const known = jobPurity(purity);
  const metal = metalOfJob(purity);
  if (!metal) return null;
  const share = known ? known.share : fineShare(text(purity).trim(), metal);
  return r3(num(weight) * share);
}

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const pad = (n: number) => String(n).padStart(2, '0');

/**
 * The day `months` calendar months after `day` (YYYY-MM-DD). A day the target month does not
 * have becomes that month's last day: 31/03 + 11 months is 29/02 in a leap year, else 28/02.
 */
export function addMonths(day: string, months: number): string {
  const m = DAY.exec(day);
  if (!m) return '';
  const index = Number(m[1]) * 12 + (Number(m[2]) - 1) + months;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  const last = new Date(Date.UTC(year, month, 0)).getUTCDate();
  return `${year}-${pad(month)}-${pad(Math.min(Number(m[3]), last))}`;
}

/** How long a job may be out before it is flagged, and when it counts as supplied. */
export const FLAG_MONTHS = 11;
export const SUPPLY_MONTHS = 12;

/**
 * Whether a job issued on `issued` (YYYY-MM-DD) has been out more than `months` calendar
 * months on `today`: today is later than the issue day moved on by that many months. Issued
 * 15/01/2026, it is not flagged on 15/12/2026 and is from 16/12/2026. A day that cannot be read
 * counts as out too long, so such a job is looked at rather than missed.
 */
export function outMoreThan(issued: string, today: string, months: number = FLAG_MONTHS): boolean {
  const mark = addMonths(issued, months);
  return mark === '' || daysBetween(mark, today) > 0;
}

/**
 * The first issue day that is not out more than `months` months on `today`: every job issued
 * before it is, every job issued on it or later is not (the rule above only grows with the issue
 * day), so a list can ask the database for the jobs issued before it.
 */
export function outMoreThanCutoff(today: string, months: number = FLAG_MONTHS): string {
  let day = addMonths(today, -months);
  if (day === '') return '';
  const step = (d: string, by: number) => {
    const [y, m, dd] = d.split('-').map(Number) as [number, number, number];
    const at = new Date(Date.UTC(y, m - 1, dd + by));
    return `${at.getUTCFullYear()}-${pad(at.getUTCMonth() + 1)}-${pad(at.getUTCDate())}`;
  };
  // Month ends can put the mark of a few neighbouring days on one day: walk to the first day whose
  // mark is not before today.
  while (outMoreThan(day, today, months)) day = step(day, 1);
  while (!outMoreThan(step(day, -1), today, months)) day = step(day, -1);
  return day;
}

/** Jobs still with karigars on the as-of day: each with its days out and whether it is flagged. */
export async function buildJobWork({ asOf }: { asOf: string }, control?: BuildControl, deps?: BuilderDeps): Promise<ReportDocument> {
  const read = reader(deps, control, 1);
  const jobs = await read('Jobs with karigars', jobWorkSql, [asOf]);

  let issued = 0;
  let fine = 0;
  let flagged = 0;
  let supplied = 0;
  const rows = jobs.map((j) => {
    const day = dayOf(j.issued_date);
    const weight = r3(j.metal_issued_weight);
    const pure = fineWeightOut(weight, j.metal_issued_purity);
    const overFlag = day ? outMoreThan(day, asOf, FLAG_MONTHS) : true;
    const overYear = day ? outMoreThan(day, asOf, SUPPLY_MONTHS) : false;
    issued += weight;
    fine += pure ?? 0;
    if (overFlag) flagged += 1;
    if (overYear) supplied += 1;
    return {
      karigar: text(j.karigar_name) || 'Unknown',
      description: text(j.description),
      issued: day || text(j.issued_date),
      days: day ? daysBetween(day, asOf) : '',
      metal: metalOfJob(j.metal_issued_purity),
      purity: text(j.metal_issued_purity),
      weight,
      fine: pure ?? '',
      flag: overYear ? 'Over 1 year' : overFlag ? 'Yes' : '',
    };
  });

  return {
    title: 'Job work (metal with karigars)',
    period: `As of ${displayDate(asOf)}`,
    fileName: `Job_Work_${asOf}`,
    landscape: true,
    summary: [
      { label: 'Jobs with karigars', value: rows.length },
      { label: 'Metal issued', value: r3(issued), type: 'weight' },
      { label: 'Fine weight', value: r3(fine), type: 'weight' },
      { label: 'Out more than 11 months', value: flagged },
      { label: 'Out more than a year (treated as supplied)', value: supplied },
    ],
    tables: [
      {
        name: 'Jobs',
        columns: [
          { key: 'karigar', label: 'Karigar' },
          { key: 'description', label: 'Description' },
          { key: 'issued', label: 'Issued', type: 'date' },
          { key: 'days', label: 'Days out', type: 'number' },
          { key: 'metal', label: 'Metal' },
          { key: 'purity', label: 'Purity' },
          { key: 'weight', label: 'Issued wt', type: 'weight', total: true },
          { key: 'fine', label: 'Fine wt', type: 'weight', total: true },
          { key: 'flag', label: 'Over 11 months' },
        ],
        rows,
        note:
          'Metal sent to a karigar for job work must come back within one year of the day it was sent. Jobs out more than a year are treated as supplied on the day the metal was sent, and tax is due on them as on a sale. Jobs out more than 11 months are flagged so they can be received in time.',
      },
    ],
  };
}
