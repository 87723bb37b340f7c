import { spawnSync } from 'node:child_process';
import { copyFileSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, desktopPdf, ipcCall, localDay, newShopServer, NULL, openSignedInPage, repoRoot, type Server, tempDir, type TestBrowser } from './support';

// A bill saved through the back end, opened in the print dialog as the desk and the day book
// open it, then previewed in each layout, saved as a PDF, printed and sent as a receipt.

const PIN = '2580';
const statement = (path: string) => readFileSync(join(repoRoot, 'sql', path), 'utf8');

const SHOP = {
  shopName: 'Shree Laxmi Jewellers',
  shopAddress: '14 Zaveri Bazaar, Surat, Gujarat 395003',
  shopPhone: '+91 98250 11223',
  shopGstin: '24AAKCS1234M1Z2',
  shopStateCode: '24',
  jurisdiction: 'Surat',
  bankName: 'State Bank of India',
  bankBranch: 'Ring Road, Surat',
  bankAccountNo: '38291045562',
  bankIfsc: 'SBIN0001043',
  watermarkText: 'SHREE LAXMI',
};

// Bangles: 24.000 g net × ₹7,226.50 = ₹1,73,436.00 + making 24 × ₹450 = ₹10,800.00 → ₹1,84,236.00.
// Nose pin: 1.050 g × ₹5,914.60 = ₹6,210.33 + ₹1,500 a piece + ₹2,500 extra → ₹10,210.33.
// Subtotal ₹1,94,446.33; GST 3% ₹5,833.39; grand total ₹2,00,279.72; old gold 5 g × ₹7,000 less 2%
// = ₹34,300.00; ₹1,65,979.72 rounds to ₹1,65,980 (round-off ₹0.28).
const ITEMS = [
  { id: 'l1', name: 'Gold Bangle Pair', category: 'Gold', purity: '22K', pcs: 2, grossWeight: 24.35, stoneWeight: 0.35, netWeight: 0, fineWeight: 0,
    makingChargeType: 'per_gram', makingChargeValue: 450, extraCharges: 0, hsnCode: '7113', discount: 0, discountType: 'flat', metalRate: 7226.5,
    totalValue: 184236, gstAmount: 0, huid: 'K7Q2ZP' },
  { id: 'l2', name: 'Diamond Nose Pin', category: 'Gold', purity: '18K', pcs: 1, grossWeight: 1.2, stoneWeight: 0.15, netWeight: 0, fineWeight: 0,
    makingChargeType: 'per_piece', makingChargeValue: 1500, extraCharges: 2500, hsnCode: '7113', discount: 0, discountType: 'flat', metalRate: 5914.6,
    totalValue: 10210.33, gstAmount: 0 },
];
const EXCHANGE = [{ description: 'Old Chain', weight: 5, metal: 'Gold', purity: '22K', metalRate: 7000, deductionPercent: 2 }];
const PAYMENTS = [
  { type: 'Cash', amount: 100000, date: '2026-01-01T11:00:00' },
  { type: 'UPI', amount: 65980, date: '2026-01-01T11:00:00' },
];
// Dated today: the rates recorded today are the rates of the bill's day.
const BILL_DATE = `${localDay()}T11:00:00`;
const SHOWN_DATE = new Date(`${BILL_DATE}`).toLocaleDateString('en-IN');
// The invoice's own total in words: ₹2,00,280.00 (₹2,00,279.72 and its round-off of ₹0.28), the
// old gold taken off below it.
const WORDS = 'Two Lakh Two Hundred and Eighty Only';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let snapshot: Record<string, unknown>;
let printDocument = '';
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

