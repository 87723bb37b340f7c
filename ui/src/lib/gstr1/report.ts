import type { ReportColumn, ReportDocument, ReportTable, SummaryFigure } from '../reports/document';
import { periodLabel, r3 } from '../reports/helpers';
import { formatIndian } from '../format';
import { B2CL_LIMIT, taxOf, type Gstr1Figures, type Money } from './figures';
import { placeOfSupplyLabel, type Gstr1Settings } from './placeOfSupply';
import { gstr1PortalJson, returnPeriod } from './portalJson';
import { fromPaise } from './split';

const money = (key: string, label: string): ReportColumn => ({ key, label, type: 'money', total: true });
const rate: ReportColumn = { key: 'rate', label: 'Rate %', type: 'percent' };
const taxColumns = (withLocal = true): ReportColumn[] => [
  money('taxable', 'Taxable value'),
  money('igst', 'IGST'),
  ...(withLocal ? [money('cgst', 'CGST'), money('sgst', 'SGST')] : []),
];
const amounts = (m: Money) => ({
  taxable: fromPaise(m.taxable),
  igst: fromPaise(m.igst),
  cgst: fromPaise(m.cgst),
  sgst: fromPaise(m.sgst),
});

export const HSN_NOTE =
  'Quantity is net weight in grams. Each bill\'s taxable value and tax are shared across its items by amount ' +
  '(by weight, or equally, when its items carry no amount). Credit notes are taken off. B2B and B2C supplies are ' +
  'listed apart.';

export const CHECKS_NOTE =
  'The GSTR-1 JSON holds this period\'s B2B, B2CL, B2CS, CDNR, CDNUR, HSN (B2B and B2C) and documents tables, ' +
  'with the figures above. It leaves to the accountant: amendments of earlier periods (B2BA, B2CLA, B2CSA, CDNRA, ' +
  'CDNURA), nil-rated and exempt supplies, exports, advances, and the rows listed here.';

/** A file name part made of letters, digits, - and _ only. */
const fileSafe = (text: string) => text.trim().replace(/[^A-Za-z0-9-]+/g, '_').replace(/^_+|_+$/g, '');

