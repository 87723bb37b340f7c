import { rupeesInWords } from '../invoice/amountInWords';
import type { CreditNote } from '../lib/billActions';
import { displayDate } from '../lib/dates';
import { formatMoney, formatWeight, toNumber } from '../lib/format';
import { GST_STATES } from '../lib/gstStates';
import type { PrintSettings } from '../shell/printSettings';
import { creditNoteFigures } from './creditNote';

export const CREDIT_NOTE_PAGE_ID = 'printable-credit-note';

export interface CreditNotePageProps {
  note: CreditNote;
  shop: Pick<PrintSettings, 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin' | 'shopStateCode'>;
}

const stateOf = (code: string | undefined, gstin: string) => {
  const wanted = code || gstin.slice(0, 2);
  const state = GST_STATES.find((s) => s.code === wanted);
  return state ? `${state.name} (${state.code})` : '';
};

const cell = 'border border-slate-300 px-2 py-1';

/** The credit note of a return, an A4 page in the invoice's look: shop, buyer, lines and each tax. */
export function CreditNotePage({ note, shop }: CreditNotePageProps) {
  const f = creditNoteFigures(note);
  const buyer = note.buyer ?? {};
  const place = [buyer.address, buyer.city, buyer.state].filter((p) => p && p.trim()).join(', ');
  return (
    <div
      id={CREDIT_NOTE_PAGE_ID}
      className="mx-auto flex w-[210mm] flex-col gap-4 bg-white p-[12mm] text-[12px] leading-snug text-slate-900"
      style={{ minHeight: '297mm' }}
    >
      <header className="border-b-2 border-gold-600 pb-3 text-center">
        <h1 className="text-2xl font-bold tracking-wide text-ink">{shop.shopName}</h1>
        {shop.shopAddress && <p>{shop.shopAddress}</p>}
        <p>
          {shop.shopPhone && <span>Phone: {shop.shopPhone}</span>}
          {shop.shopGstin && <span className="ml-4">GSTIN: {shop.shopGstin}</span>}
          {stateOf(shop.shopStateCode, shop.shopGstin ?? '') && (
            <span className="ml-4">State: {stateOf(shop.shopStateCode, shop.shopGstin ?? '')}</span>
          )}
        </p>
      </header>
      <div className="text-center">
        <h2 className="text-lg font-bold tracking-[0.2em] text-gold-800">CREDIT NOTE</h2>
        <p className="text-slate-600">
          Issued against Tax Invoice No. {note.billNumber} dated {displayDate(note.billDate)}
        </p>
      </div>
      <section className="grid grid-cols-2 gap-4">
        <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-0.5">
          <dt className="text-slate-500">Credit Note No.</dt>
          <dd className="font-semibold">{note.number}</dd>
          <dt className="text-slate-500">Date</dt>
          <dd>{displayDate(note.date)}</dd>
          <dt className="text-slate-500">Original Invoice</dt>
          <dd>
            {note.billNumber} of {displayDate(note.billDate)}
          </dd>
        </dl>
        <div>
          <p className="text-slate-500">Buyer</p>
          <p className="font-semibold">{buyer.name || 'Cash customer'}</p>
          {place && <p>{place}</p>}
          {buyer.phone && <p>Phone: {buyer.phone}</p>}
          {buyer.gstin && <p>GSTIN: {buyer.gstin}</p>}
          {buyer.state && <p>Place of supply: {buyer.state}</p>}
        </div>
      </section>
      <table className="w-full border-collapse">
        <thead className="bg-gold-50">
          <tr>
            {['#', 'Description', 'HSN', 'Purity', 'Gross Wt', 'Net Wt', 'Amount'].map((h) => (
              <th key={h} className={`${cell} text-left font-semibold ${h === 'Amount' || h.endsWith('Wt') ? 'text-right' : ''}`}>
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {f.lines.map((l, i) => (
            <tr key={i}>
              <td className={cell}>{i + 1}</td>
              <td className={cell}>
                {l.name}
                {l.huid && <span className="ml-1 text-slate-500">HUID {l.huid}</span>}
              </td>
              <td className={cell}>{l.hsn}</td>
              <td className={cell}>{l.purity}</td>
              <td className={`${cell} text-right tabular-nums`}>{formatWeight(l.gross)}</td>
              <td className={`${cell} text-right tabular-nums`}>{formatWeight(l.net)}</td>
              <td className={`${cell} text-right tabular-nums`}>{formatMoney(l.amount)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <div className="flex justify-between gap-6">
        <div className="flex-1">
          {note.reason && (
            <p>
              <span className="text-slate-500">Reason: </span>
              {note.reason}
            </p>
          )}
          <p className="mt-2">
            <span className="text-slate-500">Amount credited in words: </span>
            <span className="font-medium">{rupeesInWords(toNumber(note.total))}</span>
          </p>
        </div>
        <table className="w-72 border-collapse">
          <tbody>
            {f.rows.map(([label, amount]) => (
              <tr key={label}>
                <td className={cell}>{label}</td>
                <td className={`${cell} text-right tabular-nums`}>{formatMoney(amount)}</td>
              </tr>
            ))}
            <tr className="bg-gold-50 font-bold">
              <td className={cell}>Total Credit</td>
              <td className={`${cell} text-right tabular-nums`}>{formatMoney(toNumber(note.total))}</td>
            </tr>
          </tbody>
        </table>
      </div>
      <footer className="mt-auto flex justify-between pt-10">
        <p className="text-slate-500">Customer&apos;s signature</p>
        <div className="text-right">
          <p>For {shop.shopName}</p>
          <p className="mt-8 text-slate-500">Authorised Signatory</p>
        </div>
      </footer>
    </div>
  );
}
