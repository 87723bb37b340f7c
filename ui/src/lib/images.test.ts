// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { cleanSvg, imageDataUrl, isImageDataUrl, NOT_AN_IMAGE, scaleChoice, sniffImage, TOO_LARGE_IMAGE } from './images';

const bytes = (...values: number[]) => new Uint8Array(values);
const text = (s: string) => new TextEncoder().encode(s);
const file = (content: Uint8Array) => ({ size: content.length, arrayBuffer: async () => content.buffer as ArrayBuffer });

describe('sniffImage', () => {
  it.each([
    ['PNG', bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0), 'png'],
    ['JPEG', bytes(0xff, 0xd8, 0xff, 0xe0, 0, 0x10), 'jpeg'],
    ['WebP', text('RIFF\0\0\0\0WEBPVP8 '), 'webp'],
    ['SVG', text('<svg xmlns="http://www.w3.org/2000/svg"/>'), 'svg'],
    ['SVG after XML declaration, comment and doctype', text('\uFEFF<?xml version="1.0"?>\n<!-- logo -->\n<!DOCTYPE svg>\n<svg width="1">'), 'svg'],
    ['RIFF that is not WebP', text('RIFF\0\0\0\0WAVEfmt '), null],
    ['HTML', text('<html><svg></svg></html>'), null],
    ['a PDF', text('%PDF-1.7'), null],
    ['nothing', bytes(), null],
  ])('%s', (_name, content, kind) => {
    expect(sniffImage(content)).toBe(kind);
  });
});

describe('cleanSvg', () => {
  it.each([
    ['a script element', '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script><rect width="5" height="5"/></svg>', 'script'],
    ['an event attribute', '<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"><rect width="5" height="5"/></svg>', 'onload'],
    ['a javascript: link', '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><a xlink:href="javascript:alert(1)"><rect width="5" height="5"/></a></svg>', 'javascript:'],
    ['foreign HTML', '<svg xmlns="http://www.w3.org/2000/svg"><foreignObject><img src="x" onerror="alert(1)"/></foreignObject><rect width="5" height="5"/></svg>', 'onerror'],
  ])('removes %s and keeps the drawing', (_name, svg, gone) => {
    const clean = cleanSvg(svg);
    expect(clean).not.toBeNull();
    expect(clean).not.toContain(gone);
    expect(clean).toContain('<rect');
  });

  it('refuses text that is no SVG once cleaned', () => {
    expect(cleanSvg('<script>alert(1)</script>')).toBeNull();
  });
});

describe('imageDataUrl', () => {
  it('gives a PNG as a PNG data URL', async () => {
    const png = bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3);
    const read = await imageDataUrl(file(png));
    expect(read).toEqual({ dataUrl: `data:image/png;base64,${btoa(String.fromCharCode(...png))}`, kind: 'png' });
  });

  it('refuses a file named like a picture that is not one', async () => {
    expect(await imageDataUrl(file(text('MZ\x90\0 not a picture')))).toEqual({ error: NOT_AN_IMAGE });
  });

  it('stores an SVG only after cleaning it', async () => {
    const read = await imageDataUrl(file(text('<svg xmlns="http://www.w3.org/2000/svg" onclick="steal()"><circle r="4"/></svg>')));
    if (!('dataUrl' in read)) throw new Error(read.error);
    const svg = new TextDecoder().decode(Uint8Array.from(atob(read.dataUrl.split(',')[1] ?? ''), (c) => c.charCodeAt(0)));
    expect(svg).toContain('<circle');
    expect(svg).not.toContain('steal');
  });

  it.each([
    [600 * 1024 - 1, false],
    [600 * 1024, true],
  ])('a file of %i bytes against the 600 KB rule: refused %s', async (size, refused) => {
    const big = { size, arrayBuffer: async () => bytes(0xff, 0xd8, 0xff).buffer as ArrayBuffer };
    const read = await imageDataUrl(big, 600 * 1024);
    expect('error' in read && read.error === TOO_LARGE_IMAGE).toBe(refused);
  });
});

describe('isImageDataUrl', () => {
  it.each([
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['data:image/svg+xml;base64,PHN2Zy8+', true],
    ['data:text/html;base64,PGgxPg==', false],
    ['javascript:alert(1)', false],
    ['data:image/png;base64,abc"onerror="x', false],
  ])('%s → %s', (value, ok) => {
    expect(isImageDataUrl(value)).toBe(ok);
  });
});

describe('scaleChoice', () => {
  it.each([
    ['an SVG of any size is kept', ['svg', 5000, 5000, 900, 900_000], { keep: true }],
    ['a small PNG with a short data URL is kept', ['png', 800, 400, 900, 399_999], { keep: true }],
    ['a small PNG with a long data URL is redrawn at its size', ['png', 800, 400, 900, 400_000], { keep: false, width: 800, height: 400, mime: 'image/png' }],
    ['a wide JPEG shrinks to 900 and stays JPEG', ['jpeg', 1800, 1200, 900, 10], { keep: false, width: 900, height: 600, mime: 'image/jpeg', quality: 0.88 }],
    ['a tall WebP becomes PNG within 600', ['webp', 500, 1500, 600, 10], { keep: false, width: 200, height: 600, mime: 'image/png' }],
    ['a sliver keeps at least one pixel', ['png', 4000, 1, 1000, 10], { keep: false, width: 1000, height: 1, mime: 'image/png' }],
  ] as const)('%s', (_name, [kind, w, h, side, length], choice) => {
    expect(scaleChoice(kind, w, h, side, length)).toEqual(choice);
  });
});
