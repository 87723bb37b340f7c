import type { StoredLine } from '../lib/computeLine';
import type { MetalRates } from '../lib/rates';

/** The customer as an invoice shows it; every field may be missing on an old bill. */
export interface InvoiceCustomer {
  name?: string | null;
  phone?: string | null;
  address?: string | null;
  city?: string | null;
  state?: string | null;
  gstin?: string | null;
  pan_number?: string | null;
}

/** One old-metal line taken in exchange, as stored with the bill. */
export interface InvoiceExchange {
  metal?: string | null;
  description?: string | null;
  purity?: string | null;
  weight?: unknown;
  metalRate?: unknown;
  deductionPercent?: unknown;
}

export interface InvoicePayment {
  type?: string | null;
  amount?: unknown;
}

/**
 * The bill as the invoice renderer reads it (the invoice snapshot). Made by the desk for the
 * bill in progress, or from a stored bill by the screens that list bills.
 */
export interface BillView {
  /** `bills` row id; absent for a bill not yet saved. */
  id?: string;
  /** Empty for a draft. */
  billNumber: string;
  /** Local date-time text (YYYY-MM-DDTHH:MM:SS) or a day (YYYY-MM-DD); absent means today. */
  date?: string;
  isQuotation: boolean;
  customer?: InvoiceCustomer | null;
  items: readonly StoredLine[];
  subtotal: number;
  gstTotal: number;
  grandTotal: number;
  discount: number;
  roundOff: number;
  oldGoldValue: number;
  finalPayable: number;
  /** All GST as IGST; otherwise CGST and SGST halves. */
  igstMode: boolean;
  /** The state code of the place of supply, when the bill was made with one. */
  placeOfSupply?: string | null;
  oldGoldExchanges: readonly InvoiceExchange[];
  payments: readonly InvoicePayment[];
  notes?: string;
  amountPaid?: number;
  balanceDue?: number;
  previousBalance?: number;
  /**
   * The rates of the newest rates row on or before the bill date: the rates strip shows these.
   * Null: there is no such row (the strip is left out). Absent: not looked up yet.
   */
  billDateRates?: MetalRates | null;
  /** The name of the bill's sales person, when known. */
  salesPersonName?: string | null;
}

/** What the page is drawn on. */
export type InvoicePaper = 'A4' | 'A5';
export type Orientation = 'portrait' | 'landscape';

// Design layer: free elements drawn over the page, in page pixels.

interface ElementBase {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  /** 1 when absent. */
  opacity?: number;
  /** Degrees about the centre; 0 when absent. */
  rotation?: number;
  hidden?: boolean;
  locked?: boolean;
  name?: string;
}

export type Dash = 'solid' | 'dashed' | 'dotted';

export interface TextElement extends ElementBase {
  type: 'text';
  text: string;
  fontSize: number;
  fontWeight: number;
  color: string;
  align: 'left' | 'center' | 'right';
  fontFamily: string;
  lineHeight: number;
  italic?: boolean;
  underline?: boolean;
  letterSpacing?: number;
  fill?: string;
}

export interface LineElement extends ElementBase {
  type: 'line';
  stroke?: string;
  strokeWidth: number;
  dash: Dash;
}

export interface ShapeElement extends ElementBase {
  type: 'rect' | 'ellipse';
  fill: string;
  stroke?: string;
  strokeWidth: number;
  dash: Dash;
  /** Corner radius ("rect" only). */
  radius?: number;
}

export interface ImageElement extends ElementBase {
  type: 'image';
  fit: 'contain' | 'cover' | 'fill';
  /** A data URL. */
  src?: string;
}

export interface QrElement extends ElementBase {
  type: 'qr';
  qr: string;
  color: string;
}

export type DesignElement = TextElement | LineElement | ShapeElement | ImageElement | QrElement;
export type DesignElementType = DesignElement['type'];
