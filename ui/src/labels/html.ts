import { code128Svg, qrSvg } from './codes';
import { fieldTexts } from './items';
import { sheetCapacity } from './templates';
import { escapeHtml, mm } from './text';
import type { LabelItem, TagTemplate } from './types';

/** One printed page: its cells in reading order; null is a sticker left empty on a sheet. */
export type LabelPage = (LabelItem | null)[];

/**
 * The labels spread over pages. A sheet takes `skip` used stickers first, then the labels,
 * rows × columns a page; a roll puts one row of `columns` labels on each page.
 */
export function labelPages(template: TagTemplate, labels: readonly LabelItem[], skip = 0): LabelPage[] {
  const cap = sheetCapacity(template);
  const perPage = cap || Math.max(1, template.columns);
  const skipped = cap ? Math.min(Math.max(0, Math.floor(skip) || 0), cap - 1) : 0;
  const cells: LabelPage = [...Array<null>(skipped).fill(null), ...labels];
  const pages: LabelPage[] = [];
  for (let i = 0; i < cells.length; i += perPage) pages.push(cells.slice(i, i + perPage));
  return pages;
}

/** Where a cell lands on its sheet, from 1. */
export const sheetPosition = (template: TagTemplate, index: number) => ({
  row: Math.floor(index / Math.max(1, template.columns)) + 1,
  column: (index % Math.max(1, template.columns)) + 1,
});

const BAD_CODE = '<span class="bad">Bad barcode</span>';

function textColumn(lines: string[], extraStyle = ''): string {
  const body = lines.map((l, i) => `<div class="line${i === 0 ? ' first' : ''}">${escapeHtml(l)}</div>`).join('');
  return `<div class="text" style="${extraStyle}">${body}</div>`;
}

/** The inside of one tag. */
function tagBody(t: TagTemplate, item: LabelItem, shopName: string): string {
  const lines = fieldTexts(t, item, shopName);
  const W = t.widthMm;
  const H = t.heightMm;
  const qr = (side: number) => qrSvg(item.code, side) ?? BAD_CODE;
  const bar = (h: number) => code128Svg(item.code, h) ?? BAD_CODE;

  if (t.shape === 'dumbbell') {
    const half = t.printableMm || W / 3;
    const code =
      t.code === 'qr' ? `<div class="code">${qr(Math.max(4, H - 1.5))}</div>` : t.code === 'code128' ? `<div class="code" style="width:40%">${bar(Math.max(3, 0.32 * H))}</div>` : '';
    return `<div class="row" style="width:${mm(half)};padding:0.6mm;gap:0.8mm">${code}${textColumn(lines)}</div>`;
  }
  if (t.shape === 'round') {
    const code =
      t.code === 'qr'
        ? `<div class="code">${qr(Math.max(4, 0.55 * Math.min(W, H)))}</div>`
        : t.code === 'code128'
          ? `<div class="code" style="width:70%">${bar(0.3 * H)}</div>`
          : '';
    return `<div class="round" style="padding:1mm">${code}${textColumn(lines, 'max-width:90%;text-align:center;flex:none')}</div>`;
  }
  if (t.code === 'code128') {
    const small = Math.max(4, t.fontPt - 1);
    return (
      `<div class="stack" style="padding:1mm 1.5mm"><div class="code" style="width:100%">${bar(Math.max(4, 0.32 * H))}</div>` +
      `<div class="codetext" style="font-size:${small}pt">${escapeHtml(item.code)}</div>${textColumn(lines)}</div>`
    );
  }
  const code = t.code === 'qr' ? `<div class="code">${qr(Math.max(4, H - 2))}</div>` : '';
  return `<div class="row" style="padding:1mm;gap:1.2mm">${code}${textColumn(lines)}</div>`;
}

export interface LabelHtmlOptions {
  /** Previews outline each page and tag; printed pages have no lines of their own. */
  outline?: boolean;
  title?: string;
}

/** The whole document: pages of tags, sized for the printer's paper. */
export function buildLabelHtml(
  template: TagTemplate,
  labels: readonly LabelItem[],
  shopName: string,
  skip = 0,
  options: LabelHtmlOptions = {},
): string {
  const t = template;
  const W = t.widthMm;
  const H = t.heightMm;
  const cols = Math.max(1, t.columns);
  const radius = t.shape === 'round' ? '50%' : t.shape === 'rounded' ? '2mm' : '0';
  const pages = labelPages(t, labels, skip);
  const pageW = t.sheet ? 210 : cols * W + (cols - 1) * t.gapXmm;
  const pageH = t.sheet ? 297 : H;
  const pageRule = t.sheet ? 'size: A4; margin: 0;' : `size: ${mm(pageW)} ${mm(pageH)}; margin: 0;`;
  const pageBox = t.sheet
    ? `width:210mm;height:297mm;padding:${mm(t.sheet.marginTopMm)} 0 0 ${mm(t.sheet.marginLeftMm)};display:grid;` +
      `grid-template-columns:repeat(${cols}, ${mm(W)});grid-auto-rows:${mm(H)};column-gap:${mm(t.gapXmm)};row-gap:${mm(t.gapYmm)};align-content:start`
    : `width:${mm(pageW)};height:${mm(pageH)};display:flex;gap:${mm(t.gapXmm)}`;

  const body = pages
    .map((cells) => {
      const tags = cells
        .map((item) => (item ? `<div class="tag">${tagBody(t, item, shopName)}</div>` : '<div class="tag empty"></div>'))
        .join('');
      return `<div class="page">${tags}</div>`;
    })
    .join('');

  const outline = options.outline
    ? `.page{outline:1px dashed #cbd5e1;background:#fff;margin:0 auto 6mm}.tag{outline:1px solid #e2e8f0}.tag.empty{outline:1px dashed #e2e8f0}`
    : '';
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(options.title ?? 'Tags')}</title><style>
@page { ${pageRule} }
*{box-sizing:border-box}
html,body{margin:0;padding:0;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.page{position:relative;overflow:hidden;break-after:page;page-break-after:always;${pageBox}}
.page:last-child{break-after:auto;page-break-after:auto}
.tag{width:${mm(W)};height:${mm(H)};overflow:hidden;border-radius:${radius};font-family:Arial,Helvetica,sans-serif;font-size:${t.fontPt}pt;line-height:1.15;color:#000;background:#fff}
.row{display:flex;flex-direction:row;align-items:center;height:100%}
.stack{display:flex;flex-direction:column;height:100%}
.round{display:flex;flex-direction:column;align-items:center;justify-content:center;height:100%}
.code{flex:none;display:flex;justify-content:center}
.code svg{display:block}
.text{flex:1;min-width:0;overflow:hidden}
.line{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.line.first{font-weight:bold}
.codetext{letter-spacing:0.5px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.bad{color:#dc2626;font-size:5pt}
@media screen{body{background:#f8fafc;padding:4mm}.page{background:#fff;margin:0 auto 4mm}}
${outline}
</style></head><body>${body}</body></html>`;
}
