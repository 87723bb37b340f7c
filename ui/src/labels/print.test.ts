import { describe, expect, it } from 'vitest';
import { SAMPLE_LABEL_ITEM } from './items';
import { printLabels, programBytes, tagCount, type LabelPrintDeps } from './print';
import { defaultProfile, newProfile } from './settings';
import { templateById } from './templates';
import type { PrinterProfile } from './types';

const tpl = templateById('receipt-80', []);
const tspl = (over: Partial<PrinterProfile> = {}): PrinterProfile => ({ ...newProfile(1), ...over });

function fakeDeps(frameFails = false) {
  const calls: { name: string; args: Record<string, unknown> }[] = [];
  const frames: string[] = [];
  const deps: LabelPrintDeps = {
    invoke: async (name, args) => {
      calls.push({ name, args });
      return 'Sent to 10.0.0.9:9100';
    },
    printFromFrame: async (html) => {
      if (frameFails) throw new Error('no frame');
      frames.push(html);
    },
  };
  return { deps, calls, frames };
}

describe('printing labels', () => {
  it.each([
    ['no items', defaultProfile(), [], 'Choose at least one item.'],
    ['an installed printer not chosen', tspl({ connection: 'system', printer: ' ' }), [SAMPLE_LABEL_ITEM], 'Choose the printer in Settings → Printers & labels.'],
    ['a network printer without an address', tspl({ connection: 'network' }), [SAMPLE_LABEL_ITEM], "Enter the printer's IP address in Settings → Printers & labels."],
    ['a serial printer without a port', tspl({ connection: 'serial' }), [SAMPLE_LABEL_ITEM], 'Choose the COM port in Settings → Printers & labels.'],
  ])('refuses %s', async (_, profile, items, message) => {
    const { deps, calls } = fakeDeps();
    await expect(printLabels(profile, tpl, items, '', 0, deps)).rejects.toThrow(message);
    expect(calls).toEqual([]);
  });

  it('sends the program as one base64 payload to a network printer, port 9100 unless given', async () => {
    const { deps, calls } = fakeDeps();
    const profile = tspl({ connection: 'network', host: '10.0.0.9' });
    const items = [{ ...SAMPLE_LABEL_ITEM, copies: 2 }];
    expect(await printLabels(profile, tpl, items, 'Shop', 0, deps)).toBe('Sent to 10.0.0.9:9100');
    expect(calls).toHaveLength(1);
    expect(calls[0]!.name).toBe('print_raw');
    expect(calls[0]!.args.target).toEqual({ kind: 'network', host: '10.0.0.9', port: 9100 });
    const sent = Buffer.from(String(calls[0]!.args.dataBase64), 'base64');
    expect(sent.toString('latin1').match(/^PRINT 1,1$/gm)).toHaveLength(2);
    expect(sent.toString('latin1')).toContain('"Rs.25,500"');
  });

  it('keeps a large program whole across base64 slices', async () => {
    const { deps, calls } = fakeDeps();
    const items = [{ ...SAMPLE_LABEL_ITEM, copies: 99 }, { ...SAMPLE_LABEL_ITEM, copies: 99 }, { ...SAMPLE_LABEL_ITEM, copies: 99 }];
    const profile = tspl({ language: 'zpl', connection: 'serial', serialPort: 'COM3' });
    await printLabels(profile, tpl, items, 'A shop with a long name', 0, deps);
    const expected = programBytes(profile, tpl, Array(297).fill(SAMPLE_LABEL_ITEM), 'A shop with a long name');
    expect(expected.length).toBeGreaterThan(32768);
    expect(calls[0]!.args.target).toEqual({ kind: 'serial', port: 'COM3', baud: 9600 });
    expect(Buffer.from(String(calls[0]!.args.dataBase64), 'base64').equals(Buffer.from(expected))).toBe(true);
  });

  it('sends an installed printer its name and ESC/POS as bytes', async () => {
    const { deps, calls } = fakeDeps();
    await printLabels(tspl({ language: 'escpos', printer: 'POS-80' }), tpl, [SAMPLE_LABEL_ITEM], '', 0, deps);
    expect(calls[0]!.args.target).toEqual({ kind: 'system', printer: 'POS-80' });
    expect(Array.from(Buffer.from(String(calls[0]!.args.dataBase64), 'base64').subarray(0, 5))).toEqual([27, 64, 27, 97, 1]);
  });

  it('prints through the print dialog for the system language', async () => {
    const { deps, calls, frames } = fakeDeps();
    expect(await printLabels(defaultProfile(), templateById('a4-65', []), [SAMPLE_LABEL_ITEM], '', 3, deps)).toBe('Sent to the print dialog.');
    expect(calls).toEqual([]);
    expect(frames[0]).toContain('<div class="tag empty"></div><div class="tag empty"></div><div class="tag empty"></div><div class="tag">');
    await expect(printLabels(defaultProfile(), tpl, [SAMPLE_LABEL_ITEM], '', 0, fakeDeps(true).deps)).rejects.toThrow('Could not prepare printing.');
  });

  it.each([
    [[1], '1 tag'],
    [[2, 0], '3 tags'],
  ])('counts copies %j as %s', (copies, text) => {
    expect(tagCount(copies.map((c) => ({ ...SAMPLE_LABEL_ITEM, copies: c })))).toBe(text);
  });
});
