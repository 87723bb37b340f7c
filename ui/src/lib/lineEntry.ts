import { MAKING_CHARGE_TYPES, metalOf, type BillLine, type MakingChargeType, type Metal } from './computeLine';
import { keepDecimal, toNumber } from './format';
import { lineRate, lRateOf, purityNumber, stockLineRate, type DeskRates, type LRates } from './rates';
import { randomUuid } from './uuid';

/** How lines are added to the bill and changed as they are typed. */

/**
 * Where a new line comes from: the "+ Add Item" button and Enter in a line's Extra field copy
 * the last line's making charge; hotkey N and the date field do not.
 */
export type NewLineSource = 'add-button' | 'extra-enter' | 'hotkey' | 'date-field';

export const defaultPurity = (metal: Metal): string => (metal === 'Silver' ? '999 Silver' : '22K');

interface Making {
  type: MakingChargeType;
  value: number;
}

function blankLine(id: string, category: string, purity: string, metalRate: number, making: Making): BillLine {
  return {
    id,
    name: '',
    category,
    purity,
    pcs: 1,
    grossWeight: 0,
    stoneWeight: 0,
    netWeight: 0,
    fineWeight: 0,
    makingChargeType: making.type,
    makingChargeValue: making.value,
    extraCharges: 0,
    hsnCode: '',
    discount: 0,
    discountType: 'flat',
    metalRate,
    totalValue: 0,
    gstAmount: 0,
  };
}

/** A new line: Gold 22K at the desk rate, or the last line's metal, purity and rate. */
export function newLine(
  source: NewLineSource,
  lastLine: BillLine | undefined,
  rates: DeskRates,
  lRates: LRates,
  uuid: () => string = randomUuid,
): BillLine {
  const metal = lastLine ? metalOf(lastLine.category) : 'Gold';
  const purity = lastLine ? lastLine.purity : '22K';
  const metalRate = lastLine ? lastLine.metalRate : lineRate(rates, 'Gold', '22K');
  const copyMaking = lastLine && (source === 'add-button' || source === 'extra-enter');
  const making = copyMaking
    ? { type: lastLine.makingChargeType, value: lastLine.makingChargeValue }
    : lRateOf(lRates, metal);
  return blankLine(uuid(), lastLine ? lastLine.category : 'Gold', purity, metalRate, making);
}

/**
 * The line turned to another metal: its default purity and the desk rate for it. The making
 * charge follows the metal's L rate unless the user changed it (neither 0 nor the old metal's L
 * rate, value and type).
 */
export function changeMetal(line: BillLine, metal: Metal, rates: DeskRates, lRates: LRates): BillLine {
  const purity = defaultPurity(metal);
  const old = lRateOf(lRates, metalOf(line.category));
  const untouched =
    line.makingChargeValue === 0 || (line.makingChargeValue === old.value && line.makingChargeType === old.type);
  const making = untouched ? lRateOf(lRates, metal) : { value: line.makingChargeValue, type: line.makingChargeType };
  return {
    ...line,
    category: metal,
    purity,
    metalRate: lineRate(rates, metal, purity),
    makingChargeValue: making.value,
    makingChargeType: making.type,
  };
}

/** The line at another purity ("24K", "22K", "18K", "999 Silver", "925 Silver") and its rate. */
export function changePurity(line: BillLine, purity: string, rates: DeskRates): BillLine {
  return { ...line, purity, metalRate: lineRate(rates, metalOf(line.category), purity) };
}

/** What a decimal field keeps of typed text: digits and one point, at most `decimals` after it. */
export function cleanDecimalTyping(text: string, decimals: number): string {
  const kept = keepDecimal(text);
  const point = kept.indexOf('.');
  return point < 0 ? kept : kept.slice(0, point + 1 + decimals);
}

const atLeast0 = (value: number | string) => Math.max(0, toNumber(value));

/** A new gross weight; a less weight above it comes down to it. */
export function setGross(line: BillLine, value: number | string): BillLine {
  const grossWeight = atLeast0(value);
  return { ...line, grossWeight, stoneWeight: Math.min(line.stoneWeight, grossWeight) };
}

