/** Printer profiles, tag sizes and the items printed on tags. */

export type PrinterLanguage = 'system' | 'tspl' | 'zpl' | 'escpos';
export type PrinterConnection = 'system' | 'network' | 'serial';

export interface PrinterProfile {
  id: string;
  name: string;
  language: PrinterLanguage;
  /** Always "system" when the language is "system". */
  connection: PrinterConnection;
  /** Installed printer name (connection "system"). */
  printer?: string;
  host?: string;
  port?: number;
  serialPort?: string;
  baud?: number;
  dpi: number;
  darkness?: number;
  speed?: number;
  /** The tag size this printer prints on unless another is chosen. */
  templateId: string;
}

export type TagShape = 'rect' | 'rounded' | 'round' | 'dumbbell';
export type TagCode = 'qr' | 'code128' | 'none';

export const FIELD_KEYS = ['shop', 'name', 'sku', 'purity', 'gross', 'net', 'stone', 'huid', 'price', 'category', 'custom'] as const;
export type FieldKey = (typeof FIELD_KEYS)[number];

export interface SheetLayout {
  rows: number;
  marginTopMm: number;
  marginLeftMm: number;
}

export interface TagTemplate {
  id: string;
  name: string;
  widthMm: number;
  heightMm: number;
  shape: TagShape;
  /** Dumbbell tags: the width of the half that is printed. */
  printableMm?: number;
  /** Labels across the roll or sheet. */
  columns: number;
  gapXmm: number;
  gapYmm: number;
  /** A4 sticker sheets. */
  sheet?: SheetLayout;
  code: TagCode;
  fields: FieldKey[];
  fontPt: number;
  customText?: string;
  builtIn?: boolean;
}

export interface LabelSettings {
  /** The user's own tag sizes (the built-in ones are not stored). */
  templates: TagTemplate[];
  profiles: PrinterProfile[];
  defaultProfileId?: string;
}

/** What a tag is printed from. */
export interface LabelItem {
  id: string;
  name: string;
  sku: string;
  /** Scanned code: the barcode, else the SKU, else the id. */
  code: string;
  purity: string;
  category: string;
  gross: number;
  net: number;
  stone: number;
  huid: string;
  price: number;
  copies: number;
}

/** An items row as the inventory screen and the tag search read it. */
export interface LabelSourceRow {
  id: string | number;
  name?: string | null;
  sku?: string | null;
  barcode?: string | null;
  purity?: string | null;
  category?: string | null;
  gross_weight?: number | string | null;
  net_weight?: number | string | null;
  stone_weight?: number | string | null;
  huid?: string | null;
  mrp?: number | string | null;
}
