import { describe, expect, it, vi } from 'vitest';
import marchText from '../../../../tests/fixtures/gstr1/march-2026.json?raw';
import { BUILD_CANCELLED, type ReportDocument, type ReportTable } from '../reports/document';
import { buildGstr1, monthsOf, type Gstr1Answer, type Gstr1CreditNoteRow, type Gstr1InvoiceRow, type Gstr1Settings } from './index';
import { gstRate, hsnProblem } from './figures';
import { sharePaise, toPaise } from './split';
import { r2 } from '../reports/helpers';

const SHOP: Gstr1Settings = { shopName: 'Shree Laxmi Jewellers', shopGstin: '27AAKCS1234M1Z2', shopStateCode: '27', annualTurnover: 0 };
const NO_STATE: Gstr1Settings = { shopGstin: '', shopStateCode: '' };

type Line = Record<string, unknown>;
const line = (totalValue: number, hsnCode: string, netWeight: number, pcs = 1, extra: Line = {}): Line => ({ totalValue, hsnCode, netWeight, pcs, ...extra });

let serial = 0;
/** An invoice row as `generate_gstr1` answers it: a final bill of ₹10,000 at 3 % within the state. */
function inv(over: Partial<Gstr1InvoiceRow> & { lines?: Line[] } = {}): Gstr1InvoiceRow {
  const { lines, ...rest } = over;
  const subtotal = Number(rest.subtotal ?? 10000);
  return {
    id: `b${++serial}`,
    bill_number: String(500 + serial),
    date: '2026-03-10T11:00:00',
    items: JSON.stringify(lines ?? [line(subtotal, '7113', 2)]),
    subtotal,
    discount_amount: 0,
    cgst: subtotal * 0.015,
    sgst: subtotal * 0.015,
    igst: 0,
    total: subtotal * 1.03,
    status: 'final',
    old_gold_exchange: null,
    customer_name: null,
    customer_gstin: null,
    customer_state: null,
    ...rest,
  };
}

/** The same bill taxed IGST. */
const igstInv = (over: Partial<Gstr1InvoiceRow> & { lines?: Line[] } = {}) => {
  const subtotal = Number(over.subtotal ?? 10000);
  return inv({ cgst: 0, sgst: 0, igst: subtotal * 0.03, ...over });
};

/** A credit note row as `generate_gstr1` answers it, for `invoice` (as it is now). */
function cn(no: string, invoice: Gstr1InvoiceRow, over: Partial<Gstr1CreditNoteRow> & { lines?: Line[] } = {}): Gstr1CreditNoteRow {
  const { lines, ...rest } = over;
  return {
    id: `r-${no}`,
    credit_note_number: no,
    date: '2026-03-25T12:00:00',
    bill_id: invoice.id,
    bill_number: invoice.bill_number,
    bill_date: invoice.date,
    whole: 1,
    lines: JSON.stringify(lines ?? readLines(invoice)),
    taxable_value: invoice.subtotal,
    cgst: invoice.cgst,
    sgst: invoice.sgst,
    igst: invoice.igst,
    total: invoice.total,
    buyer_name: invoice.customer_name,
    buyer_gstin: invoice.customer_gstin ?? '',
    buyer_state: invoice.customer_state ?? '',
    invoice_type: 'GST Invoice',
    invoice_status: invoice.status,
    invoice_subtotal: invoice.subtotal,
    invoice_discount_amount: invoice.discount_amount,
    invoice_cgst: invoice.cgst,
    invoice_sgst: invoice.sgst,
    invoice_igst: invoice.igst,
    invoice_total: invoice.total,
    invoice_old_gold_exchange: invoice.old_gold_exchange,
    customer_name: invoice.customer_name,
    customer_gstin: invoice.customer_gstin,
    customer_state: invoice.customer_state,
    ...rest,
  };
}
const readLines = (invoice: Gstr1InvoiceRow): Line[] => JSON.parse(String(invoice.items)) as Line[];

/** A back end holding these rows: each call answers the rows of its days. */
function backEnd(invoices: Gstr1InvoiceRow[], creditNotes: Gstr1CreditNoteRow[] = []) {
  const within = (day: unknown, from: string, to: string) => String(day).slice(0, 10) >= from && String(day).slice(0, 10) <= to;
  return vi.fn(async (from: string, to: string): Promise<Gstr1Answer> => ({
    invoices: invoices.filter((r) => within(r.date, from, to)),
    creditNotes: creditNotes.filter((r) => within(r.date, from, to)),
  }));
}

const MARCH = { from: '2026-03-01', to: '2026-03-31' };

