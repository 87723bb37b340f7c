import activeSql from '@sql/karigars/active.sql?raw';
import completedSql from '@sql/karigars/completed_recent.sql?raw';
import countsSql from '@sql/karigars/counts.sql?raw';
import directorySql from '@sql/karigars/directory_page.sql?raw';
import insertSql from '@sql/karigars/insert.sql?raw';
import issueSql from '@sql/karigars/issue_job.sql?raw';
import longOutSql from '@sql/karigars/long_out.sql?raw';
import pendingSql from '@sql/karigars/pending_page.sql?raw';
import { invoke } from '../../host';
import { dbExecute, dbQuery } from '../../lib/db';
import type { JobPurity } from '../../lib/reports/builders/jobWork';
import { sessionStore } from '../../shell/sessionStore';

export interface KarigarRow {
  id: string;
  name: string;
  phone: string | null;
  specialization: string | null;
  rate_per_gram: number | null;
  is_active: number | null;
  created_at: string | null;
}

export interface PendingJob {
  id: string;
  karigar_id: string | null;
  karigar_name: string | null;
  description: string | null;
  metal_issued_weight: number | null;
  metal_issued_purity: string | null;
  issued_date: string | null;
  expected_return: string | null;
  created_at: string | null;
}

export interface CompletedJob {
  id: string;
  karigar_name: string | null;
  description: string | null;
  metal_issued_weight: number | null;
  metal_issued_purity: string | null;
  received_weight: number | null;
  wastage: number | null;
  labour_charge: number | null;
}

export const DIRECTORY_PAGE = 24;
export const JOBS_PAGE = 20;

export async function counts(): Promise<{ karigars: number; pending: number }> {
  const rows = await dbQuery(countsSql);
  return { karigars: Number(rows[0]?.karigars ?? 0), pending: Number(rows[0]?.pending ?? 0) };
}

export const directoryPage = (offset: number) =>
  dbQuery(directorySql, [String(DIRECTORY_PAGE), String(offset)]) as unknown as Promise<KarigarRow[]>;

/** The karigars metal may be issued to. */
export const activeKarigars = () => dbQuery(activeSql) as unknown as Promise<Pick<KarigarRow, 'id' | 'name' | 'specialization'>[]>;

export const pendingPage = (offset: number) => dbQuery(pendingSql, [String(JOBS_PAGE), String(offset)]) as unknown as Promise<PendingJob[]>;

export const recentCompleted = () => dbQuery(completedSql) as unknown as Promise<CompletedJob[]>;

/** The pending jobs issued before `cutoff` (YYYY-MM-DD), by purity. */
export const longOutGroups = (cutoff: string) => dbQuery(longOutSql, [cutoff]);

const isIdClash = (e: unknown, table: string) =>
  new RegExp(`UNIQUE constraint failed: ${table}\\.id`).test(e instanceof Error ? e.message : String(e));

/**
 * Runs an insert whose id is a prefix and the moment it is made; two made in the same millisecond
 * clash, and the next millisecond is tried. False when the statement stored nothing (a value it
 * checks was refused).
 */
async function insertWithId(prefix: string, table: string, sql: string, params: (id: string) => string[], now: () => number): Promise<string | null> {
  let ms = now();
  for (let attempt = 0; ; attempt++) {
    const id = `${prefix}${ms}`;
    try {
      return (await dbExecute(sql, params(id))) === 1 ? id : null;
    } catch (e) {
      if (!isIdClash(e, table) || attempt >= 20) throw e;
      ms += 1;
    }
  }
}

export interface NewKarigar {
  name: string;
  phone: string;
  specialization: string;
  ratePerGram: string;
}

export const addKarigar = (k: NewKarigar, now: () => number = Date.now) =>
  insertWithId('krg_', 'karigars', insertSql, (id) => [id, k.name, k.phone, k.specialization, k.ratePerGram], now);

export interface NewJob {
  karigarId: string;
  description: string;
  weight: string;
  purity: JobPurity;
  /** YYYY-MM-DD HH:MM:SS */
  issuedAt: string;
  /** YYYY-MM-DD, or '' */
  expectedReturn: string;
}

export const issueMetal = (j: NewJob, now: () => number = Date.now) =>
  insertWithId('kjob_', 'karigar_jobs', issueSql, (id) => [id, j.karigarId, j.description, j.weight, j.purity, j.issuedAt, j.expectedReturn], now);

export interface ReceiptAnswer {
  jobId: string;
  wastage: number;
  status: string;
}

/** The finished work back from the karigar: the back end stores the weight, the wastage and the labour charge. */
export const receiveJob = (jobId: string, receivedWeight: number, labourCharge: number) =>
  invoke<ReceiptAnswer>('secure_receive_karigar_job', { token: sessionStore.get().token ?? '', jobId, receivedWeight, labourCharge });
