/** How invoices look and what they show: the "print_settings" record and its presets. */

export const PRINT_OPTION_FLAGS = [
  'showShopPhone',
  'showShopGstin',
  'showCustomerPhone',
  'showCustomerAddress',
  'showCustomerPan',
  'showWeightColumns',
  'showRateColumns',
  'showTaxBreakup',
  'showDiscount',
  'showRoundOff',
  'showOldGold',
  'showPreviousBalance',
  'showPayments',
  'showBalanceDue',
  'showNotes',
  'showFooter',
  'showHsn',
  'showHuid',
  'showPurity',
  'showLRate',
  'showExtraCharges',
  'showMetalRates',
  'showBankDetails',
  'showPaymentQr',
  'showSalesPerson',
  'showDeclaration',
] as const;

export type PrintOptionFlag = (typeof PRINT_OPTION_FLAGS)[number];
/** The 26 flags, plus `showWatermark`, which counts as on when absent. */
export type PrintOptions = Record<PrintOptionFlag, boolean> & { showWatermark?: boolean };

export const SECTIONS = ['header', 'buyer', 'rates', 'items', 'oldGold', 'totals', 'bank_qr', 'footer'] as const;
export type InvoiceSection = (typeof SECTIONS)[number];

export type PaperSize = 'A4' | 'A5' | 'Thermal';
export type InvoiceFont = 'Inter' | 'Outfit' | 'Playfair' | 'Cinzel' | 'RobotoMono';
export type PresetId = 'modern' | 'classic' | 'elegant' | 'compact' | 'thermal' | 'pdf_standard' | 'custom';

export interface PrintSettings {
  shopName: string;
  shopAddress: string;
  shopPhone: string;
  shopGstin: string;
  /** The shop has no GST registration: its invoices carry no GSTIN. */
  gstNotRegistered?: boolean;
  shopStateCode?: string;
  jurisdiction?: string;
  paperSize: PaperSize;
  presetId: PresetId;
  accentColor: string;
  headerBgColor: string;
  tableHeaderBgColor: string;
  textColor: string;
  borderColor: string;
  fontFamily: InvoiceFont;
  showLogo: boolean;
  logoBase64?: string;
  bisLogoBase64?: string;
  upiQrBase64?: string;
  watermarkText: string;
  /** 0.01 to 0.25 */
  watermarkOpacity: number;
  footerText: string;
  customTermsText: string;
  declarationText: string;
  bankName?: string;
  bankBranch?: string;
  bankAccountNo?: string;
  bankIfsc?: string;
  sectionOrder: InvoiceSection[];
  printOptions: PrintOptions;
  /** The free design layer; element shapes belong to the invoice layouts. */
  designElements?: unknown[];
  canvasOnly?: boolean;
  /** Read as "piece_qr" when absent. */
  inventoryMode?: string;
  stockDisplayMode?: string;
}

export const defaultPrintOptions = (): PrintOptions =>
  Object.fromEntries(PRINT_OPTION_FLAGS.map((flag) => [flag, true])) as PrintOptions;

export const defaultPrintSettings = (): PrintSettings => ({
  shopName: '',
  shopAddress: '',
  shopPhone: '',
  shopGstin: '',
  paperSize: 'A4',
  presetId: 'modern',
  accentColor: '#C9A84C',
  headerBgColor: '#FAF8F5',
  tableHeaderBgColor: '#F8FAFC',
  textColor: '#1E293B',
  borderColor: '#E2E8F0',
  fontFamily: 'Inter',
  showLogo: false,
  watermarkText: '',
  watermarkOpacity: 0.05,
  footerText: 'Thank you for your business! Subject to local jurisdiction.',
  customTermsText: [
    '1. Goods once sold will not be taken back without original bill.',
    '2. Subject to local jurisdiction.',
    '3. E.&O.E.',
  ].join('\n'),
  declarationText:
    'I/We hereby certify that my/our registration certificate under the GST Act, 2017 is in force on the date on which the sale of goods specified in this tax invoice is made by me/us.',
  sectionOrder: [...SECTIONS],
  printOptions: defaultPrintOptions(),
});

/**
 * The seller details that older versions filled in before the shop gave its own: they are never
 * printed, and count as not given.
 */
const SAMPLE_SELLER: Readonly<Record<'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin' | 'watermarkText', string>> = {
  shopName: 'ORVENIL ZODIZEZUD',
  shopAddress: '123 Main Street, City, State, 123456',
  shopPhone: '+91 9876543210',
  shopGstin: '22AAAAA0000A1Z5',
  watermarkText: 'ORVENIL ZODIZEZUD',
};

