import { writeFileSync } from 'node:fs';
import JsBarcode from 'jsbarcode';
import QRCode from 'qrcode';

/**
 * A video file Chromium plays as its camera (`--use-file-for-fake-video-capture`): a tag's Code 128
 * barcode or QR code, black on white, held still in the middle of the picture. Written as YUV4MPEG2
 * (a header, then raw frames), which needs no encoder.
 */

const WIDTH = 640;
const HEIGHT = 480;
const FRAMES = 10;

type Bitmap = (x: number, y: number) => boolean;

function code128(text: string): Bitmap {
  const holder: { encodings?: { data: string }[] } = {};
  JsBarcode(holder, text, { format: 'CODE128' });
  const bars = (holder.encodings ?? []).map((e) => e.data).join('');
  const module = 4;
  const left = Math.floor((WIDTH - bars.length * module) / 2);
  if (left < 40) throw new Error(`the barcode of "${text}" is too wide for the picture`);
  return (x, y) => y >= 140 && y < 340 && x >= left && x < left + bars.length * module && bars[Math.floor((x - left) / module)] === '1';
}

function qr(text: string): Bitmap {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: 'M' });
  const module = Math.floor(360 / modules.size);
  const side = module * modules.size;
  const left = Math.floor((WIDTH - side) / 2);
  const top = Math.floor((HEIGHT - side) / 2);
  return (x, y) => {
    const c = Math.floor((x - left) / module);
    const r = Math.floor((y - top) / module);
    return c >= 0 && r >= 0 && c < modules.size && r < modules.size && modules.get(r, c) === 1;
  };
}

/** Writes the video of `text` as a barcode of that kind and returns its path. */
export function writeTagVideo(path: string, text: string, kind: 'code128' | 'qr'): string {
  const dark = kind === 'qr' ? qr(text) : code128(text);
  const luma = Buffer.alloc(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) luma[y * WIDTH + x] = dark(x, y) ? 16 : 235;
  }
  const chroma = Buffer.alloc((WIDTH / 2) * (HEIGHT / 2) * 2, 128);
  const header = Buffer.from(`YUV4MPEG2 W${WIDTH} H${HEIGHT} F10:1 Ip A1:1 C420jpeg\n`);
  const frame = Buffer.concat([Buffer.from('FRAME\n'), luma, chroma]);
  writeFileSync(path, Buffer.concat([header, ...Array.from({ length: FRAMES }, () => frame)]));
  return path;
}
