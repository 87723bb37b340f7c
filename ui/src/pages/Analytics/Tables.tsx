import { useState, type ReactNode } from 'react';
import type { NamedValue, PopularWeight, TopCustomer, TopSale } from '../../lib/analytics';
import { displayDate } from '../../lib/dates';
import { formatMoney, formatWeight } from '../../lib/format';
import { Panel } from './Charts';
import { T } from './texts';

/** Rows the weights table shows until "See All" is pressed. */
export const FIRST_WEIGHTS = 5;

interface Column<R> {
  header: string;
  cell: (row: R, index: number) => ReactNode;
  numeric?: boolean;
  /** A fixed width (a Tailwind class); the other columns share what is left. */
  width?: string;
}

function SmallTable<R>({ caption, columns, rows, rowKey }: { caption: string; columns: readonly Column<R>[]; rows: readonly R[]; rowKey: (row: R, i: number) => string }) {
  return (
    <table className="w-full table-fixed text-sm">
      <caption className="sr-only">{caption}</caption>
      <thead>
        <tr className="border-b border-slate-200 text-left text-xs font-medium text-slate-500">
          {columns.map((c) => (
            <th key={c.header} scope="col" className={`py-2 pr-3 last:pr-0 ${c.numeric ? 'text-right' : ''} ${c.width ?? ''}`}>
              {c.header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.length === 0 ? (
          <tr>
            <td colSpan={columns.length} className="py-8 text-center text-sm text-slate-400">
              {T.noData}
            </td>
          </tr>
        ) : (
          rows.map((row, i) => (
            <tr key={rowKey(row, i)} className="border-b border-slate-100 last:border-0 hover:bg-gold-50/40">
              {columns.map((c) => (
                <td key={c.header} className={`truncate py-2 pr-3 last:pr-0 ${c.numeric ? 'text-right tabular-nums' : 'text-slate-700'}`}>
                  {c.cell(row, i)}
                </td>
              ))}
            </tr>
          ))
        )}
      </tbody>
    </table>
  );
}

const rankCell = (_: unknown, i: number) => <span className="font-medium text-gold-700">#{i + 1}</span>;

export function TopOrnamentsTable({ rows, preset }: { rows: readonly NamedValue[]; preset: string }) {
  return (
    <Panel title={T.topOrnaments}>
      <SmallTable
        caption={T.topOrnaments}
        rows={rows}
        rowKey={(r, i) => `${r.name}-${i}`}
        columns={[
          { header: T.rank, cell: rankCell, width: 'w-14' },
          { header: T.ornamentName, cell: (r) => <span title={r.name}>{r.name}</span> },
          { header: T.revenueGenerated(preset), cell: (r) => formatMoney(r.value), numeric: true, width: 'w-60' },
        ]}
      />
    </Panel>
  );
}

export function SellingWeightsTable({ rows }: { rows: readonly PopularWeight[] }) {
  const [all, setAll] = useState(false);
  const shown = all ? rows : rows.slice(0, FIRST_WEIGHTS);
  const toggle =
    rows.length > FIRST_WEIGHTS ? (
      <button type="button" onClick={() => setAll(!all)} className="shrink-0 rounded-md px-2 py-1 text-xs font-medium text-gold-700 hover:bg-gold-50">
        {all ? T.showLess : T.seeAll(rows.length)}
      </button>
    ) : undefined;
  return (
    <Panel title={T.sellingWeights} note={T.byMode} action={toggle}>
      <SmallTable
        caption={T.sellingWeights}
        rows={shown}
        rowKey={(r, i) => `${r.itemName}-${i}`}
        columns={[
          { header: T.ornament, cell: (r) => <span title={r.itemName}>{r.itemName}</span> },
          { header: T.modeWeight, cell: (r) => (r.occurrences > 0 ? formatWeight(r.weight) : '-'), numeric: true, width: 'w-36' },
          { header: T.sampleSize, cell: (r) => (r.occurrences > 0 ? T.sold(r.occurrences) : '-'), numeric: true, width: 'w-32' },
        ]}
      />
    </Panel>
  );
}

export function LargestSalesTable({ rows, preset }: { rows: readonly TopSale[]; preset: string }) {
  return (
    <Panel title={T.largestSales}>
      <SmallTable
        caption={T.largestSales}
        rows={rows}
        rowKey={(r) => r.id}
        columns={[
          {
            header: T.billNo,
            width: 'w-32',
            cell: (r) => (
              <span className="flex flex-col">
                <span className="truncate font-medium text-ink">{r.billNumber}</span>
                <span className="text-[11px] text-slate-400 tabular-nums">{displayDate(r.date)}</span>
              </span>
            ),
          },
          { header: T.customer, cell: (r) => <span title={r.customerName}>{r.customerName}</span> },
          { header: T.amount(preset), cell: (r) => formatMoney(r.total), numeric: true, width: 'w-48' },
        ]}
      />
    </Panel>
  );
}

export function TopCustomersTable({ rows, preset }: { rows: readonly TopCustomer[]; preset: string }) {
  return (
    <Panel title={T.topCustomers}>
      <SmallTable
        caption={T.topCustomers}
        rows={rows}
        rowKey={(r) => r.customerId}
        columns={[
          { header: T.rank, cell: rankCell, width: 'w-14' },
          { header: T.customerName, cell: (r) => <span title={r.name}>{r.name}</span> },
          { header: T.revenueGenerated(preset), cell: (r) => formatMoney(r.totalSales), numeric: true, width: 'w-60' },
        ]}
      />
    </Panel>
  );
}
