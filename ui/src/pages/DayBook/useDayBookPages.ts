import countSql from '@sql/daybook/count.sql?raw';
import pageSql from '@sql/daybook/page.sql?raw';
import { useMemo, useState } from 'react';
import { usePagedRows, type PagedRows } from '../../components/usePagedRows';
import { dbQuery } from '../../lib/db';
import { toNumber } from '../../lib/format';

/** One line of the day book: the columns the list shows and the actions need to find the bill. */
export interface DayBookRow {
  id: string;
  bill_number: string;
  bill_type: string | null;
  status: string | null;
  date: string;
  total: number;
  customer_id: string | null;
  customer_name: string | null;
}

/** Bills read at a time as the list scrolls. */
export const DAY_BOOK_PAGE = 100;

/** The search as the statements compare it: trimmed, lower case. */
export const searchKey = (typed: string): string => typed.trim().toLowerCase();

const toRow = (r: Record<string, unknown>): DayBookRow => ({
  id: String(r.id),
  bill_number: String(r.bill_number ?? ''),
  bill_type: r.bill_type == null ? null : String(r.bill_type),
  status: r.status == null ? null : String(r.status),
  date: String(r.date ?? ''),
  total: toNumber(r.total),
  customer_id: r.customer_id == null ? null : String(r.customer_id),
  customer_name: r.customer_name == null ? null : String(r.customer_name),
});

/**
 * The bills of a range, newest first, as the back end pages them; the search goes with the
 * statement, so a busy month never comes whole into the page. `changes` reads everything again.
 */
export function useDayBookPages(
  from: string,
  to: string,
  search: string,
  changes: number,
): { rows: PagedRows<DayBookRow>; sales: number | null } {
  const text = searchKey(search);
  const key = JSON.stringify([from, to, text, changes]);
  // The count comes with the sales of the bills listed (sales and estimates, not drafts or cancelled ones).
  const [sales, setSales] = useState<{ key: string; value: number } | null>(null);
  const source = useMemo(
    () => ({
      count: async () => {
        const [answer] = await dbQuery(countSql, [from, to, text]);
        setSales({ key, value: toNumber(answer?.sales) });
        return toNumber(answer?.n);
      },
      page: async (offset: number, limit: number) => (await dbQuery(pageSql, [from, to, text, limit, offset])).map(toRow),
    }),
    [from, to, text, key],
  );
  const rows = usePagedRows(key, source, DAY_BOOK_PAGE);
  return { rows, sales: sales?.key === key ? sales.value : null };
}