async function build(invoices: Gstr1InvoiceRow[], creditNotes: Gstr1CreditNoteRow[] = [], settings: Gstr1Settings = SHOP, range = MARCH) {
  return buildGstr1(range, undefined, { settings, fetch: backEnd(invoices, creditNotes) });
}

const table = (doc: ReportDocument, name: string): ReportTable => {
  const found = doc.tables.find((t) => t.name === name);
  if (!found) throw new Error(`no table ${name}`);
  return found;
};
const rows = (doc: ReportDocument, name: string) => table(doc, name).rows;
const sum = (list: Record<string, unknown>[], key: string) => Math.round(list.reduce((s, r) => s + Number(r[key] ?? 0), 0) * 100) / 100;
const portal = (doc: ReportDocument) => JSON.parse(doc.attachments![0]!.text) as Record<string, any>;
const checks = (doc: ReportDocument) => rows(doc, 'To check').map((r) => `${r.check}: ${r.detail}`);

/** Taxable value and taxes of a table's rows, as sums. */
const totals = (list: Record<string, unknown>[]) => ({ taxable: sum(list, 'taxable'), igst: sum(list, 'igst'), cgst: sum(list, 'cgst'), sgst: sum(list, 'sgst') });
/** B2B + B2CL + B2CS − CDNR − CDNUR, key by key. */
function outward(doc: ReportDocument) {
  const plus = [rows(doc, 'B2B (4A)'), rows(doc, 'B2CL (5)'), rows(doc, 'B2CS (7)')].map(totals);
  const minus = [rows(doc, 'CDNR (9B)'), rows(doc, 'CDNUR (9B)')].map(totals);
  const keys = ['taxable', 'igst', 'cgst', 'sgst'] as const;
  return Object.fromEntries(keys.map((k) => [k, Math.round((plus.reduce((s, t) => s + t[k], 0) - minus.reduce((s, t) => s + t[k], 0)) * 100) / 100]));
}

