import type { CSSProperties, ReactNode } from 'react';
import { withoutSampleSeller, type PrintSettings } from '../shell/printSettings';
import { BoxedForm, boxedFooter } from './BoxedForm';
import { DesignLayer, Watermark, designElementsOf, type DesignEditingProps } from './DesignLayer';
import { placeholderValues } from './placeholders';
import {
  BankQrSection,
  BuyerSection,
  FooterSection,
  HeaderSection,
  ItemsSection,
  OldGoldSection,
  RatesSection,
  TotalsSection,
  bankParts,
  ratesTexts,
  type SectionContext,
} from './sections';
import type { BillView, InvoicePaper, Orientation } from './types';
import { colours as pickColours, effectiveOptions, fontStack, lineViews, pageBox, sectionOrder, shortDate } from './values';

/** The element id the print document and the PDF export look for. */
export const PAGE_ID = 'printable-invoice-canvas';

export interface InvoicePageProps {
  bill: BillView;
  settings: PrintSettings;
  paperSize?: InvoicePaper;
  orientation?: Orientation;
  blackAndWhite?: boolean;
  /** Preview zoom, applied from the top centre. */
  scale?: number;
  /** The customizer: sections can be clicked, the chosen one has a ring. */
  interactive?: boolean;
  selectedSection?: string | null;
  onSectionClick?: (section: string) => void;
  /** The customizer's design mode: hidden elements show faintly, the chosen one is outlined. */
  editingDesign?: boolean;
  selectedElementId?: string | null;
  /** The customizer's handlers and switches for editing the design layer. */
  designEditing?: Omit<DesignEditingProps, 'scale'>;
  /** The shop's GST rate in per cent, for the boxed form when the bill's own cannot be worked out. */
  shopGstRate?: number | null;
  /** The moment "today" stands for (a bill without a date). */
  now?: Date;
}

/** Which layout the settings ask for. */
export function layoutOf(settings: Pick<PrintSettings, 'canvasOnly' | 'presetId'>): 'design' | 'boxed' | 'sections' {
  if (settings.canvasOnly === true) return 'design';
  return settings.presetId === 'pdf_standard' ? 'boxed' : 'sections';
}

/** The keys of the sections that draw something on this bill, in page order. */
export function visibleSections(ctx: SectionContext): string[] {
  return sectionOrder(ctx.settings).filter((key) => {
    switch (key) {
      case 'header':
      case 'buyer':
      case 'items':
      case 'totals':
      case 'footer':
        return true;
      case 'rates':
        return ctx.options.notOff('showMetalRates') && ratesTexts(ctx.bill).length > 0;
      case 'oldGold':
        return ctx.options.notOff('showOldGold') && ctx.bill.oldGoldExchanges.length > 0;
      case 'bank_qr': {
        const parts = bankParts(ctx.settings, ctx.options);
        return parts.bank || parts.qr;
      }
      default:
        return false;
    }
  });
}

const SECTION_BODIES: Record<string, (ctx: SectionContext) => ReactNode> = {
  header: HeaderSection,
  buyer: BuyerSection,
  rates: RatesSection,
  items: ItemsSection,
  oldGold: OldGoldSection,
  totals: TotalsSection,
  bank_qr: BankQrSection,
  footer: FooterSection,
};

