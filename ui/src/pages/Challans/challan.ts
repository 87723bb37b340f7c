import { computeLine, metalOf } from '../../lib/computeLine';
import { formatIndian, toNumber } from '../../lib/format';
import { isInStock, lineFromStockItem, stockPurity, type StockItem } from '../../lib/lineEntry';
import { round2, roundTo } from '../../lib/money';
import type { DeskRates, LRates } from '../../lib/rates';
import type { ReportDocument } from '../../lib/reports/document';
import { PDF_RUPEE } from '../../lib/reports/valueFormat';

/**
 * A delivery challan: stock pieces sent out of the shop without a sale (to a branch, a karigar,
 * a customer on approval). The pure rules of the list and the form live here; the screens read
 * and write through challansData.ts.
 */

/** One piece on a challan, as stored in `delivery_challans.items` (the printed challan reads these keys). */
export interface ChallanLine {
  /** The stock piece's `items.id`: the save marks it transferred. */
  id: string;
  sku: string;
  name: string;
  hsnCode: string;
  metal: string;
  purity: string;
  grossWeight: number;
  netWeight: number;
  totalValue: number;
}

/** A stock piece as the form's lookups read it. */
export type ChallanStockItem = StockItem & { mrp?: number | string | null };

/** A stored challan (a `delivery_challans` row). */
export interface ChallanRow {
  id: string;
  challan_number: string;
  date: string | null;
  destination_name: string | null;
  destination_address?: string | null;
  destination_gstin: string | null;
  transport_mode: string | null;
  vehicle_number: string | null;
  items?: string | null;
  total_weight: number | null;
  total_value: number | null;
  status: string | null;
  /** Kept when the back end stores them. */
  purpose?: string | null;
  notes?: string | null;
}

export const TRANSPORT_MODES = ['Road', 'Hand Delivery', 'Courier', 'Rail', 'Air'] as const;

export const PURPOSES = ['Branch Transfer', 'Job Work', 'Sale on Approval', 'Exhibition', 'Repair', 'Other'] as const;

export const CHALLAN_PREFIX = 'DC-';

/** The number after the highest "DC-<n>" stored (0 when there is none). */
export const nextChallanNumber = (highest: unknown): string => `${CHALLAN_PREFIX}${Math.max(0, Math.floor(toNumber(highest))) + 1}`;

/** The back end's refusal of a number another challan already has. */
export const isNumberClash = (error: unknown): boolean =>
  /UNIQUE constraint failed: delivery_challans\.challan_number/.test(error instanceof Error ? error.message : String(error));

const pieceLabel = (item: { name?: string | null; sku?: string | null }) =>
  item.sku ? `${item.name ?? ''} (${item.sku})`.trim() : item.name ?? '';

/**
 * What a piece is worth on the challan: its MRP when it has one, else what the desk would charge
 * for it today (metal at the day's rate and its making charge, before tax).
 */
export function pieceValue(item: ChallanStockItem, rates: DeskRates, lRates: LRates): number {
  const mrp = toNumber(item.mrp);
  if (mrp > 0) return round2(mrp);
  return round2(computeLine(lineFromStockItem(item, rates, lRates, () => 'value')).amount);
}

/** The challan line of a stock piece. */
export function challanLine(item: ChallanStockItem, rates: DeskRates, lRates: LRates): ChallanLine {
  const metal = metalOf(item.metal_type || item.category || 'Gold');
  const gross = roundTo(toNumber(item.gross_weight), 3);
  return {
    id: item.id ?? '',
    sku: item.sku ?? '',
    name: item.name ?? '',
    hsnCode: item.hsn_code || '7113',
    metal,
    purity: stockPurity(metal, item.purity),
    grossWeight: gross,
    netWeight: roundTo(Math.max(0, gross - toNumber(item.stone_weight)), 3),
    totalValue: pieceValue(item, rates, lRates),
  };
}

export type PieceOutcome = { kind: 'add'; line: ChallanLine } | { kind: 'refuse'; message: string };

/**
 * What a scanned tag or a picked piece does to the challan: a new line, unless no piece has the
 * tag, the piece is already on the challan, or it is sold or otherwise out of stock.
 */