describe('GSTR-1 tables', () => {
  it('a registered buyer: one B2B row at 3 % supplied in 27-Maharashtra', async () => {
    const bill = inv({
      bill_number: '101',
      subtotal: 100000,
      cgst: 1500,
      sgst: 1500,
      total: 103000,
      customer_name: 'Mehta Traders',
      customer_gstin: '27abcde1234f1z5',
      customer_state: 'Maharashtra',
    });
    for (const settings of [SHOP, NO_STATE]) {
      const doc = await build([bill], [], settings);
      expect(rows(doc, 'B2B (4A)')).toEqual([
        {
          gstin: '27ABCDE1234F1Z5', name: 'Mehta Traders', no: '101', date: '2026-03-10T11:00:00', value: 103000,
          pos: '27-Maharashtra', reverse: 'N', type: 'Regular B2B', rate: 3, taxable: 100000, igst: 0, cgst: 1500, sgst: 1500,
        },
      ]);
      expect(rows(doc, 'B2CS (7)')).toEqual([]);
    }
  });

  it('unregistered buyers: one B2CS row per place, type and rate; IGST in its own inter-state row', async () => {
    const doc = await build([
      inv({ customer_name: 'Asha', customer_state: 'Maharashtra' }),
      inv({ subtotal: 5000, customer_name: 'Ravi', customer_state: 'maharashtra ' }),
      igstInv({ subtotal: 20000, customer_name: 'Kiran', customer_state: 'Karnataka' }),
      // Bought at the counter: a Karnataka buyer taxed CGST + SGST was supplied in the shop's state.
      inv({ subtotal: 1000, customer_name: 'Meena', customer_state: 'Karnataka' }),
    ]);
    expect(rows(doc, 'B2CS (7)')).toEqual([
      { type: 'Intra-state', pos: '27-Maharashtra', rate: 3, taxable: 16000, igst: 0, cgst: 240, sgst: 240 },
      { type: 'Inter-state', pos: '29-Karnataka', rate: 3, taxable: 20000, igst: 600, cgst: 0, sgst: 0 },
    ]);
    expect(doc.summary).toEqual(
      expect.arrayContaining([
        { label: 'Tax invoices', value: 4, type: 'number' },
        { label: 'Taxable value', value: 36000, type: 'money' },
        { label: 'IGST', value: 600, type: 'money' },
        { label: 'CGST', value: 240, type: 'money' },
      ]),
    );
  });

  it.each([
    ['exactly ₹1,00,000 is not above the limit: B2CS', 100000 / 1.03, 0],
    ['₹1,00,000.01 is: B2CL', 100000.01 / 1.03, 1],
  ])('an unregistered inter-state invoice of %s', async (_case, subtotal, inB2cl) => {
    const bill = igstInv({ bill_number: '301', subtotal, total: 0, customer_name: 'Ravi', customer_state: 'Gujarat' });
    bill.total = Math.round((Number(bill.subtotal) + Number(bill.igst)) * 100) / 100;
    const doc = await build([bill]);
    expect(rows(doc, 'B2CL (5)')).toHaveLength(inB2cl);
    expect(rows(doc, 'B2CS (7)')).toHaveLength(1 - inB2cl);
    expect(portal(doc).b2cl?.[0]?.inv?.[0]?.inum).toBe(inB2cl ? '301' : undefined);
    if (inB2cl) {
      expect(rows(doc, 'B2CL (5)')[0]).toMatchObject({ no: '301', pos: '24-Gujarat', rate: 3, value: 100000.01 });
      expect(table(doc, 'B2CL (5)').note).toBe('Inter-state invoices to unregistered buyers above ₹1,00,000.');
    }
  });

  it('an intra-state invoice above the limit stays in B2CS, and so does one to a registered buyer in B2B', async () => {
    const doc = await build([
      inv({ subtotal: 500000, customer_state: 'Gujarat' }),
      igstInv({ subtotal: 500000, customer_gstin: '24ABCDE1234F1Z5' }),
    ]);
    expect(rows(doc, 'B2CL (5)')).toEqual([]);
    expect(rows(doc, 'B2CS (7)')).toHaveLength(1);
    expect(rows(doc, 'B2B (4A)')[0]).toMatchObject({ pos: '24-Gujarat', igst: 15000 });
  });

  it('documents: 101 and 102 (cancelled) give 101–102, 2 issued, 1 cancelled, 1 net', async () => {
    // EST-5 never comes: the back end answers sale bills only.
    const doc = await build([inv({ bill_number: '101' }), inv({ bill_number: '102', status: 'cancelled' })]);
    expect(rows(doc, 'Documents (13)')).toEqual([{ nature: 'Invoices for outward supply', from: '101', to: '102', total: 2, cancelled: 1, net: 1 }]);
    expect(rows(doc, 'B2CS (7)')).toEqual([expect.objectContaining({ taxable: 10000 })]);
    expect(doc.summary).toEqual(expect.arrayContaining([{ label: 'Cancelled invoices', value: 1, type: 'number' }]));
  });

  it.each<[string, Gstr1InvoiceRow[], Gstr1CreditNoteRow[], Record<string, unknown>[]]>([
    ['no invoice at all: one row of zeros', [], [], [{ nature: 'Invoices for outward supply', from: '', to: '', total: 0, cancelled: 0, net: 0 }]],
    ['numbers with other letters are a series of their own',
      [inv({ bill_number: '9' }), inv({ bill_number: '10' }), inv({ bill_number: 'A/12' }), inv({ bill_number: 'A/3', status: null })], [],
      [{ nature: 'Invoices for outward supply', from: '9', to: '10', total: 2, cancelled: 0, net: 2 },
        { nature: 'Invoices for outward supply', from: 'A/3', to: 'A/12', total: 2, cancelled: 0, net: 2 }]],
  ])('documents: %s', async (_case, invoices, notes, expected) => {
    const doc = await build(invoices, notes);
    expect(rows(doc, 'Documents (13)')).toEqual(expected);
    expect(portal(doc).doc_issue?.doc_det?.[0]?.docs?.length ?? 0).toBe(invoices.length > 0 ? expected.length : 0);
  });

  it('a bill without a customer in a shop without state or GSTIN has an empty place of supply', async () => {
    const doc = await build([inv({ bill_number: '7' })], [], NO_STATE);
    expect(rows(doc, 'B2CS (7)')).toEqual([expect.objectContaining({ pos: '' })]);
    expect(checks(doc)).toEqual([
      "GSTIN: The shop's GSTIN is not set (Settings): the JSON has no GSTIN.",
      "Place of supply: 1 invoice has no place of supply: set the shop's state in Settings.",
    ]);
    expect(doc.subtitle).toBeUndefined();
    expect(doc.attachments?.[0]?.fileName).toBe('GSTR1_shop_032026.json');
  });

  it('a bill given away whole is a B2CS row of zeros in the table, and nothing in the JSON', async () => {
    const doc = await build([inv({ discount_amount: 10000, cgst: 0, sgst: 0, total: 0 })]);
    expect(rows(doc, 'B2CS (7)')).toEqual([{ type: 'Intra-state', pos: '27-Maharashtra', rate: 0, taxable: 0, igst: 0, cgst: 0, sgst: 0 }]);
    expect(portal(doc).b2cs).toBeUndefined();
    expect(portal(doc).hsn).toEqual({ hsn_b2b: [], hsn_b2c: [] });
  });

  it('a GSTIN that names no state keeps its code: 97-', async () => {
    const doc = await build([igstInv({ customer_gstin: '97AAAAA0000A1Z5' })]);
    expect(rows(doc, 'B2B (4A)')[0]?.pos).toBe('97-');
  });

  it.each([
    ['2.99 % on a small bill is 3 %', { subtotal: 33.45, cgst: 0.5, sgst: 0.5 }, 3, []],
    ['2.4 % is no GST rate: listed to check', { subtotal: 10000, cgst: 120, sgst: 120 }, 2.4, ['Rate: Tax is 2.40% of the taxable value on 1 invoice, not a GST rate: check its tax.']],
    ['no tax is 0 %', { subtotal: 10000, cgst: 0, sgst: 0 }, 0, []],
  ])('rates: %s', async (_case, amounts, rate, expected) => {
    const doc = await build([inv({ ...amounts, total: 0 })]);
    expect(rows(doc, 'B2CS (7)')[0]?.rate).toBe(rate);
    expect(checks(doc)).toEqual(expected);
  });

  it('old metal taken in exchange does not lower the invoice value; a bill taxed after it came off is taxed on the rest', async () => {
    const oldGold = JSON.stringify([{ weight: 10, metalRate: 5000, deductionPercent: 0 }]); // ₹50,000
    const doc = await build([
      // GST on the full ₹2,00,000; ₹1,56,000 paid after the old gold.
      inv({ bill_number: '1', subtotal: 200000, cgst: 3000, sgst: 3000, total: 156000, old_gold_exchange: oldGold, customer_gstin: '27ABCDE1234F1Z5' }),
      // GST on ₹1,50,000, what was left after the old gold.
      inv({ bill_number: '2', subtotal: 200000, cgst: 2250, sgst: 2250, total: 154500, old_gold_exchange: oldGold, customer_gstin: '27ABCDE1234F1Z5' }),
    ]);
    expect(rows(doc, 'B2B (4A)').map((r) => [r.value, r.taxable, r.rate])).toEqual([
      [206000, 200000, 3],
      [204500, 150000, 3],
    ]);
  });
});

