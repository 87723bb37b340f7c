import type { CSSProperties, ReactNode } from 'react';
import { toNumber } from '../lib/format';
import type { PrintSettings } from '../shell/printSettings';
import { rupeesInWords } from './amountInWords';
import type { BillView } from './types';
import {
  WALK_IN,
  docTitle,
  exchangeNet,
  extraChargeLabel,
  grams,
  invoiceFigures,
  lineTotals,
  pageMoney,
  pageRate,
  placeOfSupplyCode,
  shopStateText,
  stateCell,
  taxLabel,
  type LineView,
  type Options,
} from './values';

/** The boxed GST form: one ruled box of full-width rows, as a printed tax-invoice pad. */

const INK = '#0F172A';
const RULE = `1px solid ${INK}`;
const text = (v: unknown): string => (v == null ? '' : String(v).trim());

export interface BoxedFormProps {
  bill: BillView;
  settings: PrintSettings;
  options: Options;
  lines: LineView[];
  date: string;
  /** The shop's GST rate, for a bill whose own rate cannot be worked out. */
  shopGstRate?: number | null;
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex gap-1.5 py-0.5">
      <span className="shrink-0 font-semibold">{label}</span>
      <span className="min-w-0">{children}</span>
    </div>
  );
}

type BoxedRow = { label: string; value: string; grand?: boolean };

/**
 * The amount rows of the right-hand column, in order: the invoice's own figures down to its
 * total, then the old metal, older dues, what was paid and the balance due.
 */
export function boxedTotals(bill: BillView, options: Options, shopGstRate?: number | null): BoxedRow[] {
  const f = invoiceFigures(bill, shopGstRate);
  const rows: BoxedRow[] = [];
  if (f.discount > 0) {
    rows.push({ label: 'Items Subtotal:', value: pageMoney(f.subtotal) });
    rows.push({ label: 'Less Discount:', value: `-${pageMoney(f.discount)}` });
  }
  rows.push({ label: 'Taxable Value:', value: pageMoney(f.taxable) });
  if (!bill.isQuotation || options.notOff('showTaxBreakup')) {
    if (bill.igstMode) rows.push({ label: taxLabel('IGST', f, 1), value: pageMoney(f.igst) });
    else {
      rows.push({ label: taxLabel('CGST', f, 0.5), value: pageMoney(f.cgst) });
      rows.push({ label: taxLabel('SGST', f, 0.5), value: pageMoney(f.sgst) });
    }
  }
  if (Math.abs(f.roundOff) >= 0.005) rows.push({ label: 'Round Off:', value: pageMoney(f.roundOff) });
  rows.push({ label: 'Grand Total:', value: pageMoney(f.invoiceTotal), grand: true });
  if (f.oldGold > 0 && bill.oldGoldExchanges.length > 0) {
    rows.push({ label: 'Less Old Gold:', value: `-${pageMoney(f.oldGold)}` });
    rows.push({ label: 'After Exchange:', value: pageMoney(f.afterExchange) });
  }
  if (f.previousDues > 0) rows.push({ label: 'Previous Dues:', value: `+${pageMoney(f.previousDues)}` });
  if (f.hasPayments) {
    rows.push({ label: 'Amount Paid:', value: pageMoney(f.paid) });
    rows.push({ label: 'Balance due', value: pageMoney(f.balanceDue), grand: true });
  } else if (f.payable !== f.invoiceTotal) rows.push({ label: 'Net Payable:', value: pageMoney(f.payable), grand: true });
  return rows;
}

