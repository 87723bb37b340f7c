import type { KeyboardEvent, ReactNode } from 'react';
import { formatIndian } from '../../lib/format';
import { CalendarButton } from './CalendarButton';
import type { SalesPerson } from './deskData';
import { DESK_BILL_TYPES, type DeskBillType } from './deskStore';

const box = 'rounded-lg border border-slate-300 bg-white px-2.5 py-2 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';
const labelCls = 'mb-1 block text-xs font-medium text-slate-600';
const required = <span className="text-red-500" aria-hidden> *</span>;

export const BILL_DATE_ID = 'bill-date';

/** The chosen customer as the header shows it. */
export interface HeaderCustomer {
  address?: string | null;
  city?: string | null;
  phone?: string | null;
}

export interface DeskHeaderProps {
  customerField: ReactNode;
  billType: DeskBillType;
  onBillType: (type: DeskBillType) => void;
  billNumber: string;
  billDate: string;
  onBillDate: (typed: string) => void;
  onBillDateKey: (e: KeyboardEvent<HTMLInputElement>) => void;
  salesPeople: readonly SalesPerson[];
  salesPersonId: string;
  onSalesPerson: (id: string) => void;
  customer: HeaderCustomer | null;
  previousDues: number;
  previousFine: number;
  /** Where the goods are supplied (the shop's state unless delivered elsewhere). */
  placeOfSupplyField?: ReactNode;
}

function Shown({ label, value, testId, className = '' }: { label: string; value: string; testId: string; className?: string }) {
  return (
    <div className={className}>
      <span className={labelCls}>{label}</span>
      <p className="truncate rounded-lg bg-slate-50 px-2.5 py-1 text-sm text-slate-700 tabular-nums" data-testid={testId} title={value}>
        {value || '—'}
      </p>
    </div>
  );
}

/** Customer, bill type, number, date and sales person; the customer's details beneath. */
export function DeskHeader(p: DeskHeaderProps) {
  const address = [p.customer?.address, p.customer?.city].filter((s) => s && s.trim()).join(', ');
  return (
    <div className="rounded-xl border border-slate-200 bg-white px-4 py-2.5">
      <div className="grid grid-cols-[minmax(0,2fr)_minmax(0,1fr)_minmax(0,1.05fr)_minmax(0,1.1fr)_minmax(0,1.1fr)] items-end gap-3">
        <div>
          <label htmlFor="customer-search-input" className={labelCls}>
            Customer{required}
          </label>
          {p.customerField}
        </div>
        <div>
          <label htmlFor="bill-type" className={labelCls}>
            Bill Type{required}
          </label>
          <select
            id="bill-type"
            className={`${box} w-full`}
            value={p.billType}
            onChange={(e) => p.onBillType(e.target.value as DeskBillType)}
            onKeyDown={(e) => {
              // Enter moves on to the bill date, as Enter does along the rest of the desk.
              if (e.key !== 'Enter' || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
              e.preventDefault();
              const date = document.getElementById(BILL_DATE_ID);
              if (date instanceof HTMLInputElement) {
                date.focus();
                date.select();
              }
            }}
          >
            {DESK_BILL_TYPES.map((t) => (
              <option key={t} value={t}>
                {t}
              </option>
            ))}
          </select>
        </div>
        <div>
          <label htmlFor="bill-number" className={labelCls}>
            Bill No.
          </label>
          <input id="bill-number" readOnly tabIndex={-1} value={p.billNumber} className={`${box} w-full bg-slate-50 font-medium tabular-nums`} />
        </div>
        <div>
          <label htmlFor={BILL_DATE_ID} className={labelCls}>
            Bill Date{required}
          </label>
          <div className="flex rounded-lg border border-slate-300 bg-white focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
            <input
              id={BILL_DATE_ID}
              value={p.billDate}
              placeholder="dd/mm/yyyy"
              autoComplete="off"
              onChange={(e) => p.onBillDate(e.target.value)}
              onKeyDown={p.onBillDateKey}
              className="w-full min-w-0 rounded-l-lg bg-transparent px-2.5 py-2 text-sm text-ink tabular-nums outline-none"
            />
            <CalendarButton value={p.billDate} onPick={p.onBillDate} />
          </div>
        </div>
        <div>
          <label htmlFor="sales-person" className={labelCls}>
            Sales Person
          </label>
          <select id="sales-person" className={`${box} w-full`} value={p.salesPersonId} onChange={(e) => p.onSalesPerson(e.target.value)}>
            {p.salesPeople.map((s) => (
              <option key={s.id} value={s.id}>
                {s.name}
              </option>
            ))}
          </select>
        </div>
      </div>
      <div className="mt-2 grid grid-cols-[minmax(0,2fr)_minmax(0,1fr)_minmax(0,1.05fr)_minmax(0,1.1fr)_minmax(0,1.1fr)] gap-3">
        <Shown label="Customer Address" value={address} testId="customer-address" />
        <Shown label="Phone No." value={p.customer?.phone ?? ''} testId="customer-phone" className={p.placeOfSupplyField ? '' : 'col-span-2'} />
        {p.placeOfSupplyField}
        <Shown label="Prev. Rs." value={p.customer ? formatIndian(p.previousDues) : ''} testId="previous-dues" />
        <Shown label="Prev. Fine" value={p.customer ? `${formatIndian(p.previousFine, 3)} g` : ''} testId="previous-fine" />
      </div>
    </div>
  );
}