describe('credit notes', () => {
  const registered = inv({ bill_number: '201', customer_name: 'Mehta Traders', customer_gstin: '27ABCDE1234F1Z5', customer_state: 'Maharashtra' });
  const large = igstInv({ bill_number: '202', subtotal: 200000, total: 206000, customer_name: 'Ravi', customer_state: 'Gujarat' });
  const small = inv({ bill_number: '203', subtotal: 20000, customer_name: 'Asha', customer_state: 'Maharashtra' });
  const smallIgst = igstInv({ bill_number: '204', subtotal: 20000, customer_name: 'Kiran', customer_state: 'Karnataka' });

  it('go to CDNR for registered buyers, CDNUR for B2CL invoices, and off B2CS otherwise', async () => {
    const half = { taxable_value: 5000, cgst: 75, sgst: 75, igst: 0, total: 5150, whole: 0 };
    const doc = await build(
      [registered, large, small, smallIgst],
      [
        cn('CN-1', registered, half),
        cn('CN-2', large, { taxable_value: 100000, cgst: 0, sgst: 0, igst: 3000, total: 103000, whole: 0 }),
        cn('CN-3', small, half),
        cn('CN-4', smallIgst, { taxable_value: 20000, igst: 600 }),
      ],
    );
    expect(rows(doc, 'CDNR (9B)')).toEqual([
      {
        gstin: '27ABCDE1234F1Z5', name: 'Mehta Traders', no: 'CN-1', date: '2026-03-25T12:00:00', noteType: 'Credit note', invoice: '201',
        pos: '27-Maharashtra', reverse: 'N', supplyType: 'Regular B2B', value: 5150, rate: 3, taxable: 5000, igst: 0, cgst: 75, sgst: 75,
      },
    ]);
    expect(rows(doc, 'CDNUR (9B)')).toEqual([
      {
        urType: 'B2CL', no: 'CN-2', date: '2026-03-25T12:00:00', noteType: 'Credit note', invoice: '202', pos: '24-Gujarat',
        value: 103000, rate: 3, taxable: 100000, igst: 3000, cgst: 0, sgst: 0,
      },
    ]);
    expect(rows(doc, 'B2CS (7)')).toEqual([
      { type: 'Intra-state', pos: '27-Maharashtra', rate: 3, taxable: 15000, igst: 0, cgst: 225, sgst: 225 },
      { type: 'Inter-state', pos: '29-Karnataka', rate: 3, taxable: 0, igst: 0, cgst: 0, sgst: 0 },
    ]);
    expect(table(doc, 'B2CS (7)').note).toBe('Net of 2 credit notes of these sales.');
    expect(rows(doc, 'Documents (13)')[1]).toEqual({ nature: 'Credit notes', from: 'CN-1', to: 'CN-4', total: 4, cancelled: 0, net: 4 });
    const json = portal(doc);
    expect(json.cdnr[0].nt[0]).toMatchObject({ nt_num: 'CN-1', ntty: 'C', val: 5150, pos: '27' });
    expect(json.cdnur).toEqual([expect.objectContaining({ typ: 'B2CL', nt_num: 'CN-2', pos: '24' })]);
    expect(outward(doc)).toEqual({ taxable: 15000 + 10000 - 5000 + 200000 - 100000, igst: 6000 - 3000, cgst: 225 + 150 - 75, sgst: 225 + 150 - 75 });
  });

  it('a note of an invoice cancelled or deleted since is left out and listed', async () => {
    const cancelled = { ...small, status: 'cancelled' };
    const doc = await build([cancelled], [cn('CN-7', cancelled, { invoice_status: 'cancelled' }), cn('CN-8', small, { invoice_type: null })]);
    expect(rows(doc, 'B2CS (7)')).toEqual([]);
    expect(checks(doc)).toEqual([
      'Credit note: Invoice 203 of this note was cancelled: the note is left out of the figures.',
      'Credit note: Invoice 203 of this note was deleted: the note is left out of the figures.',
    ]);
    expect(rows(doc, 'Documents (13)')[1]).toMatchObject({ nature: 'Credit notes', total: 2 });
  });

  it('notes beyond a period\'s sales leave a B2CS row below 0 in the table, out of the JSON and listed', async () => {
    const february = { ...small, date: '2026-02-20T10:00:00' };
    const doc = await build([], [cn('CN-9', february)]);
    expect(rows(doc, 'B2CS (7)')).toEqual([{ type: 'Intra-state', pos: '27-Maharashtra', rate: 3, taxable: -20000, igst: 0, cgst: -300, sgst: -300 }]);
    expect(portal(doc).b2cs).toBeUndefined();
    expect(portal(doc).hsn.hsn_b2c).toEqual([]);
    expect(rows(doc, 'To check').map((r) => r.check)).toEqual(['B2CS', 'HSN summary']);
  });
});

