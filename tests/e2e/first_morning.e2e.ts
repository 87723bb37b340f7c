import { copyFileSync, mkdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { desktopPdf, ipcCall, launchBrowser, localDay, recordTodaysRates, repoRoot, startServer, tempDir, type Server } from './support';

// A new shop's first morning at a 1280×720 counter: set-up asks for the business profile, a sale
// to a buyer in another state is taxed IGST and printed so, and a sale within the state prints
// each tax, the place of supply, purity with fineness and the HUID, in the browser's picture PDF
// and in the desktop's PDF with text.

const PIN = '2580';
const artifacts = join(repoRoot, 'build', 'test-results');
const statement = (path: string) => readFileSync(join(repoRoot, 'sql', path), 'utf8');
const NULL = '__SQL_NULL__';

let server: Server;
let browser: Awaited<ReturnType<typeof launchBrowser>>;
let page: Page;
let token = '';
let printDocument = '';
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
async function query(path: string, params: string[]): Promise<Record<string, any>[]> {
  const r = await call('db_query', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
  return r.value;
}
async function execute(path: string, params: string[]) {
  const r = await call('db_execute', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
}

const dialog = (name: string | RegExp) => page.getByRole('dialog', { name });
const printDialog = () => dialog(/^Print (Tax Invoice|Estimate)/);
const invoicePage = () => page.locator('#printable-invoice-canvas');
const rendered = (text: string) => text.replace(/\s+/g, ' ');
const invoiceText = async () => rendered(await invoicePage().innerText());
/** The whole printed page: the window made tall enough for it, then back to the counter's size. */
async function invoiceScreenshot(name: string) {
  await page.setViewportSize({ width: 1280, height: 1900 });
  await page.evaluate(() => document.fonts.ready);
  await invoicePage().screenshot({ path: join(artifacts, name) });
  await page.setViewportSize({ width: 1280, height: 720 });
}
const focusedId = () => page.evaluate(() => document.activeElement?.id ?? '');

beforeAll(async () => {
  mkdirSync(artifacts, { recursive: true });
  server = await startServer();
  browser = await launchBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 720 });
  page.on('pageerror', (e) => errors.push(e.message));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe('the first morning', () => {
  it('asks for the business profile on the first sign-in after set-up', async () => {
    await page.goto(server.readyUrl);
    await expect.poll(() => page.getByText('First-time setup').isVisible(), { timeout: 10_000 }).toBe(true);
    await page.getByLabel('Your name').fill('Meera Iyer');
    await page.getByLabel('User ID (used to log in)').fill('OWNER');
    await page.getByLabel('PIN (4–8 digits)').fill(PIN);
    await page.getByLabel('Confirm PIN').fill(PIN);
    await page.getByRole('button', { name: 'Create Super Admin' }).click();

    const profile = dialog('Your business profile');
    await expect.poll(() => profile.isVisible(), { timeout: 10_000 }).toBe(true);
    token = await page.evaluate(() => JSON.parse(sessionStorage.getItem('orvenil.session')!).token);
    await profile.getByRole('button', { name: 'Save profile' }).click();
    await expect.poll(() => profile.getByRole('alert').textContent()).toBe('Enter the shop name.');
    await profile.getByLabel('Shop name').fill('Shree Laxmi Jewellers');
    await profile.getByLabel('Address').fill('14 Zaveri Bazaar, Pune 411002');
    await profile.getByLabel('GSTIN').fill('27aakcs1234m1z2');
    // The state follows the GSTIN's first two digits.
    expect(await profile.getByLabel('State').inputValue()).toBe('27');
    await profile.getByRole('button', { name: 'Save profile' }).click();
    await expect.poll(() => profile.getByRole('alert').textContent()).toBe('Enter the shop phone number.');
    await profile.getByLabel('Phone').fill('+91 98220 11223');
    await page.screenshot({ path: join(artifacts, 'first-morning-profile.png') });
    await profile.getByRole('button', { name: 'Save profile' }).click();
    await expect.poll(() => profile.count()).toBe(0);

    const stored = JSON.parse((await query('shop_config/load_settings.sql', [])).find((r) => r.key === 'print_settings')!.value);
    expect(stored).toMatchObject({
      shopName: 'Shree Laxmi Jewellers', shopAddress: '14 Zaveri Bazaar, Pune 411002', shopGstin: '27AAKCS1234M1Z2', shopStateCode: '27',
      shopPhone: '+91 98220 11223', gstNotRegistered: false,
    });
    // Asked once: the next sign-in goes straight to the desk.
    await page.reload();
    await expect.poll(() => page.getByRole('heading', { name: 'Billing' }).isVisible(), { timeout: 10_000 }).toBe(true);
    expect(await profile.count()).toBe(0);
  });

  it('taxes a sale delivered to another state as IGST, stores it so and prints it so', async () => {
    await recordTodaysRates(server, token, 7000, 90);
    // id, name, phone, email, address, city, PAN, GSTIN, type, referred by, state, birthday
    await execute('customers/insert.sql', ['cust_anil', 'Anil Desai', '9824011111', NULL, 'CG Road', 'Ahmedabad', NULL, '24ABCDE1234F1Z5', 'Regular', NULL, 'Gujarat', NULL]);
    await page.reload();
    await expect.poll(() => page.getByRole('heading', { name: 'Billing' }).isVisible(), { timeout: 10_000 }).toBe(true);

    const field = page.getByRole('combobox', { name: 'Customer' });
    await field.click();
    await page.keyboard.type('Anil');
    await expect.poll(() => page.getByRole('option', { name: /Anil Desai/ }).isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => field.inputValue()).toBe('Anil Desai');

    // The place of supply starts at the shop's state and offers the customer's right after it.
    const place = page.getByLabel('Place of Supply');
    expect(await place.inputValue()).toBe('27');
    expect(await place.locator('optgroup').evaluateAll((groups) => groups.map((g) => [g.getAttribute('label'), g.querySelector('option')?.textContent])))
      .toEqual([["Shop's state", '27-Maharashtra'], ["Customer's state", '24-Gujarat'], ['Other states', '01-Jammu And Kashmir']]);
    await place.focus();
    await place.selectOption('24');
    await expect.poll(() => page.getByTestId('igst-badge').isVisible()).toBe(true);

    await page.getByLabel('Bill Date').click();
    await page.keyboard.press('Enter');
    await expect.poll(() => focusedId()).toMatch(/^line-.+-name$/);
    await page.keyboard.type('Gold Chain');
    await page.getByLabel('Gross weight, line 1').fill('10');
    await page.getByLabel('Rate, line 1').fill('7000');
    await page.getByLabel('Making charge, line 1').fill('500');
    await page.getByLabel('Extra charges, line 1').fill('45');
    // 70,000 + 10 g × ₹500 + ₹45 = ₹75,045; IGST 3% ₹2,251.35; ₹77,296.35 → ₹77,296.
    await expect.poll(() => page.getByTestId('summary-final').locator('[data-value]').textContent()).toBe('₹77,296.00');
    expect(await page.getByTestId('summary-igst').textContent()).toContain('₹2,251.35');
    expect(await page.getByTestId('summary-cgst').count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'first-morning-desk-igst.png') });
    // Nothing scrolls sideways at 1280×720.
    expect(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)).toBe(true);

    await page.getByRole('button', { name: 'Print Preview' }).click();
    await expect.poll(() => printDialog().isVisible()).toBe(true);
    await expect.poll(invoiceText).toContain('IGST (3%): ₹2,251.35');
    const preview = await invoiceText();
    for (const shown of ['SHREE LAXMI JEWELLERS', 'GSTIN: 27AAKCS1234M1Z2', 'State: 27-Maharashtra', 'Buyer GSTIN: 24ABCDE1234F1Z5',
      'Place of Supply: 24-Gujarat', 'Other charges: ₹45.00', 'Taxable Value: ₹75,045.00', 'Round Off: -₹0.35', 'Total Invoice Amount: ₹77,296.00'])
      expect(preview).toContain(shown);
    expect(preview).not.toContain('CGST');
    expect(await printDialog().getByTestId('profile-missing').count()).toBe(0);
    // Escape closes the print dialog.
    await page.keyboard.press('Escape');
    await expect.poll(() => printDialog().count()).toBe(0);

    await page.getByRole('button', { name: 'Proceed to Payment' }).click();
    const pay = dialog('Payment & Settlement');
    await expect.poll(() => pay.isVisible()).toBe(true);
    await expect.poll(() => focusedId()).toBe('pay-mode-cash');
    await page.keyboard.press('Enter');
    await expect.poll(() => focusedId()).toBe('pay-amount');
    await page.keyboard.type('77296');
    await page.keyboard.press('Enter');
    await pay.getByRole('button', { name: 'Save & Print', exact: true }).click();
    const printed = dialog('Print Tax Invoice #1');
    await expect.poll(() => printed.isVisible(), { timeout: 10_000 }).toBe(true);
    await expect.poll(invoiceText).toContain('Balance due ₹0.00');
    const text = await invoiceText();
    expect(text).toContain('Total Invoice Amount: ₹77,296.00 Payments Received: Paid (Cash): ₹77,296.00 Amount Paid: ₹77,296.00 Balance due ₹0.00');
    expect(text).toContain('AMOUNT IN WORDS: Seventy Seven Thousand Two Hundred and Ninety Six Only');
    expect(text).not.toContain('Net Payable');
    await invoiceScreenshot('first-morning-invoice-igst.png');
    await page.keyboard.press('Escape');
    await expect.poll(() => printed.count()).toBe(0);
    await dialog('Bill saved').getByRole('button', { name: 'New Bill' }).click();

    const row = (await query('bills/by_number.sql', ['1']))[0]!;
    expect(row).toMatchObject({ igst: 2251.35, total: 77296, balance_due: 0, customer_id: 'cust_anil' });
    expect(row.cgst ?? 0).toBe(0);
    expect(row.sgst ?? 0).toBe(0);
    const gstr1 = await call('generate_gstr1', { token, startDate: localDay(), endDate: localDay() });
    expect(gstr1.value.invoices).toMatchObject([{ bill_number: '1', igst: 2251.35, cgst: 0, sgst: 0, customer_gstin: '24ABCDE1234F1Z5' }]);
    // The next bill is supplied in the shop's own state again.
    await expect.poll(() => page.getByLabel('Place of Supply').inputValue()).toBe('27');
    expect(await page.getByTestId('igst-badge').count()).toBe(0);
  });
});

