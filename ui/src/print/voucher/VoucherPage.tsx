import { displayDate } from '../../lib/dates';
import { formatMoney } from '../../lib/format';
import { partyLines, shopHeader, voucherWords, type Voucher, type VoucherShop } from './voucher';

export const VOUCHER_PAGE_ID = 'printable-voucher';

export interface VoucherPageProps {
  voucher: Voucher;
  shop: Partial<VoucherShop>;
}

/** A slip on an A5 portrait sheet in the invoice's look: shop, title, party, rows, amount, terms, signatures. */
export function VoucherPage({ voucher, shop }: VoucherPageProps) {
  const head = shopHeader(shop);
  const party = partyLines(voucher.party);
  return (
    <div
      id={VOUCHER_PAGE_ID}
      className="mx-auto flex w-[148mm] flex-col gap-3 bg-white p-[9mm] text-[11px] leading-snug text-slate-900"
      style={{ minHeight: '210mm' }}
    >
      <header className="border-b-2 border-gold-600 pb-2 text-center">
        {head.name && <h1 className="text-xl font-bold tracking-wide text-ink">{head.name}</h1>}
        {head.lines.map((l) => (
          <p key={l}>{l}</p>
        ))}
        {voucher.licence?.trim() && <p className="font-medium">Money-lending licence No. {voucher.licence.trim()}</p>}
      </header>
      <h2 className="text-center text-base font-bold tracking-[0.2em] text-gold-800">{voucher.title.toUpperCase()}</h2>
      <section className="flex justify-between gap-4">
        <div>
          <p className="text-slate-500">Name</p>
          <p className="font-semibold">{voucher.party.name || '—'}</p>
          {party.map((l) => (
            <p key={l}>{l}</p>
          ))}
        </div>
        <dl className="grid h-fit grid-cols-[auto_auto] gap-x-3 gap-y-0.5 text-right">
          <dt className="text-slate-500">No.</dt>
          <dd className="font-semibold">{voucher.number}</dd>
          <dt className="text-slate-500">Date</dt>
          <dd>{displayDate(voucher.date)}</dd>
        </dl>
      </section>
      {voucher.rows.length > 0 && (
        <table className="w-full border-collapse">
          <tbody>
            {voucher.rows.map(([label, value], i) => (
              <tr key={`${label}-${i}`}>
                <th className="w-[40%] border border-slate-300 bg-gold-50 px-2 py-1 text-left align-top font-medium">{label}</th>
                <td className="whitespace-pre-wrap border border-slate-300 px-2 py-1 tabular-nums">{value}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {voucher.amount && (
        <div className="rounded border border-gold-600 bg-gold-50 px-3 py-2">
          <div className="flex items-baseline justify-between">
            <span className="font-medium">{voucher.amount.label}</span>
            <span className="text-lg font-bold tabular-nums">{formatMoney(voucher.amount.value)}</span>
          </div>
          <p className="mt-0.5 text-slate-700">{voucherWords(voucher.amount.value)}</p>
        </div>
      )}
      {voucher.terms && voucher.terms.length > 0 && (
        <section className="text-[9.5px] text-slate-700">
          <p className="font-semibold text-slate-900">Terms</p>
          <ol className="list-decimal pl-4">
            {voucher.terms.map((t, i) => (
              <li key={i}>{t}</li>
            ))}
          </ol>
        </section>
      )}
      <footer className="mt-auto flex justify-between gap-4 pt-10">
        {voucher.signatures.map((s) => (
          <p key={s} className="min-w-[38mm] border-t border-slate-400 pt-1 text-center text-slate-600">
            {s}
          </p>
        ))}
      </footer>
    </div>
  );
}