describe('HSN summary', () => {
  it.each<[string, Line[], Record<string, number>]>([
    ['by amount', [line(6000, '7113', 2), line(3000, '711311', 5), line(1000, '711319', 1)], { '7113': 6000, '711311': 3000, '711319': 1000 }],
    ['lines without amounts: by weight', [line(0, '7113', 2), line(0, '711311', 6), line(0, '711319', 0)], { '7113': 2500, '711311': 7500, '711319': 0 }],
    ['no amounts, no weights: equally', [line(0, '7113', 0), line(0, '711311', 0), line(0, '711319', 0)], { '7113': 3333.34, '711311': 3333.33, '711319': 3333.33 }],
  ])('a bill is shared between its lines %s, never counted twice', async (_case, lines, taxable) => {
    const doc = await build([inv({ lines })]);
    const hsn = rows(doc, 'HSN summary (12)');
    expect(Object.fromEntries(hsn.map((r) => [r.hsn, r.taxable]))).toEqual(taxable);
    expect(sum(hsn, 'taxable')).toBe(10000);
    expect(sum(hsn, 'cgst')).toBe(150);
    expect(sum(hsn, 'value')).toBe(10300);
  });

  it('keeps the B2B and B2C supplies apart, by rate, with weight, pieces and the shop\'s UQC', async () => {
    const doc = await build([
      inv({ customer_gstin: '27ABCDE1234F1Z5', lines: [line(10000, '7113', 4.5, 2)] }),
      inv({ lines: [line(8000, '', 0, 0, { grossWeight: 3.25 }), line(2000, '7113', 1, 1)] }),
      inv({ subtotal: 1000, cgst: 25, sgst: 25, total: 1050, lines: [line(1000, '7113', 1)] }),
    ]);
    expect(rows(doc, 'HSN summary (12)')).toEqual([
      { supply: 'B2B', hsn: '7113', uqc: 'GMS-GRAMMES', rate: 3, qty: 4.5, pcs: 2, value: 10300, taxable: 10000, igst: 0, cgst: 150, sgst: 150 },
      { supply: 'B2C', hsn: '7113', uqc: 'GMS-GRAMMES', rate: 3, qty: 4.25, pcs: 2, value: 10300, taxable: 10000, igst: 0, cgst: 150, sgst: 150 },
      { supply: 'B2C', hsn: '7113', uqc: 'GMS-GRAMMES', rate: 5, qty: 1, pcs: 1, value: 1050, taxable: 1000, igst: 0, cgst: 25, sgst: 25 },
    ]);
  });

  it('a bill whose items cannot be read still counts, under 7113 without a quantity', async () => {
    const doc = await build([inv({ items: 'not json' })]);
    expect(rows(doc, 'HSN summary (12)')).toEqual([expect.objectContaining({ hsn: '7113', qty: 0, pcs: 0, taxable: 10000 })]);
    expect(checks(doc)).toEqual(['Items: 1 invoice has no readable items: its value is under HSN 7113 without a quantity.']);
  });

  it.each([
    ['7113', false, null],
    ['711319', false, null],
    ['71131910', false, null],
    ['71', false, 'needs 4, 6 or 8 digits, e.g. 7113'],
    ['71131', false, 'needs 4, 6 or 8 digits, e.g. 7113'],
    ['7113A', false, 'needs 4, 6 or 8 digits, e.g. 7113'],
    ['7113', true, 'needs 6 or 8 digits (turnover above ₹5 crore), e.g. 711319 gold or 711311 silver jewellery'],
    ['711319', true, null],
  ])('HSN %s with a turnover above ₹5 crore %s: %s', (code, six, problem) => {
    expect(hsnProblem(code, six)).toBe(problem);
  });

  it('lists the codes to check, once per code', async () => {
    const lines = [line(5000, '71', 1), line(3000, '', 1), line(2000, '71', 1)];
    const small = await build([inv({ bill_number: '1', lines }), inv({ bill_number: '2', lines })]);
    expect(rows(small, 'To check')).toEqual([
      { check: 'HSN', document: '1', date: '2026-03-10T11:00:00', count: 4, detail: 'HSN 71 on 4 lines: needs 4, 6 or 8 digits, e.g. 7113.' },
    ]);
    const large = await build([inv({ bill_number: '1', lines })], [], { ...SHOP, annualTurnover: 50_000_001 });
    expect(checks(large)).toEqual([
      'HSN: HSN 71 on 2 lines: needs 6 or 8 digits (turnover above ₹5 crore), e.g. 711319 gold or 711311 silver jewellery.',
      'HSN: HSN 7113 (no HSN on the line) on 1 line: needs 6 or 8 digits (turnover above ₹5 crore), e.g. 711319 gold or 711311 silver jewellery.',
    ]);
  });
});