/** The settings with any built-in sample seller detail left blank. */
export function withoutSampleSeller<T extends Partial<PrintSettings>>(settings: T): T {
  const out = { ...settings };
  for (const key of Object.keys(SAMPLE_SELLER) as (keyof typeof SAMPLE_SELLER)[]) {
    if (typeof out[key] === 'string' && (out[key] as string).trim() === SAMPLE_SELLER[key]) (out as Record<string, unknown>)[key] = '';
  }
  return out;
}

/** The parts of the business profile a tax invoice needs, by name. */
export type ProfilePart = 'Shop name' | 'Address' | 'GSTIN' | 'State' | 'Phone';

/** The parts of the business profile still missing, in the order the profile asks for them. */
export function businessProfileGaps(
  settings: Pick<PrintSettings, 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin' | 'shopStateCode' | 'gstNotRegistered'>,
): ProfilePart[] {
  const s = withoutSampleSeller(settings);
  const has = (v: string | undefined | null) => (v ?? '').trim() !== '';
  const gaps: ProfilePart[] = [];
  if (!has(s.shopName)) gaps.push('Shop name');
  if (!has(s.shopAddress)) gaps.push('Address');
  if (!has(s.shopGstin) && s.gstNotRegistered !== true) gaps.push('GSTIN');
  const state = (s.shopStateCode ?? '').trim() || (/^\d{2}/.test((s.shopGstin ?? '').trim()) ? s.shopGstin.trim().slice(0, 2) : '');
  if (!state) gaps.push('State');
  if (!has(s.shopPhone)) gaps.push('Phone');
  return gaps;
}

/** "Shop name, GSTIN and Phone". */
export const gapsText = (gaps: readonly string[]): string =>
  gaps.length <= 1 ? (gaps[0] ?? '') : `${gaps.slice(0, -1).join(', ')} and ${gaps[gaps.length - 1]}`;

export interface Preset {
  id: PresetId;
  name: string;
  description: string;
  /** What choosing the preset writes; "custom" writes only its id. */
  fields?: Pick<
    PrintSettings,
    'accentColor' | 'headerBgColor' | 'tableHeaderBgColor' | 'borderColor' | 'textColor' | 'fontFamily' | 'paperSize' | 'sectionOrder'
  >;
}

const look = (
  accentColor: string,
  headerBgColor: string,
  tableHeaderBgColor: string,
  borderColor: string,
  textColor: string,
  fontFamily: InvoiceFont,
  paperSize: PaperSize,
  sectionOrder: InvoiceSection[] = [...SECTIONS],
): Preset['fields'] => ({ accentColor, headerBgColor, tableHeaderBgColor, borderColor, textColor, fontFamily, paperSize, sectionOrder });

export const PRESETS: readonly Preset[] = [
  { id: 'modern', name: 'Modern Gold', description: 'Metallic Dark Gold Header & Glass Accents',
    fields: look('#C9A84C', '#FAF8F5', '#F8FAFC', '#E2E8F0', '#1E293B', 'Inter', 'A4') },
  { id: 'classic', name: 'Classic Royal', description: 'Maroon & Royal Gold Borders',
    fields: look('#800000', '#FFFDF9', '#FEF3C7', '#B45309', '#451A03', 'Cinzel', 'A4') },
  { id: 'elegant', name: 'Elegant Rose', description: 'Rose Gold & Subtle Champagne Minimal',
    fields: look('#D97706', '#FFFFFF', '#FFFBEB', '#FDE68A', '#292524', 'Playfair', 'A4') },
  { id: 'compact', name: 'Compact A5', description: 'Optimized A5 Half-Page Print',
    fields: look('#2563EB', '#F8FAFC', '#F1F5F9', '#CBD5E1', '#0F172A', 'Outfit', 'A5', ['header', 'buyer', 'items', 'totals', 'footer']) },
  { id: 'thermal', name: 'POS Thermal', description: '80mm Thermal Receipt Layout',
    fields: look('#000000', '#FFFFFF', '#FFFFFF', '#000000', '#000000', 'RobotoMono', 'Thermal', ['header', 'buyer', 'items', 'totals', 'bank_qr', 'footer']) },
  { id: 'pdf_standard', name: 'PDF Standard', description: 'Standard Clean Vector PDF Layout',
    fields: look('#1E293B', '#F8FAFC', '#F1F5F9', '#94A3B8', '#0F172A', 'Inter', 'A4') },
  { id: 'custom', name: 'Custom Canvas', description: 'Your Drag & Drop Custom Design' },
];

/** The fields a preset writes into the record (a copy, so the table itself never changes). */
export function presetChanges(id: PresetId): Partial<PrintSettings> {
  const preset = PRESETS.find((p) => p.id === id);
  if (!preset?.fields) return { presetId: id };
  return { presetId: id, ...preset.fields, sectionOrder: [...preset.fields.sectionOrder] };
}
