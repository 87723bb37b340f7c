import { describe, expect, it } from 'vitest';
import { containsPattern, profileChoice, profileSummary, templateSummary } from './describe';
import { defaultProfile, newProfile } from './settings';
import { templateById } from './templates';

describe('list texts', () => {
  it.each([
    ['the system dialog', defaultProfile(), 'System print dialog · Label 50 × 25 mm'],
    ['an installed printer not chosen yet', newProfile(1), 'TSPL · choose printer · 203 dpi · Label 50 × 25 mm'],
    ['an installed printer', { ...newProfile(1), language: 'escpos', printer: 'POS-80' }, 'ESCPOS · POS-80 · 203 dpi · Label 50 × 25 mm'],
    ['a network printer on the usual port', { ...newProfile(1), connection: 'network', host: '192.168.1.50' }, 'TSPL · 192.168.1.50:9100 · 203 dpi · Label 50 × 25 mm'],
    ['a serial printer', { ...newProfile(1), language: 'zpl', connection: 'serial', serialPort: 'COM3', baud: 19200, dpi: 300 }, 'ZPL · COM3 @ 19200 · 300 dpi · Label 50 × 25 mm'],
  ] as const)('sums up %s', (_, profile, text) => {
    expect(profileSummary(profile, 'Label 50 × 25 mm')).toBe(text);
  });

  it('names printers by their language in the print dialog', () => {
    expect(profileChoice(defaultProfile())).toBe('System printer (any printer) · System print dialog');
    expect(profileChoice({ ...newProfile(1), language: 'escpos' })).toBe('Label printer · ESC/POS');
  });

  it.each([
    ['a4-65', '38.1 × 21.2 mm · rounded · 5 across · A4 13 rows · Barcode'],
    ['dumbbell-95x12', '95 × 12 mm · dumbbell · 1 across · QR'],
  ])('sums up %s', (id, text) => {
    expect(templateSummary(templateById(id, []))).toBe(text);
    expect(templateSummary({ ...templateById(id, []), code: 'none' })).toMatch(/ · no code$/);
  });

  it.each([
    ['ring', '%ring%'],
    ['  50%_off\\ ', '%50\\%\\_off\\\\%'],
  ])('searches for %j with the pattern %j', (text, pattern) => {
    expect(containsPattern(text)).toBe(pattern);
  });
});