/** A new less weight, held between 0 and the gross weight. */
export function setLess(line: BillLine, value: number | string): BillLine {
  return { ...line, stoneWeight: Math.min(atLeast0(value), line.grossWeight) };
}

/** Blank name, no gross weight and no extras. */
export const isUntouchedLine = (line: BillLine): boolean =>
  line.name.trim() === '' && line.grossWeight === 0 && line.extraCharges === 0;

/** An item of the in-memory stock list (an `items` row). */
export interface StockItem {
  id?: string;
  sku?: string | null;
  name?: string | null;
  category?: string | null;
  metal_type?: string | null;
  purity?: string | null;
  gross_weight?: number | string | null;
  stone_weight?: number | string | null;
  fine_weight?: number | string | null;
  making_charge_type?: string | null;
  making_charge_value?: number | string | null;
  hsn_code?: string | null;
  huid?: string | null;
  status?: string | null;
}

/** What the HUID field keeps of typed text: 6 characters, upper case. */
export const cleanHuidTyping = (text: string): string => text.toUpperCase().slice(0, 6);

/** A typed HUID as the stock is searched for it (trimmed, upper case), or null when shorter than 4. */
export function huidLookupKey(huid: string): string | null {
  const wanted = huid.trim().toUpperCase();
  return wanted.length < 4 ? null : wanted;
}

/**
 * The change a retyped HUID makes: a line that sold a piece found by its old HUID no longer sells
 * it (nor is it found again by that piece's SKU) until the new HUID matches a piece.
 */
export function retypedHuid(line: Pick<BillLine, 'huid' | 'itemId'>, huid: string): Partial<BillLine> {
  if (!line.itemId || huid === (line.huid ?? '')) return { huid };
  return { huid, itemId: undefined, sku: '' };
}

/** The stock piece a line sells: its id, when the item has one. */
const pieceOf = (item: StockItem): Pick<BillLine, 'itemId'> => (item.id ? { itemId: item.id } : {});

/** The line after its HUID matched a stock item; the metal rate stays as it was. */
export function applyHuidMatch(line: BillLine, huid: string, item: StockItem): BillLine {
  const grossWeight = atLeast0(item.gross_weight ?? 0);
  return {
    ...line,
    huid,
    name: item.name ?? '',
    category: item.category || 'Gold',
    purity: item.purity || '22K',
    grossWeight,
    stoneWeight: Math.min(atLeast0(item.stone_weight ?? 0), grossWeight),
    sku: item.sku ?? '',
    ...pieceOf(item),
  };
}

export const huidMatchToast = (item: StockItem): string => `Inventory Matched: ${item.name ?? ''} (${item.sku ?? ''})`;

/** The stored purity of a stock item as a line purity. */
export function stockPurity(metal: Metal, purity: string | null | undefined): string {
  const n = purityNumber(purity);
  if (metal === 'Silver') {
    if (n === 925) return '925 Silver';
    if (n === null || n === 999) return '999 Silver';
    return purity ?? '';
  }
  return n === null ? '22K' : `${n}K`;
}

/** A new line for a stock item scanned on the phone. */
export function lineFromStockItem(
  item: StockItem,
  rates: DeskRates,
  lRates: LRates,
  uuid: () => string = randomUuid,
): BillLine {
  const metal = metalOf(item.metal_type || item.category || 'Gold');
  const grossWeight = toNumber(item.gross_weight);
  const stoneWeight = toNumber(item.stone_weight);
  const ownMaking = toNumber(item.making_charge_value);
  const type = MAKING_CHARGE_TYPES.find((t) => t === item.making_charge_type) ?? 'per_gram';
  const making = ownMaking > 0 ? { value: ownMaking, type } : lRateOf(lRates, metal);
  return {
    ...blankLine(uuid(), metal, stockPurity(metal, item.purity), stockLineRate(rates, metal, item.purity), making),
    name: item.name ?? '',
    grossWeight,
    stoneWeight,
    netWeight: Math.max(0, grossWeight - stoneWeight),
    fineWeight: toNumber(item.fine_weight),
    hsnCode: item.hsn_code || '7113',
    huid: item.huid ?? '',
    sku: item.sku ?? '',
    ...pieceOf(item),
  };
}