export function pieceOutcome(
  tag: string,
  item: ChallanStockItem | undefined,
  lines: readonly Pick<ChallanLine, 'id'>[],
  rates: DeskRates,
  lRates: LRates,
): PieceOutcome {
  if (!item || !item.id) return { kind: 'refuse', message: `No stock piece has the tag "${tag.trim()}".` };
  const at = lines.findIndex((l) => l.id === item.id);
  if (at >= 0) return { kind: 'refuse', message: `${pieceLabel(item)} is already on this challan (line ${at + 1}).` };
  if (!isInStock(item)) {
    const status = (item.status ?? '').trim().toLowerCase();
    return {
      kind: 'refuse',
      message: status === 'sold' ? `${pieceLabel(item)} is already sold.` : `${pieceLabel(item)} is not in stock (${status.replaceAll('_', ' ')}).`,
    };
  }
  return { kind: 'add', line: challanLine(item, rates, lRates) };
}

export interface ChallanTotals {
  pieces: number;
  /** Grams, to the milligram. */
  gross: number;
  net: number;
  /** Rupees, to the paisa. */
  value: number;
}

export function challanTotals(lines: readonly Pick<ChallanLine, 'grossWeight' | 'netWeight' | 'totalValue'>[]): ChallanTotals {
  let gross = 0;
  let net = 0;
  let value = 0;
  for (const l of lines) {
    gross += toNumber(l.grossWeight);
    net += toNumber(l.netWeight);
    value += toNumber(l.totalValue);
  }
  return { pieces: lines.length, gross: roundTo(gross, 3), net: roundTo(net, 3), value: round2(value) };
}

/** Who the pieces go to. */
export interface Receiver {
  kind: 'customer' | 'other';
  /** The chosen customer's id (kind "customer"). */
  customerId: string | null;
  name: string;
  address: string;
  gstin: string;
}

const GSTIN = /^\d{2}[A-Z]{5}\d{4}[A-Z][1-9A-Z]Z[0-9A-Z]$/;

export const CHECKS = {
  chooseCustomer: 'Choose the customer the pieces go to.',
  receiverName: "Enter the receiver's name.",
  gstin: 'GSTIN must be 15 characters, like 27ABCDE1234F1Z5.',
  date: 'Type the challan date as dd/mm/yyyy.',
  noPieces: 'Add at least one piece to the challan.',
  value: (sku: string) => `Value (₹) of ${sku} must be a number of 0 or more.`,
  vehicle: 'Vehicle number may hold letters, digits, blanks and dashes only.',
} as const;

/** The first thing wrong with the receiver, or null. */
export function checkReceiver(r: Receiver): string | null {
  if (r.kind === 'customer' && !r.customerId) return CHECKS.chooseCustomer;
  if (r.name.trim() === '') return CHECKS.receiverName;
  const gstin = r.gstin.trim().toUpperCase();
  if (gstin !== '' && !GSTIN.test(gstin)) return CHECKS.gstin;
  return null;
}

/** A typed value as rupees, or null when it is not a number of 0 or more. */
export function typedMoney(text: string): number | null {
  const t = text.trim();
  if (!/^(\d+\.?\d*|\.\d+)$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) && n >= 0 ? round2(n) : null;
}

/**
 * The lines with their typed values, or the first refusal: no lines, or a value that is not a
 * number of 0 or more (naming the piece).
 */
export function linesWithValues(lines: readonly ChallanLine[], typed: Readonly<Record<string, string>>): ChallanLine[] | string {
  if (lines.length === 0) return CHECKS.noPieces;
  const out: ChallanLine[] = [];
  for (const l of lines) {
    const text = typed[l.id];
    const value = text === undefined ? l.totalValue : typedMoney(text);
    if (value === null) return CHECKS.value(l.sku || l.name);
    out.push({ ...l, totalValue: value });
  }
  return out;
}

const VEHICLE = /^[A-Z0-9 -]*$/;

/** A typed vehicle number as stored (upper case, blanks folded), or null when it holds other characters. */
export function cleanVehicle(text: string): string | null {
  const v = text.trim().toUpperCase().replace(/\s+/g, ' ');
  return VEHICLE.test(v) ? v : null;
}

/** The form as the save sends it. */
export interface ChallanDraft {
  receiver: Receiver;
  /** YYYY-MM-DD. */
  date: string;
  transportMode: string;
  vehicleNumber: string;
  purpose: string;
  notes: string;
  lines: readonly ChallanLine[];
}

