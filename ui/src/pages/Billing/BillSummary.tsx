import { useState, type ReactNode } from 'react';
import { formatMoney, toNumber } from '../../lib/format';
import { cleanDecimalTyping } from '../../lib/lineEntry';
import { billStore, heldDiscount } from '../../stores/billStore';
import { signedPrevious, type SummaryFigures } from './billSummary';
import { DISCOUNT_FIELD_ID } from './LineTable';
import { refuseNumberKeys } from './NumberInput';

function Row({ label, value, id, strong, children }: { label: string; value?: string; id: string; strong?: boolean; children?: ReactNode }) {
  return (
    <div className={`flex items-center justify-between gap-3 py-0.5 ${strong ? 'font-semibold text-ink' : 'text-slate-600'}`} data-testid={`summary-${id}`}>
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
}

/** "Bill Summary": the bill's amounts from its lines down to what the customer pays. */
export function BillSummary({ figures: f, discountAmount, discountIsPercent, igstMode, hasExchanges, onOpenExchange }: BillSummaryProps) {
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
      <h2 id="bill-summary-title" className="mb-1.5 text-sm font-semibold tracking-wide text-slate-500 uppercase">
        Bill Summary
      </h2>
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
                refuseNumberKeys(e);
                if (e.key === 'Enter') {
                  e.preventDefault();
                  onOpenExchange();
                }
              }}
              onChange={(e) => typeDiscount(e.target.value)}
              className="w-20 rounded-l-md bg-white px-2 py-1 text-right text-sm text-ink tabular-nums outline-none"
            />
            <button
              type="button"
              aria-label={discountIsPercent ? 'Discount in percent; switch to rupees' : 'Discount in rupees; switch to percent'}
              onClick={toggle}
              className="w-8 rounded-r-md border-l border-slate-300 bg-slate-50 text-sm font-medium text-slate-700 hover:bg-gold-50"
            >
              {discountIsPercent ? '%' : '₹'}
            </button>
          </div>
          <span className="w-24 text-right text-red-700 tabular-nums" data-value>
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
      <button
        type="button"
        onClick={onOpenExchange}
        className="my-1.5 w-full rounded-md border border-dashed border-gold-400 px-2 py-1 text-xs font-medium text-gold-800 hover:bg-gold-50"
      >
        + Add Old Gold / Silver Exchange
      </button>
      {hasExchanges && <Row id="exchange" label={f.exchangeLabel} value={`− ${money(f.oldMetal)}`} />}
      <Row id="net" label="Net Payable" value={money(f.netPayable)} />
      <Row id="roundoff" label="Round Off" value={money(f.roundOff)} />
      {f.previousBalance !== 0 && <Row id="previous" label="Previous Balance" value={signedPrevious(f.previousBalance, money)} />}
      <div className="mt-1.5 flex items-center justify-between border-t border-slate-200 pt-2 text-base font-semibold text-ink" data-testid="summary-final">
        <span>Final Payable</span>
        <span className="text-lg text-gold-700 tabular-nums" data-value>
          {money(f.finalWithPrevious)}
        </span>
      </div>
    </section>
  );
}
