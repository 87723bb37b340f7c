import type { CSSProperties, ReactNode } from 'react';
import { toNumber } from '../lib/format';
import type { PrintSettings } from '../shell/printSettings';
import { amountInWords } from './amountInWords';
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
  type Colours,
  type LineView,
  type Options,
} from './values';

/** What every section of the section layout reads. */
export interface SectionContext {
  bill: BillView;
  settings: PrintSettings;
  options: Options;
  colours: Colours;
  lines: LineView[];
  date: string;
  compact: boolean;
  /** The shop's one GST rate, for a bill whose own rate cannot be worked out. */
  shopGstRate?: number | null;
}

const text = (v: unknown): string => (v == null ? '' : String(v).trim());

/** The accent colour with a hexadecimal alpha appended ("#C9A84C" + "12"); as given when not #RRGGBB. */
export const tint = (colour: string, alpha: string): string => (/^#[0-9a-f]{6}$/i.test(colour) ? colour + alpha : colour);

export function HeaderSection({ bill, settings, options, colours, date, compact }: SectionContext) {
  const phone = options.on('showShopPhone') && text(settings.shopPhone);
  // A tax invoice always names the seller's registration.
  const gstin = (options.on('showShopGstin') || !bill.isQuotation) && text(settings.shopGstin);
  const state = shopStateText(settings);
  const contact = [phone && `Ph: ${phone}`, gstin && `GSTIN: ${gstin}`, state && `State: ${state}`].filter(Boolean);
  return (
    <div className={`flex items-start justify-between gap-4 ${compact ? 'p-3' : 'p-4'}`} style={{ background: colours.headerBg }}>
      <div className="flex min-w-0 items-start gap-3">
        {settings.showLogo !== false && settings.logoBase64 && (
          <img src={settings.logoBase64} alt="" style={{ height: 56, maxWidth: 130, objectFit: 'contain' }} />
        )}
        <div className="min-w-0">
          <div className={`${compact ? 'text-base' : 'text-xl'} font-bold tracking-wide uppercase`} style={{ color: colours.accent }}>
            {text(settings.shopName)}
          </div>
          {text(settings.shopAddress) && <div className="mt-0.5 text-[11px] leading-snug">{settings.shopAddress}</div>}
          {contact.length > 0 && <div className="mt-0.5 text-[11px] leading-snug">{contact.join('  |  ')}</div>}
        </div>
      </div>
      <div className="flex shrink-0 flex-col items-end gap-1 text-[11px]">
        <span className="rounded px-2.5 py-1 text-[11px] font-bold tracking-wider text-white" style={{ background: colours.accent }}>
          {docTitle(bill)}
        </span>
        <div className="font-semibold">{`${bill.isQuotation ? 'Estimate #' : 'Invoice #'}: ${text(bill.billNumber) || 'DRAFT'}`}</div>
        <div>
          <span className="font-semibold">Date: </span>
          {date}
        </div>
        {settings.bisLogoBase64 && <img src={settings.bisLogoBase64} alt="BIS hallmark" style={{ height: 32 }} />}
      </div>
    </div>
  );
}

export function BuyerSection({ bill, settings, options, colours, compact }: SectionContext) {
  const c = bill.customer;
  const phone = options.on('showCustomerPhone') && text(c?.phone);
  const address = options.on('showCustomerAddress') && text(c?.address);
  const city = text(c?.city);
  const pan = options.on('showCustomerPan') && text(c?.pan_number);
  // A registered buyer's GSTIN is always on a tax invoice.
  const gstin = (options.on('showCustomerPan') || !bill.isQuotation) && text(c?.gstin);
  const place = !bill.isQuotation && stateCell(placeOfSupplyCode(bill, settings));
  const attendant = options.on('showSalesPerson') && text(bill.salesPersonName);
  return (
    <div className={`flex justify-between gap-4 p-3 ${compact ? 'text-[9.5px]' : 'text-[11px]'}`}>
      <div className="min-w-0">
        <div className="mb-1 text-[10px] font-bold tracking-wide uppercase" style={{ color: colours.accent }}>
          Billed To (Customer Details)
        </div>
        <div className="text-[13px] font-semibold">{text(c?.name) || WALK_IN}</div>
        {phone && <div>Phone: {phone}</div>}
        {address && <div>{city ? `${address}, ${city}` : address}</div>}
      </div>
      {(pan || gstin || place || attendant) && (
        <div className="shrink-0 text-right">
          {gstin && (
            <div>
              <span className="font-semibold">Buyer GSTIN:</span> {gstin}
            </div>
          )}
          {place && (
            <div>
              <span className="font-semibold">Place of Supply:</span> {place}
            </div>
          )}
          {pan && (
            <div>
              <span className="font-semibold">PAN:</span> {pan}
            </div>
          )}
          {attendant && <div>Sales Attendant: {attendant}</div>}
        </div>
      )}
    </div>
  );
}

/** The bill date's rates; nothing when there are none. */
export function ratesTexts(bill: BillView): string[] {
  const r = bill.billDateRates;
  if (!r) return [];
  const texts: string[] = [];
  if (r.gold22 > 0) texts.push(`Gold 22K: ₹${pageRate(r.gold22)}/g`);
  if (r.gold24 > 0) texts.push(`Gold 24K: ₹${pageRate(r.gold24)}/g`);
  if (r.silver > 0) texts.push(`Silver 999: ₹${toNumber(r.silver).toFixed(2)}/g`);
  return texts;
}

export function RatesSection({ bill, colours }: SectionContext) {
  const texts = ratesTexts(bill);
  return (
    <div
      className="flex flex-wrap items-center gap-x-6 gap-y-1 rounded-[inherit] px-3 py-2 text-[11px]"
      style={{ background: tint(colours.accent, '12'), border: `1px solid ${tint(colours.accent, '40')}` }}
    >
      <span className="font-bold" style={{ color: colours.accent }}>
        Today's Metal Rates:
      </span>
      {texts.map((t) => (
        <span key={t}>{t}</span>
      ))}
    </div>
  );
}

interface Column {
  head: string;
  cell: (l: LineView, i: number) => ReactNode;
  total?: ReactNode;
  align?: 'left' | 'right' | 'center';
}

export function itemColumns({ bill, options, lines }: Pick<SectionContext, 'bill' | 'options' | 'lines'>): Column[] {
  const t = lineTotals(lines);
  // A tax invoice always shows each piece's purity, HUID, making charge and other charges.
  const tax = !bill.isQuotation;
  const making = lines.reduce((sum, l) => sum + l.makingCharge, 0);
  const cols: (Column | false)[] = [
    { head: '#', cell: (_l, i) => i + 1, align: 'center' },
    {
      head: 'Item Description',
      cell: (l) => (
        <>
          {l.category ? `${l.name} (${l.category})` : l.name}
          {tax && l.extraCharges > 0 && (
            <div className="text-[0.9em] opacity-80">{`${extraChargeLabel(l.huid)}: ${pageMoney(l.extraCharges)}`}</div>
          )}
        </>
      ),
      align: 'left',
    },
    options.on('showHsn') && { head: 'HSN', cell: (l) => l.hsn, total: '' },
    (tax || options.on('showPurity')) && { head: 'Purity', cell: (l) => (tax ? l.purityText : l.purity), total: '' },
    (tax || options.on('showHuid')) && { head: 'HUID', cell: (l) => l.huid, total: '' },
    { head: 'Pcs', cell: (l) => l.pcs, total: t.pcs, align: 'center' },
    ...(options.on('showWeightColumns')
      ? [
          { head: 'Gross Wt', cell: (l: LineView) => `${grams(l.grossWeight)}g`, total: `${grams(t.grossWeight)}g`, align: 'right' as const },
          { head: 'Less Wt', cell: (l: LineView) => `${grams(l.stoneWeight)}g`, total: `${grams(t.stoneWeight)}g`, align: 'right' as const },
          {
            head: 'Net Wt',
            cell: (l: LineView) => `${grams(l.netWeight)}g`,
            total: <span style={{ color: '#B45309' }}>{grams(t.netWeight)}g</span>,
            align: 'right' as const,
          },
        ]
      : []),
    options.on('showRateColumns') && { head: 'Rate', cell: (l) => `₹${pageRate(l.metalRate)}`, total: '', align: 'right' },
    options.on('showLRate') && { head: 'L.Rate', cell: (l) => `₹${pageRate(l.makingChargeValue)}`, total: '', align: 'right' },
    tax && { head: 'Making', cell: (l) => pageMoney(l.makingCharge), total: pageMoney(making), align: 'right' },
    !tax && options.on('showExtraCharges') && { head: 'Extra', cell: (l) => pageMoney(l.extraCharges), total: '', align: 'right' },
    { head: 'Amount (₹)', cell: (l) => pageMoney(l.amount), total: pageMoney(bill.subtotal), align: 'right' },
  ];
  return cols.filter((c): c is Column => !!c);
}

export function ItemsSection(ctx: SectionContext) {
  const { colours, lines, compact } = ctx;
  const cols = itemColumns(ctx);
  const cell: CSSProperties = { padding: compact ? '3px 3px' : '6px 7px', borderBottom: `1px solid ${colours.border}` };
  // Only the description wraps; figures and codes keep to one line.
  const wrap = (c: Column): CSSProperties => (c.head === 'Item Description' ? { width: '100%' } : { whiteSpace: 'nowrap' });
  return (
    <table className="w-full border-collapse" style={{ fontSize: compact ? 8.5 : 11 }}>
      <thead>
        <tr style={{ background: colours.tableHeaderBg }}>
          {cols.map((c) => (
            <th key={c.head} style={{ ...cell, ...wrap(c), textAlign: c.align ?? 'left', fontWeight: 700 }}>
              {c.head}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {lines.map((l, i) => (
          <tr key={i}>
            {cols.map((c) => (
              <td key={c.head} style={{ ...cell, ...wrap(c), textAlign: c.align ?? 'left' }}>
                {c.cell(l, i)}
              </td>
            ))}
          </tr>
        ))}
        <tr style={{ background: colours.tableHeaderBg, fontWeight: 700 }}>
          <td colSpan={2} style={{ ...cell, borderBottom: 'none', whiteSpace: 'nowrap' }}>
            Total ({lines.length} items)
          </td>
          {cols.slice(2).map((c) => (
            <td key={c.head} style={{ ...cell, ...wrap(c), borderBottom: 'none', textAlign: c.align ?? 'left' }}>
              {c.total}
            </td>
          ))}
        </tr>
      </tbody>
    </table>
  );
}

export function OldGoldSection({ bill, colours, compact }: SectionContext) {
  const cell: CSSProperties = { padding: compact ? 3 : '5px 8px', borderBottom: `1px solid ${colours.border}` };
  const heads = ['Description', 'Purity', 'Gross Wt', 'Rate', 'Deduction', 'Net Value'];
  return (
    <div className="p-3">
      <div className="mb-1.5 text-[10px] font-bold tracking-wide uppercase" style={{ color: colours.accent }}>
        Old Metal Exchange Details
      </div>
      <table className="w-full border-collapse" style={{ fontSize: compact ? 8.5 : 10.5 }}>
        <thead>
          <tr style={{ background: colours.tableHeaderBg }}>
            {heads.map((h, i) => (
              <th key={h} style={{ ...cell, textAlign: i < 2 ? 'left' : 'right' }}>
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {bill.oldGoldExchanges.map((e, i) => (
            <tr key={i}>
              <td style={cell}>{text(e.description) || 'Old Jewellery'}</td>
              <td style={cell}>{text(e.purity)}</td>
              <td style={{ ...cell, textAlign: 'right' }}>{grams(e.weight)}g</td>
              <td style={{ ...cell, textAlign: 'right' }}>₹{toNumber(e.metalRate).toLocaleString()}</td>
              <td style={{ ...cell, textAlign: 'right' }}>{toNumber(e.deductionPercent)}%</td>
              <td style={{ ...cell, textAlign: 'right' }}>{pageMoney(exchangeNet(e))}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

/** The rows of the totals column, in order: [label, amount text, kind]. */
export type TotalRow = { label: string; value: string; kind?: 'grand' | 'heading' | 'sub' | 'net' };

/**
 * The invoice's own figures first (taxable value, each tax, the round-off and its total), then
 * below it the old metal taken, older dues and what was paid, ending with the balance due; a
 * bill nothing was paid on ends with what is to pay.
 */
export function totalRows({ bill, options, shopGstRate }: Pick<SectionContext, 'bill' | 'options' | 'shopGstRate'>): TotalRow[] {
  const f = invoiceFigures(bill, shopGstRate);
  const tax = !bill.isQuotation;
  const rows: TotalRow[] = [{ label: 'Items Subtotal:', value: pageMoney(f.subtotal) }];
  if ((tax || options.on('showDiscount')) && f.discount > 0) rows.push({ label: 'Less Discount:', value: `- ${pageMoney(f.discount)}` });
  if (tax) {
    rows.push({ label: 'Taxable Value:', value: pageMoney(f.taxable) });
    if (bill.igstMode) rows.push({ label: taxLabel('IGST', f, 1), value: pageMoney(f.igst) });
    else {
      rows.push({ label: taxLabel('CGST', f, 0.5), value: pageMoney(f.cgst) });
      rows.push({ label: taxLabel('SGST', f, 0.5), value: pageMoney(f.sgst) });
    }
  }
  if (Math.abs(f.roundOff) >= 0.005) rows.push({ label: 'Round Off:', value: pageMoney(f.roundOff) });
  rows.push({ label: 'Total Invoice Amount:', value: pageMoney(f.invoiceTotal), kind: 'grand' });
  if (bill.oldGoldExchanges.length > 0 && f.oldGold > 0) {
    if (options.on('showOldGold')) {
      rows.push({ label: 'Old Metal Exchanged:', value: '', kind: 'heading' });
      for (const e of bill.oldGoldExchanges) {
        rows.push({
          label: `Old ${text(e.metal) || 'Gold'} (${toNumber(e.weight)}g @ ${text(e.purity)}):`,
          value: `- ${pageMoney(exchangeNet(e))}`,
          kind: 'sub',
        });
      }
    } else rows.push({ label: 'Less Old Metal:', value: `- ${pageMoney(f.oldGold)}` });
    rows.push({ label: 'Amount after Exchange:', value: pageMoney(f.afterExchange) });
  }
  // Older dues are in what is paid, so they always show when there are any.
  if (f.previousDues > 0) rows.push({ label: 'Previous Dues:', value: `+ ${pageMoney(f.previousDues)}` });
  if (!f.hasPayments) {
    rows.push({ label: 'Net Payable:', value: pageMoney(f.payable), kind: 'net' });
    return rows;
  }
  if (options.on('showPayments') && bill.payments.length > 0) {
    rows.push({ label: 'Payments Received:', value: '', kind: 'heading' });
    for (const p of bill.payments) rows.push({ label: `Paid (${text(p.type)}):`, value: pageMoney(p.amount), kind: 'sub' });
  }
  rows.push({ label: 'Amount Paid:', value: pageMoney(f.paid) });
  rows.push({ label: 'Balance due', value: pageMoney(f.balanceDue), kind: 'net' });
  return rows;
}

export function TotalsSection(ctx: SectionContext) {
  const { bill, options, colours, compact, shopGstRate } = ctx;
  const notes = options.on('showNotes') && text(bill.notes);
  return (
    <div className={`flex gap-4 p-3 ${compact ? 'text-[9.5px]' : 'text-[11px]'}`}>
      <div className="min-w-0 flex-1">
        <div className="text-[10px] font-bold tracking-wide uppercase" style={{ color: colours.accent }}>
          Amount in Words:
        </div>
        <div className="mt-0.5 font-semibold italic">{amountInWords(invoiceFigures(bill, shopGstRate).invoiceTotal)}</div>
        {notes && (
          <div className="mt-3">
            <div className="text-[10px] font-bold tracking-wide uppercase" style={{ color: colours.accent }}>
              Notes / Instructions:
            </div>
            <div className="mt-0.5 whitespace-pre-wrap">{notes}</div>
          </div>
        )}
      </div>
      <div className="w-[46%] shrink-0">
        {totalRows(ctx).map((row, i) =>
          row.kind === 'net' ? (
            <div
              key={i}
              className={`mt-1.5 flex justify-between rounded px-2 py-1.5 font-bold ${compact ? 'text-[11px]' : 'text-[13px]'}`}
              style={{ background: tint(colours.accent, '15') }}
            >
              <span>{row.label}</span>
              <span style={{ color: colours.accent }}>{row.value}</span>
            </div>
          ) : (
            <div
              key={i}
              className={`flex justify-between py-0.5 ${row.kind === 'sub' ? 'pl-3 text-[10px]' : ''} ${row.kind === 'grand' ? 'mt-1 border-t pt-1 font-bold' : ''} ${row.kind === 'heading' ? 'font-semibold' : ''}`}
              style={{ borderColor: colours.border }}
            >
              <span>{row.label}</span>
              <span style={row.kind === 'grand' ? { color: colours.accent } : undefined}>{row.value}</span>
            </div>
          ),
        )}
      </div>
    </div>
  );
}

/** Whether the bank part and the QR part of the bank section show. */
export function bankParts(settings: PrintSettings, options: Options): { bank: boolean; qr: boolean } {
  return {
    bank: options.notOff('showBankDetails') && !!(text(settings.bankName) || text(settings.bankAccountNo)),
    qr: options.notOff('showPaymentQr') && !!settings.upiQrBase64,
  };
}

export function BankQrSection({ settings, options, colours }: SectionContext) {
  const parts = bankParts(settings, options);
  const rows: [string, string][] = [
    ['Bank Name: ', text(settings.bankName)],
    ['Branch: ', text(settings.bankBranch)],
    ['A/C No: ', text(settings.bankAccountNo)],
    ['IFSC Code: ', text(settings.bankIfsc)],
  ];
  return (
    <div className="flex items-center justify-between gap-4 p-3 text-[11px]">
      {parts.bank ? (
        <div>
          <div className="mb-0.5 text-[10px] font-bold tracking-wide uppercase" style={{ color: colours.accent }}>
            Bank Details for Payment:
          </div>
          {rows
            .filter(([, v]) => v)
            .map(([label, v]) => (
              <div key={label}>
                <span className="font-semibold">{label}</span>
                {v}
              </div>
            ))}
        </div>
      ) : (
        <div />
      )}
      {parts.qr && (
        <div className="flex flex-col items-center gap-1">
          <img
            src={settings.upiQrBase64}
            alt="UPI QR code"
            style={{ width: 64, height: 64, background: '#FFFFFF', border: `1px solid ${colours.border}` }}
          />
          <span className="text-[9px]">Scan to Pay via UPI</span>
        </div>
      )}
    </div>
  );
}

export function FooterSection({ settings, options, compact }: SectionContext) {
  const declaration = options.notOff('showDeclaration') && text(settings.declarationText);
  const terms = text(settings.customTermsText);
  const jurisdiction = text(settings.jurisdiction);
  return (
    <div className={`flex items-end justify-between gap-6 p-3 leading-snug ${compact ? 'text-[8px]' : 'text-[9.5px]'}`}>
      <div className="min-w-0 flex-1 space-y-1.5">
        {declaration && (
          <div>
            <div className="font-bold">Legal Declaration:</div>
            <div>{declaration}</div>
          </div>
        )}
        {terms && (
          <div>
            <div className="font-bold">Terms &amp; Conditions:</div>
            <div className="whitespace-pre-line">{terms}</div>
          </div>
        )}
        {jurisdiction && <div className="font-semibold">Subject to {jurisdiction} Jurisdiction. E. &amp; O.E.</div>}
      </div>
      {options.notOff('showFooter') && (
        <div className="shrink-0 text-center text-[10.5px]">
          <div className="font-semibold">For, {text(settings.shopName)}</div>
          <div className="mt-10 border-t border-current pt-0.5 text-[9.5px]">Authorised Signatory</div>
        </div>
      )}
    </div>
  );
}
