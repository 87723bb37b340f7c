import type { InvoiceSection, PrintOptionFlag } from '../../../shell/printSettings';

/** The customizer's own words. */
export const T = {
  title: 'Visual Invoice Customizer',
  done: 'Done & Save Settings',
  previewTitle: 'Live Preview Canvas',
  preview: (preset: string, paper: string) => `Preset: ${preset} (${paper})`,
  zoomIn: 'Zoom in',
  zoomOut: 'Zoom out',

  presetsTitle: 'Invoice Presets',
  presetsHelp: 'Choose a professional pre-designed template layout.',
  paperTitle: 'Paper Size & Orientation',

  sectionsTitle: 'Canva Section Layout Builder',
  sectionsHelp: 'Reorder or toggle invoice sections. Click any section below or directly on the canvas!',
  moveUp: 'Move Up',
  moveDown: 'Move Down',
  resetOrder: 'Reset Default Order',

  styleTitle: 'Color Palette & Fonts',
  styleHelp: 'Customize font families, accent colors, and background highlights.',
  fontFamily: 'Font family',
  accentSwatches: 'Accent colour',
  watermark: 'Invoice Watermark',
  watermarkText: 'Watermark Text',
  watermarkOpacity: 'Watermark Opacity',

  fieldsTitle: 'Field & Column Visibility',
  fieldsHelp: 'Toggle individual fields and columns printed on the invoice.',

  shopTitle: 'Shop Details',
  shopName: 'Shop Name',
  shopAddress: 'Shop Address',
  shopPhone: 'Phone',
  shopGstin: 'GSTIN',
  imagesTitle: 'Uploaded Brand Seals & QR',
  logo: 'Main Shop Logo',
  bisLogo: 'BIS Hallmark Seal',
  upiQr: 'UPI Payment QR Code',
  upload: 'Upload',
  replace: 'Replace',
  none: 'None',

  bankTitle: 'Bank Account Details',
  bankName: 'Bank Name',
  bankNamePlaceholder: 'e.g. HDFC Bank',
  bankAccount: 'Account No',
  bankIfsc: 'IFSC Code',
  terms: 'Terms & Conditions',
  declaration: 'Legal Declaration Text',

  addToPage: 'Add to page',
  snap: 'Snap',
  grid: 'Grid',
  blankPage: 'Blank page',
  blankPageHelp: 'Hide the template sections and design the whole page yourself',
  canvasHelp: 'Drag to move · handles to resize (Shift keeps proportions) · top dot rotates · arrows nudge (Shift ×10) · Delete removes · Ctrl+D duplicates.',
  undo: 'Undo (Ctrl+Z)',
  redo: 'Redo (Ctrl+Shift+Z)',
  layers: (n: number) => `Layers (${n})`,
  noLayers: 'Nothing added yet. Elements you add appear on every printed bill.',
  chooseField: 'Choose a bill value to add',
} as const;

export const TABS = ['Templates', 'Canvas', 'Sections', 'Style & colours', 'Fields', 'Shop & logos', 'Terms & bank'] as const;
export type Tab = (typeof TABS)[number];

export const SECTION_NAMES: Record<InvoiceSection, string> = {
  header: 'Shop Header & Logo',
  buyer: 'Customer / Buyer Details Box',
  rates: "Today's Metal Rates Bar",
  items: 'Items & Jewellery Table',
  oldGold: 'Old Gold Exchange Table',
  totals: 'Bill Totals & Tax Summary',
  bank_qr: 'Bank Details & Payment QR',
  footer: 'Terms & Signature Footer',
};

/** The tab a click on a section of the preview opens; others keep the tab that is open. */
export const SECTION_TABS: Partial<Record<string, Tab>> = {
  header: 'Shop & logos',
  buyer: 'Fields',
  items: 'Fields',
  rates: 'Fields',
  bank_qr: 'Terms & bank',
  footer: 'Terms & bank',
};

export const FONTS = [
  { value: 'Inter', label: 'Inter (Modern Sans)' },
  { value: 'Outfit', label: 'Outfit (Sleek Display)' },
  { value: 'Playfair', label: 'Playfair (Serif High-End)' },
  { value: 'Cinzel', label: 'Cinzel (Royal Traditional)' },
  { value: 'RobotoMono', label: 'Monospace (Receipt)' },
] as const;

export const ACCENTS = [
  { name: 'Royal Gold', colour: '#C9A84C' },
  { name: 'Rose Gold', colour: '#E0A96D' },
  { name: 'Maroon', colour: '#800000' },
  { name: 'Emerald', colour: '#059669' },
  { name: 'Sapphire', colour: '#2563EB' },
  { name: 'Charcoal', colour: '#334155' },
] as const;

export const COLOUR_PICKERS = [
  { key: 'accentColor', label: 'Primary Accent' },
  { key: 'headerBgColor', label: 'Header Background' },
  { key: 'tableHeaderBgColor', label: 'Table Header BG' },
  { key: 'borderColor', label: 'Border Color' },
] as const;

export const FIELD_OPTIONS: readonly { flag: PrintOptionFlag; label: string }[] = [
  { flag: 'showShopPhone', label: 'Shop Phone Number' },
  { flag: 'showShopGstin', label: 'Shop GSTIN' },
  { flag: 'showCustomerPhone', label: 'Customer Phone' },
  { flag: 'showCustomerAddress', label: 'Customer Address' },
  { flag: 'showCustomerPan', label: 'Customer PAN / ID' },
  { flag: 'showMetalRates', label: "Today's Metal Rates Bar" },
  { flag: 'showHsn', label: 'Item HSN Code Column' },
  { flag: 'showHuid', label: 'Item HUID Code Column' },
  { flag: 'showPurity', label: 'Item Purity Column' },
  { flag: 'showWeightColumns', label: 'Weight Columns (Gross / Less / Net)' },
  { flag: 'showLRate', label: 'Labour Rate (L.Rate) Column' },
  { flag: 'showExtraCharges', label: 'Extra Charges Column' },
  { flag: 'showDiscount', label: 'Item & Bill Discount' },
  { flag: 'showTaxBreakup', label: 'CGST / SGST / IGST Tax Breakup' },
  { flag: 'showRoundOff', label: 'Round Off Summary Line' },
  { flag: 'showOldGold', label: 'Old Gold Exchange Table' },
  { flag: 'showPreviousBalance', label: 'Previous Dues Summary' },
  { flag: 'showPayments', label: 'Payment Modes & Paid Amount' },
  { flag: 'showBalanceDue', label: 'Balance Due Summary' },
  { flag: 'showBankDetails', label: 'Bank Account Details' },
  { flag: 'showPaymentQr', label: 'UPI Payment QR Code' },
  { flag: 'showSalesPerson', label: 'Salesperson Attribution' },
  { flag: 'showDeclaration', label: 'Legal Declaration Box' },
  { flag: 'showFooter', label: 'Footer & Signature Box' },
];

/** A preset id as people read it: "pdf_standard" → "pdf standard". */
export const presetLabel = (id: string): string => id.replace(/_/g, ' ');