/** The invoice page: a pure drawing of the bill with the shop's print settings. */
export function InvoicePage({
  bill,
  settings: given,
  paperSize = 'A4',
  orientation = 'portrait',
  blackAndWhite = false,
  scale = 1,
  interactive = false,
  selectedSection = null,
  onSectionClick,
  editingDesign = false,
  selectedElementId = null,
  designEditing,
  shopGstRate,
  now = new Date(),
}: InvoicePageProps) {
  // The built-in sample seller is never printed.
  const settings = withoutSampleSeller(given);
  const layout = layoutOf(settings);
  const options = effectiveOptions(settings);
  const palette = pickColours(settings, blackAndWhite);
  const box = pageBox(paperSize, orientation);
  const compact = paperSize === 'A5';
  const lines = lineViews(bill);
  const date = shortDate(bill.date, now);
  const elements = designElementsOf(settings.designElements);
  const showDesign = elements.length > 0 || editingDesign;
  const design = showDesign && (
    <DesignLayer
      elements={elements}
      values={placeholderValues(bill, settings, now)}
      editing={editingDesign}
      selectedId={selectedElementId}
      scale={scale}
      {...designEditing}
    />
  );
  const watermark = layout !== 'design' && options.notOff('showWatermark') && (
    <Watermark
      text={(settings.watermarkText ?? '').trim() || (bill.isQuotation ? 'ESTIMATE' : 'TAX INVOICE')}
      opacity={settings.watermarkOpacity || 0.05}
      color={palette.text}
      page={box}
    />
  );

  const pageStyle: CSSProperties = {
    position: 'relative',
    width: box.width,
    boxSizing: 'border-box',
    background: '#FFFFFF',
    color: palette.text,
    fontFamily: fontStack(settings.fontFamily),
    // No contextual glyph swaps (Inter's case forms of "-", "(" and "+" beside capitals and
    // digits): a PDF of the page keeps those characters as text.
    fontVariantLigatures: 'no-contextual',
    fontFeatureSettings: '"calt" 0, "case" 0',
    transform: scale !== 1 ? `scale(${scale})` : undefined,
    transformOrigin: 'top center',
    // A page larger than its place still starts at the left edge, so nothing is cut off.
    marginLeft: scale > 1 ? (box.width * scale - box.width) / 2 : undefined,
  };

  if (layout === 'design') {
    return (
      <div id={PAGE_ID} data-layout="design" style={{ ...pageStyle, height: box.height, overflow: 'hidden' }}>
        {design}
      </div>
    );
  }

  if (layout === 'boxed') {
    return (
      <div
        id={PAGE_ID}
        data-layout="boxed"
        className="flex flex-col"
        style={{ ...pageStyle, minHeight: box.height, padding: compact ? '1rem' : '1.5rem', border: '2px solid #0F172A' }}
      >
        {watermark}
        <div className="relative z-10 flex flex-1 flex-col">
          <BoxedForm bill={bill} settings={settings} options={options} lines={lines} date={date} shopGstRate={shopGstRate} />
          {options.notOff('showFooter') && <div className="mt-2 text-center text-[10px]">{boxedFooter(settings)}</div>}
        </div>
        {design}
      </div>
    );
  }

  const ctx: SectionContext = { bill, settings, options, colours: palette, lines, date, compact, shopGstRate };
  const classic = settings.presetId === 'classic';
  return (
    <div
      id={PAGE_ID}
      data-layout="sections"
      className={`flex flex-col ${compact ? 'gap-2.5' : 'gap-4'}`}
      style={{
        ...pageStyle,
        minHeight: box.height,
        padding: compact ? '1.5rem' : '2rem',
        border: classic ? '1px solid #92400E' : '1px solid #E5E7EB',
        boxShadow: classic ? '0 0 0 3px #FDE68A' : undefined,
      }}
    >
      {watermark}
      {visibleSections(ctx).map((key) => {
        const Body = SECTION_BODIES[key]!;
        const ring = interactive && selectedSection === key;
        return (
          <section
            key={key}
            data-section={key}
            onClick={interactive && onSectionClick ? () => onSectionClick(key) : undefined}
            className={`relative z-10 overflow-hidden rounded-lg ${key === 'footer' ? 'mt-auto' : ''} ${interactive ? 'cursor-pointer' : ''}`}
            style={{
              border: key === 'rates' ? undefined : `1px solid ${palette.border}`,
              boxShadow: ring ? '0 0 0 2px #3B82F6' : undefined,
            }}
          >
            <Body {...ctx} />
          </section>
        );
      })}
      {design}
    </div>
  );
}
