import { ReceiptText } from 'lucide-react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { displayDate } from '../../lib/dates';
import { formatMoney } from '../../lib/format';
import { repaymentsOf, type LoanRow } from '../../lib/girvi/loans';
import { T } from './texts';

const TYPE: Readonly<Record<string, string>> = Object.fromEntries(T.types.map((t) => [t.value, t.label]));

/** The repayments of a loan, each with its receipt. */
export function HistoryDialog({ loan, onClose, onReceipt }: { loan: LoanRow | null; onClose: () => void; onReceipt: (n: number) => void }) {
  const entries = loan ? repaymentsOf(loan.payments) : [];
  return (
    <Dialog
      open={loan !== null}
      title={loan ? T.historyTitle(loan.receipt_number) : ''}
      onClose={onClose}
      width="max-w-3xl"
      footer={<Button onClick={onClose}>{T.done}</Button>}
    >
      {entries.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-500">{T.noPayments}</p>
      ) : (
        <div className="max-h-[55vh] overflow-auto rounded-lg border border-slate-200">
          <table className="min-w-full text-sm">
            <thead className="sticky top-0 bg-slate-50 text-xs font-semibold tracking-wide text-slate-500 uppercase">
              <tr>
                {T.historyColumns.map((h, i) => (
                  <th key={i} scope="col" className={`px-3 py-2 ${i >= 3 && i <= 5 ? 'text-right' : 'text-left'}`}>
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody className="divide-y divide-slate-100">
              {entries.map((e, i) => (
                <tr key={i}>
                  <td className="px-3 py-2 text-slate-500">{i + 1}</td>
                  <td className="px-3 py-2">{displayDate(e.date)}</td>
                  <td className="px-3 py-2">{TYPE[e.type] ?? e.type}</td>
                  <td className="px-3 py-2 text-right tabular-nums">{formatMoney(Number(e.amount) || 0)}</td>
                  <td className="px-3 py-2 text-right tabular-nums">{formatMoney(Number(e.interest_covered) || 0)}</td>
                  <td className="px-3 py-2 text-right tabular-nums">{formatMoney(Number(e.principal_covered) || 0)}</td>
                  <td className="px-3 py-2 text-right">
                    <Button className="!px-2 !py-1" onClick={() => onReceipt(i + 1)} aria-label={`${T.receiptAction} ${loan?.receipt_number}-P${i + 1}`}>
                      <ReceiptText size={14} aria-hidden />
                      {T.receiptAction}
                    </Button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </Dialog>
  );
}