/** The report document of the figures, with the portal's JSON attached. */
export function gstr1Document(range: { from: string; to: string }, settings: Gstr1Settings, f: Gstr1Figures): ReportDocument {
  const gstin = (settings.shopGstin ?? '').trim().toUpperCase();

  const b2b: ReportTable = {
    name: 'B2B (4A)',
    columns: [
      { key: 'gstin', label: 'GSTIN of recipient' },
      { key: 'name', label: 'Receiver name' },
      { key: 'no', label: 'Invoice no' },
      { key: 'date', label: 'Invoice date', type: 'date' },
      money('value', 'Invoice value'),
      { key: 'pos', label: 'Place of supply' },
      { key: 'reverse', label: 'Reverse charge' },
      { key: 'type', label: 'Invoice type' },
      rate,
      ...taxColumns(),
    ],
    rows: f.b2b.map((r) => ({
      gstin: r.gstin,
      name: r.name,
      no: r.no,
      date: r.date,
      value: r.value,
      pos: placeOfSupplyLabel(r.posCode),
      reverse: 'N',
      type: 'Regular B2B',
      rate: r.rate,
      ...amounts(r.money),
    })),
  };

  const b2cl: ReportTable = {
    name: 'B2CL (5)',
    columns: [
      { key: 'no', label: 'Invoice no' },
      { key: 'date', label: 'Invoice date', type: 'date' },
      money('value', 'Invoice value'),
      { key: 'pos', label: 'Place of supply' },
      rate,
      ...taxColumns(false),
    ],
    rows: f.b2cl.map((r) => ({ no: r.no, date: r.date, value: r.value, pos: placeOfSupplyLabel(r.posCode), rate: r.rate, ...amounts(r.money) })),
    note: `Inter-state invoices to unregistered buyers above ₹${formatIndian(B2CL_LIMIT, 0)}.`,
  };

  const b2cs: ReportTable = {
    name: 'B2CS (7)',
    columns: [{ key: 'type', label: 'Type' }, { key: 'pos', label: 'Place of supply' }, rate, ...taxColumns()],
    rows: f.b2cs.map((b) => ({
      type: b.interState ? 'Inter-state' : 'Intra-state',
      pos: placeOfSupplyLabel(b.posCode),
      rate: b.rate,
      ...amounts(b.money),
    })),
    note: f.notesOffB2cs > 0 ? `Net of ${f.notesOffB2cs} credit note${f.notesOffB2cs === 1 ? '' : 's'} of these sales.` : undefined,
  };

  const noteColumns = (registered: boolean): ReportColumn[] => [
    ...(registered
      ? [
          { key: 'gstin', label: 'GSTIN of recipient' },
          { key: 'name', label: 'Receiver name' },
        ]
      : [{ key: 'urType', label: 'UR type' }]),
    { key: 'no', label: 'Note no' },
    { key: 'date', label: 'Note date', type: 'date' },
    { key: 'noteType', label: 'Note type' },
    { key: 'invoice', label: 'Invoice no' },
    { key: 'pos', label: 'Place of supply' },
    ...(registered
      ? [
          { key: 'reverse', label: 'Reverse charge' },
          { key: 'supplyType', label: 'Note supply type' },
        ]
      : []),
    money('value', 'Note value'),
    rate,
    ...taxColumns(registered),
  ];
  const noteRow = (n: Gstr1Figures['cdnr'][number], registered: boolean) => ({
    ...(registered ? { gstin: n.gstin, name: n.name, reverse: 'N', supplyType: 'Regular B2B' } : { urType: 'B2CL' }),
    no: n.no,
    date: n.date,
    noteType: 'Credit note',
    invoice: n.invoiceNo,
    pos: placeOfSupplyLabel(n.posCode),
    value: n.value,
    rate: n.rate,
    ...amounts(n.money),
  });
  const cdnr: ReportTable = { name: 'CDNR (9B)', columns: noteColumns(true), rows: f.cdnr.map((n) => noteRow(n, true)) };
  const cdnur: ReportTable = {
    name: 'CDNUR (9B)',
    columns: noteColumns(false),
    rows: f.cdnur.map((n) => noteRow(n, false)),
    note: 'Credit notes of B2CL invoices.',
  };

  const hsn: ReportTable = {
    name: 'HSN summary (12)',
    columns: [
      { key: 'supply', label: 'Supply' },
      { key: 'hsn', label: 'HSN' },
      { key: 'uqc', label: 'UQC' },
      rate,
      { key: 'qty', label: 'Total quantity', type: 'weight', total: true },
      { key: 'pcs', label: 'Pieces', type: 'number', total: true },
      money('value', 'Total value'),
      ...taxColumns(),
    ],
    rows: f.hsn.map((h) => ({
      supply: h.section,
      hsn: h.hsn,
      uqc: 'GMS-GRAMMES',
      rate: h.rate,
      qty: r3(h.milligrams / 1000),
      pcs: h.pcs,
      value: fromPaise(h.money.taxable + taxOf(h.money)),
      ...amounts(h.money),
    })),
    note: HSN_NOTE,
  };

  const documents: ReportTable = {
    name: 'Documents (13)',
    columns: [
      { key: 'nature', label: 'Nature of document' },
      { key: 'from', label: 'Sr. no. from' },
      { key: 'to', label: 'Sr. no. to' },
      { key: 'total', label: 'Total number', type: 'number' },
      { key: 'cancelled', label: 'Cancelled', type: 'number' },
      { key: 'net', label: 'Net issued', type: 'number' },
    ],
    rows: f.documents.map((d) => ({ ...d })),
  };

  const checks: ReportTable = {
    name: 'To check',
    columns: [
      { key: 'check', label: 'Check' },
      { key: 'document', label: 'First document' },
      { key: 'date', label: 'Date', type: 'date' },
      { key: 'count', label: 'Count', type: 'number' },
      { key: 'detail', label: 'Detail', width: 60 },
    ],
    rows: f.checks.map((c) => ({ ...c })),
    note: CHECKS_NOTE,
  };

  const net = outwardTotals(f);
  const summary: SummaryFigure[] = [
    { label: 'Tax invoices', value: f.invoicesKept, type: 'number' },
    { label: 'Cancelled invoices', value: f.invoicesAnswered - f.invoicesKept, type: 'number' },
    { label: 'Credit notes', value: f.cdnr.length + f.cdnur.length + f.notesOffB2cs, type: 'number' },
    { label: 'Taxable value', value: fromPaise(net.taxable), type: 'money' },
    { label: 'IGST', value: fromPaise(net.igst), type: 'money' },
    { label: 'CGST', value: fromPaise(net.cgst), type: 'money' },
    { label: 'SGST', value: fromPaise(net.sgst), type: 'money' },
    { label: 'To check', value: f.checks.length, type: 'number' },
  ];

  const fp = returnPeriod(range.to);
  const who = fileSafe(gstin) || fileSafe(settings.shopName ?? '') || 'shop';
  return {
    title: 'GSTR-1 outward supplies',
    period: periodLabel(range.from, range.to),
    ...(gstin ? { subtitle: [`GSTIN ${gstin}`] } : {}),
    fileName: `GSTR1_${range.from}_to_${range.to}`,
    landscape: true,
    summary,
    tables: [b2b, b2cl, b2cs, cdnr, cdnur, hsn, documents, checks],
    attachments: [
      {
        label: 'GSTR-1 JSON',
        fileName: `GSTR1_${who}_${fp || 'period'}.json`,
        mimeType: 'application/json',
        text: JSON.stringify(gstr1PortalJson(f, gstin, range.to)),
      },
    ],
  };
}

/**
 * The period's outward supplies in paise: B2B + B2CL + B2CS (net of the credit notes taken off
 * it) − CDNR − CDNUR. The HSN summary adds up to the same.
 */
export function outwardTotals(f: Gstr1Figures): Money {
  const sum: Money = { taxable: 0, igst: 0, cgst: 0, sgst: 0 };
  const add = (m: Money, sign: number) => {
    sum.taxable += sign * m.taxable;
    sum.igst += sign * m.igst;
    sum.cgst += sign * m.cgst;
    sum.sgst += sign * m.sgst;
  };
  for (const r of [...f.b2b, ...f.b2cl, ...f.b2cs]) add(r.money, 1);
  for (const n of [...f.cdnr, ...f.cdnur]) add(n.money, -1);
  return sum;
}
