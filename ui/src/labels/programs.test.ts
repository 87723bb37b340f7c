import { describe, expect, it } from 'vitest';
import { SAMPLE_LABEL_ITEM } from './items';
import { buildEscPos, buildTspl, buildZpl } from './programs';
import { newProfile } from './settings';
import { templateById } from './templates';
import type { LabelItem, TagTemplate } from './types';

const tpl = (id: string, over: Partial<TagTemplate> = {}): TagTemplate => ({ ...templateById(id, []), ...over });
const printer = { ...newProfile(0), dpi: 203 };
const ring: LabelItem = { ...SAMPLE_LABEL_ITEM, code: 'R-0001' };

describe('TSPL', () => {
  it('lays out a 95 × 12 mm dumbbell at 203 dpi: font 1, QR cell 2, text from x = 6 + 58 + 8', () => {
    expect(buildTspl(tpl('dumbbell-95x12'), printer, [ring], 'Shop').split('\r\n')).toEqual([
      'SIZE 95 mm,12 mm',
      'GAP 3 mm,0 mm',
      'DIRECTION 1,0',
      'REFERENCE 0,0',
      'DENSITY 8',
      'SPEED 4',
      'SET TEAR ON',
      'CLS',
      'QRCODE 6,5,M,2,A,0,"R-0001"',
      'TEXT 72,5,"1",0,1,1,"R-0001"',
      'TEXT 72,19,"1",0,1,1,"G 4.125g"',
      'TEXT 72,33,"1",0,1,1,"N 3.900g"',
      'TEXT 72,47,"1",0,1,1,"22K916"',
      'PRINT 1,1',
      '',
    ]);
  });

  it('puts labels side by side on a 2-across roll, one CLS … PRINT per row, with the profile darkness and speed', () => {
    const t = tpl('rect-38x25-2up', { fields: ['sku'] });
    const lines = buildTspl(t, { ...printer, darkness: 12, speed: 2 }, [ring, { ...ring, sku: 'R-0002', code: 'R-0002' }, { ...ring, sku: 'R-0003', code: 'R-0003' }], '').split('\r\n');
    expect(lines.slice(0, 6)).toEqual(['SIZE 78 mm,25 mm', 'GAP 3 mm,0 mm', 'DIRECTION 1,0', 'REFERENCE 0,0', 'DENSITY 12', 'SPEED 2']);
    // cell = floor(dots(23.5) = 188 / 29) = 6; the second column starts at dots(40) + dots(0.8) = 320 + 6.
    expect(lines.slice(7)).toEqual([
      'CLS',
      'QRCODE 6,5,M,6,A,0,"R-0001"',
      'TEXT 188,5,"3",0,1,1,"R-0001"',
      'QRCODE 326,5,M,6,A,0,"R-0002"',
      'TEXT 508,5,"3",0,1,1,"R-0002"',
      'PRINT 1,1',
      'CLS',
      'QRCODE 6,5,M,6,A,0,"R-0003"',
      'TEXT 188,5,"3",0,1,1,"R-0003"',
      'PRINT 1,1',
      '',
    ]);
  });

  it('prints a Code 128 barcode with the text under it, and the price as "Rs."', () => {
    const t = tpl('rect-50x25', { fields: ['name', 'price'] });
    const lines = buildTspl(t, printer, [{ ...ring, name: 'Jhumka "Rani"', code: '8901234567890' }], '').split('\r\n');
    // h = dots(8) = 64; text from y + h + dots(3) = 5 + 64 + 24; font 3 above 20 mm.
    expect(lines.slice(8, 11)).toEqual([
      'BARCODE 6,5,"128",64,1,0,2,2,"8901234567890"',
      `TEXT 6,93,"3",0,1,1,"Jhumka 'Rani'"`,
      'TEXT 6,119,"3",0,1,1,"Rs.25,500"',
    ]);
  });

  it('uses font 2 up to 20 mm and no code line for "no code"', () => {
    const lines = buildTspl(tpl('rect-25x15-3up', { code: 'none' }), printer, [ring], '').split('\r\n');
    expect(lines.slice(7, 11)).toEqual(['CLS', 'TEXT 6,5,"2",0,1,1,"R-0001"', 'TEXT 6,27,"2",0,1,1,"N 3.900g"', 'PRINT 1,1']);
  });
});

