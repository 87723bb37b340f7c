import { billTotals, type StoredBillAmounts } from '../billTotals';
import { lineWeight } from '../billTypes';
import { num, r2, readList } from '../reports/helpers';
import { placeOfSupplyLabel, shopCode, supplyStateCode, type Gstr1Settings } from './placeOfSupply';
import { fromPaise, lineWeights, sharePaise, toPaise } from './split';

/**
 * The GSTR-1 figures of a period, gathered from the back end's answers month by month: invoices
 * to registered buyers (B2B), large inter-state invoices to unregistered buyers (B2CL), the other
 * sales to unregistered buyers summed (B2CS), credit notes (CDNR, CDNUR, or off B2CS), the HSN
 * summary split into B2B and B2C supplies, the documents issued, and what the accountant should
 * look at before filing. Amounts are kept in whole paise, each bill's taxes as it prints them, so
 * that every table adds up to the paisa: the HSN summary equals B2B + B2CL + B2CS − CDNR − CDNUR.
 */

/** An unregistered buyer's inter-state invoice above this value is reported on its own (B2CL). */
export const B2CL_LIMIT = 100_000;

/** The turnover above which HSN codes need 6 digits instead of 4. */
export const SIX_DIGIT_HSN_TURNOVER = 50_000_000;

/** The rates the return takes, in percent. */
export const GST_RATES: readonly number[] = [0, 0.1, 0.25, 1, 1.5, 3, 5, 6, 7.5, 12, 18, 28, 40];

/** The HSN code of a line without one. */
export const DEFAULT_HSN = '7113';

/** One `generate_gstr1` invoice row; values as stored. */
export interface Gstr1InvoiceRow extends StoredBillAmounts {
  id?: unknown;
  bill_number?: unknown;
  date?: unknown;
  items?: unknown;
  customer_name?: unknown;
  customer_gstin?: unknown;
  customer_state?: unknown;
}

/** One `generate_gstr1` credit note row: the note, its buyer as the note names them, its invoice now. */
export interface Gstr1CreditNoteRow {
  id?: unknown;
  credit_note_number?: unknown;
  date?: unknown;
  bill_id?: unknown;
  bill_number?: unknown;
  bill_date?: unknown;
  whole?: unknown;
  lines?: unknown;
  taxable_value?: unknown;
  cgst?: unknown;
  sgst?: unknown;
  igst?: unknown;
  total?: unknown;
  buyer_name?: unknown;
  buyer_gstin?: unknown;
  buyer_state?: unknown;
  invoice_type?: unknown;
  invoice_status?: unknown;
  invoice_subtotal?: unknown;
  invoice_discount_amount?: unknown;
  invoice_cgst?: unknown;
  invoice_sgst?: unknown;
  invoice_igst?: unknown;
  invoice_total?: unknown;
  invoice_old_gold_exchange?: unknown;
  customer_name?: unknown;
  customer_gstin?: unknown;
  customer_state?: unknown;
}

/** The answer of `generate_gstr1` for a range of days. */
export interface Gstr1Answer {
  invoices?: Gstr1InvoiceRow[];
  creditNotes?: Gstr1CreditNoteRow[];
}

/** Taxable value and taxes, in paise. */
export interface Money {
  taxable: number;
  igst: number;
  cgst: number;
  sgst: number;
}

const noMoney = (): Money => ({ taxable: 0, igst: 0, cgst: 0, sgst: 0 });
const addInto = (to: Money, m: Money, sign = 1) => {
  to.taxable += sign * m.taxable;
  to.igst += sign * m.igst;
  to.cgst += sign * m.cgst;
  to.sgst += sign * m.sgst;
};
export const taxOf = (m: Money): number => m.igst + m.cgst + m.sgst;
/** Some figure is below 0: credit notes beyond what was sold in the period. */
export const belowZero = (m: Money): boolean => m.taxable < 0 || m.igst < 0 || m.cgst < 0 || m.sgst < 0;

export interface B2bInvoice {
  gstin: string;
  name: string;
  no: string;
  date: string;
  /** Rupees. */
  value: number;
  posCode: string | null;
  rate: number;
  money: Money;
}

export interface B2clInvoice {
  no: string;
  date: string;
  value: number;
  posCode: string | null;
  rate: number;
  money: Money;
}

export interface B2csBucket {
  interState: boolean;
  posCode: string | null;
  rate: number;
  money: Money;
}

