import { describe, expect, it, vi } from 'vitest';
import type { BillView } from '../invoice/types';
import { defaultPrintSettings } from '../shell/printSettings';
import { dataUrlBytes, pictureWithin } from './pdf';
import { printBill, printReceipt, printToPdf, savePdf, type PrintDeps } from './printActions';
import { billPrinterChoices, printServiceDown, printsFromPage, recall, receiptTarget, remember } from './printers';
import { receiptText } from './receipt';
import { shareText } from './share';

const bill = (over: Partial<BillView> = {}): BillView => ({
  id: 'bill-1',
  billNumber: '42',
  date: '2026-10-23T10:00:00',
  isQuotation: false,
  customer: { name: 'Asha', phone: '9800000000' },
  items: [{ name: 'Ring', grossWeight: 2, metalRate: 7000 }],
  subtotal: 14000,
  gstTotal: 420,
  grandTotal: 14420,
  discount: 0,
  roundOff: 0,
  oldGoldValue: 0,
  finalPayable: 14420,
  igstMode: false,
  oldGoldExchanges: [],
  payments: [],
  ...over,
});

const page = {} as HTMLElement;

function fakes(answer: (name: string) => unknown = () => 'Sent to the default printer', shell: 'desktop' | 'browser' = 'desktop') {
  const remembered: [string, string][] = [];
  const deps: PrintDeps = {
    shell,
    invoke: vi.fn(async (name: string) => {
      const a = answer(name);
      if (a instanceof Error) throw a.message; // the host rejects with the command's text
      return a;
    }),
    token: () => 'tok',
    buildDocument: vi.fn(async (_p, paper, o) => `<doc ${paper.widthMm}x${paper.heightMm} ${o.title} ${o.landscape}>`),
    printFromFrame: vi.fn(async () => {}),
    saveDialog: vi.fn(async () => '/home/shop/Invoice_42.pdf'),
    makePdf: vi.fn(async () => new Uint8Array([0x25, 0x50])),
    download: vi.fn(),
    markPrinted: vi.fn(async () => {}),
    remember: (key, value) => remembered.push([key, value]),
  };
  return { deps, remembered };
}

describe('printBill', () => {
  const job = { bill: bill(), paper: 'A5' as const, landscape: true };

  it('prints silently on the chosen printer', async () => {
    const { deps, remembered } = fakes(() => 'Sent to Counter Laser');
    expect(await printBill(page, job, 'Counter Laser', deps)).toBe('Sent to Counter Laser');
    expect(deps.invoke).toHaveBeenCalledWith('print_html', {
      job: { html: '<doc 148x210 Invoice_42 true>', printer: 'Counter Laser', pageWidthMm: 148, pageHeightMm: 210, landscape: true, copies: 1 },
    });
    expect(deps.printFromFrame).not.toHaveBeenCalled();
    expect(remembered).toEqual([['orvenil.printer.bill', 'Counter Laser']]);
    expect(deps.markPrinted).toHaveBeenCalledWith('bill-1');
  });

  it.each([
    ['the system dialog was chosen', '__dialog__', () => 'never asked', false],
    ['this window cannot print silently', '', () => new Error('UNSUPPORTED: printing from the browser window'), true],
    ['the bridge is missing', '', () => new Error("Cannot read properties of undefined (reading 'postMessage')"), true],
  ])('prints through the print dialog when %s', async (_name, printer, answer, asked) => {
    const { deps, remembered } = fakes(answer);
    expect(await printBill(page, job, printer, deps)).toBe('Print window opened');
    expect(deps.printFromFrame).toHaveBeenCalledWith('<doc 148x210 Invoice_42 true>');
    expect((deps.invoke as ReturnType<typeof vi.fn>).mock.calls.length).toBe(asked ? 1 : 0);
    expect(remembered).toEqual([['orvenil.printer.bill', printer]]);
  });

  it('fails on any other error, remembering and marking nothing', async () => {
    const { deps, remembered } = fakes(() => new Error('Printer "X" is not available. Check that it is on and connected.'));
    await expect(printBill(page, job, 'X', deps)).rejects.toThrow('Printer "X" is not available. Check that it is on and connected.');
    expect(deps.printFromFrame).not.toHaveBeenCalled();
    expect(remembered).toEqual([]);
    expect(deps.markPrinted).not.toHaveBeenCalled();
  });

  it('says when the preview is missing or the frame cannot be made', async () => {
    const { deps } = fakes();
    await expect(printBill(null, job, '', deps)).rejects.toThrow('The bill preview is not ready yet.');
    deps.printFromFrame = async () => {
      throw new Error('no frame');
    };
    await expect(printBill(page, job, '__dialog__', deps)).rejects.toThrow('Could not prepare printing.');
  });

  it('marks nothing printed for a bill not yet saved, and survives a failed mark', async () => {
    const { deps } = fakes();
    await printBill(page, { ...job, bill: bill({ id: undefined }) }, '', deps);
    expect(deps.markPrinted).not.toHaveBeenCalled();
    deps.markPrinted = async () => {
      throw 'database is locked';
    };
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await printBill(page, job, '', deps)).toBe('Sent to the default printer');
  });
});