describe('ZPL', () => {
  it('writes one ^XA … ^XZ per row with a QR code and the text beside it', () => {
    // F = max(12, dots(6 × 0.3528 × 1.1)) = 19; m = floor(84 / 25) = 3; text at 6 + 75 + 8.
    expect(buildZpl(tpl('dumbbell-95x12'), { ...printer, darkness: 10 }, [ring], 'Shop').split('\n')).toEqual([
      '^XA^CI28^PW759^LL96^MD2',
      '^FO6,5^BQN,2,3^FDMA,R-0001^FS',
      '^FO89,5^A0N,19,19^FDR-0001^FS',
      '^FO89,26^A0N,19,19^FDG 4.125g^FS',
      '^FO89,47^A0N,19,19^FDN 3.900g^FS',
      '^FO89,68^A0N,19,19^FD22K916^FS',
      '^XZ',
    ]);
  });

  it('prints Code 128 with the text below, and sends a text holding ^ or ~ as hex', () => {
    const lines = buildZpl(tpl('rect-50x25', { fields: ['name'] }), printer, [{ ...ring, name: 'A^B~C_D', code: '8901234567890' }], '').split('\n');
    // h = dots(8) = 64; text from 5 + 64 + dots(1); F = dots(7 × 0.3528 × 1.1) = 22.
    expect(lines).toEqual([
      '^XA^CI28^PW400^LL200^MD0',
      '^FO6,5^BY2^BCN,64,N,N,N^FD8901234567890^FS',
      '^FO6,77^A0N,22,22^FH_^FDA_5EB_7EC_5FD^FS',
      '^XZ',
    ]);
  });
});

describe('ESC/POS', () => {
  const text = (s: string) => Array.from(s, (c) => c.charCodeAt(0));

  it('stores and prints a QR code, then the texts, then feeds and cuts', () => {
    const bytes = buildEscPos(tpl('dumbbell-75x10'), printer, [{ ...ring, purity: '22K', net: 3.9 }], '');
    expect(Array.from(bytes)).toEqual([
      27, 64,
      27, 97, 1,
      29, 40, 107, 4, 0, 49, 65, 50, 0,
      29, 40, 107, 3, 0, 49, 67, 6,
      29, 40, 107, 3, 0, 49, 69, 49,
      29, 40, 107, 9, 0, 49, 80, 48, ...text('R-0001'),
      29, 40, 107, 3, 0, 49, 81, 48,
      10,
      ...text('R-0001'), 10, ...text('N 3.900g'), 10, ...text('22K'), 10,
      10, 10, 29, 86, 66, 0,
    ]);
  });

  it('prints Code 128 from code set B with the text under the bars, one cut per label', () => {
    const bytes = Array.from(buildEscPos(tpl('rect-50x25', { fields: ['price'] }), printer, [ring, ring], ''));
    const one = [27, 97, 1, 29, 104, 60, 29, 119, 2, 29, 72, 2, 29, 107, 73, 8, ...text('{BR-0001'), 10, ...text('Rs.25,500'), 10, 10, 10, 29, 86, 66, 0];
    expect(bytes).toEqual([27, 64, ...one, ...one]);
  });

  it('gives a long QR code its length in two bytes', () => {
    const code = 'X'.repeat(300);
    const bytes = Array.from(buildEscPos(tpl('round-20', { fields: [] }), printer, [{ ...ring, code }], ''));
    const store = bytes.indexOf(80) - 6;
    expect(bytes.slice(store, store + 8)).toEqual([29, 40, 107, 303 % 256, 1, 49, 80, 48]);
  });
});