describe('the month of the fixture', () => {
  // March 2026 of a shop in Maharashtra (27AAKCS1234M1Z2), all at 3 %:
  // 101 Mehta Traders (GSTIN): ₹1,00,000 in three lines; CN-1 takes back the ₹20,000 ring.
  // 102 cancelled. 103 Asha (Maharashtra) ₹20,000. 104 Ravi (Gujarat, IGST) ₹1,50,000 in two lines:
  // B2CL; CN-3 takes back its ₹50,000 chain (CDNUR). 105 Kiran (Karnataka, IGST) ₹50,000.
  // 106 walk-in ₹30,000 in two lines; CN-2 takes back its ₹12,000 pendant (off B2CS).
  const i101 = inv({
    bill_number: '101', date: '2026-03-02T10:00:00', subtotal: 100000, cgst: 1500, sgst: 1500, total: 103000,
    customer_name: 'Mehta Traders', customer_gstin: '27ABCDE1234F1Z5', customer_state: 'Maharashtra',
    lines: [line(50000, '7113', 10), line(20000, '711319', 4, 1, { id: 'ring' }), line(30000, '711319', 6, 2)],
  });
  const i102 = inv({ bill_number: '102', date: '2026-03-03T10:00:00', subtotal: 1000, status: 'cancelled' });
  const i103 = inv({
    bill_number: '103', date: '2026-03-05T10:00:00', subtotal: 20000, customer_name: 'Asha Rao', customer_state: 'Maharashtra',
    lines: [line(20000, '', 0, 2, { grossWeight: 3 })],
  });
  const i104 = igstInv({
    bill_number: '104', date: '2026-03-10T10:00:00', subtotal: 150000, total: 154500, customer_name: 'Ravi Patel', customer_state: 'Gujarat',
    lines: [line(100000, '7113', 18), line(50000, '7113', 7)],
  });
  const i105 = igstInv({
    bill_number: '105', date: '2026-03-12T10:00:00', subtotal: 50000, total: 51500, customer_name: 'Kiran', customer_state: 'Karnataka',
    lines: [line(50000, '711319', 8)],
  });
  const i106 = inv({ bill_number: '106', date: '2026-03-15T10:00:00', subtotal: 30000, lines: [line(12000, '7113', 2), line(18000, '7113', 3.5)] });
  const notes = [
    cn('CN-1', i101, { date: '2026-03-20T10:00:00', whole: 0, lines: [readLines(i101)[1]!], taxable_value: 20000, cgst: 300, sgst: 300, total: 20600 }),
    cn('CN-2', i106, { date: '2026-03-25T10:00:00', whole: 0, lines: [readLines(i106)[0]!], taxable_value: 12000, cgst: 180, sgst: 180, total: 12360 }),
    cn('CN-3', i104, { date: '2026-03-28T10:00:00', whole: 0, lines: [readLines(i104)[1]!], taxable_value: 50000, igst: 1500, total: 51500 }),
  ];
  const month = () => build([i101, i102, i103, i104, i105, i106], notes);

  it('gives the JSON worked by hand', async () => {
    const doc = await month();
    expect(portal(doc)).toEqual(JSON.parse(marchText));
    expect(doc.attachments).toEqual([expect.objectContaining({ label: 'GSTR-1 JSON', fileName: 'GSTR1_27AAKCS1234M1Z2_032026.json', mimeType: 'application/json' })]);
    expect(rows(doc, 'To check')).toEqual([]);
  });

  it('adds up: HSN = B2B + B2CL + B2CS − CDNR − CDNUR, and the JSON holds the tables\' figures', async () => {
    const doc = await month();
    const hsn = rows(doc, 'HSN summary (12)');
    expect(totals(hsn)).toEqual(outward(doc));
    expect(totals(hsn)).toEqual({ taxable: 268000, igst: 4500, cgst: 1770, sgst: 1770 });
    expect(doc.summary).toEqual(expect.arrayContaining([{ label: 'Taxable value', value: 268000, type: 'money' }, { label: 'Credit notes', value: 3, type: 'number' }]));

    const json = portal(doc);
    const det = (list: any[]) => list.map((x) => x.itm_det);
    const jsonTotals = (list: any[]) => ({
      taxable: sum(list, 'txval'), igst: sum(list, 'iamt'), cgst: sum(list, 'camt'), sgst: sum(list, 'samt'),
    });
    expect(jsonTotals(det(json.b2b.flatMap((g: any) => g.inv.flatMap((i: any) => i.itms))))).toEqual(totals(rows(doc, 'B2B (4A)')));
    expect(jsonTotals(det(json.b2cl.flatMap((g: any) => g.inv.flatMap((i: any) => i.itms))))).toEqual(totals(rows(doc, 'B2CL (5)')));
    expect(jsonTotals(json.b2cs)).toEqual(totals(rows(doc, 'B2CS (7)')));
    expect(jsonTotals(det(json.cdnr.flatMap((g: any) => g.nt.flatMap((n: any) => n.itms))))).toEqual(totals(rows(doc, 'CDNR (9B)')));
    expect(jsonTotals(det(json.cdnur.flatMap((n: any) => n.itms)))).toEqual(totals(rows(doc, 'CDNUR (9B)')));
    expect(jsonTotals([...json.hsn.hsn_b2b, ...json.hsn.hsn_b2c])).toEqual(totals(hsn));
    expect(sum([...json.hsn.hsn_b2b, ...json.hsn.hsn_b2c], 'qty')).toBe(sum(hsn, 'qty'));
    expect(json.doc_issue.doc_det[0].docs[0]).toMatchObject({ totnum: rows(doc, 'Documents (13)')[0]!.total });
  });

  it('is the GSTR-1 report, its tables in the portal\'s order', async () => {
    const doc = await month();
    expect(doc).toMatchObject({
      title: 'GSTR-1 outward supplies',
      period: '01/03/2026 – 31/03/2026',
      subtitle: ['GSTIN 27AAKCS1234M1Z2'],
      fileName: 'GSTR1_2026-03-01_to_2026-03-31',
      landscape: true,
    });
    expect(doc.tables.map((t) => t.name)).toEqual(['B2B (4A)', 'B2CL (5)', 'B2CS (7)', 'CDNR (9B)', 'CDNUR (9B)', 'HSN summary (12)', 'Documents (13)', 'To check']);
    expect(table(doc, 'B2B (4A)').columns.map((c) => [c.label, c.type ?? '', !!c.total])).toEqual([
      ['GSTIN of recipient', '', false], ['Receiver name', '', false], ['Invoice no', '', false], ['Invoice date', 'date', false],
      ['Invoice value', 'money', true], ['Place of supply', '', false], ['Reverse charge', '', false], ['Invoice type', '', false],
      ['Rate %', 'percent', false], ['Taxable value', 'money', true], ['IGST', 'money', true], ['CGST', 'money', true], ['SGST', 'money', true],
    ]);
    expect(table(doc, 'HSN summary (12)').columns.map((c) => c.label)).toEqual([
      'Supply', 'HSN', 'UQC', 'Rate %', 'Total quantity', 'Pieces', 'Total value', 'Taxable value', 'IGST', 'CGST', 'SGST',
    ]);
    expect(table(doc, 'Documents (13)').columns.map((c) => c.label)).toEqual(['Nature of document', 'Sr. no. from', 'Sr. no. to', 'Total number', 'Cancelled', 'Net issued']);
  });
});

