import outstandingSql from '@sql/reports/outstanding.sql?raw';
import { displayDate } from '../../dates';
import type { BuildControl, ReportDocument } from '../document';
import { dayOf, daysBetween, num, r2, text } from '../helpers';
import { reader, type BuilderDeps } from './deps';

/** The age bucket of a bill `days` old on the as-of date. */
export function ageBucket(days: number): 'd30' | 'd60' | 'd90' | 'older' {
  if (days <= 30) return 'd30';
  if (days <= 60) return 'd60';
  if (days <= 90) return 'd90';
  return 'older';
}

interface Debtor {
  customer: string;
  phone: string;
  bills: number;
  oldest: string;
  d30: number;
  d60: number;
  d90: number;
  older: number;
  total: number;
  advance: number;
}

/** Who owes what on the as-of date, aged by the day of each unpaid bill. */
export async function buildOutstanding({ asOf }: { asOf: string }, control?: BuildControl, deps?: BuilderDeps): Promise<ReportDocument> {
  const read = reader(deps, control, 1);
  const rows = await read('Unpaid bills', outstandingSql, [asOf]);

  const debtors = new Map<string, Debtor>();
  for (const b of rows) {
    const id = text(b.customer_id).trim();
    let d = debtors.get(id);
    if (!d) {
      d = {
        customer: text(b.name) || (id ? 'Unknown' : 'Walk-in'),
        phone: text(b.phone),
        bills: 0,
        oldest: '',
        d30: 0,
        d60: 0,
        d90: 0,
        older: 0,
        total: 0,
        advance: id ? r2(b.advance_balance) : 0,
      };
      debtors.set(id, d);
    }
    const day = dayOf(b.date);
    const balance = num(b.balance_due);
    // A bill whose date cannot be read is counted as old rather than left out.
    const days = day ? Math.floor(daysBetween(day, asOf)) : Number.POSITIVE_INFINITY;
    d[ageBucket(days)] += balance;
    d.bills += 1;
    d.total += balance;
    if (day && (d.oldest === '' || day < d.oldest)) d.oldest = day;
  }

  const list = [...debtors.values()]
    .map((d) => ({
      customer: d.customer,
      phone: d.phone,
      bills: d.bills,
      oldest: d.oldest,
      d30: r2(d.d30),
      d60: r2(d.d60),
      d90: r2(d.d90),
      older: r2(d.older),
      total: r2(d.total),
      advance: d.advance,
      net: r2(d.total - d.advance),
    }))
    .sort((a, b) => b.total - a.total);

  return {
    title: 'Outstanding by customer',
    period: `As of ${displayDate(asOf)}`,
    fileName: `Outstanding_${asOf}`,
    landscape: true,
    summary: [
      { label: 'Customers with dues', value: list.length },
      { label: 'Total outstanding', value: r2(list.reduce((s, d) => s + d.total, 0)), type: 'money' },
      { label: 'Older than 90 days', value: r2(list.reduce((s, d) => s + d.older, 0)), type: 'money' },
    ],
    tables: [
      {
        name: 'Customers',
        columns: [
          { key: 'customer', label: 'Customer' },
          { key: 'phone', label: 'Phone' },
          { key: 'bills', label: 'Bills', type: 'number', total: true },
          { key: 'oldest', label: 'Oldest bill', type: 'date' },
          { key: 'd30', label: '0–30 days', type: 'money', total: true },
          { key: 'd60', label: '31–60', type: 'money', total: true },
          { key: 'd90', label: '61–90', type: 'money', total: true },
          { key: 'older', label: '90+', type: 'money', total: true },
          { key: 'total', label: 'Outstanding', type: 'money', total: true },
          { key: 'advance', label: 'Advance held', type: 'money', total: true },
          { key: 'net', label: 'Net due', type: 'money', total: true },
        ],
        rows: list,
      },
    ],
  };
}
