import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueRows, catalogueSql, closeShop, expectNoSidewaysScrolling, ipcCall, localDay, openSeededShop, signInOnPage, type Server, type TestBrowser } from './support';

// The purchases screen on a small seeded shop: a vendor of our own, an invoice of two lines
// (10 g at ₹6,000 and 3 pieces at ₹1,500: ₹64,500 + GST ₹66,435) with ₹50,000 paid with it, and
// the ₹16,435 left paid in two payments, the second refused a paisa above the balance and then
// taken as the exact balance.

const PIN = '2580';
const VENDOR = 'Meera Bullion';
const INVOICE = 'INV-E2E-1';
const DENIED = 'PERMISSION_DENIED: Your role does not allow this.';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const query = (name: string, params: string[] = []) => catalogueRows(server, token, name, params);
const menu = () => page.getByRole('navigation', { name: 'Main menu' });
const painted = () => page.waitForFunction(() => (document.querySelector('[data-screen="purchases"]')?.getAttribute('data-answered') ?? '') !== '');
const billRow = () => page.locator('tbody tr', { hasText: `#${INVOICE}` });
const ourBill = async () => (await query('purchases/bill_page', [INVOICE, '50', '0']))[0]!;
const card = (label: string) => page.locator(`[data-card="${label}"] p`).nth(1);
const rupees = (n: number) => `₹${Math.round(n).toLocaleString('en-IN')}`;

async function openPurchases() {
  await menu().getByRole('link', { name: 'Purchases' }).click();
  await expect.poll(() => new URL(page.url()).hash).toBe('#/purchases');
  await painted();
}

