import { ChevronLeft, ChevronRight, Eye, MessageCircle, SearchX } from 'lucide-react';
import type { ReactNode } from 'react';
import { formatMoney } from '../../lib/format';
import { pageButtons, pageCount, PAGE_SIZES, showingRange, type Debtor, type DebtorStatus } from './debtors';
import { dayOrDash } from './exportRows';
import { transactionsOf, type UnpaidBill } from './ledger';
import { T } from './texts';

const STATUS_LOOK: Record<DebtorStatus, string> = {
  'Advance Credit': 'bg-sky-50 text-sky-700 ring-sky-200',
  Current: 'bg-emerald-50 text-emerald-700 ring-emerald-200',
  '> 30 Days': 'bg-yellow-50 text-yellow-800 ring-yellow-200',
  '> 60 Days': 'bg-orange-50 text-orange-700 ring-orange-200',
  '> 90 Days': 'bg-red-50 text-red-700 ring-red-200',
};

function Two({ top, bottom, right = false }: { top: ReactNode; bottom: ReactNode; right?: boolean }) {
  return (
    <div className={`flex min-w-0 flex-col ${right ? 'items-end' : ''}`}>
      <span className="truncate text-sm text-slate-800">{top}</span>
      <span className="truncate text-xs text-slate-500">{bottom}</span>
    </div>
  );
}

function Head({ top, bottom, right = false }: { top: string; bottom?: string; right?: boolean }) {
  return (
    <th scope="col" className={`sticky top-0 z-10 bg-slate-50 px-3 py-2 text-xs font-semibold whitespace-nowrap text-slate-500 uppercase ${right ? 'text-right' : 'text-left'}`}>
      <span className="block">{top}</span>
      {bottom && <span className="block font-normal normal-case tracking-normal text-slate-400">{bottom}</span>}
    </th>
  );
}

export interface DebtorTableProps {
  rows: readonly Debtor[];
  bills: Map<string, UnpaidBill[]>;
  mayCollect: boolean;
  onOpen: (d: Debtor) => void;
  onRemind: (d: Debtor) => void;
}