export interface CreditNote {
  gstin: string;
  name: string;
  no: string;
  date: string;
  invoiceNo: string;
  value: number;
  posCode: string | null;
  rate: number;
  money: Money;
}

export type HsnSection = 'B2B' | 'B2C';

export interface HsnBucket {
  section: HsnSection;
  hsn: string;
  rate: number;
  /** Grams in milligrams. */
  milligrams: number;
  pcs: number;
  money: Money;
}

export interface DocumentSeries {
  nature: 'Invoices for outward supply' | 'Credit notes';
  from: string;
  to: string;
  total: number;
  cancelled: number;
  net: number;
}

export interface Check {
  check: string;
  /** The first document it was seen on. */
  document: string;
  date: string;
  count: number;
  detail: string;
}

export interface Gstr1Figures {
  invoicesAnswered: number;
  invoicesKept: number;
  b2b: B2bInvoice[];
  b2cl: B2clInvoice[];
  b2cs: B2csBucket[];
  cdnr: CreditNote[];
  cdnur: CreditNote[];
  /** Credit notes taken off B2CS. */
  notesOffB2cs: number;
  hsn: HsnBucket[];
  documents: DocumentSeries[];
  checks: Check[];
}

/** The return's rate nearest to `rate` when it lies within 0.05 of it; null when none does. */
export function gstRate(rate: number): number | null {
  let best: number | null = null;
  for (const r of GST_RATES) if (Math.abs(rate - r) <= 0.05 && (best === null || Math.abs(rate - r) < Math.abs(rate - best))) best = r;
  return best;
}

/** A taxable value and the taxes of a row, in paise. */
const moneyOf = (taxable: unknown, taxes: { igst?: unknown; cgst?: unknown; sgst?: unknown }): Money => ({
  taxable: toPaise(taxable),
  igst: toPaise(taxes.igst),
  cgst: toPaise(taxes.cgst),
  sgst: toPaise(taxes.sgst),
});

/** "1 invoice has", "3 invoices have". */
const counted = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

const percentOf = (tax: number, taxable: number): number => (taxable > 0 ? r2((tax / taxable) * 100) : 0);

/** What an invoice reports: taxable value and taxes in paise, the rate, the invoice value. */
export interface InvoiceAmounts {
  money: Money;
  rate: number;
  /** The rate is one the return takes. */
  rateKnown: boolean;
  value: number;
  interState: boolean;
}

/**
 * A stored bill's reported amounts. Taxable value: subtotal less the bill discount (as the stored
 * row is read everywhere). Rate: tax ÷ taxable value, to 2 decimals, then the return's rate it is
 * within 0.05 of (a tax rounded to the paisa on a small bill is a hair off). A bill taxed after its
 * old metal came off ("deduct old gold, then GST") was taxed on the value less the old metal: that
 * is its taxable value when only it gives a rate the return takes. Invoice value: the stored total;
 * with old metal taken in exchange, the total before the exchange (the old metal is bought from the
 * customer, it does not lower the value of what was sold).
 */
export function invoiceAmounts(row: StoredBillAmounts): InvoiceAmounts {
  const totals = billTotals(row);
  const tax = num(row.cgst) + num(row.sgst) + num(row.igst);
  let taxable = r2(num(row.subtotal) - totals.discount);
  let rate = percentOf(tax, taxable);
  let known = gstRate(rate);
  if (known === null && totals.oldGoldValue > 0) {
    const netOff = r2(num(row.subtotal) - totals.discount - totals.oldGoldValue);
    const netRate = gstRate(percentOf(tax, netOff));
    if (netOff > 0 && netRate !== null) {
      taxable = netOff;
      rate = netRate;
      known = netRate;
    }
  }
  const money = moneyOf(taxable, row);
  return {
    money,
    rate: known ?? rate,
    rateKnown: known !== null,
    value: totals.oldGoldValue > 0 ? totals.grandTotal : totals.finalPayable,
    interState: money.igst > 0,
  };
}

const text = (v: unknown): string => (v === null || v === undefined ? '' : String(v));
const digitsOnly = /^\d+$/;
const GSTIN_FORM = /^\d{2}[A-Z]{5}\d{4}[A-Z][1-9A-Z]Z[0-9A-Z]$/;