describe('building', () => {
  it('reads month by month, says how far it got, and stops between months when cancelled', async () => {
    const fetch = backEnd([inv({ date: '2026-01-15' }), inv({ date: '2026-03-02' })]);
    const progress: [number, number, string | undefined][] = [];
    await buildGstr1({ from: '2026-01-10', to: '2026-03-05' }, { onProgress: (d, t, l) => progress.push([d, t, l]) }, { settings: SHOP, fetch });
    expect(fetch.mock.calls).toEqual([['2026-01-10', '2026-01-31'], ['2026-02-01', '2026-02-28'], ['2026-03-01', '2026-03-05']]);
    expect(progress).toEqual([[0, 3, 'Reading January 2026'], [1, 3, 'Reading February 2026'], [2, 3, 'Reading March 2026'], [3, 3, undefined]]);

    const stop = new AbortController();
    const stopping = backEnd([]);
    const built = buildGstr1({ from: '2025-04-01', to: '2026-03-31' }, { signal: stop.signal, onProgress: (d) => d === 2 && stop.abort() }, { settings: SHOP, fetch: stopping });
    await expect(built).rejects.toThrow(BUILD_CANCELLED);
    expect(stopping.mock.calls.length).toBeLessThanOrEqual(3);
  });

  it('passes a failure of the back end on unchanged', async () => {
    const fetch = vi.fn(async () => {
      throw 'UNAUTHORIZED_IPC_CALL: You do not have permission to view reports.';
    });
    await expect(buildGstr1(MARCH, undefined, { settings: SHOP, fetch })).rejects.toBe('UNAUTHORIZED_IPC_CALL: You do not have permission to view reports.');
  });

  it.each([
    ['2026-03-05', '2026-03-05', [['2026-03-05', '2026-03-05']]],
    ['2024-12-20', '2025-02-10', [['2024-12-20', '2024-12-31'], ['2025-01-01', '2025-01-31'], ['2025-02-01', '2025-02-10']]],
    ['2024-02-01', '2024-02-29', [['2024-02-01', '2024-02-29']]],
    ['2026-03-05', '2026-03-01', []],
  ])('months of %s – %s', (from, to, expected) => {
    expect(monthsOf(from, to).map((m) => [m.from, m.to])).toEqual(expected);
  });

  it('asks the accountant about a range that is not one return period', async () => {
    const quarter = await build([], [], SHOP, { from: '2026-01-01', to: '2026-03-31' });
    expect(checks(quarter)).toEqual([]);
    const year = await build([], [], SHOP, { from: '2025-04-01', to: '2026-03-31' });
    expect(checks(year)).toEqual(['Return period: The range covers 12 months: the portal takes a month (or a quarter); the JSON is for the period of its last day.']);
    expect(portal(year).fp).toBe('032026');
  });
});