// A sale within the state: a hallmarked 22K ring with its ₹45 hallmarking charge and a silver pair.
// Ring: 5 g × ₹7,000 + 5 g × ₹500 + ₹45 = ₹37,545. Anklets: 20 g × ₹90.05 + 20 g × ₹20 = ₹2,201.
// Taxable ₹39,746; CGST and SGST 1.5% ₹596.19 each; ₹40,938.38 → ₹40,938 (round-off -₹0.38).
const ITEMS = [
  { id: 'l1', name: 'Gold Ring', category: 'Gold', purity: '22K', pcs: 1, grossWeight: 5, stoneWeight: 0, netWeight: 0, fineWeight: 0,
    makingChargeType: 'per_gram', makingChargeValue: 500, extraCharges: 45, hsnCode: '7113', discount: 0, discountType: 'flat', metalRate: 7000,
    totalValue: 37545, gstAmount: 0, huid: 'K7Q2ZP' },
  { id: 'l2', name: 'Anklet Pair', category: 'Silver', purity: '925 Silver', pcs: 2, grossWeight: 20, stoneWeight: 0, netWeight: 0, fineWeight: 0,
    makingChargeType: 'per_gram', makingChargeValue: 20, extraCharges: 0, hsnCode: '7113', discount: 0, discountType: 'flat', metalRate: 90.05,
    totalValue: 2201, gstAmount: 0 },
];

