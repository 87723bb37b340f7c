import { r2, r3 } from '../reports/helpers';
import { belowZero, type CreditNote, type Gstr1Figures, type HsnBucket, type Money } from './figures';
import { fromPaise } from './split';

/**
 * The return as the GST portal's offline tool imports it: the shop's GSTIN, the period `fp`
 * (MMYYYY), and the sections b2b (by receiver, each invoice with one item per rate), b2cl (by
 * place of supply), b2cs, cdnr (by receiver), cdnur, hsn (hsn_b2b and hsn_b2c) and doc_issue, from
 * the same figures as the report's tables. Amounts in rupees to the paisa, quantities to 2
 * decimals. A section with nothing in it is left out; so are summed rows (B2CS, HSN) with a figure
 * below 0 (credit notes beyond a period's sales), which the portal refuses, and those whose figures
 * are all 0 (a bill given away whole), which say nothing. Amendments of earlier periods,
 * nil-rated and exempt supplies, exports and advances are not part of the file.
 */

type Json = Record<string, unknown>;

/** "MMYYYY" of the period's last day ("2026-03-31" → "032026"). */
export function returnPeriod(to: string): string {
  const m = /^(\d{4})-(\d{2})/.exec(to);
  return m ? `${m[2]}${m[1]}` : '';
}

/** A stored day as the portal writes it: "2026-03-05T10:00:00" → "05-03-2026". */
export function portalDate(stored: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(stored);
  return m ? `${m[3]}-${m[2]}-${m[1]}` : stored;
}

const rupees = (paise: number) => fromPaise(paise);

/** The taxes of a supply: IGST when it went out of the state, CGST and SGST otherwise. */
function taxes(money: Money, interState: boolean): Json {
  const out: Json = {};
  if (interState || money.igst !== 0) out.iamt = rupees(money.igst);
  if (!interState || money.cgst !== 0 || money.sgst !== 0) {
    out.camt = rupees(money.cgst);
    out.samt = rupees(money.sgst);
  }
  out.csamt = 0;
  return out;
}

const item = (rate: number, money: Money, interState: boolean): Json[] => [
  { num: 1, itm_det: { txval: rupees(money.taxable), rt: rate, ...taxes(money, interState) } },
];

const nothing = (m: Money) => m.taxable === 0 && m.igst === 0 && m.cgst === 0 && m.sgst === 0;
/** A summed row the portal takes: none of its figures below 0, and not all of them 0. */
const reportable = (m: Money) => !belowZero(m) && !nothing(m);

/** Rows grouped by a key, groups in the order of their first row. */
function groupBy<T>(rows: readonly T[], keyOf: (row: T) => string): [string, T[]][] {
  const groups = new Map<string, T[]>();
  for (const row of rows) {
    const key = keyOf(row);
    const list = groups.get(key);
    if (list) list.push(row);
    else groups.set(key, [row]);
  }
  return [...groups.entries()];
}

function noteJson(n: CreditNote): Json {
  return { ntty: 'C', nt_num: n.no, nt_dt: portalDate(n.date), val: r2(n.value), pos: n.posCode ?? '' };
}

function hsnJson(rows: readonly HsnBucket[]): Json[] {
  return rows
    .filter((h) => reportable(h.money) && h.milligrams >= 0)
    .map((h, i) => ({
      num: i + 1,
      hsn_sc: h.hsn,
      uqc: 'GMS',
      qty: r2(r3(h.milligrams / 1000)),
      rt: h.rate,
      txval: rupees(h.money.taxable),
      iamt: rupees(h.money.igst),
      camt: rupees(h.money.cgst),
      samt: rupees(h.money.sgst),
      csamt: 0,
    }));
}

/** The portal's JSON of the figures, for the period ending on `to`. */
export function gstr1PortalJson(figures: Gstr1Figures, shopGstin: string, to: string): Json {
  const out: Json = { gstin: shopGstin, fp: returnPeriod(to) };

  if (figures.b2b.length > 0) {
    out.b2b = groupBy(figures.b2b, (r) => r.gstin).map(([ctin, invoices]) => ({
      ctin,
      inv: invoices.map((r) => ({
        inum: r.no,
        idt: portalDate(r.date),
        val: r2(r.value),
        pos: r.posCode ?? '',
        rchrg: 'N',
        inv_typ: 'R',
        itms: item(r.rate, r.money, r.money.igst > 0),
      })),
    }));
  }
  if (figures.b2cl.length > 0) {
    out.b2cl = groupBy(figures.b2cl, (r) => r.posCode ?? '').map(([pos, invoices]) => ({
      pos,
      inv: invoices.map((r) => ({
        inum: r.no,
        idt: portalDate(r.date),
        val: r2(r.value),
        itms: [{ num: 1, itm_det: { txval: rupees(r.money.taxable), rt: r.rate, iamt: rupees(r.money.igst), csamt: 0 } }],
      })),
    }));
  }
  const b2cs = figures.b2cs.filter((b) => reportable(b.money));
  if (b2cs.length > 0) {
    out.b2cs = b2cs.map((b) => ({
      sply_ty: b.interState ? 'INTER' : 'INTRA',
      pos: b.posCode ?? '',
      typ: 'OE',
      rt: b.rate,
      txval: rupees(b.money.taxable),
      ...taxes(b.money, b.interState),
    }));
  }
  if (figures.cdnr.length > 0) {
    out.cdnr = groupBy(figures.cdnr, (n) => n.gstin).map(([ctin, notes]) => ({
      ctin,
      nt: notes.map((n) => ({
        ...noteJson(n),
        rchrg: 'N',
        inv_typ: 'R',
        itms: item(n.rate, n.money, n.money.igst > 0),
      })),
    }));
  }
  if (figures.cdnur.length > 0) {
    out.cdnur = figures.cdnur.map((n) => ({
      typ: 'B2CL',
      ...noteJson(n),
      itms: [{ num: 1, itm_det: { txval: rupees(n.money.taxable), rt: n.rate, iamt: rupees(n.money.igst), csamt: 0 } }],
    }));
  }
  out.hsn = {
    hsn_b2b: hsnJson(figures.hsn.filter((h) => h.section === 'B2B')),
    hsn_b2c: hsnJson(figures.hsn.filter((h) => h.section === 'B2C')),
  };
  const issued = figures.documents.filter((d) => d.total > 0);
  if (issued.length > 0) {
    out.doc_issue = {
      doc_det: groupBy(issued, (d) => d.nature).map(([nature, series]) => ({
        doc_num: nature === 'Credit notes' ? 5 : 1,
        doc_typ: nature === 'Credit notes' ? 'Credit Note' : 'Invoices for outward supply',
        docs: series.map((d, i) => ({ num: i + 1, from: d.from, to: d.to, totnum: d.total, cancel: d.cancelled, net_issue: d.net })),
      })),
    };
  }
  return out;
}