/** Whether an HSN code will do: 4, 6 or 8 digits, and at least 6 above the turnover limit. */
export function hsnProblem(code: string, sixDigits: boolean): string | null {
  const ok = digitsOnly.test(code) && [4, 6, 8].includes(code.length) && code.length >= (sixDigits ? 6 : 4);
  if (ok) return null;
  return sixDigits
    ? 'needs 6 or 8 digits (turnover above ₹5 crore), e.g. 711319 gold or 711311 silver jewellery'
    : 'needs 4, 6 or 8 digits, e.g. 7113';
}

/** Gathers the figures of the answers it is given, in order. */
export function createGstr1Figures(settings: Gstr1Settings) {
  const sixDigits = num(settings.annualTurnover) > SIX_DIGIT_HSN_TURNOVER;
  const ours = shopCode(settings);
  const b2b: B2bInvoice[] = [];
  const b2cl: B2clInvoice[] = [];
  const b2cs = new Map<string, B2csBucket>();
  const cdnr: CreditNote[] = [];
  const cdnur: CreditNote[] = [];
  const hsn = new Map<string, HsnBucket>();
  const checks = new Map<string, Check & { order: number; detailOf?: (count: number) => string }>();
  let answered = 0;
  let kept = 0;
  let notesOffB2cs = 0;
  const numeric = { min: Infinity, max: -Infinity, total: 0, kept: 0 };
  const other = { first: '', last: '', total: 0, kept: 0 };
  const noteNumbers: string[] = [];

  const flag = (order: number, key: string, check: string, document: string, date: string, detail: string | ((count: number) => string)) => {
    const seen = checks.get(key);
    if (seen) {
      seen.count += 1;
      return;
    }
    checks.set(key, {
      order,
      check,
      document,
      date,
      count: 1,
      detail: typeof detail === 'string' ? detail : '',
      detailOf: typeof detail === 'string' ? undefined : detail,
    });
  };

  const bucketOfB2cs = (interState: boolean, posCode: string | null, rate: number) => {
    const key = `${posCode ?? ''}|${interState ? 'I' : 'L'}|${rate}`;
    let b = b2cs.get(key);
    if (!b) b2cs.set(key, (b = { interState, posCode, rate, money: noMoney() }));
    return b;
  };

  /** Shares a document's figures across its lines into the HSN buckets (`sign` −1 for a credit note). */
  const addHsn = (section: HsnSection, rate: number, money: Money, lines: Record<string, unknown>[], sign: number) => {
    const bucket = (code: string) => {
      const key = `${section}|${code}|${rate}`;
      let b = hsn.get(key);
      if (!b) hsn.set(key, (b = { section, hsn: code, rate, milligrams: 0, pcs: 0, money: noMoney() }));
      return b;
    };
    if (lines.length === 0) {
      addInto(bucket(DEFAULT_HSN).money, money, sign);
      return;
    }
    const weights = lineWeights(lines);
    const taxable = sharePaise(money.taxable, weights);
    const igst = sharePaise(money.igst, weights);
    const cgst = sharePaise(money.cgst, weights);
    const sgst = sharePaise(money.sgst, weights);
    lines.forEach((line, i) => {
      const b = bucket(text(line.hsnCode).trim() || DEFAULT_HSN);
      b.milligrams += sign * Math.round(lineWeight(line) * 1000);
      b.pcs += sign * (num(line.pcs) || 1);
      addInto(b.money, { taxable: taxable[i]!, igst: igst[i]!, cgst: cgst[i]!, sgst: sgst[i]! }, sign);
    });
  };

  const checkLines = (lines: Record<string, unknown>[], no: string, date: string) => {
    for (const line of lines) {
      const given = text(line.hsnCode).trim();
      const code = given || DEFAULT_HSN;
      const problem = hsnProblem(code, sixDigits);
      if (problem) {
        const shown = given ? code : `${code} (no HSN on the line)`;
        flag(8, `hsn|${shown}`, 'HSN', no, date, (n) => `HSN ${shown} on ${counted(n, 'line', 'lines')}: ${problem}.`);
      }
    }
  };

  const addInvoice = (row: Gstr1InvoiceRow) => {
    answered += 1;
    const no = text(row.bill_number);
    const date = text(row.date);
    const isKept = (text(row.status) || 'final') !== 'cancelled';
    if (digitsOnly.test(no)) {
      const n = Number(no);
      numeric.total += 1;
      numeric.kept += isKept ? 1 : 0;
      numeric.min = Math.min(numeric.min, n);
      numeric.max = Math.max(numeric.max, n);
    } else {
      other.total += 1;
      other.kept += isKept ? 1 : 0;
      if (!other.first || byNumber(no, other.first) < 0) other.first = no;
      if (!other.last || byNumber(no, other.last) > 0) other.last = no;
    }
    if (!isKept) return;
    kept += 1;

    const a = invoiceAmounts(row);
    const gstin = text(row.customer_gstin).trim().toUpperCase();
    const posCode = supplyStateCode({ gstin: row.customer_gstin, state: row.customer_state }, a.interState, settings);
    const lines = readList(row.items);
    checkInvoice(a, posCode, gstin, no, date);
    checkLines(lines, no, date);
    if (lines.length === 0) {
      flag(9, 'no-lines', 'Items', no, date, (n) =>
        `${counted(n, 'invoice has', 'invoices have')} no readable items: ${n === 1 ? 'its' : 'their'} value is under HSN ${DEFAULT_HSN} without a quantity.`,
      );
    }

    if (gstin) {
      b2b.push({ gstin, name: text(row.customer_name), no, date, value: a.value, posCode, rate: a.rate, money: a.money });
      addHsn('B2B', a.rate, a.money, lines, 1);
      return;
    }
    if (isB2cl(a)) b2cl.push({ no, date, value: a.value, posCode, rate: a.rate, money: a.money });
    else addInto(bucketOfB2cs(a.interState, posCode, a.rate).money, a.money);
    addHsn('B2C', a.rate, a.money, lines, 1);
  };

  const isB2cl = (a: InvoiceAmounts) => a.interState && a.money.cgst === 0 && a.money.sgst === 0 && a.value > B2CL_LIMIT;

  const checkInvoice = (a: InvoiceAmounts, posCode: string | null, gstin: string, no: string, date: string) => {
    if (!a.rateKnown) {
      flag(6, `rate|${a.rate}`, 'Rate', no, date, (n) =>
        `Tax is ${a.rate.toFixed(2)}% of the taxable value on ${counted(n, 'invoice', 'invoices')}, not a GST rate: check ${n === 1 ? 'its' : 'their'} tax.`,
      );
    }
    if (a.interState && (a.money.cgst > 0 || a.money.sgst > 0)) {
      flag(7, 'mixed', 'Taxes', no, date, (n) => `${counted(n, 'invoice carries', 'invoices carry')} IGST and CGST/SGST together.`);
    }
    if (posCode === null) {
      flag(3, 'no-pos', 'Place of supply', no, date, (n) => `${counted(n, 'invoice has', 'invoices have')} no place of supply: set the shop's state in Settings.`);
    } else if (a.interState && posCode === ours) {
      flag(4, 'igst-home', 'Place of supply', no, date, (n) =>
        `${counted(n, 'invoice was', 'invoices were')} taxed IGST although the buyer's state is the shop's own.`,
      );
    }
    if (gstin && !GSTIN_FORM.test(gstin)) {
      flag(5, `gstin|${gstin}`, 'Buyer GSTIN', no, date, (n) => `${gstin} (${counted(n, 'invoice', 'invoices')}) is not a valid GSTIN: correct the customer.`);
    }
  };

  const addCreditNote = (row: Gstr1CreditNoteRow) => {
    const no = text(row.credit_note_number);
    const date = text(row.date);
    const invoiceNo = text(row.bill_number);
    noteNumbers.push(no);
    if (row.invoice_type === null || row.invoice_type === undefined || text(row.invoice_status) === 'cancelled') {
      const why = row.invoice_type === null || row.invoice_type === undefined ? 'was deleted' : 'was cancelled';
      flag(10, `note|${no}`, 'Credit note', no, date, `Invoice ${invoiceNo} of this note ${why}: the note is left out of the figures.`);
      return;
    }
    const invoice = invoiceAmounts({
      subtotal: row.invoice_subtotal,
      discount_amount: row.invoice_discount_amount,
      cgst: row.invoice_cgst,
      sgst: row.invoice_sgst,
      igst: row.invoice_igst,
      total: row.invoice_total,
      status: row.invoice_status,
      old_gold_exchange: row.invoice_old_gold_exchange,
    });
    // The buyer as the note names them; the invoice's customer as they are now for older notes without one.
    const named = row.buyer_name != null || row.buyer_gstin != null || row.buyer_state != null;
    const buyer = named
      ? { gstin: row.buyer_gstin, state: row.buyer_state, name: row.buyer_name }
      : { gstin: row.customer_gstin, state: row.customer_state, name: row.customer_name };
    const money = moneyOf(row.taxable_value, row);
    const ownRate = percentOf(num(row.igst) + num(row.cgst) + num(row.sgst), num(row.taxable_value));
    const rate = gstRate(ownRate) ?? (money.taxable > 0 ? ownRate : invoice.rate);
    const posCode = supplyStateCode(buyer, invoice.interState, settings);
    const gstin = text(buyer.gstin).trim().toUpperCase();
    const lines = readList(row.lines);
    const entry: CreditNote = { gstin, name: text(buyer.name), no, date, invoiceNo, value: r2(row.total), posCode, rate, money };
    if (gstin) {
      cdnr.push(entry);
      addHsn('B2B', rate, money, lines, -1);
      return;
    }
    if (isB2cl(invoice)) cdnur.push(entry);
    else {
      notesOffB2cs += 1;
      addInto(bucketOfB2cs(invoice.interState, posCode, rate).money, money, -1);
    }
    addHsn('B2C', rate, money, lines, -1);
  };

  return {
    add(answer: Gstr1Answer): void {
      for (const row of answer.invoices ?? []) addInvoice(row);
      for (const row of answer.creditNotes ?? []) addCreditNote(row);
    },

    finish(): Gstr1Figures {
      const b2csRows = [...b2cs.values()];
      const hsnRows = [...hsn.values()].sort(
        (x, y) => (x.section === y.section ? 0 : x.section === 'B2B' ? -1 : 1) || x.hsn.localeCompare(y.hsn) || x.rate - y.rate,
      );
      for (const b of b2csRows.filter((row) => belowZero(row.money))) {
        const label = `${b.interState ? 'Inter-state' : 'Intra-state'} ${placeOfSupplyLabel(b.posCode)} ${b.rate}%`;
        flag(11, `b2cs|${label}`, 'B2CS', '', '',
          `${label}: credit notes exceed this period's sales (taxable ₹${fromPaise(b.money.taxable).toFixed(2)}). ` +
            "The row is left out of the JSON: report it as an amendment (B2CSA) of the invoices' period.",
        );
      }
      for (const h of hsnRows.filter((row) => belowZero(row.money) || row.milligrams < 0)) {
        const label = `${h.section} ${h.hsn} ${h.rate}%`;
        flag(12, `hsn-row|${label}`, 'HSN summary', '', '', `${label}: credit notes exceed this period's sales. The row is left out of the JSON.`);
      }

      const invoices = 'Invoices for outward supply';
      const series = (nature: DocumentSeries['nature'], from: string, to: string, total: number, net: number): DocumentSeries =>
        ({ nature, from, to, total, cancelled: total - net, net });
      const documents: DocumentSeries[] = [];
      if (numeric.total > 0) documents.push(series(invoices, String(numeric.min), String(numeric.max), numeric.total, numeric.kept));
      if (other.total > 0) documents.push(series(invoices, other.first, other.last, other.total, other.kept));
      if (noteNumbers.length > 0) {
        const sorted = [...noteNumbers].sort(byNumber);
        documents.push(series('Credit notes', sorted[0]!, sorted[sorted.length - 1]!, sorted.length, sorted.length));
      }
      // Nothing issued: the table still says so.
      if (documents.length === 0) documents.push(series(invoices, '', '', 0, 0));

      const checkRows = [...checks.values()]
        .sort((x, y) => x.order - y.order)
        .map(({ check, document, date, count, detail, detailOf }) => ({ check, document, date, count, detail: detailOf ? detailOf(count) : detail }));
      return {
        invoicesAnswered: answered,
        invoicesKept: kept,
        b2b,
        b2cl,
        b2cs: b2csRows,
        cdnr,
        cdnur,
        notesOffB2cs,
        hsn: hsnRows,
        documents,
        checks: checkRows,
      };
    },

    /** Adds a check that is not about one document (the shop's own settings, the period). */
    noteShop(check: string, detail: string): void {
      flag(0, `shop|${check}|${detail}`, check, '', '', detail);
    },
  };
}

export type Gstr1FiguresBuilder = ReturnType<typeof createGstr1Figures>;

/** Document numbers in their natural order: CN-2 before CN-10. */
export function byNumber(a: string, b: string): number {
  return a.localeCompare(b, 'en', { numeric: true });
}