export function DebtorTable({ rows, bills, mayCollect, onOpen, onRemind }: DebtorTableProps) {
  const stop = (e: React.SyntheticEvent) => e.stopPropagation();
  return (
    <table className="w-full table-fixed text-sm">
      <colgroup>
        <col />
        <col className="w-[128px]" />
        <col className="w-[154px]" />
        <col className="w-[108px]" />
        <col className="w-[108px]" />
        <col className="w-[196px]" />
        <col className="w-[124px]" />
      </colgroup>
      <thead>
        <tr>
          <Head top={T.columns.customer[0]} bottom={T.columns.customer[1]} />
          <Head top={T.columns.dates[0]} bottom={T.columns.dates[1]} />
          <Head top={T.columns.amount[0]} bottom={T.columns.amount[1]} right />
          <Head top={T.columns.status[0]} bottom={T.columns.status[1]} />
          <Head top={T.columns.bills[0]} bottom={T.columns.bills[1]} right />
          <Head top={T.columns.transactions} />
          <Head top={T.columns.action} right />
        </tr>
      </thead>
      <tbody className="divide-y divide-slate-100">
        {rows.map((d) => {
          const last3 = transactionsOf(bills.get(d.id) ?? []).slice(0, 3);
          return (
            <tr
              key={d.id}
              data-customer={d.id}
              onClick={() => onOpen(d)}
              className="cursor-pointer hover:bg-gold-50/50"
            >
              <td className="px-3 py-2">
                <Two top={<span className="font-medium">{d.name}</span>} bottom={d.phone || '-'} />
              </td>
              <td className="px-3 py-2">
                <Two top={dayOrDash(d.lastBillDate)} bottom={dayOrDash(d.lastPaymentDate)} />
              </td>
              <td className="px-3 py-2 text-right">
                <Two right top={<span className="font-semibold tabular-nums">{formatMoney(d.totalOutstanding)}</span>} bottom={T.daysText(d.daysOutstanding)} />
              </td>
              <td className="px-3 py-2">
                <span className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap ring-1 ${STATUS_LOOK[d.status]}`}>{d.status}</span>
              </td>
              <td className="px-3 py-2 text-right tabular-nums">{d.pendingBills}</td>
              <td className="px-3 py-1.5">
                <ul className="space-y-0.5 text-[11px] leading-tight tabular-nums">
                  {last3.map((t, i) => (
                    <li key={i} className="flex gap-1.5">
                      <span className="text-slate-500">{dayOrDash(t.date)}</span>
                      <span className="ml-auto text-slate-700">{formatMoney(t.amount)}</span>
                      <span className={`w-4 font-semibold ${t.type === 'Cr' ? 'text-emerald-600' : 'text-red-600'}`}>{t.type}</span>
                    </li>
                  ))}
                </ul>
              </td>
              <td className="px-3 py-2" onClick={stop}>
                <div className="flex items-center justify-end gap-1">
                  <button type="button" title={T.view} aria-label={`${T.view} ${d.name}`} onClick={() => onOpen(d)} className="rounded-md p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-700">
                    <Eye size={15} aria-hidden />
                  </button>
                  <button type="button" title={T.remind} aria-label={`${T.remind} to ${d.name}`} onClick={() => onRemind(d)} className="rounded-md p-1.5 text-emerald-600 hover:bg-emerald-50">
                    <MessageCircle size={15} aria-hidden />
                  </button>
                  {mayCollect && (
                    <button
                      type="button"
                      aria-label={`${T.collect} ${d.name}`}
                      onClick={() => onOpen(d)}
                      className="rounded-md bg-gold-500 px-2.5 py-1 text-xs font-medium text-white shadow-xs hover:bg-gold-600"
                    >
                      {T.collect}
                    </button>
                  )}
                </div>
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

export function NoResult() {
  return (
    <div className="flex flex-col items-center justify-center px-6 py-12 text-center">
      <SearchX size={28} aria-hidden className="mb-2 text-slate-300" />
      <p className="font-medium text-slate-700">{T.noResultTitle}</p>
      <p className="mt-1 max-w-md text-sm text-slate-500">{T.noResultText}</p>
    </div>
  );
}

export interface PagerProps {
  page: number;
  size: number;
  count: number;
  onPage: (p: number) => void;
  onSize: (s: number) => void;
}

export function Pager({ page, size, count, onPage, onSize }: PagerProps) {
  const pages = pageCount(count, size);
  const range = showingRange(page, size, count);
  const button = 'inline-flex h-7 min-w-7 items-center justify-center rounded-md px-1.5 text-xs font-medium disabled:cursor-not-allowed disabled:text-slate-300';
  return (
    <div className="flex flex-wrap items-center justify-between gap-2 border-t border-slate-100 px-3 py-2 text-xs text-slate-500">
      <span aria-live="polite">{range ? T.showing(range.first, range.last, count) : T.noCustomers}</span>
      <div className="flex items-center gap-3">
        <label className="flex items-center gap-1.5">
          {T.rowsPerPage}
          <select value={size} onChange={(e) => onSize(Number(e.target.value))} className="rounded-md border border-slate-300 bg-white px-1.5 py-0.5 text-xs focus:border-gold-500 focus:outline-none">
            {PAGE_SIZES.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </label>
        <nav aria-label="Pages" className="flex items-center gap-0.5">
          <button type="button" aria-label={T.previous} disabled={page <= 1} onClick={() => onPage(page - 1)} className={`${button} text-slate-600 hover:bg-slate-100`}>
            <ChevronLeft size={14} aria-hidden />
          </button>
          {pageButtons(page, pages).map((p) => (
            <button
              key={p}
              type="button"
              aria-label={T.page(p)}
              aria-current={p === page ? 'page' : undefined}
              onClick={() => onPage(p)}
              className={`${button} ${p === page ? 'bg-gold-500 text-white' : 'text-slate-600 hover:bg-slate-100'}`}
            >
              {p}
            </button>
          ))}
          <button type="button" aria-label={T.next} disabled={page >= pages} onClick={() => onPage(page + 1)} className={`${button} text-slate-600 hover:bg-slate-100`}>
            <ChevronRight size={14} aria-hidden />
          </button>
        </nav>
      </div>
    </div>
  );
}