export function BoxedForm({ bill, settings, options, lines, date, shopGstRate }: BoxedFormProps) {
  const c = bill.customer;
  const t = lineTotals(lines);
  const weights = options.on('showWeightColumns');
  const cell: CSSProperties = { border: RULE, padding: '4px 5px' };
  const right: CSSProperties = { ...cell, textAlign: 'right' };
  const shopName = text(settings.shopName);
  const tax = !bill.isQuotation;
  const labour = tax || options.on('showLRate');
  const place = stateCell(placeOfSupplyCode(bill, settings));
  const words = invoiceFigures(bill, shopGstRate).invoiceTotal;
  const bank = options.notOff('showBankDetails') && !!(text(settings.bankName) || text(settings.bankAccountNo));
  const bankRows: [string, string][] = [
    ['Bank: ', text(settings.bankName)],
    ['A/C No: ', text(settings.bankAccountNo)],
    ['IFSC Code: ', text(settings.bankIfsc)],
    ['Branch: ', text(settings.bankBranch)],
  ];
  const exchanges = options.notOff('showOldGold') ? bill.oldGoldExchanges : [];

  return (
    <div className="flex flex-1 flex-col" style={{ border: RULE, color: INK, fontSize: 11 }}>
      {/* Shop */}
      <div className="flex items-center" style={{ borderBottom: RULE }}>
        <div className="flex w-1/5 items-center justify-center p-2">
          {settings.showLogo !== false && settings.logoBase64 ? (
            <img src={settings.logoBase64} alt="" style={{ maxHeight: 64, maxWidth: '100%', objectFit: 'contain' }} />
          ) : (
            <div className="flex h-14 w-14 items-center justify-center rounded-full text-[10px] font-semibold" style={{ border: RULE }}>
              LOGO
            </div>
          )}
        </div>
        <div className="w-3/5 py-2 text-center">
          <div className="text-xl font-extrabold tracking-wide uppercase">{shopName}</div>
          {text(settings.shopAddress) && <div className="text-[9.5px] tracking-wide uppercase">{settings.shopAddress}</div>}
          {options.on('showShopPhone') && text(settings.shopPhone) && <div className="text-[10.5px]">Mo: {settings.shopPhone}</div>}
          {(tax || options.on('showShopGstin')) && text(settings.shopGstin) && (
            <div className="text-[10.5px] font-semibold">GST: {settings.shopGstin}</div>
          )}
        </div>
        <div className="flex w-1/5 items-center justify-center p-2">
          {settings.bisLogoBase64 && <img src={settings.bisLogoBase64} alt="BIS hallmark" style={{ maxHeight: 56 }} />}
        </div>
      </div>
      <div className="py-1 text-center text-[12px] font-bold tracking-widest" style={{ background: '#E2E8F0', borderBottom: RULE }}>
        {docTitle(bill)}
      </div>
      <div className="grid grid-cols-3" style={{ borderBottom: RULE }}>
        <div className="px-2 py-1" style={{ borderRight: RULE }}>
          <Field label="State & Code:">{shopStateText(settings)}</Field>
        </div>
        <div className="px-2 py-1" style={{ borderRight: RULE }}>
          <Field label="Invoice Date:">{date}</Field>
        </div>
        <div className="px-2 py-1">
          <Field label="Invoice No:">{text(bill.billNumber) || 'DRAFT'}</Field>
        </div>
      </div>
      <div className="px-2 py-1 text-[10.5px] font-bold" style={{ background: '#F1F5F9', borderBottom: RULE }}>
        Details of Receiver | Billed to:
      </div>
      {/* Receiver */}
      <div className="grid grid-cols-2" style={{ borderBottom: RULE }}>
        <div className="px-2 py-1" style={{ borderRight: RULE }}>
          <Field label="Name:">{text(c?.name) || WALK_IN}</Field>
          {options.on('showCustomerAddress') && <Field label="Address:">{text(c?.address) || '—'}</Field>}
          <Field label="City:">{text(c?.city)}</Field>
        </div>
        <div className="px-2 py-1">
          {options.on('showCustomerPhone') && <Field label="Mo.:">{text(c?.phone) || '—'}</Field>}
          {options.on('showCustomerPan') && <Field label="PAN:">{text(c?.pan_number) || '—'}</Field>}
          {(options.on('showCustomerPan') || (tax && text(c?.gstin))) && <Field label="GST No:">{text(c?.gstin) || '—'}</Field>}
          <Field label="State & Code:">{stateCell(c?.state)}</Field>
          {tax && <Field label="Place of Supply:">{place || '—'}</Field>}
        </div>
      </div>
      {/* Items: the table's area takes the free height of the page */}
      <div className="flex-1" style={{ borderBottom: RULE }}>
        <table className="w-full border-collapse" style={{ fontSize: 10 }}>
          <thead>
            <tr style={{ background: '#F1F5F9' }}>
              <th style={cell}>Sr.</th>
              <th style={{ ...cell, textAlign: 'left' }}>Item Name &amp; Ct.</th>
              {options.on('showHsn') && <th style={cell}>HSN</th>}
              <th style={cell}>Pcs</th>
              {weights && (
                <>
                  <th style={cell}>Gross Wt</th>
                  <th style={cell}>Gem Wt</th>
                  <th style={cell}>Net Wt</th>
                </>
              )}
              {options.on('showRateColumns') && <th style={cell}>Metal Rate</th>}
              <th style={cell}>Metal Rs</th>
              {labour && <th style={cell}>Labour Rs</th>}
              <th style={cell}>Amount (₹)</th>
            </tr>
          </thead>
          <tbody>
            {lines.map((l, i) => (
              <tr key={i}>
                <td style={{ ...cell, textAlign: 'center' }}>{i + 1}</td>
                <td style={cell}>
                  {`${l.name} ${tax ? l.purityText : l.purity}`.trim()}
                  {tax && l.huid !== '-' && <div className="text-[9px]">HUID: {l.huid}</div>}
                  {l.extraCharges > 0 && <div className="text-[9px]">{`${extraChargeLabel(l.huid)}: ${pageMoney(l.extraCharges)}`}</div>}
                </td>
                {options.on('showHsn') && <td style={{ ...cell, textAlign: 'center' }}>{l.hsn}</td>}
                <td style={{ ...cell, textAlign: 'center' }}>{l.pcs}</td>
                {weights && (
                  <>
                    <td style={right}>{grams(l.grossWeight)}</td>
                    <td style={right}>{grams(l.stoneWeight)}</td>
                    <td style={right}>{grams(l.netWeight)}</td>
                  </>
                )}
                {options.on('showRateColumns') && <td style={right}>₹{pageRate(l.metalRate)}</td>}
                <td style={right}>{pageMoney(l.metalValue)}</td>
                {labour && <td style={right}>{pageMoney(l.makingCharge)}</td>}
                <td style={right}>{pageMoney(l.amount)}</td>
              </tr>
            ))}
            <tr style={{ fontWeight: 700, background: '#F8FAFC' }}>
              <td colSpan={2} style={cell}>
                Total Items: {lines.length}
              </td>
              {options.on('showHsn') && <td style={cell} />}
              <td style={{ ...cell, textAlign: 'center' }}>{t.pcs}</td>
              {weights && (
                <>
                  <td style={right}>{grams(t.grossWeight)}</td>
                  <td style={right}>{grams(t.stoneWeight)}</td>
                  <td style={right}>{grams(t.netWeight)}</td>
                </>
              )}
              {options.on('showRateColumns') && <td style={cell} />}
              <td colSpan={labour ? 2 : 1} style={right}>
                Subtotal:
              </td>
              <td style={right}>{pageMoney(bill.subtotal)}</td>
            </tr>
          </tbody>
        </table>
      </div>
      {exchanges.length > 0 && (
        <div className="px-2 py-1 text-[10.5px]" style={{ borderBottom: RULE }}>
          <div className="font-bold">Old Metal Exchange Details:</div>
          {exchanges.map((e, i) => (
            <div key={i} className="flex justify-between">
              <span>{`Old ${text(e.metal) || 'Gold'} (${toNumber(e.weight)}g ${text(e.purity)}):`}</span>
              <span>-{pageMoney(exchangeNet(e))}</span>
            </div>
          ))}
        </div>
      )}
      <div className="px-2 py-1.5 text-[11px]" style={{ borderBottom: RULE }}>
        <span className="font-bold">Amount in Words:</span>
        <span className="italic"> {rupeesInWords(words)}</span>
      </div>
      <div className="grid grid-cols-[3fr_2fr]">
        <div className="space-y-2 px-2 py-1.5 text-[10px]" style={{ borderRight: RULE }}>
          {bank && (
            <div>
              <div className="font-bold">Bank Account Details:</div>
              {bankRows
                .filter(([, v]) => v)
                .map(([label, v]) => (
                  <div key={label}>
                    {label}
                    {v}
                  </div>
                ))}
            </div>
          )}
          <div className="text-[9px] italic">
            {options.notOff('showDeclaration') && text(settings.declarationText)
              ? settings.declarationText
              : 'Certified that particulars given above are true and correct.'}
          </div>
        </div>
        <div className="px-2 py-1.5 text-[10.5px]">
          {boxedTotals(bill, options, shopGstRate).map((row) => (
            <div key={row.label} className={`flex justify-between gap-2 py-0.5 ${row.grand ? 'mt-0.5 border-t text-[12px] font-bold' : ''}`} style={{ borderColor: INK }}>
              <span>{row.label}</span>
              <span>{row.value}</span>
            </div>
          ))}
          <div className="mt-2 pt-1 text-center" style={{ borderTop: RULE }}>
            <div className="font-semibold">For {shopName}</div>
            <div className="h-10" />
            <div className="text-[9.5px]">(Authorized Signatory)</div>
          </div>
        </div>
      </div>
    </div>
  );
}

/** The line under the box: the footer text, else the standard thanks. */
export const boxedFooter = (settings: Pick<PrintSettings, 'footerText'>): string =>
  text(settings.footerText) || 'Thank you for your business! Subject to local jurisdiction.';
