import pageSql from '@sql/urd/page.sql?raw';
import summarySql from '@sql/urd/summary.sql?raw';
import { invoke } from '../../host';
import { dbQuery } from '../../lib/db';
import { sessionStore } from '../../shell/sessionStore';
import { cardsFrom, filterParams, type Cards, type Filters, type UrdRow, type UrdStatus } from './urd';

/** Rows a screen page holds, and rows an export reads at a time. */
export const PAGE_SIZE = 100;
export const EXPORT_CHUNK = 5000;

const token = () => sessionStore.get().token ?? '';

/** The register's rows matching the filters, newest number first, from `offset`. */
export const registerPage = (f: Filters, offset: number, limit = PAGE_SIZE) =>
  dbQuery(pageSql, [...filterParams(f), String(limit), String(offset)]) as unknown as Promise<UrdRow[]>;

/** The cards and the count of rows matching the filters. */
export const registerCards = async (f: Filters): Promise<Cards> => cardsFrom(await dbQuery(summarySql, filterParams(f)));

export const updateStatus = (urdId: string, newStatus: UrdStatus) =>
  invoke<string>('secure_update_urd_status', { token: token(), urdId, newStatus });

export interface SavedPurchase {
  id: string;
  urdNumber: string;
  amount: number | null;
}

export const savePurchase = (urdData: Record<string, unknown>) =>
  invoke<SavedPurchase>('secure_save_urd_purchase', { token: token(), urdData });
