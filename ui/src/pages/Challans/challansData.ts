import byIdSql from '@sql/challans/by_id.sql?raw';
import highestNumberSql from '@sql/challans/highest_number.sql?raw';
import countSql from '@sql/challans/list_count.sql?raw';
import pageSql from '@sql/challans/list_page.sql?raw';
import stockSearchSql from '@sql/challans/stock_search.sql?raw';
import tagLookupSql from '@sql/challans/tag_lookup.sql?raw';
import { invoke } from '../../host';
import { dbQuery } from '../../lib/db';
import { exportReport } from '../../lib/reports/exporter';
import { randomUuid } from '../../lib/uuid';
import { sessionStore } from '../../shell/sessionStore';
import { containsPattern } from '../../stores/inventoryStore';
import { challanDocument, dcData, isNumberClash, nextChallanNumber, type ChallanDraft, type ChallanRow, type ChallanStockItem } from './challan';

export const PAGE_SIZE = 50;
/** Pieces the form's stock search shows at a time. */
export const SEARCH_SIZE = 20;

/** One page of the challans whose destination or number contains the text, newest first. */
export function challanPage(search: string, offset: number): Promise<ChallanRow[]> {
  const text = search.trim();
  return dbQuery(pageSql, [text, containsPattern(text), String(PAGE_SIZE), String(offset)]) as unknown as Promise<ChallanRow[]>;
}

export async function challanCount(search: string): Promise<number> {
  const text = search.trim();
  const rows = await dbQuery(countSql, [text, containsPattern(text)]);
  return Number(rows[0]?.n ?? 0);
}

export async function challanById(id: string): Promise<ChallanRow | null> {
  const rows = (await dbQuery(byIdSql, [id])) as unknown as ChallanRow[];
  return rows[0] ?? null;
}

/** The number the next challan gets: one after the highest "DC-<n>" stored. */
export async function proposedNumber(): Promise<string> {
  const rows = await dbQuery(highestNumberSql);
  return nextChallanNumber(rows[0]?.highest);
}

/** The piece with this barcode, SKU or HUID (one in stock first), or none. A failed read throws. */
export async function pieceByTag(key: string): Promise<ChallanStockItem | undefined> {
  const [item] = (await dbQuery(tagLookupSql, [key])) as ChallanStockItem[];
  return item;
}

/** One page of the pieces in stock whose name, SKU, barcode, HUID or gross weight contains the text. */
export async function searchPieces(text: string, page: number): Promise<{ items: ChallanStockItem[]; more: boolean }> {
  const wanted = text.trim();
  const rows = (await dbQuery(stockSearchSql, [wanted, containsPattern(wanted), String(SEARCH_SIZE + 1), String(page * SEARCH_SIZE)])) as ChallanStockItem[];
  return { items: rows.slice(0, SEARCH_SIZE), more: rows.length > SEARCH_SIZE };
}

export type SavedChallan = ReturnType<typeof dcData>;

/**
 * Issues the challan under the next free number: when another challan took the number meanwhile,
 * the number after it is tried (a few times). Rejects with the back end's text.
 */
export async function issueChallan(draft: ChallanDraft): Promise<SavedChallan> {
  const id = randomUuid();
  for (let attempt = 0; ; attempt++) {
    const data = dcData(draft, id, await proposedNumber());
    try {
      await invoke('secure_save_delivery_challan', { token: sessionStore.get().token ?? '', dcData: data });
      return data;
    } catch (e) {
      if (!isNumberClash(e) || attempt >= 4) throw e;
    }
  }
}

/** Writes the challan as a PDF and saves it ("Saved <file>" when done); null when cancelled. */
export const printChallan = (row: ChallanRow) => exportReport(challanDocument(row), 'pdf');