describe('savePdf', () => {
  const job = { bill: bill({ isQuotation: true, billNumber: '' }), paper: 'A4' as const, landscape: false };

  it('prints to the chosen file on the desktop', async () => {
    const { deps } = fakes(() => null);
    expect(await savePdf(page, job, deps)).toBe('Saved PDF to: /home/shop/Invoice_42.pdf');
    expect(deps.saveDialog).toHaveBeenCalledWith(expect.objectContaining({ defaultPath: 'Estimate_draft.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] }));
    expect(deps.invoke).toHaveBeenCalledWith('print_to_pdf', {
      token: 'tok',
      path: '/home/shop/Invoice_42.pdf',
      job: { html: '<doc 210x297 Estimate_draft false>', pageWidthMm: 210, pageHeightMm: 297, landscape: false },
    });
    expect(deps.markPrinted).toHaveBeenCalledWith('bill-1');
  });

  it('ends quietly when the save dialog is cancelled', async () => {
    const { deps } = fakes();
    deps.saveDialog = async () => null;
    expect(await savePdf(page, job, deps)).toBeNull();
    expect(deps.invoke).not.toHaveBeenCalled();
    expect(deps.markPrinted).not.toHaveBeenCalled();
  });

  it('downloads a picture PDF in a browser', async () => {
    const { deps } = fakes(() => null, 'browser');
    expect(await savePdf(page, { ...job, paper: 'A5' }, deps)).toBe('PDF Downloaded Successfully');
    expect(deps.makePdf).toHaveBeenCalledWith(page, 'A5');
    expect(deps.download).toHaveBeenCalledWith('Estimate_draft.pdf', new Uint8Array([0x25, 0x50]));
    expect(deps.invoke).not.toHaveBeenCalled();
  });

  it('needs the page', async () => {
    await expect(savePdf(null, job, fakes().deps)).rejects.toThrow('Invoice canvas preview is not available.');
  });
});

describe('a PDF with text in a browser', () => {
  const job = { bill: bill(), paper: 'A4' as const, landscape: false };

  it('opens the print window on the print document and marks the bill printed', async () => {
    const { deps } = fakes(() => null, 'browser');
    expect(await printToPdf(page, job, deps)).toBe('Print window opened');
    expect(deps.printFromFrame).toHaveBeenCalledWith('<doc 210x297 Invoice_42 false>');
    expect(deps.markPrinted).toHaveBeenCalledWith('bill-1');
  });

  it('says when the print window cannot be prepared, and needs the page', async () => {
    const { deps } = fakes(() => null, 'browser');
    deps.printFromFrame = async () => {
      throw new Error('blocked');
    };
    await expect(printToPdf(page, job, deps)).rejects.toThrow('Could not prepare printing.');
    expect(deps.markPrinted).not.toHaveBeenCalled();
    await expect(printToPdf(null, job, deps)).rejects.toThrow('Invoice canvas preview is not available.');
  });
});

describe('the picture PDF’s page image', () => {
  // A JPEG of n bytes as a data URL.
  const jpeg = (n: number) => `data:image/jpeg;base64,${'A'.repeat(Math.ceil(n / 3) * 4)}`;

  it.each<[string, Record<number, number>, number, number]>([
    // case, bytes at each quality, sheets, quality taken
    ['the best quality when it fits', { 0.85: 400_000, 0.7: 300_000 }, 1, 0.85],
    ['a lower quality for a busy page', { 0.85: 1_200_000, 0.7: 950_000, 0.55: 700_000 }, 1, 0.55],
    ['a long bill may use its sheets’ share', { 0.85: 1_500_000 }, 2, 0.85],
    ['the lowest when none fits', { 0.85: 5e6, 0.7: 4e6, 0.55: 3e6, 0.4: 2e6 }, 1, 0.4],
  ])('%s', (_case, sizes, sheets, quality) => {
    const tried: number[] = [];
    const url = pictureWithin((q) => (tried.push(q), jpeg(sizes[q] ?? 0)), sheets);
    expect(tried[tried.length - 1]).toBe(quality);
    expect(dataUrlBytes(url)).toBe(Math.ceil((sizes[quality] ?? 0) / 3) * 3);
  });

  it('reads the bytes of a data URL', () => {
    expect(dataUrlBytes('data:image/jpeg;base64,QUJD')).toBe(3);
    expect(dataUrlBytes('data:image/jpeg;base64,QUI=')).toBe(2);
    expect(dataUrlBytes('data:image/jpeg;base64,QQ==')).toBe(1);
  });
});

describe('printReceipt', () => {
  const settings = defaultPrintSettings();

  it('sends the text to a serial port and remembers the port', async () => {
    const { deps, remembered } = fakes(() => 'Receipt printed successfully');
    expect(await printReceipt('com:COM3', bill(), settings, deps)).toBe('Thermal receipt printed!');
    expect(deps.invoke).toHaveBeenCalledWith('print_receipt', { portName: 'COM3', receiptText: receiptText(bill(), settings) });
    expect(remembered).toEqual([['orvenil.printer.receipt', 'com:COM3']]);
  });

  it('sends the ESC/POS bytes to an installed printer', async () => {
    const { deps } = fakes(() => 'Sent to TM-T82');
    await printReceipt('sys:TM-T82', bill(), settings, deps);
    const [, args] = (deps.invoke as ReturnType<typeof vi.fn>).mock.calls[0]!;
    expect(args.target).toEqual({ kind: 'system', printer: 'TM-T82' });
    const bytes = Buffer.from(args.dataBase64, 'base64');
    expect([...bytes.subarray(0, 2)]).toEqual([0x1b, 0x40]);
    expect(bytes.subarray(2, bytes.length - 7).toString('utf8')).toBe(receiptText(bill(), settings));
    expect([...bytes.subarray(bytes.length - 7)]).toEqual([0x0a, 0x0a, 0x0a, 0x0a, 0x1d, 0x56, 0x01]);
  });

  it('remembers nothing when the printer fails', async () => {
    const { deps, remembered } = fakes(() => new Error('Failed to open port COM3: busy'));
    await expect(printReceipt('com:COM3', bill(), settings, deps)).rejects.toBe('Failed to open port COM3: busy');
    expect(remembered).toEqual([]);
  });
});

describe('printer choices', () => {
  it.each([
    [null, ['A', 'B'], ['', 'A', 'B', '__dialog__']],
    ['Old Laser', ['A'], ['', 'Old Laser', 'A', '__dialog__']],
    ['A', ['A'], ['', 'A', '__dialog__']],
    ['__dialog__', [], ['', '__dialog__']],
  ])('remembered %s among %j', (remembered, installed, values) => {
    const choices = billPrinterChoices(remembered, installed);
    expect(choices.map((c) => c.value)).toEqual(values);
  });

  it('labels a remembered printer that is gone', () => {
    expect(billPrinterChoices('Old Laser', []).map((c) => c.label)).toEqual(['Default printer (no dialog)', 'Old Laser (not found)', 'Show print dialog…']);
  });

  it.each([
    ['sys:TM', ['A'], ['COM1'], 'sys:TM'],
    [null, ['A', 'B'], ['COM1'], 'sys:A'],
    [null, [], ['COM1', 'COM2'], 'com:COM1'],
    [null, [], [], ''],
  ])('receipt target %#', (remembered, installed, ports, target) => {
    expect(receiptTarget(remembered, installed, ports)).toBe(target);
  });

  it.each([
    ['UNSUPPORTED: printing from the browser window', true],
    ['unsupported: old runtime', true],
    ["TypeError: Cannot read properties of undefined (reading 'messageHandlers')", true],
    ['Printer "X" is not available. Check that it is on and connected.', false],
    ['The printer did not respond. Check that it is on and connected.', false],
  ])('%s prints from the page: %s', (error, fromPage) => {
    expect(printsFromPage(error)).toBe(fromPage);
  });

  it('knows the listing of a print service that is not running', () => {
    expect(printServiceDown('Could not list printers: the CUPS print service at /run/cups/cups.sock is not running or cannot be reached')).toBe(true);
    expect(printServiceDown('Could not list printers: Forbidden')).toBe(false);
  });

  it('ignores a storage that fails', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('full');
      },
    };
    expect(recall('k', broken)).toBeNull();
    expect(() => remember('k', 'v', broken)).not.toThrow();
    const kept = new Map<string, string>();
    const store = { getItem: (k: string) => kept.get(k) ?? null, setItem: (k: string, v: string) => void kept.set(k, v) };
    remember('k', 'com:COM3', store);
    expect(recall('k', store)).toBe('com:COM3');
  });
});

describe('shareText', () => {
  it('sums up the bill for the customer', () => {
    expect(shareText(bill({ finalPayable: 170553.5 }), 'Laxmi Jewellers')).toBe(
      [
        '*LAXMI JEWELLERS* 🪙',
        'Hello *Asha*,',
        '',
        'Here is your Invoice #42 summary:',
        '• Date: 23/10/2026',
        '• Payable Amount: *₹1,70,553.50*',
        '',
        'Thank you for shopping with us!',
      ].join('\n'),
    );
  });

  it.each(['  ', undefined])('heads with the fixed shop name when none is set (%j) and greets a customer without a name', (shop) => {
    const text = shareText(bill({ isQuotation: true, billNumber: '', customer: null }), shop);
    expect(text.split('\n').slice(0, 4)).toEqual([
      '*ORVENIL ZODIZEZUD* 🪙',
      'Hello *Valued Customer*,',
      '',
      'Here is your Estimate  summary:',
    ]);
  });
});