describe('sharing paise', () => {
  it('reads rupees as the paise r2 rounds them to', () => {
    expect([8133.185, 1569.9272556, -2.345, 0.005, 7226.499999999999 / 100, 1e9 + 0.125, '12.5', 'x', null].map(toPaise)).toEqual([
      813319, 156993, -235, 1, 7227, 100000000013, 1250, 0, 0,
    ]);
    let seed = 7;
    const next = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    for (let i = 0; i < 20000; i++) {
      // Amounts with a half paisa in the third decimal and stored products of rates and weights.
      const x = i % 2 ? Math.round(next() * 1e7) / 1000 + 0.005 : next() * 1e6 * (next() < 0.1 ? -1 : 1);
      expect(toPaise(x)).toBe(Math.round(r2(x) * 100) || 0);
    }
  });

  it.each<[number, number[], number[]]>([
    [10000, [1, 1, 1], [3334, 3333, 3333]],
    [1, [1, 1], [1, 0]],
    [-150, [2, 1], [-100, -50]],
    [999, [0, 3, 0], [0, 999, 0]],
    [500, [0, 0], [0, 0]],
  ])('%d by %j', (total, weights, shares) => {
    expect(sharePaise(total, weights)).toEqual(shares);
  });

  it.each([
    [2.99, 3],
    [3.04, 3],
    [3.06, null],
    [0.1, 0.1],
    [17.96, 18],
    [2.4, null],
  ])('rate %d is read as %s', (rate, expected) => {
    expect(gstRate(rate)).toBe(expected);
  });
});
