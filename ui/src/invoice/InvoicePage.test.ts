import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { defaultPrintSettings, type PrintOptionFlag, type PrintSettings } from '../shell/printSettings';
import { InvoicePage, type InvoicePageProps } from './InvoicePage';
import { SAMPLE_BILL, sampleSettings } from './sample';
import type { BillView } from './types';

const NOW = new Date(2026, 9, 23, 12, 0, 0);

/** A tax invoice for one 22K ring: 10 g at ₹7,000 + ₹500/g making = ₹75,000, GST 3%. */
const bill = (over: Partial<BillView> = {}): BillView => ({
  id: 'b1',
  billNumber: '42',
  date: '2026-10-23T10:15:00',
  isQuotation: false,
  customer: { name: 'Asha Mehta', phone: '9812345678', address: '12 Station Road', city: 'Surat', state: 'Gujarat', pan_number: 'ABCDE1234F', gstin: '24ABCDE1234F1Z5' },
  items: [
    { id: 'l1', name: 'Gold Ring', category: 'Gold', purity: '22K', hsnCode: '', huid: 'HU1234', pcs: 1, grossWeight: 10.5, stoneWeight: 0.5,
      metalRate: 7000, makingChargeType: 'per_gram', makingChargeValue: 500, extraCharges: 0 },
  ],
  subtotal: 75000,
  discount: 0,
  gstTotal: 2250,
  grandTotal: 77250,
  roundOff: 0,
  oldGoldValue: 0,
  finalPayable: 77250,
  igstMode: false,
  oldGoldExchanges: [],
  payments: [],
  ...over,
});

const settings = (over: Partial<PrintSettings> = {}): PrintSettings => ({ ...defaultPrintSettings(), ...over });
/** A shop that has given its whole profile. */
const shop = (over: Partial<PrintSettings> = {}) =>
  settings({ shopName: 'Shree Laxmi Jewellers', shopAddress: '14 Zaveri Bazaar, Surat', shopPhone: '+91 98250 11223', shopGstin: '24AAKCS1234M1Z2', ...over });
const boxed = (over: Partial<PrintSettings> = {}) => settings({ presetId: 'pdf_standard', ...over });

function render(b: BillView, s: PrintSettings, props: Partial<InvoicePageProps> = {}): string {
  return renderToStaticMarkup(createElement(InvoicePage, { bill: b, settings: s, now: NOW, ...props }));
}

