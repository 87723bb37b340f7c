import { useState, type ReactNode } from 'react';
import { formatMoney, toNumber } from '../../lib/format';
import { cleanDecimalTyping } from '../../lib/lineEntry';
import { billStore, heldDiscount } from '../../stores/billStore';
import { signedPrevious, type SummaryFigures } from './billSummary';
import { DISCOUNT_FIELD_ID } from './LineTable';
import { refuseAmountKeys } from './NumberInput';

function Row({ label, value, id, strong, children }: { label: string; value?: string; id: string; strong?: boolean; children?: ReactNode }) {
  return (
    <div className={`flex items-center justify-between gap-3 py-px ${strong ? 'font-semibold text-ink' : 'text-slate-600'}`} data-testid={`summary-${id}`}>
      <span>{label}</span>
      {children ?? <span className="tabular-nums" data-value>{value}</span>}
    </div>
  );
}

export interface BillSummaryProps {
  figures: SummaryFigures;
  discountAmount: number;
  discountIsPercent: boolean;
  igstMode: boolean;
  hasExchanges: boolean;
  onOpenExchange: () => void;
  /** Under the final payable: the way on to payment. */
  children?: ReactNode;
}

/** "Bill Summary": the bill's amounts from its lines down to what the customer pays. */
export function BillSummary({ figures: f, discountAmount, discountIsPercent, igstMode, hasExchanges, onOpenExchange, children }: BillSummaryProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const money = (n: number) => formatMoney(n);

  const typeDiscount = (text: string) => {
    const clean = cleanDecimalTyping(text, 2);
    const typed = toNumber(clean);
    const held = heldDiscount(typed, discountIsPercent, f.subtotal);
    billStore.setGlobalDiscount(held, discountIsPercent);
    setDraft(held === typed ? clean : String(held));
  };
  const toggle = () => {
    const percent = !discountIsPercent;
    const value = percent ? Math.min(discountAmount, 100) : discountAmount;
    billStore.setGlobalDiscount(value, percent);
    if (draft !== null) setDraft(value ? String(value) : '');
  };

  return (
    <section aria-labelledby="bill-summary-title" className="rounded-xl border border-slate-200 bg-white px-4 py-3 text-sm">
      <h2 id="bill-summary-title" className="mb-1 text-xs font-semibold tracking-wide text-slate-500 uppercase">
        Bill Summary
      </h2>
      <div className="grid grid-cols-2 gap-x-6">
        <div>
          <Row id="metal" label="Subtotal (Items)" value={money(f.metalSubtotal)} />
          <Row id="making" label="Making Charges" value={money(f.making)} />
          <Row id="extra" label="Extra Charges" value={money(f.extra)} />
          <Row id="subtotal" label="Sub Total" value={money(f.subtotal)} strong />
          <Row id="discount" label="Discount">
            <div className="flex items-center gap-1.5">
              <div className="flex rounded-md border border-slate-300 focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
                <input
                  id={DISCOUNT_FIELD_ID}
                  aria-label="Discount"
                  type="text"
                  inputMode="decimal"
                  autoComplete="off"
                  placeholder="0"
                  value={draft ?? (discountAmount ? String(discountAmount) : '')}
                  onFocus={() => setDraft(discountAmount ? String(discountAmount) : '')}
                  onBlur={() => setDraft(null)}
                  onKeyDown={(e) => {
                    refuseAmountKeys(e);
                    if (e.key === 'Enter') {
                      e.preventDefault();
                      onOpenExchange();
                    }
                  }}
                  onChange={(e) => typeDiscount(e.target.value)}
                  className="w-16 rounded-l-md bg-white px-1.5 py-0.5 text-right text-sm text-ink tabular-nums outline-none"
                />
                <button
                  type="button"
                  aria-label={discountIsPercent ? 'Discount in percent; switch to rupees' : 'Discount in rupees; switch to percent'}
                  onClick={toggle}
                  className="w-7 rounded-r-md border-l border-slate-300 bg-slate-50 text-sm font-medium text-slate-700 hover:bg-gold-50"
                >
                  {discountIsPercent ? '%' : '₹'}
                </button>
              </div>
              <span className="text-right text-red-700 tabular-nums" data-value>
                − {money(f.discount)}
              </span>
            </div>
          </Row>
          {igstMode ? (
            <Row id="igst" label="IGST" value={money(f.igst)} />
          ) : (
            <>
              <Row id="cgst" label="CGST" value={money(f.cgst)} />
              <Row id="sgst" label="SGST" value={money(f.sgst)} />
            </>
          )}
          <Row id="total" label="Total Bill" value={money(f.grandTotal)} strong />
        </div>
        <div className="flex flex-col border-l border-slate-100 pl-6">
          <button
            type="button"
            onClick={onOpenExchange}
            className="mb-1 w-full rounded-md border border-dashed border-gold-400 px-2 py-1 text-xs font-medium text-gold-800 hover:bg-gold-50"
          >
            + Add Old Gold / Silver Exchange
          </button>
          {hasExchanges && <Row id="exchange" label={f.exchangeLabel} value={`− ${money(f.oldMetal)}`} />}
          <Row id="net" label="Net Payable" value={money(f.netPayable)} />
          <Row id="roundoff" label="Round Off" value={money(f.roundOff)} />
          {f.previousBalance !== 0 && <Row id="previous" label="Previous Balance" value={signedPrevious(f.previousBalance, money)} />}
          <div className="mt-auto flex items-center justify-between border-t border-slate-200 pt-1.5 text-base font-semibold text-ink" data-testid="summary-final">
            <span>Final Payable</span>
            <span className="text-xl text-gold-700 tabular-nums" data-value>
              {money(f.finalWithPrevious)}
            </span>
          </div>
          {children && <div className="mt-2">{children}</div>}
        </div>
      </div>
    </section>
  );
}