async function execute(path: string, params: string[]) {
  const r = await call('db_execute', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
}

async function printSettings(extra: Record<string, unknown>) {
  await execute('shop_config/save_print_settings.sql', [JSON.stringify({ ...SHOP, ...extra })]);
}

/** Text as the page shows it, blanks squeezed. */
const rendered = (text: string) => text.replace(/\s+/g, ' ');
const dialog = () => page.getByRole('dialog', { name: /^Print (Tax Invoice|Estimate)/ });
const invoicePage = () => page.locator('#printable-invoice-canvas');

/** Opens the dialog as the desk and the day book do; `ready` shows once the page is filled in. */
async function openDialog(ready = 'Sales Attendant: Meera Iyer') {
  await page.evaluate((s) => (window as any).__orvenilShell.openPrintPreview(s), snapshot);
  await expect.poll(() => dialog().isVisible()).toBe(true);
  // The sales person and the day's rates are looked up by the dialog itself.
  await expect.poll(async () => rendered(await invoicePage().innerText()), { timeout: 10_000 }).toContain(ready);
}

async function closeDialog() {
  await dialog().getByRole('button', { name: 'Cancel' }).click();
  await expect.poll(() => dialog().count()).toBe(0);
}

async function screenshot(name: string) {
  await page.evaluate(() => document.fonts.ready);
  await invoicePage().screenshot({ path: join(artifacts, name) });
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN, rates: { gold22: 7450, silver: 92 } }));
  await printSettings({});
  const users = (await call('db_query', { token, query: catalogueSql('users/active'), paramsList: [] })).value as { id: string }[];

  await execute('customers/insert.sql', ['cust_inv', 'Kavya Raghunathan', '9824012345', NULL, '22 Ghod Dod Road', 'Surat', 'AKRPR4821K', NULL, 'Regular', NULL, 'Gujarat', NULL]);
  const billData = {
    id: 'bill-inv-1', billNumber: '1', billType: 'GST Invoice', customerId: 'cust_inv', salesPersonId: users[0]!.id,
    date: BILL_DATE, now: BILL_DATE, items: JSON.stringify(ITEMS),
    subtotal: 194446.33, discountAmount: 0, cgst: 2916.695, sgst: 2916.695, igst: 0, total: 165980, balanceDue: 0,
    payments: JSON.stringify(PAYMENTS), oldGoldExchange: JSON.stringify(EXCHANGE), notes: 'Bangles resized to 2.6',
  };
  const saved = await call('secure_save_bill', { token, billData });
  expect(saved.ok, saved.error).toBe(true);
  snapshot = {
    id: 'bill-inv-1', billNumber: '1', date: BILL_DATE, isQuotation: false,
    customer: { name: 'Kavya Raghunathan', phone: '9824012345', address: '22 Ghod Dod Road', city: 'Surat', state: 'Gujarat', pan_number: 'AKRPR4821K', gstin: null },
    items: ITEMS, subtotal: 194446.33, gstTotal: 5833.39, grandTotal: 200279.72, discount: 0, roundOff: 0.28,
    oldGoldValue: 34300, finalPayable: 165980, igstMode: false, oldGoldExchanges: EXCHANGE, payments: PAYMENTS,
    amountPaid: 165980, balanceDue: 0, notes: 'Bangles resized to 2.6',
  };

  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', viewport: { width: 1600, height: 1900 }, errors }));
  // The desk asks for today's rates when it has none; these were recorded above.
});

afterAll(() => closeShop({ browser, server }));

