import clearSql from '@sql/whatsapp/clear.sql?raw';
import notOnWhatsAppSql from '@sql/whatsapp/not_on_whatsapp.sql?raw';
import recordSql from '@sql/whatsapp/record_status.sql?raw';
import statusSql from '@sql/whatsapp/status.sql?raw';
import { dbExecute, dbQuery } from '../db';

export type NumberStatus = 'yes' | 'no';

/** What the shop told the app about a number: whether the chat opened, and when that was said. */
export interface StoredStatus {
  status: string;
  checkedAt: string | null;
}

export interface MarkedNumber {
  phone: string;
  checkedAt: string | null;
}

/** Where the answers about numbers are kept; the database in the app, a fake in tests. */
export interface StatusStore {
  read(phone: string): Promise<StoredStatus | null>;
  /** True when the answer was stored. */
  record(phone: string, status: NumberStatus): Promise<boolean>;
}

const text = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);

export const dbStatusStore: StatusStore = {
  async read(phone) {
    const [row] = await dbQuery(statusSql, [phone]);
    return row ? { status: String(row.status ?? ''), checkedAt: text(row.checked_at) } : null;
  },
  async record(phone, status) {
    return (await dbExecute(recordSql, [phone, status])) > 0;
  },
};

/** The numbers marked as not on WhatsApp, the most recently marked first. */
export async function listNotOnWhatsApp(): Promise<MarkedNumber[]> {
  const rows = await dbQuery(notOnWhatsAppSql);
  return rows.map((r) => ({ phone: String(r.phone ?? ''), checkedAt: text(r.checked_at) }));
}

/** Forgets that a number was marked as not on WhatsApp; true when there was such a mark. */
export async function clearNotOnWhatsApp(phone: string): Promise<boolean> {
  return (await dbExecute(clearSql, [phone])) > 0;
}
