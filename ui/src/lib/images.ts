import DOMPurify from 'dompurify';
import { bytesToBase64 } from './base64';

/** Picture files the shop may put on its bills: checked by their bytes, not their names. */

export type ImageKind = 'png' | 'jpeg' | 'webp' | 'svg';

export const NOT_AN_IMAGE = 'That file is not an image.';
export const UNREADABLE_IMAGE = 'Could not read the image.';
export const TOO_LARGE_IMAGE = 'Please choose an image under 600 KB.';
export const MAX_IMAGE_BYTES = 600 * 1024;

const MIME: Record<ImageKind, string> = { png: 'image/png', jpeg: 'image/jpeg', webp: 'image/webp', svg: 'image/svg+xml' };

const startsWith = (bytes: Uint8Array, sig: readonly number[], at = 0) => sig.every((b, i) => bytes[at + i] === b);

/** What the file's first bytes say it is; SVG is text whose first element is <svg>. */
export function sniffImage(bytes: Uint8Array): ImageKind | null {
  if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'png';
  if (startsWith(bytes, [0xff, 0xd8, 0xff])) return 'jpeg';
  if (startsWith(bytes, [0x52, 0x49, 0x46, 0x46]) && startsWith(bytes, [0x57, 0x45, 0x42, 0x50], 8)) return 'webp';
  const head = new TextDecoder('utf-8', { fatal: false }).decode(bytes.subarray(0, 4096));
  // Past a byte-order mark, an XML declaration, comments and a doctype, the first tag is <svg.
  const rest = head
    .replace(/^\uFEFF/, '')
    .replace(/^\s*<\?xml[\s\S]*?\?>/, '')
    .replace(/^(\s*(<!--[\s\S]*?-->|<!DOCTYPE[^>]*>))*/i, '');
  return /^\s*<svg[\s>]/i.test(rest) ? 'svg' : null;
}

/**
 * The SVG without scripts, event attributes, script links or foreign content — it is inlined
 * into printed invoices. Null when what is left is not an SVG drawing.
 */
export function cleanSvg(text: string, purify: Pick<typeof DOMPurify, 'sanitize'> = DOMPurify): string | null {
  const clean = purify.sanitize(text, {
    USE_PROFILES: { svg: true, svgFilters: true },
    FORBID_TAGS: ['foreignObject', 'script', 'style'],
  }) as unknown as string;
  return /^\s*<svg[\s>]/i.test(clean) ? clean : null;
}


/**
 * A data URL of the file's picture, or the text to show the user. `maxBytes` refuses larger files
 * before anything is read into the page.
 */
export async function imageDataUrl(
  file: Pick<Blob, 'size' | 'arrayBuffer'>,
  maxBytes?: number,
): Promise<{ dataUrl: string; kind: ImageKind } | { error: string }> {
  if (maxBytes !== undefined && file.size >= maxBytes) return { error: TOO_LARGE_IMAGE };
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    return { error: UNREADABLE_IMAGE };
  }
  const kind = sniffImage(bytes);
  if (!kind) return { error: NOT_AN_IMAGE };
  if (kind === 'svg') {
    const svg = cleanSvg(new TextDecoder().decode(bytes));
    if (!svg) return { error: NOT_AN_IMAGE };
    return { dataUrl: `data:${MIME.svg};base64,${bytesToBase64(new TextEncoder().encode(svg))}`, kind };
  }
  return { dataUrl: `data:${MIME[kind]};base64,${bytesToBase64(bytes)}`, kind };
}

/** Stored images may come from older versions: only picture data URLs are drawn. */
export function isImageDataUrl(value: unknown): value is string {
  return typeof value === 'string' && /^data:image\/(png|jpeg|webp|svg\+xml);base64,[A-Za-z0-9+/=]+$/.test(value);
}

export type ScaleChoice = { keep: true } | { keep: false; width: number; height: number; mime: 'image/jpeg' | 'image/png'; quality?: number };

/**
 * How a chosen picture is stored: SVG as it is; a picture within `maxSide` whose data URL is under
 * 400,000 characters as it is; anything else redrawn with its longer side at most `maxSide`,
 * as JPEG (quality 0.88) when it was a JPEG, else PNG.
 */
export function scaleChoice(kind: ImageKind, width: number, height: number, maxSide: number, dataUrlLength: number): ScaleChoice {
  if (kind === 'svg') return { keep: true };
  const longer = Math.max(width, height);
  if (longer <= maxSide && dataUrlLength < 400_000) return { keep: true };
  const factor = longer > maxSide ? maxSide / longer : 1;
  const size = { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) };
  return kind === 'jpeg' ? { keep: false, ...size, mime: 'image/jpeg', quality: 0.88 } : { keep: false, ...size, mime: 'image/png' };
}

/** Longest side allowed for each kind of picture the customizer takes. */
export const MAX_SIDE = { logo: 900, upiQr: 600, design: 1000 } as const;

/** Reads, checks and if needed shrinks a chosen picture (browser only: it draws on a canvas). */
export async function preparedImage(file: Blob, maxSide: number): Promise<{ dataUrl: string } | { error: string }> {
  const read = await imageDataUrl(file);
  if ('error' in read) return read;
  let picture: HTMLImageElement;
  try {
    picture = await loadPicture(read.dataUrl);
  } catch {
    return { error: UNREADABLE_IMAGE };
  }
  const choice = scaleChoice(read.kind, picture.naturalWidth, picture.naturalHeight, maxSide, read.dataUrl.length);
  if (choice.keep) return { dataUrl: read.dataUrl };
  const canvas = document.createElement('canvas');
  canvas.width = choice.width;
  canvas.height = choice.height;
  const context = canvas.getContext('2d');
  if (!context) return { error: UNREADABLE_IMAGE };
  context.drawImage(picture, 0, 0, choice.width, choice.height);
  return { dataUrl: canvas.toDataURL(choice.mime, choice.quality) };
}

function loadPicture(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error(UNREADABLE_IMAGE));
    img.src = src;
  });
}