describe('the print dialog', () => {
  it('previews the saved bill as the shop’s A4 tax invoice, with its own rates, attendant and bank', async () => {
    // The computer's print service is not running: the dialog says so and still offers the rest.
    await page.route('**/ipc/list_system_printers', (route) =>
      route.fulfill({ json: { ok: false, error: 'Could not list printers: the CUPS print service at /run/cups/cups.sock is not running or cannot be reached' } }),
    );
    await openDialog();
    const text = rendered(await invoicePage().innerText());
    for (const shown of [
      'SHREE LAXMI JEWELLERS', 'Invoice #: 1', `Date: ${SHOWN_DATE}`, 'Sales Attendant: Meera Iyer', 'Gold 22K: ₹7,450/g', 'Silver 999: ₹92.00/g',
      `AMOUNT IN WORDS: ${WORDS}`, 'Bank Name: State Bank of India', 'Subject to Surat Jurisdiction',
    ])
      expect(text).toContain(shown);
    expect(await dialog().getByRole('status').textContent()).toBe('Printing is not set up on this computer: the print service is not running.');
    expect(await dialog().getByRole('button', { name: 'Download PDF' }).isEnabled()).toBe(true);
    expect(await dialog().getByLabel('Bill printer').locator('option').allTextContents()).toEqual(['Default printer (no dialog)', 'Show print dialog…']);
    await dialog().getByRole('button', { name: 'Zoom In' }).click();
    await dialog().getByRole('button', { name: 'Zoom In' }).click();
    expect(await dialog().getByText('105%').count()).toBe(1);
    await screenshot('invoice-a4-sections.png');
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.screenshot({ path: join(artifacts, 'print-dialog.png') });
    await page.setViewportSize({ width: 1600, height: 1900 });
    await closeDialog();
    await page.unroute('**/ipc/list_system_printers');
  });

  it('previews the compact A5 page and the boxed GST form', async () => {
    await printSettings({ presetId: 'compact', accentColor: '#2563EB', headerBgColor: '#F8FAFC', tableHeaderBgColor: '#F1F5F9', borderColor: '#CBD5E1',
      textColor: '#0F172A', fontFamily: 'Outfit', paperSize: 'A5', sectionOrder: ['header', 'buyer', 'items', 'totals', 'footer'] });
    await openDialog();
    await expect.poll(() => dialog().textContent()).toContain('Active Template: Compact');
    await dialog().getByRole('button', { name: 'A5', exact: true }).click();
    expect(await invoicePage().evaluate((el) => (el as HTMLElement).offsetWidth)).toBe(559);
    await dialog().getByRole('button', { name: 'Zoom In' }).click();
    await dialog().getByRole('button', { name: 'Zoom In' }).click();
    await screenshot('invoice-a5-compact.png');
    await closeDialog();

    await printSettings({ presetId: 'pdf_standard', accentColor: '#1E293B', headerBgColor: '#F8FAFC', tableHeaderBgColor: '#F1F5F9', borderColor: '#94A3B8',
      textColor: '#0F172A' });
    await openDialog('Invoice No: 1');
    await expect.poll(() => dialog().textContent()).toContain('Active Template: PDF Standard');
    const form = rendered(await invoicePage().innerText());
    for (const shown of ['State & Code: 24-Gujarat', 'City: Surat', 'Place of Supply: 24-Gujarat', 'CGST (1.5%): ₹2,916.70', 'SGST (1.5%): ₹2,916.69', 'Grand Total: ₹2,00,280.00', `Amount in Words: Rupees ${WORDS}`, 'Less Old Gold: -₹34,300.00'])
      expect(form).toContain(shown);
    await dialog().getByRole('button', { name: 'Zoom In' }).click();
    await dialog().getByRole('button', { name: 'Zoom In' }).click();
    await screenshot('invoice-boxed-form.png');
    await closeDialog();
    await printSettings({});
  });

  it('previews the bill in progress on the desk with F10, numbered only once it is saved', async () => {
    const preview = page.getByRole('button', { name: 'Print Preview' });
    await expect.poll(() => preview.isDisabled()).toBe(true);
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('n');
    // The desk puts the focus in the new line's name a moment later; typing waits for that.
    const name = page.getByLabel('Item name, line 1');
    await expect.poll(() => name.evaluate((el) => el === document.activeElement)).toBe(true);
    await name.fill('Kada Bangle');
    await page.getByLabel('Gross weight, line 1').fill('12.5');
    expect(await name.inputValue()).toBe('Kada Bangle');
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('F10');
    await expect.poll(() => dialog().isVisible()).toBe(true);
    expect(await dialog().getByRole('heading').first().textContent()).toBe('Print Tax Invoice');
    await expect.poll(async () => rendered(await invoicePage().innerText())).toContain('Kada Bangle');
    await closeDialog();
    await expect.poll(() => preview.isDisabled()).toBe(false);
    await page.getByRole('button', { name: 'Clear' }).click();
  });

  it('downloads a PDF in the browser', async () => {
    await openDialog();
    const [download] = await Promise.all([page.waitForEvent('download'), dialog().getByRole('button', { name: 'Download PDF' }).click()]);
    expect(download.suggestedFilename()).toBe('Invoice_1.pdf');
    const file = join(tempDir('orvenil-pdf-'), 'Invoice_1.pdf');
    await download.saveAs(file);
    expect(readFileSync(file).subarray(0, 5).toString('latin1')).toBe('%PDF-');
    await expect.poll(() => page.getByText('PDF Downloaded Successfully').count()).toBe(1);
    await closeDialog();
  });

  it('prints through the print dialog of the page when this window cannot print silently, and marks the bill printed', async () => {
    await page.route('**/ipc/print_html', async (route) => {
      printDocument = JSON.parse(route.request().postData() ?? '{}').job.html;
      await route.continue();
    });
    await openDialog();
    await dialog().getByRole('button', { name: 'Print Bill' }).click();
    await expect.poll(() => page.getByText('Print window opened').count(), { timeout: 10_000 }).toBe(1);
    await page.unroute('**/ipc/print_html');
    expect(printDocument).toMatch(/^<!DOCTYPE html>/);
    expect(printDocument).toContain('<title>Invoice_1</title>');
    expect(printDocument).toContain('@page { size: 210mm 297mm; margin: 0; }');
    const row = (await call('db_query', { token, query: catalogueSql('bills/by_number'), paramsList: ['1'] })).value[0];
    expect(row.printed).toBe(1);
    await closeDialog();
  });

  it('sends the receipt’s exact bytes to the receipt printer', async () => {
    const received: Buffer[] = [];
    const listener = net.createServer((socket) => socket.on('data', (d) => received.push(d)));
    await new Promise<void>((r) => listener.listen(0, '127.0.0.1', r));
    const port = (listener.address() as net.AddressInfo).port;
    // An installed receipt printer, reached here through its network port.
    await page.route('**/ipc/list_system_printers', (route) => route.fulfill({ json: { ok: true, value: ['TM-T82 Receipt'] } }));
    await page.route('**/ipc/print_raw', async (route) => {
      const body = JSON.parse(route.request().postData() ?? '{}');
      expect(body.target).toEqual({ kind: 'system', printer: 'TM-T82 Receipt' });
      await route.continue({ postData: JSON.stringify({ ...body, target: { kind: 'network', host: '127.0.0.1', port } }) });
    });
    try {
      await openDialog();
      await dialog().getByText('POS Thermal Receipt Printer (58 / 80 mm)').click();
      await dialog().getByRole('button', { name: 'Print POS Thermal Receipt' }).click();
      await expect.poll(() => page.getByText('Thermal receipt printed!').count(), { timeout: 10_000 }).toBe(1);
      await expect.poll(() => dialog().count()).toBe(0);
      const text = [
        '     Shree Laxmi Jewellers',
        '14 Zaveri Bazaar, Surat, Gujarat',
        '      Ph: +91 98250 11223',
        '     GSTIN: 24AAKCS1234M1Z2',
        '--------------------------------',
        'Bill: 1'.padEnd(32 - SHOWN_DATE.length) + SHOWN_DATE,
        'Customer: Kavya Raghunathan',
        '--------------------------------',
        'Item             Net(g)   Amount',
        '--------------------------------',
        'Gold Bangle Pai  24.000   184236',
        'Diamond Nose Pi   1.050    10210',
        '--------------------------------',
        'Subtotal:           Rs 194446.33',
        'GST:                  Rs 5833.39',
        'Total:              Rs 200279.72',
        'Old Metal:          -Rs 34300.00',
        'PAYABLE:            Rs 165980.00',
        '--------------------------------',
        '  Thank you for your purchase!',
        '      Please visit again!',
      ].map((l) => `${l}\n`).join('');
      const expected = Buffer.concat([Buffer.from([0x1b, 0x40]), Buffer.from(text, 'utf8'), Buffer.from([0x0a, 0x0a, 0x0a, 0x0a, 0x1d, 0x56, 0x01])]);
      await expect.poll(() => Buffer.concat(received).length).toBe(expected.length);
      expect(Buffer.concat(received).toString('latin1')).toBe(expected.toString('latin1'));
    } finally {
      await page.unroute('**/ipc/list_system_printers');
      await page.unroute('**/ipc/print_raw');
      listener.close();
    }
    expect(errors).toEqual([]);
  });
});

// The desktop shell makes the PDF by printing the same document to a file, so its text is text.
// (The document here was measured in Chromium and is laid out again by WebKit, so how many
// sheets it takes is not checked: on the desktop both happen in WebKit.)
it('saves the invoice as a PDF with selectable text in the desktop shell', () => {
  expect(printDocument, 'the print test above captures the document').not.toBe('');
  const { report, stderr, pdf, text, work } = desktopPdf(printDocument, 'Invoice_1.pdf');
  expect(report, stderr).toEqual({ answer: { ok: true, value: null }, pdfs: ['Invoice_1.pdf'] });
  expect(text).toContain('SHREE LAXMI JEWELLERS');
  expect(text).toContain('Invoice #: 1');
  expect(text).toContain(WORDS);
  // One sheet: a page that fits is never followed by an empty one.
  expect(spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout).toMatch(/^Pages:\s+1$/m);
  copyFileSync(pdf, join(artifacts, 'invoice-desktop.pdf'));
  rmSync(work, { recursive: true, force: true });
});
