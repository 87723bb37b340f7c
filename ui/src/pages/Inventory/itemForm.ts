import { toNumber } from '../../lib/format';
import { huidProblem, normaliseHuid } from '../../lib/huid';
import { fineWeightOf, isSilver } from '../../lib/purity';
import { roundTo } from '../../lib/money';
import type { ItemRecord } from '../../stores/inventoryStore';
import { skuTag, type StockRow } from './stockList';

/** The single-item dialog's form: texts as typed, and what is saved from them. */

export const CATEGORIES = ['Gold', 'Silver', 'Diamond', 'Platinum'] as const;
/** Gold carats offered for a piece (silver pieces are offered the silver grades). */
export const DIALOG_GOLD_PURITIES = ['24K', '22K', '18K', '14K', '9K'] as const;

export interface ItemForm {
  sku: string;
  barcode: string;
  name: string;
  category: string;
  subcategory: string;
  purity: string;
  gross: string;
  stone: string;
  mrp: string;
  huid: string;
  /** The stored row's values the dialog does not show (kept as they are), or the new piece's. */
  rest: Pick<ItemRecord, 'making_charge_type' | 'making_charge_value' | 'hsn_code' | 'purchase_price' | 'vendor_id' | 'status' | 'fine_weight'>;
  /** The weights or purity were changed here: the fine weight is worked out again. */
  touched: boolean;
  photoPath: string | null;
}

export const categoryPrefix = (category: string): string => category.slice(0, 3).toUpperCase() || 'GOL';

export function newItemForm(): ItemForm {
  return {
    sku: '',
    barcode: '',
    name: '',
    category: 'Gold',
    subcategory: 'Ring',
    purity: '22K',
    gross: '0',
    stone: '0',
    mrp: '0',
    huid: '',
    rest: { making_charge_type: 'per_gram', making_charge_value: 0, hsn_code: '7113', purchase_price: 0, vendor_id: null, status: 'in_stock', fine_weight: 0 },
    touched: true,
    photoPath: null,
  };
}

const numberText = (v: unknown) => String(toNumber(v));

/**
 * The form of a stored piece. Taking an unregistered piece into stock makes its (negative) gross
 * and net weights positive and its status "in_stock".
 */
export function formOfItem(row: StockRow, intoStock = false): ItemForm {
  const gross = toNumber(row.gross_weight);
  // A piece sold before it was stocked keeps its less weight only as the gap between gross and net.
  const stone = intoStock && !toNumber(row.stone_weight)
    ? Math.max(0, roundTo(Math.abs(gross) - Math.abs(toNumber(row.net_weight)), 3))
    : toNumber(row.stone_weight);
  return {
    sku: row.sku ?? '',
    barcode: row.barcode ?? '',
    name: row.name ?? '',
    category: row.category || 'Gold',
    subcategory: row.subcategory ?? '',
    purity: row.purity ?? '',
    gross: numberText(intoStock ? Math.abs(gross) : gross),
    stone: numberText(intoStock ? Math.abs(stone) : stone),
    mrp: numberText(row.mrp),
    huid: row.huid ?? '',
    rest: {
      making_charge_type: row.making_charge_type || 'per_gram',
      making_charge_value: toNumber(row.making_charge_value),
      hsn_code: row.hsn_code || '7113',
      purchase_price: toNumber(row.purchase_price),
      vendor_id: row.vendor_id,
      status: intoStock ? 'in_stock' : row.status || 'in_stock',
      fine_weight: intoStock ? Math.abs(toNumber(row.fine_weight)) : toNumber(row.fine_weight),
    },
    touched: intoStock,
    photoPath: row.photo_path,
  };
}

/** Net weight: gross less stone, never below 0, to the milligram. */
export const netOf = (f: Pick<ItemForm, 'gross' | 'stone'>): number => Math.max(0, roundTo(toNumber(f.gross) - toNumber(f.stone), 3));

/** The SKU's letters and digits: the barcode of a piece without a tag of its own. */
export const barcodeOfSku = skuTag;

export interface FormProblems {
  barcode?: string;
  name?: string;
  gross?: string;
  stone?: string;
  huid?: string;
  mrp?: string;
}

export function formProblems(f: ItemForm): FormProblems {
  const p: FormProblems = {};
  if (!f.barcode.trim()) p.barcode = 'Enter the barcode or tag number.';
  if (!f.name.trim()) p.name = 'Enter the item name.';
  if (!(toNumber(f.gross) > 0)) p.gross = 'Enter the gross weight in grams.';
  if (toNumber(f.stone) > toNumber(f.gross)) p.stone = 'The stone weight cannot be more than the gross weight.';
  const huid = huidProblem(f.huid);
  if (huid) p.huid = huid;
  return p;
}

/** What is stored. The metal type follows the category; the fine weight follows net and purity once either changed. */
export function recordOfForm(f: ItemForm): ItemRecord {
  const net = netOf(f);
  return {
    sku: f.sku.trim(),
    barcode: f.barcode.trim(),
    name: f.name.trim(),
    category: f.category,
    subcategory: f.subcategory.trim(),
    metal_type: f.category,
    purity: f.purity,
    gross_weight: roundTo(toNumber(f.gross), 3),
    stone_weight: roundTo(toNumber(f.stone), 3),
    net_weight: net,
    fine_weight: f.touched ? fineWeightOf(net, f.purity, f.category) : f.rest.fine_weight,
    making_charge_type: f.rest.making_charge_type,
    making_charge_value: f.rest.making_charge_value,
    hsn_code: f.rest.hsn_code,
    huid: normaliseHuid(f.huid) || null,
    purchase_price: f.rest.purchase_price,
    mrp: toNumber(f.mrp),
    status: f.rest.status,
    photo_path: f.photoPath,
    vendor_id: f.rest.vendor_id,
  };
}

/** A purity valid for the category: silver grades for silver, carats otherwise. */
export function purityForCategory(category: string, purity: string): string {
  if (isSilver(category)) return /^\d{3}$/.test(purity) ? purity : '925';
  return /^\d{1,2}K$/i.test(purity) ? purity : '22K';
}

/** The SKU and barcode when the SKU series cannot be read: a random number stands in. */
export function fallbackSku(prefix: string, year: number, random: () => number = Math.random): { sku: string; barcode: string } {
  const n = 1000 + Math.floor(random() * 9000);
  const sku = `${prefix}${String(year % 100).padStart(2, '0')}-${n}`;
  return { sku, barcode: skuTag(sku) };
}

/** The SKU and barcode of a new piece when the series cannot be read on opening: a random 12-digit barcode. */
export function openingFallbackSku(prefix: string, year: number, random: () => number = Math.random): { sku: string; barcode: string } {
  const digits = String(Math.floor(random() * 1e12)).padStart(12, '0');
  return { sku: `${prefix}${String(year % 100).padStart(2, '0')}-${digits.slice(-3)}`, barcode: digits };
}