describe('a sale within the state', () => {
  let snapshot: Record<string, unknown>;

  beforeAll(async () => {
    await execute('customers/insert.sql', ['cust_sneha', 'Sneha Kulkarni', '9822022222', NULL, 'FC Road', 'Pune', NULL, '27ABCDE1234F1Z5', 'Regular', NULL, 'Maharashtra', NULL]);
    const date = `${localDay()}T11:00:00`;
    const payments = [{ type: 'Cash', amount: 40938, date }];
    const billData = {
      id: 'bill-pune-2', billNumber: '2', billType: 'GST Invoice', customerId: 'cust_sneha', date, now: date, items: JSON.stringify(ITEMS),
      subtotal: 39746, discountAmount: 0, cgst: 596.19, sgst: 596.19, igst: 0, total: 40938, balanceDue: 0, payments: JSON.stringify(payments),
      oldGoldExchange: '[]', notes: '',
    };
    const saved = await call('secure_save_bill', { token, billData });
    expect(saved.ok, saved.error).toBe(true);
    snapshot = {
      id: 'bill-pune-2', billNumber: '2', date, isQuotation: false,
      customer: { name: 'Sneha Kulkarni', phone: '9822022222', address: 'FC Road', city: 'Pune', state: 'Maharashtra', gstin: '27ABCDE1234F1Z5' },
      items: ITEMS, subtotal: 39746, gstTotal: 1192.38, grandTotal: 40938.38, discount: 0, roundOff: -0.38, oldGoldValue: 0, finalPayable: 40938,
      igstMode: false, oldGoldExchanges: [], payments, amountPaid: 40938, balanceDue: 0,
    };
  });

  async function openSnapshot() {
    await page.evaluate((s) => (window as any).__orvenilShell.openPrintPreview(s), snapshot);
    await expect.poll(() => printDialog().isVisible()).toBe(true);
    await expect.poll(invoiceText).toContain('Place of Supply: 27-Maharashtra');
  }

  it('prints each tax, purity with fineness, the HUID and the hallmarking charge', async () => {
    await openSnapshot();
    const text = await invoiceText();
    for (const shown of ['Gold Ring (Gold) Hallmarking: ₹45.00', '22K916 K7Q2ZP', 'Silver 925', 'Buyer GSTIN: 27ABCDE1234F1Z5',
      'Taxable Value: ₹39,746.00 CGST (1.5%): ₹596.19 SGST (1.5%): ₹596.19 Round Off: -₹0.38 Total Invoice Amount: ₹40,938.00', 'Balance due ₹0.00'])
      expect(text).toContain(shown);
    // Money to the paisa: no amount with three decimals.
    expect(text).not.toMatch(/₹-?[\d,]+\.\d{3}/);
    await invoiceScreenshot('first-morning-invoice.png');
  });

  it('downloads a picture PDF under 1 MB and offers the browser’s print for a PDF with text', async () => {
    expect(await printDialog().getByText('“Save PDF with text” and choose “Save as PDF”', { exact: false }).count()).toBe(1);
    const [download] = await Promise.all([page.waitForEvent('download'), printDialog().getByRole('button', { name: 'Download PDF' }).click()]);
    const file = join(tempDir('orvenil-pdf-'), 'Invoice_2.pdf');
    await download.saveAs(file);
    expect(readFileSync(file).subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(statSync(file).size).toBeLessThan(1024 * 1024);
    expect(readFileSync(file).toString('latin1')).toContain('/DCTDecode');

    await page.route('**/ipc/print_html', async (route) => {
      printDocument = JSON.parse(route.request().postData() ?? '{}').job.html;
      await route.continue();
    });
    await printDialog().getByRole('button', { name: 'Print Bill' }).click();
    await expect.poll(() => page.getByText('Print window opened').count(), { timeout: 10_000 }).toBeGreaterThan(0);
    await page.unroute('**/ipc/print_html');
    await page.keyboard.press('Escape');
    await expect.poll(() => printDialog().count()).toBe(0);
    expect(errors).toEqual([]);
  });

  it('saves a desktop PDF whose text holds the taxable value, the taxes, the place of supply, the purity and the HUID', () => {
    expect(printDocument, 'the print test above captures the document').not.toBe('');
    const { report, stderr, pdf, text, work } = desktopPdf(printDocument, 'Invoice_2.pdf');
    expect(report, stderr).toEqual({ answer: { ok: true, value: null }, pdfs: ['Invoice_2.pdf'] });
    for (const shown of ['Taxable Value', '39,746.00', 'CGST (1.5%)', 'SGST (1.5%)', '596.19', '27-Maharashtra', '22K916', 'K7Q2ZP', 'Silver 925',
      'Hallmarking', 'Balance due'])
      expect(text, text).toContain(shown);
    copyFileSync(pdf, join(artifacts, 'first-morning-invoice.pdf'));
    rmSync(work, { recursive: true, force: true });
  });
});