/** The page's text, tags dropped and entities read, blanks squeezed. */
function textOf(html: string): string {
  return html
    .replace(/<[^>]+>/g, ' ')
    .replace(/&#x27;/g, "'")
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&')
    .replace(/\s+/g, ' ');
}
const pageText = (b: BillView, s: PrintSettings, props?: Partial<InvoicePageProps>) => textOf(render(b, s, props));
const sectionsOf = (html: string) => [...html.matchAll(/data-section="([^"]+)"/g)].map((m) => m[1]);

describe('the section layout', () => {
  it.each([
    ['tax invoice, CGST and SGST', {},
      ['TAX INVOICE', 'Invoice #: 42', 'Taxable Value: ₹75,000.00 CGST (1.5%): ₹1,125.00 SGST (1.5%): ₹1,125.00 Total Invoice Amount: ₹77,250.00',
        'Buyer GSTIN: 24ABCDE1234F1Z5 Place of Supply: 24-Gujarat', 'State: 24-Gujarat'],
      ['IGST']],
    ['tax invoice in IGST mode, supplied in the buyer’s state',
      { igstMode: true, customer: { name: 'Asha Mehta', state: 'Maharashtra', gstin: '' } },
      ['Taxable Value: ₹75,000.00 IGST (3%): ₹2,250.00 Total Invoice Amount: ₹77,250.00', 'Place of Supply: 27-Maharashtra'], ['CGST', 'SGST', 'Buyer GSTIN']],
    ['tax invoice in IGST mode to the place it was billed with', { igstMode: true, placeOfSupply: '29' }, ['IGST (3%): ₹2,250.00', 'Place of Supply: 29-Karnataka'], []],
    ['estimate', { isQuotation: true, gstTotal: 0 }, ['ESTIMATE / QUOTATION', 'Estimate #: 42'], ['CGST', 'SGST', 'IGST', 'TAX INVOICE', 'Place of Supply']],
    // An estimate that still carries GST from an older record shows none of it either.
    ['estimate with GST on record', { isQuotation: true }, [], ['CGST', 'IGST']],
    ['draft', { billNumber: '' }, ['Invoice #: DRAFT'], []],
    ['no customer', { customer: null }, ['Walk-in Customer'], ['PAN:', 'Phone:']],
  ] as const)('%s', (_name, over, shown, hidden) => {
    const text = pageText(bill(over), shop({ watermarkText: 'X' }));
    for (const t of shown) expect(text).toContain(t);
    for (const t of hidden) expect(text).not.toContain(t);
  });

  it('draws the lines and the totals row from the line figures', () => {
    const text = pageText(bill({ items: [...bill().items, { name: '', category: '', pcs: 0, grossWeight: 2, metalRate: 100 }] }), settings());
    expect(text).toContain('Gold Ring (Gold) 7113 22K916 HU1234 1 10.500g 0.500g 10.000g ₹7,000 ₹500 ₹5,000.00 ₹75,000.00');
    expect(text).toContain('Jewellery Item 7113 - 1 2.000g 0.000g 2.000g ₹100 ₹0 ₹0.00 ₹200.00');
    expect(text).toContain('Total (2 items) 2 12.500g 0.500g 12.000g ₹5,000.00 ₹75,000.00');
  });

  // Each flag: a text that shows while it is on and goes when it is off. What a tax invoice must
  // always show is tried on an estimate.
  const estimate = { isQuotation: true, gstTotal: 0 };
  it.each<[PrintOptionFlag, string, Partial<BillView>]>([
    ['showShopPhone', 'Ph: +91 98250 11223', {}],
    ['showShopGstin', 'GSTIN: 24AAKCS1234M1Z2', estimate],
    ['showCustomerPhone', 'Phone: 9812345678', {}],
    ['showCustomerAddress', '12 Station Road, Surat', {}],
    ['showCustomerPan', 'PAN: ABCDE1234F', {}],
    ['showWeightColumns', 'Gross Wt', {}],
    ['showRateColumns', 'Rate', {}],
    ['showHsn', 'HSN', {}],
    ['showPurity', 'Purity', estimate],
    ['showHuid', 'HUID', estimate],
    ['showLRate', 'L.Rate', {}],
    ['showExtraCharges', 'Extra', estimate],
    ['showDiscount', 'Less Discount: - ₹1,000.00', { ...estimate, discount: 1000 }],
    ['showPayments', 'Paid (UPI): ₹50,000.00', { payments: [{ type: 'UPI', amount: 50000 }] }],
    ['showNotes', 'Notes / Instructions: Deliver Friday', { notes: 'Deliver Friday' }],
    ['showOldGold', 'Old Metal Exchange Details', { oldGoldExchanges: [{ metal: 'Gold', purity: '22K', weight: 2, metalRate: 6000, deductionPercent: 0 }] }],
    ['showMetalRates', "Today's Metal Rates:", { billDateRates: { gold22: 7000, gold24: 7640, silver: 90 } }],
    ['showDeclaration', 'Legal Declaration:', {}],
    ['showFooter', 'Authorised Signatory', {}],
    ['showSalesPerson', 'Sales Attendant: Ravi Kumar', { salesPersonName: 'Ravi Kumar' }],
  ])('%s', (flag, shown, over) => {
    const columnHeads = (html: string) => textOf([...html.matchAll(/<th[^>]*>(.*?)<\/th>/g)].map((m) => m[1]).join('|'));
    const isHead = ['Gross Wt', 'Rate', 'HSN', 'Purity', 'HUID', 'L.Rate', 'Extra'].includes(shown);
    const on = render(bill(over), shop());
    const off = render(bill(over), shop({ printOptions: { ...defaultPrintSettings().printOptions, [flag]: false } }));
    const look = isHead ? (html: string) => columnHeads(html).split('|').map((h) => h.trim()) : textOf;
    expect(look(on)).toContain(shown);
    expect(look(off)).not.toContain(shown);
  });

  it('shows the old-metal lines with their values', () => {
    const text = pageText(
      bill({ oldGoldExchanges: [{ metal: 'Silver', purity: '999 Silver', weight: 50, metalRate: 90, deductionPercent: 10, description: '' }], oldGoldValue: 4050, finalPayable: 73200 }),
      settings(),
    );
    expect(text).toContain('Old Jewellery 999 Silver 50.000g ₹90 10% ₹4,050.00');
    expect(text).toContain('Old Silver (50g @ 999 Silver): - ₹4,050.00');
  });

  const allOff = Object.fromEntries(Object.keys(defaultPrintSettings().printOptions).map((f) => [f, false])) as PrintSettings['printOptions'];

  it.each<[string, Partial<BillView>, string[], string[]]>([
    ['purity with fineness and HUID, making and the hallmarking charge as an amount per line',
      { items: [{ name: 'Ring', category: 'Gold', purity: '18K', huid: 'AB12CD', pcs: 1, grossWeight: 2, metalRate: 6000, makingChargeType: 'per_piece', makingChargeValue: 800, extraCharges: 45 }],
        subtotal: 12845, gstTotal: 385.36, grandTotal: 13230.36, finalPayable: 13230, roundOff: -0.36 },
      ['Ring (Gold) Hallmarking: ₹45.00 18K750 AB12CD 1', '₹800.00 ₹12,845.00', 'Taxable Value: ₹12,845.00 CGST (1.5%): ₹192.68 SGST (1.5%): ₹192.68 Round Off: -₹0.36 Total Invoice Amount: ₹13,230.00'], []],
    ['an extra charge on a piece without HUID is other charges', { items: [{ name: 'Anklet', category: 'Silver', purity: '925 Silver', grossWeight: 10, metalRate: 90, extraCharges: 120 }] },
      ['Anklet (Silver) Other charges: ₹120.00 Silver 925 -'], ['Hallmarking']],
    ['a discount comes off before the taxable value', { discount: 5000, gstTotal: 2100, grandTotal: 72100, finalPayable: 72100 },
      ['Items Subtotal: ₹75,000.00 Less Discount: - ₹5,000.00 Taxable Value: ₹70,000.00 CGST (1.5%): ₹1,050.00'], []],
    ['a paid bill ends with what was paid and the balance due',
      { payments: [{ type: 'Cash', amount: 27250 }, { type: 'UPI', amount: 50000 }], amountPaid: 77250, balanceDue: 0 },
      ['Total Invoice Amount: ₹77,250.00 Amount Paid: ₹77,250.00 Balance due ₹0.00'], ['Net Payable', 'Round Off']],
    ['old metal and older dues come below the invoice’s own total',
      { oldGoldValue: 12000.4, oldGoldExchanges: [{ metal: 'Gold', purity: '22K', weight: 2, metalRate: 6000.2 }], finalPayable: 70250, previousBalance: 5000, roundOff: 0.4,
        payments: [{ type: 'Cash', amount: 60000 }], amountPaid: 60000, balanceDue: 10250 },
      ['SGST (1.5%): ₹1,125.00 Round Off: ₹0.40 Total Invoice Amount: ₹77,250.40 Less Old Metal: - ₹12,000.40 Amount after Exchange: ₹65,250.00 Previous Dues: + ₹5,000.00 Amount Paid: ₹60,000.00 Balance due ₹10,250.00',
        'Amount in Words: Seventy Seven Thousand Two Hundred and Fifty and Forty Paise Only'], ['Net Payable']],
  ])('a tax invoice, whatever the flags: %s', (_name, over, shown, hidden) => {
    const text = pageText(bill(over), shop({ printOptions: allOff }));
    for (const t of shown) expect(text).toContain(t);
    for (const t of hidden) expect(text).not.toContain(t);
  });

  it('a bill nothing was paid on ends with what is to pay', () => {
    expect(pageText(bill(), shop())).toContain('Total Invoice Amount: ₹77,250.00 Net Payable: ₹77,250.00');
  });

  it.each([
    ['the default order when none is stored', [], ['header', 'buyer', 'items', 'totals', 'footer']],
    ['the stored order', ['totals', 'header', 'items', 'footer'], ['totals', 'header', 'items', 'footer']],
    ['unknown keys draw nothing', ['header', 'signature', 'items'], ['header', 'items']],
  ] as const)('%s', (_name, order, drawn) => {
    expect(sectionsOf(render(bill(), settings({ sectionOrder: [...order] as PrintSettings['sectionOrder'] })))).toEqual(drawn);
  });

  it('draws the rates strip from the bill date’s rates, leaving out a rate that is not recorded', () => {
    const text = pageText(bill({ billDateRates: { gold22: 7250, gold24: 0, silver: 92.5 } }), settings());
    expect(text).toContain("Today's Metal Rates: Gold 22K: ₹7,250/g Silver 999: ₹92.50/g");
    expect(text).not.toContain('Gold 24K');
  });

  it('prints only the bank details that are set', () => {
    const text = pageText(bill(), settings({ bankName: 'State Bank of India', bankIfsc: 'SBIN0001234' }));
    expect(text).toContain('Bank Details for Payment: Bank Name: State Bank of India IFSC Code: SBIN0001234');
    expect(text).not.toContain('A/C No');
    expect(text).not.toContain('Branch');
  });

  it('writes the jurisdiction sentence only for a shop that has set one', () => {
    expect(pageText(bill(), settings({ jurisdiction: 'Surat' }))).toContain('Subject to Surat Jurisdiction. E. & O.E.');
    expect(pageText(bill(), settings())).not.toContain('Jurisdiction. E. & O.E.');
  });
});

describe('the boxed GST form', () => {
  it.each([
    ['CGST and SGST halves of the bill’s 3%', {}, undefined, ['CGST (1.5%): ₹1,125.00', 'SGST (1.5%): ₹1,125.00']],
    ['IGST at the bill’s 5%', { igstMode: true, gstTotal: 3750 }, undefined, ['IGST (5%): ₹3,750.00']],
    ['the rate of the bill after its discount', { discount: 5000, gstTotal: 2100 }, undefined, ['CGST (1.5%): ₹1,050.00']],
    ['the shop’s rate when the bill has no taxable value', { subtotal: 0, gstTotal: 0 }, 3, ['CGST (1.5%): ₹0.00']],
    ['no percentage when nothing tells it', { subtotal: 0, gstTotal: 0 }, null, ['CGST: ₹0.00', 'SGST: ₹0.00']],
    ['an estimate still shows the tax lines', { isQuotation: true, gstTotal: 0 }, undefined, ['ESTIMATE / QUOTATION', 'CGST (0%): ₹0.00']],
    ['a paid bill ends with the balance due', { payments: [{ type: 'Cash', amount: 77250 }], amountPaid: 77250, balanceDue: 0 }, undefined,
      ['Taxable Value: ₹75,000.00 CGST (1.5%): ₹1,125.00 SGST (1.5%): ₹1,125.00 Grand Total: ₹77,250.00 Amount Paid: ₹77,250.00 Balance due ₹0.00']],
    ['IGST with the place of supply', { igstMode: true, placeOfSupply: '27' }, undefined, ['Place of Supply: 27-Maharashtra', 'IGST (3%): ₹2,250.00']],
  ] as const)('%s', (_name, over, shopGstRate, shown) => {
    const text = pageText(bill(over), boxed(), { shopGstRate });
    for (const t of shown) expect(text).toContain(t);
  });

  it('words the invoice’s own total in whole rupees', () => {
    const text = pageText(bill({ oldGoldValue: 2250.4, oldGoldExchanges: [{ weight: 1, metalRate: 2250.4 }], finalPayable: 75000, roundOff: 0.4 }), boxed());
    expect(text).toContain('Amount in Words: Rupees Seventy Seven Thousand Two Hundred and Fifty Only');
    expect(text).toContain('Grand Total: ₹77,250.40 Less Old Gold: -₹2,250.40 After Exchange: ₹75,000.00');
  });

  it('fills the state cells and the city from the shop and the customer', () => {
    const text = pageText(bill(), boxed({ shopStateCode: '24' }));
    expect(text).toContain('State & Code: 24-Gujarat Invoice Date: 23/10/2026 Invoice No: 42');
    expect(text).toContain('City: Surat');
    expect(text).toContain('Name: Asha Mehta');
  });

  it('lists the lines with their metal and labour values and the old metal', () => {
    const text = pageText(
      bill({ oldGoldValue: 12000, oldGoldExchanges: [{ metal: 'Gold', purity: '22K', weight: 2, metalRate: 6000 }], finalPayable: 65250 }),
      boxed({ printOptions: { ...defaultPrintSettings().printOptions, showLRate: false } }),
    );
    expect(text).toContain('1 Gold Ring 22K916 HUID: HU1234 7113 1 10.500 0.500 10.000 ₹7,000 ₹70,000.00 ₹5,000.00 ₹75,000.00');
    expect(text).toContain('Total Items: 1 1 10.500 0.500 10.000 Subtotal: ₹75,000.00');
    expect(text).toContain('Old Gold (2g 22K): -₹12,000.00');
    expect(text).toContain('Less Old Gold: -₹12,000.00');
  });
});

describe('every layout', () => {
  const layouts = [
    ['sections', settings()],
    ['boxed', boxed()],
  ] as const;
  // Values once printed where the shop had set nothing.
  const madeUp = ['HDFC Bank', 'XXXXXXXXXXXX', '50200012345678', 'HDFC0000123', 'HDFC0001234', '24-Gujarat', 'Vadodara', 'VADODARA',
    'Staff', '1.5%', '3.0%', "Today's Metal Rates", '7,250/g', '7,880/g', '92.00/g'];

  it.each(layouts)('%s: prints no made-up value where the shop or the bill has none', (_name, s) => {
    const text = pageText(bill({ customer: null, subtotal: 0, gstTotal: 0 }), s);
    for (const value of madeUp) expect(text).not.toContain(value);
    expect(text).toContain('Walk-in Customer');
  });

  it('the customizer’s sample keeps every part filled', () => {
    const sections = pageText(SAMPLE_BILL, sampleSettings(settings()));
    for (const t of ['Bank Name: HDFC Bank', 'A/C No: 50200012345678', 'Sales Attendant: Staff', 'Gold 22K: ₹7,250/g', 'Subject to VADODARA Jurisdiction'])
      expect(sections).toContain(t);
    const form = pageText(SAMPLE_BILL, sampleSettings(boxed()));
    for (const t of ['State & Code: 24-Gujarat', 'City: Vadodara', 'CGST (1.5%)', 'IFSC Code: HDFC0001234']) expect(form).toContain(t);
  });

  it.each([
    ['A4', 'portrait', 794, 1123],
    ['A4', 'landscape', 794, 1123],
    ['A5', 'portrait', 559, 794],
    ['A5', 'landscape', 794, 1123],
  ] as const)('%s %s is %i × %i px', (paperSize, orientation, width, height) => {
    for (const s of [settings(), boxed()]) {
      const html = render(bill(), s, { paperSize, orientation });
      expect(html).toContain(`width:${width}px`);
      expect(html).toContain(`min-height:${height}px`);
    }
    expect(render(bill(), settings({ canvasOnly: true }), { paperSize, orientation })).toContain(`width:${width}px;box-sizing:border-box;background:#FFFFFF;color:#1E293B`);
  });

  it('draws the design layer over any layout, with placeholders filled', () => {
    const designElements = [
      { id: 'a', type: 'text', x: 10, y: 10, w: 200, h: 20, text: 'Bill {{ billNumber }} for {{customerName}} {{unknown}}', fontSize: 12, fontWeight: 400, color: '#000', align: 'left', fontFamily: 'Arial', lineHeight: 1.2 },
      { id: 'b', type: 'text', x: 10, y: 40, w: 200, h: 20, text: 'hidden one', hidden: true, fontSize: 12, fontWeight: 400, color: '#000', align: 'left', fontFamily: 'Arial', lineHeight: 1.2 },
      { id: 'c', type: 'qr', x: 10, y: 70, w: 96, h: 96, qr: 'upi://pay?pa=shop@upi&am={{finalPayable}}', color: '#000000' },
    ];
    for (const s of [settings({ designElements }), boxed({ designElements }), settings({ designElements, canvasOnly: true })]) {
      const html = render(bill({ customer: null }), s);
      const text = textOf(html);
      expect(text).toContain('Bill 42 for Walk-in Customer {{unknown}}');
      expect(text).not.toContain('hidden one');
      expect(html).toContain('aria-label="QR code"');
    }
    const designOnly = pageText(bill(), settings({ designElements, canvasOnly: true }));
    expect(designOnly).not.toContain('TAX INVOICE');
    // While designing, hidden elements show faintly.
    expect(pageText(bill(), settings({ designElements }), { editingDesign: true })).toContain('hidden one');
  });

  it('uses black on white in black-and-white', () => {
    const html = render(bill(), settings({ accentColor: '#800000' }), { blackAndWhite: true });
    expect(html).not.toContain('#800000');
  });
});