/** The `dcData` of the save command. */
export function dcData(draft: ChallanDraft, id: string, challanNumber: string) {
  const totals = challanTotals(draft.lines);
  return {
    id,
    challanNumber,
    date: draft.date,
    destinationName: draft.receiver.name.trim(),
    destinationAddress: draft.receiver.address.trim(),
    destinationGstin: draft.receiver.gstin.trim().toUpperCase(),
    transportMode: draft.transportMode,
    vehicleNumber: draft.vehicleNumber,
    purpose: draft.purpose,
    notes: draft.notes.trim(),
    customerId: draft.receiver.kind === 'customer' ? draft.receiver.customerId : null,
    items: draft.lines.map((l) => ({ ...l })),
    totalWeight: totals.gross,
    totalValue: totals.value,
  };
}

/** The challan as stored, made from what was just saved (before the list reads it back). */
export function rowFromDcData(data: ReturnType<typeof dcData>): ChallanRow {
  return {
    id: data.id,
    challan_number: data.challanNumber,
    date: data.date,
    destination_name: data.destinationName,
    destination_address: data.destinationAddress,
    destination_gstin: data.destinationGstin,
    transport_mode: data.transportMode,
    vehicle_number: data.vehicleNumber,
    items: JSON.stringify(data.items),
    total_weight: data.totalWeight,
    total_value: data.totalValue,
    status: 'issued',
    purpose: data.purpose,
    notes: data.notes,
  };
}

/** The lines of a stored challan; text that is not a JSON list gives none, non-objects are skipped. */
export function storedLines(items: unknown): Record<string, unknown>[] {
  let parsed: unknown = items;
  if (typeof items === 'string') {
    try {
      parsed = JSON.parse(items);
    } catch {
      return [];
    }
  }
  return Array.isArray(parsed) ? parsed.filter((l): l is Record<string, unknown> => typeof l === 'object' && l !== null && !Array.isArray(l)) : [];
}

/** "Road (MH12AB1234)", or the mode alone without a vehicle. */
export function vehicleAndMode(mode: string | null | undefined, vehicle: string | null | undefined): string {
  const m = (mode ?? '').trim();
  const v = (vehicle ?? '').trim();
  if (!v) return m;
  return m ? `${m} (${v})` : `(${v})`;
}

/** "issued" → "Issued". */
export const statusLabel = (status: string | null | undefined): string => {
  const s = (status ?? '').trim() || 'issued';
  return s.charAt(0).toUpperCase() + s.slice(1).replaceAll('_', ' ');
};

/** The file name of a document titled so: every run of characters other than letters, digits and _ becomes "_". */
export const challanFileName = (title: string): string => title.replace(/\W+/g, '_');

const grams = (v: unknown) => `${formatIndian(toNumber(v), 3)}g`;
const rupees = (v: unknown) => `${PDF_RUPEE}${formatIndian(toNumber(v), 2)}`;
const orNA = (v: string | null | undefined) => ((v ?? '').trim() === '' ? 'N/A' : (v ?? '').trim());

/** The printed challan: a report document written as PDF. */
export function challanDocument(row: ChallanRow): ReportDocument {
  const title = `Delivery Challan - ${row.challan_number}`;
  const subtitle = [`To: ${row.destination_name ?? ''}`, `GSTIN: ${orNA(row.destination_gstin)}`, `Vehicle: ${orNA(row.vehicle_number)}`];
  if ((row.destination_address ?? '').trim()) subtitle.splice(1, 0, `Address: ${row.destination_address!.trim()}`);
  if ((row.purpose ?? '').trim()) subtitle.push(`Purpose: ${row.purpose!.trim()}`);
  if ((row.notes ?? '').trim()) subtitle.push(`Notes: ${row.notes!.trim()}`);
  const rows = storedLines(row.items).map((l) => ({
    sku: String(l.sku ?? ''),
    name: String(l.name ?? ''),
    hsn: String(l.hsnCode || '7113'),
    gross: grams(l.grossWeight),
    net: grams(l.netWeight),
    value: rupees(l.totalValue ?? 0),
  }));
  rows.push({ sku: '', name: '', hsn: 'TOTAL', gross: grams(row.total_weight), net: '', value: rupees(row.total_value) });
  return {
    title,
    subtitle,
    fileName: challanFileName(title),
    tables: [
      {
        name: title,
        columns: [
          { key: 'sku', label: 'SKU' },
          { key: 'name', label: 'Item Description' },
          { key: 'hsn', label: 'HSN' },
          { key: 'gross', label: 'Gross Wt' },
          { key: 'net', label: 'Net Wt' },
          { key: 'value', label: 'Value' },
        ],
        rows,
      },
    ],
  };
}
