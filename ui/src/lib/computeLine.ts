import { toNumber } from './format';

/**
 * A bill line and what it is worth. The line list is stored as JSON text in `bills.items`, so
 * the keys of `BillLine` are the stored format and must not be renamed.
 */

export type Metal = 'Gold' | 'Silver';
export type MakingChargeType = 'per_gram' | 'percent' | 'per_piece';

export const MAKING_CHARGE_TYPES: readonly MakingChargeType[] = ['per_gram', 'percent', 'per_piece'];

/** The metal of a line's `category`: silver in any case is "Silver", anything else "Gold". */
export const metalOf = (category: unknown): Metal =>
  typeof category === 'string' && category.trim().toLowerCase() === 'silver' ? 'Silver' : 'Gold';

export interface BillLine {
  /** Random UUID. */
  id: string;
  name: string;
  /** The metal: "Gold" or "Silver". */
  category: string;
  /** Gold "24K", "22K", "18K"; silver "999 Silver", "925 Silver"; stock lines may carry others. */
  purity: string;
  pcs: number;
  /** Grams, 3 decimals. */
  grossWeight: number;
  /** The less weight (stones and the like), never above the gross weight. */
  stoneWeight: number;
  /** 0 on desk lines (the desk computes it); gross − stone on lines taken from stock. */
  netWeight: number;
  fineWeight: number;
  makingChargeType: MakingChargeType;
  /** Rupees per gram, percent of the metal value, or rupees per piece. */
  makingChargeValue: number;
  extraCharges: number;
  hsnCode: string;
  discount: number;
  discountType: 'flat';
  /** Rupees per gram of the line's metal and purity. */
  metalRate: number;
  /** The line's amount, kept equal to `computeLine(line).amount`. */
  totalValue: number;
  gstAmount: number;
  /** Hallmark unique ID (gold only), up to 6 characters, upper case. */
  huid?: string;
  sku?: string;
  /** The stock piece (`items.id`) the line sells, when it came from stock; the bill save marks it sold. */
  itemId?: string;
}

/** A line as read back from a stored bill: any field may be missing or hold text. */
export type StoredLine = { readonly [K in keyof BillLine]?: unknown };

export interface LineFigures {
  netWeight: number;
  metalValue: number;
  makingCharge: number;
  extraCharges: number;
  discount: number;
  amount: number;
}

/** The amounts of one line, unrounded. Unreadable numbers count 0, pieces 0 or unreadable count 1. */
export function computeLine(line: StoredLine): LineFigures {
  const netWeight = Math.max(0, toNumber(line.grossWeight) - toNumber(line.stoneWeight));
  const metalValue = netWeight * toNumber(line.metalRate);
  const making = toNumber(line.makingChargeValue);
  const pcs = toNumber(line.pcs) || 1;
  let makingCharge = 0;
  switch (line.makingChargeType) {
    case 'per_gram':
      makingCharge = making * netWeight;
      break;
    case 'per_piece':
      makingCharge = making * pcs;
      break;
    case 'percent':
      makingCharge = (metalValue * making) / 100;
      break;
  }
  const extraCharges = toNumber(line.extraCharges);
  const discount = toNumber(line.discount);
  const amount = Math.max(0, metalValue + makingCharge + extraCharges - discount);
  return { netWeight, metalValue, makingCharge, extraCharges, discount, amount };
}

/** The line with `totalValue` set to its amount (the same line when it already is). */
export function syncTotalValue(line: BillLine): BillLine {
  const amount = computeLine(line).amount;
  return line.totalValue === amount ? line : { ...line, totalValue: amount };
}

/** Old metal taken in exchange; the list is stored as JSON text in `bills.old_gold_exchange`. */
export interface ExchangeEntry {
  /** "Old Metal Exchange" when left empty. */
  description: string;
  /** Grams. */
  weight: number;
  metal: Metal;
  purity: string;
  /** Rupees per gram. */
  metalRate: number;
  /** Melting loss, 0 to 100. */
  deductionPercent: number;
}

export const DEFAULT_EXCHANGE_DESCRIPTION = 'Old Metal Exchange';

/** Weight × rate less the melting loss; takes stored entries too (unreadable fields count 0). */
export function exchangeValue(entry: unknown): number {
  if (!entry || typeof entry !== 'object') return 0;
  const e = entry as { weight?: unknown; metalRate?: unknown; deductionPercent?: unknown };
  const gross = toNumber(e.weight) * toNumber(e.metalRate);
  return gross - (gross * toNumber(e.deductionPercent)) / 100;
}