beforeAll(async () => {
  ({ server, token, browser, page } = await openSeededShop({ scale: 'small', seed: 7, pin: PIN }));
}, 120_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('purchases and vendors', () => {
  it('shows the sums of every purchase bill, the newest bills first, and fits the window', async () => {
    await openPurchases();
    expect(await page.getByRole('heading', { level: 1 }).textContent()).toBe('Purchases & Vendors');
    const sums = (await query('purchases/summary'))[0]!;
    expect(sums.bills).toBeGreaterThan(50);
    expect(await card('Total Purchases').textContent()).toBe(rupees(sums.total_purchases));
    expect(await card('Outstanding Payables').textContent()).toBe(rupees(sums.outstanding));
    expect(await card('Total Vendors').textContent()).toBe(String(sums.vendors));
    expect(await page.getByRole('tab', { name: `Purchase Bills (${sums.bills})` }).isVisible()).toBe(true);
    // A page of 50 in SQL, the newest first.
    expect(await page.locator('tbody tr').count()).toBe(50);
    const newest = (await query('purchases/bill_page', ['', '1', '0']))[0]!;
    expect(await page.locator('tbody tr').first().getAttribute('data-bill')).toBe(newest.id);
    expect(await page.getByText(`Showing 1–50 of ${sums.bills}`).isVisible()).toBe(true);

    await expectNoSidewaysScrolling(page);
  });

  it('adds a vendor, named as a name, after refusing one without a name', async () => {
    const before = (await query('purchases/vendors')).length;
    await page.getByRole('button', { name: 'Add Vendor' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add Vendor' });
    await dialog.getByLabel('Phone *').fill('9800011122');
    await dialog.getByRole('button', { name: 'Add Vendor' }).click();
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe('Vendor Name is required.');
    await dialog.getByLabel('Vendor Name *').fill('meera bullion');
    await dialog.getByLabel('Bank Details (Optional)').fill('A/C 1234, HDFC0000123');
    await dialog.getByLabel('Phone *').press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);

    const vendors = await query('purchases/vendors');
    expect(vendors).toHaveLength(before + 1);
    const ours = vendors.find((v) => v.name === VENDOR);
    expect(ours).toMatchObject({ phone: '9800011122', gstin: '' });
    expect(ours!.id).toMatch(/^ven_\d{13}$/);
    await expect.poll(() => page.getByRole('tab', { name: `Vendors Directory (${before + 1})` }).isVisible()).toBe(true);

    // The statement itself stores nothing without a name.
    const blank = await call('db_execute', { token, query: catalogueSql('purchases/vendor_insert'), paramsList: [`ven_${Date.now()}`, '  ', '98', '', '', ''] });
    expect(blank).toEqual({ ok: true, value: 0 });
  });

  it('logs a bill of two lines with a payment: the amounts live, the back end’s figures stored', async () => {
    await page.getByRole('button', { name: 'New Purchase Bill' }).click();
    const dialog = page.getByRole('dialog', { name: 'Log Purchase Bill' });
    await dialog.getByRole('button', { name: 'Save Purchase Bill' }).click();
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe('Please select a vendor');

    await dialog.getByLabel('Find vendor').fill('meera');
    expect(await dialog.getByLabel('Vendor *').locator('option').allTextContents()).toEqual(['-- Select Vendor --', `${VENDOR} (No GST)`]);
    await dialog.getByLabel('Vendor *').selectOption({ label: `${VENDOR} (No GST)` });
    await dialog.getByLabel('Invoice Number *').fill(` ${INVOICE} `);
    await dialog.getByLabel('Description 1').fill('22K Gold Bangles');
    await dialog.getByLabel('Weight (g) 1').fill('10');
    await dialog.getByLabel('Rate 1').fill('6000');
    expect(await dialog.getByLabel('Amount (₹) 1').textContent()).toBe('60,000.00');
    await dialog.getByRole('button', { name: 'Add Row' }).click();
    await dialog.getByLabel('Description 2').fill('Silver Coins');
    await dialog.getByLabel('Qty 2').fill('3');
    await dialog.getByLabel('Rate 2').fill('1500');
    expect(await dialog.getByLabel('Amount (₹) 2').textContent()).toBe('4,500.00');
    // The arrow keys step a weight by the milligram.
    await dialog.getByLabel('Weight (g) 1').press('ArrowUp');
    expect(await dialog.getByLabel('Weight (g) 1').inputValue()).toBe('10.001');
    await dialog.getByLabel('Weight (g) 1').press('ArrowDown');
    await dialog.getByLabel('Amount Paid Now (₹)').fill('50000');
    const figure = (label: string) => dialog.getByTestId(`summary-${label}`).textContent();
    expect(await figure('Subtotal')).toBe('₹64,500.00');
    expect(await figure('CGST (1.5%)')).toBe('₹967.50');
    expect(await figure('SGST (1.5%)')).toBe('₹967.50');
    expect(await figure('Total Invoice Value')).toBe('₹66,435.00');
    expect(await figure('Balance Due')).toBe('₹16,435.00');

    // A payment above the bill is refused rather than stored as a negative balance.
    await dialog.getByLabel('Amount Paid Now (₹)').fill('66435.01');
    expect(await figure('Balance Due')).toBe('₹0.00');
    await dialog.getByRole('button', { name: 'Save Purchase Bill' }).click();
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe("The payment is more than the bill's total.");
    await dialog.getByLabel('Amount Paid Now (₹)').fill('50000');
    await dialog.getByRole('button', { name: 'Save Purchase Bill' }).click();
    await expect.poll(() => dialog.count()).toBe(0);

    const stored = await ourBill();
    expect(stored).toMatchObject({ vendor_bill_number: INVOICE, vendor_name: VENDOR, date: localDay(), subtotal: 64500, cgst: 967.5, sgst: 967.5, total: 66435, balance_due: 16435 });
    expect(stored.bill_number).toBe(`PUR-${stored.id}`);
    expect(JSON.parse(stored.items)).toEqual([
      { description: '22K Gold Bangles', quantity: 1, weight: 10, rate: 6000, amount: 60000 },
      { description: 'Silver Coins', quantity: 3, weight: 0, rate: 1500, amount: 4500 },
    ]);
    expect(JSON.parse(stored.payments)).toEqual([{ date: localDay(), amount: 50000, mode: 'bank_transfer', notes: 'Initial Payment' }]);

    // On top of the list, newest first.
    await expect.poll(() => page.locator('tbody tr').first().getAttribute('data-bill')).toBe(stored.id);
    const text = (await billRow().textContent()) ?? '';
    expect(text).toContain(VENDOR);
    expect(text).toContain('9800011122');
    expect(text).toContain('2 item(s): 22K Gold Bangles');
    expect(text).toContain('₹66,435.00');
    expect(text).toContain('₹16,435.00');
    expect(await billRow().getByTitle('22K Gold Bangles, Silver Coins').count()).toBe(1);

    // The same invoice number from the same vendor is entered once.
    await page.getByRole('button', { name: 'New Purchase Bill' }).click();
    await dialog.getByLabel('Vendor *').selectOption({ label: `${VENDOR} (No GST)` });
    await dialog.getByLabel('Invoice Number *').fill(INVOICE);
    await dialog.getByLabel('Description 1').fill('Chain');
    await dialog.getByRole('button', { name: 'Save Purchase Bill' }).click();
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe(`Invoice ${INVOICE} from this vendor is already entered.`);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    expect((await query('purchases/bill_count', [INVOICE]))[0]!.n).toBe(1);
  });

  it('pays the rest in two payments: a paisa above the balance refused, then the exact balance', async () => {
    await billRow().getByRole('button', { name: 'Pay Vendor' }).click();
    const dialog = page.getByRole('dialog', { name: 'Pay Vendor' });
    const shown = (await dialog.locator('dl').textContent()) ?? '';
    expect(shown).toContain(`Vendor:${VENDOR}`);
    expect(shown).toContain(`Invoice No:#${INVOICE}`);
    expect(shown).toContain('Total Bill Value:₹66,435.00');
    expect(await dialog.getByTestId('current-balance').textContent()).toBe('₹16,435.00');
    await dialog.getByLabel('Payment Amount (₹) *').fill('10000');
    await dialog.getByLabel('Payment Mode').selectOption({ label: 'Cheque' });
    await dialog.getByLabel('Notes / Reference No').fill('CHQ 004512');
    await dialog.getByRole('button', { name: 'Log Payment' }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    expect((await ourBill()).balance_due).toBe(6435);
    await expect.poll(() => billRow().textContent()).toContain('₹6,435.00');

    await billRow().getByRole('button', { name: 'Pay Vendor' }).click();
    expect(await dialog.getByTestId('current-balance').textContent()).toBe('₹6,435.00');
    await dialog.getByLabel('Payment Amount (₹) *').fill('6435.01');
    await dialog.getByRole('button', { name: 'Log Payment' }).click();
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe('Please enter a valid amount (Max: ₹6,435.00)');
    // The back end says the same, whatever the dialog checked, and nothing changes.
    const id = (await ourBill()).id;
    expect(await call('secure_vendor_payment', { token, billId: id, amount: 6435.01, mode: 'cash', notes: '' })).toEqual({
      ok: false,
      error: 'VALIDATION_ERROR: Please enter a valid amount (Max: ₹6,435.00)',
    });
    expect((await ourBill()).balance_due).toBe(6435);

    await dialog.getByRole('button', { name: 'Pay Full Balance' }).click();
    expect(await dialog.getByLabel('Payment Amount (₹) *').inputValue()).toBe('6435.00');
    await dialog.getByLabel('Payment Amount (₹) *').press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);

    const stored = await ourBill();
    expect(stored.balance_due).toBe(0);
    const payments = JSON.parse(stored.payments) as Record<string, unknown>[];
    expect(payments).toEqual([
      { date: localDay(), amount: 50000, mode: 'bank_transfer', notes: 'Initial Payment' },
      { date: expect.stringMatching(new RegExp(`^${localDay()} \\d{2}:\\d{2}:\\d{2}$`)), amount: 10000, mode: 'cheque', notes: 'CHQ 004512' },
      { date: expect.stringMatching(new RegExp(`^${localDay()} \\d{2}:\\d{2}:\\d{2}$`)), amount: 6435, mode: 'bank_transfer', notes: '' },
    ]);
    await expect.poll(() => billRow().textContent()).toContain('Paid in Full');
    expect(await billRow().getByRole('button', { name: 'Pay Vendor' }).count()).toBe(0);

    // The search finds it by vendor; the cards follow.
    await page.getByLabel('Search vendor or invoice number').fill('meera bul');
    await expect.poll(() => page.locator('tbody tr').count()).toBe(1);
    const sums = (await query('purchases/summary'))[0]!;
    await expect.poll(() => card('Total Purchases').textContent()).toBe(rupees(sums.total_purchases));
    expect(await card('Outstanding Payables').textContent()).toBe(rupees(sums.outstanding));
    await page.getByLabel('Search vendor or invoice number').fill('');
    await expect.poll(() => page.locator('tbody tr').count()).toBe(50);
    await page.waitForTimeout(4500); // the notices fade
    await page.screenshot({ path: join(artifacts, 'purchases.png') });
  });

  it('lists the vendors a page at a time, with a dash for what is not given', async () => {
    await page.getByRole('tab', { name: /^Vendors Directory/ }).click();
    const listed = await query('purchases/vendor_page', ['50', '0']);
    await expect.poll(() => page.locator('tbody tr').first().getAttribute('data-vendor')).toBe(listed[0]!.id);
    expect(await page.locator('tbody tr').count()).toBe(listed.length);
    const cells = async (i: number) => page.locator('tbody tr').nth(i).locator('td').allTextContents();
    for (const i of [0, listed.length - 1]) {
      const v = listed[i]!;
      expect((await cells(i)).slice(1)).toEqual([v.phone || '-', v.gstin || '-', v.bank_details || '-']);
    }
    await page.getByRole('tab', { name: /^Purchase Bills/ }).click();
  });

  it('refuses a cashier on the screen and in the back end', async () => {
    const saved = await call('save_user', { token, employeeId: 'C9', name: 'Ravi Counter', pin: '1357', roleId: 'cashier', isSuperAdmin: 0, isActive: 1 });
    expect(saved.ok, saved.error).toBe(true);
    const cashier = (await call('login', { employeeId: 'C9', pin: '1357' })).value.token;
    const id = (await ourBill()).id;

    for (const [name, params] of [['purchases/summary', []], ['purchases/bill_page', ['', '50', '0']], ['purchases/vendors', []]] as const) {
      expect(await call('db_query', { token: cashier, query: catalogueSql(name), paramsList: params })).toEqual({ ok: false, error: DENIED });
    }
    expect(await call('db_execute', { token: cashier, query: catalogueSql('purchases/vendor_insert'), paramsList: ['ven_1', 'X', '9', '', '', ''] })).toEqual({ ok: false, error: DENIED });
    const vendorId = (await query('purchases/vendors')).find((v) => v.name === VENDOR)!.id;
    const bill = { vendorId, date: localDay(), invoiceNumber: 'INV-C9', items: [{ description: 'Ring', quantity: 1, weight: 1, rate: 1 }], notes: '', initialPayment: { amount: 0, mode: 'cash' } };
    expect(await call('secure_save_purchase_bill', { token: cashier, bill })).toEqual({ ok: false, error: 'UNAUTHORIZED_IPC_CALL: You do not have permission to log purchase bills.' });
    expect(await call('secure_vendor_payment', { token: cashier, billId: id, amount: 1, mode: 'cash', notes: '' })).toEqual({ ok: false, error: 'UNAUTHORIZED_IPC_CALL: You do not have permission to pay vendors.' });

    // On the screen: a plain note instead of a refused read, and no buttons to add or log.
    // A new tab starts without the admin's session.
    const cashierPage = await browser.context.newPage();
    try {
      await cashierPage.setViewportSize({ width: 1280, height: 720 });
      await signInOnPage(cashierPage, server, 'C9', '1357');
      await cashierPage.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Purchases' }).click();
      await expect
        .poll(() => cashierPage.getByRole('note').textContent())
        .toBe('Your role does not allow purchases. Ask the owner to grant "Purchases" in Users & roles.');
      expect(await cashierPage.getByRole('alert').count()).toBe(0);
      expect(await cashierPage.getByRole('button', { name: 'New Purchase Bill' }).count()).toBe(0);
      expect(await cashierPage.getByRole('button', { name: 'Add Vendor' }).count()).toBe(0);
    } finally {
      await cashierPage.close();
    }
  });
});
