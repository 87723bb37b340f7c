import { computeLine, MAKING_CHARGE_TYPES, metalOf, type BillLine, type MakingChargeType, type Metal } from './computeLine';
import { keepDecimal, toNumber } from './format';
import { SILVER_PURITIES } from './purity';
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
 * charge follows the metal's L rate unless the cashier typed it on this line. `typed` says so
 * when the desk knows (lines made in this window); when it does not (a line of a stored bill),
 * a charge of 0 or equal to the old metal's L rate (value and type) counts as not typed.
 */
export function changeMetal(line: BillLine, metal: Metal, rates: DeskRates, lRates: LRates, typed?: boolean): BillLine {
  const purity = defaultPurity(metal);
  const old = lRateOf(lRates, metalOf(line.category));
  const untouched =
    typed === undefined
      ? line.makingChargeValue === 0 || (line.makingChargeValue === old.value && line.makingChargeType === old.type)
      : !typed;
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

/** An amount written with Indian or Western digit grouping: "1,00,000", "7,000.50", "1,000,000". */
const GROUPED_AMOUNT = /^\s*[+-]?(\d{1,3}(,\d{2})*,\d{3}|\d{1,3}(,\d{3})+)(\.\d*)?\s*$/;

/**
 * What a decimal field keeps of typed text: digits and one point, at most `decimals` after it. A
 * comma is read as the point ("5,2" is 5.2 g, the key beside the point slipped), never dropped;
 * only an amount (2 decimals or fewer) written whole with digit grouping, as when pasted, loses
 * its grouping commas ("1,00,000" is ₹1,00,000). Amount fields refuse a typed comma with a hint.
 */
export function cleanDecimalTyping(text: string, decimals: number): string {
  const ungrouped = decimals <= 2 && GROUPED_AMOUNT.test(text) ? text.replaceAll(',', '') : text;
  const kept = keepDecimal(ungrouped.replaceAll(',', '.'));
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

/**
 * The line after its HUID matched a piece in stock: built from the piece as a scanned tag builds
 * it (its own making charge, purity and rate), keeping the line's id, pieces and extras.
 */
export function applyHuidMatch(line: BillLine, huid: string, item: StockItem, rates: DeskRates, lRates: LRates): BillLine {
  const fromStock = lineFromStockItem(item, rates, lRates, () => line.id);
  return { ...fromStock, pcs: line.pcs, extraCharges: line.extraCharges, huid };
}

export const huidMatchToast = (item: StockItem): string => `Inventory Matched: ${item.name ?? ''} (${item.sku ?? ''})`;

/** The stored purity of a stock item as a line purity. */
export function stockPurity(metal: Metal, purity: string | null | undefined): string {
  const n = purityNumber(purity);
  if (metal === 'Silver') {
    if (n === null) return '999 Silver';
    if ((SILVER_PURITIES as readonly string[]).includes(String(n))) return `${n} Silver`;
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

/** A typed or scanned tag (barcode, SKU or HUID) as the stock is searched for it, or null when blank. */
export function tagLookupKey(text: string): string | null {
  const key = text.trim().toUpperCase();
  return key === '' ? null : key;
}

/** A piece with no status, an empty one or "in_stock" may be sold. */
export const isInStock = (item: Pick<StockItem, 'status'>): boolean => {
  const status = (item.status ?? '').trim().toLowerCase();
  return status === '' || status === 'in_stock';
};

const pieceLabel = (item: StockItem) => (item.sku ? `${item.name ?? ''} (${item.sku})` : item.name ?? '');

/** What a tag does to the bill: a new line for the piece it names, or why nothing is added. */
export type TagOutcome = { kind: 'add'; line: BillLine; message: string } | { kind: 'refuse'; message: string };

/**
 * The line a scanned or typed tag adds: the piece the stock lookup found, unless no piece has the
 * tag, the piece is already on this bill, or it is sold or otherwise out of stock.
 */
export function lineForTag(
  tag: string,
  item: StockItem | undefined,
  lines: readonly Pick<BillLine, 'itemId'>[],
  rates: DeskRates,
  lRates: LRates,
  uuid: () => string = randomUuid,
): TagOutcome {
  if (!item) return { kind: 'refuse', message: `No stock piece has the tag "${tag.trim()}".` };
  const onLine = item.id ? lines.findIndex((l) => l.itemId === item.id) : -1;
  if (onLine >= 0) return { kind: 'refuse', message: `${pieceLabel(item)} is already on this bill (line ${onLine + 1}).` };
  if (!isInStock(item)) {
    const status = (item.status ?? '').trim().toLowerCase();
    return {
      kind: 'refuse',
      message:
        status === 'sold'
          ? `${pieceLabel(item)} is already sold.`
          : `${pieceLabel(item)} is not in stock (${status.replaceAll('_', ' ')}).`,
    };
  }
  return { kind: 'add', line: lineFromStockItem(item, rates, lRates, uuid), message: `Added ${pieceLabel(item)}` };
}

/** Gross, less and net grams of one metal on the bill. */
export interface MetalWeights {
  metal: Metal;
  gross: number;
  net: number;
  less: number;
}

/** The bill's weights metal by metal (gold first), never adding gold and silver grams together. */
export function weightsByMetal(lines: readonly BillLine[]): MetalWeights[] {
  const out: MetalWeights[] = [];
  for (const metal of ['Gold', 'Silver'] as const) {
    const mine = lines.filter((l) => metalOf(l.category) === metal);
    if (mine.length === 0) continue;
    out.push({
      metal,
      gross: mine.reduce((s, l) => s + toNumber(l.grossWeight), 0),
      less: mine.reduce((s, l) => s + toNumber(l.stoneWeight), 0),
      net: mine.reduce((s, l) => s + computeLine(l).netWeight, 0),
    });
  }
  return out;
}
