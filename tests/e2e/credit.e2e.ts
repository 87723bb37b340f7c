import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueRows, catalogueWrite, closeShop, daysAgo, downloaded, expectNoSidewaysScrolling, ipcCall, localDay, NULL, openSignedInPage, seededServer, type Server, type TestBrowser, typed } from './support';

// The credit payments screen on a small seeded shop, with a customer of our own who owes on three
// bills: ₹5,000 (oldest), ₹6,000 and ₹9,000. A collection of ₹15,000 settles the two oldest and
// takes the third down to ₹5,000; editing that bill on the desk afterwards keeps the collection.

const PIN = '2580';
const CUSTOMER = 'cust_cr_1';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

const query = (name: string, params: string[]) => catalogueRows(server, token, name, params);

const execute = (name: string, params: string[]) => catalogueWrite(server, token, name, params);


/** A one-line tax invoice, nothing paid: 1 g at `rate` + 3 % GST comes to `total` once rounded. */
async function unpaidBill(id: string, number: string, daysBack: number, rate: number, total: number) {
  const piece = `itm_${id}`;
  await execute('items/insert', [piece, `CR-${number}`, `CR-${number}`, `Band ${number}`, 'Gold', 'Band', 'Gold', '22K', '1', '0', '1', '0.916', 'per_gram', '0', '7113', NULL, String(rate), '0', NULL, NULL]);
  // At midnight, so the whole days outstanding do not hang on the hour the test runs.
  const at = `${daysAgo(daysBack)}T00:00:00`;
  const gst = Math.round(rate * 0.015 * 100) / 100;
  const line = {
    id: `line-${id}`, itemId: piece, name: `Band ${number}`, category: 'Gold', purity: '22K', pcs: 1, grossWeight: 1, stoneWeight: 0, netWeight: 1,
    metalRate: rate, makingChargeType: 'per_gram', makingChargeValue: 0, extraCharges: 0, discount: 0, totalValue: rate, hsnCode: '7113',
  };
  const billData = {
    id, billNumber: number, billType: 'GST Invoice', customerId: CUSTOMER, date: at, now: at, items: JSON.stringify([line]),
    subtotal: rate, discountAmount: 0, cgst: gst, sgst: gst, igst: 0, total, payments: '[]', balanceDue: total, oldGoldExchange: '', notes: '',
  };
  const r = await call('secure_save_bill', { token, billData });
  expect(r.ok, r.error).toBe(true);
}

const bill = async (id: string) => (await query('daybook/bill', [id]))[0]!;
const paymentsOf = async (id: string) => JSON.parse((await bill(id)).payments ?? '[]') as Record<string, any>[];
const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const menu = () => page.getByRole('navigation', { name: 'Main menu' });
const account = () => page.getByRole('dialog', { name: 'Credit Account' });
const search = () => page.getByRole('combobox', { name: 'Search by name, phone (press Enter for details)' });
const painted = () => page.waitForFunction(() => (document.querySelector('[data-screen="credit-payments"]')?.getAttribute('data-answered') ?? '') !== '');

async function openCredit() {
  await menu().getByRole('link', { name: 'Credit Payments' }).click();
  await expect.poll(() => route()).toBe('/credit-payments');
  await painted();
}

/** Opens the customer's collection dialog from the search box with the keyboard. */
async function openByKeyboard(text: string) {
  await search().fill(text);
  await expect.poll(() => page.getByRole('listbox').getByRole('option').count()).toBe(1);
  await search().press('ArrowDown');
  await search().press('Enter');
  await expect.poll(() => account().isVisible()).toBe(true);
  await expect.poll(() => account().getByText('No transactions found').or(account().locator('tbody tr').first()).first().isVisible()).toBe(true);
}

async function download(choose: string): Promise<{ name: string; text: string; bytes: Buffer }> {
  await page.getByRole('button', { name: 'Export' }).click();
  const file = await downloaded(page, () => page.getByRole('menuitem', { name: choose }).click());
  return { ...file, text: file.bytes.toString('utf8') };
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'small', seed: 7, pin: PIN }));
  await execute('customers/insert', [CUSTOMER, 'Kavya Udhaar', '9811100077', NULL, 'MG Road', 'Pune', NULL, NULL, 'Regular', NULL, 'Maharashtra', NULL]);
  // ₹4,854.37 + GST = ₹5,000; ₹5,825.24 → ₹6,000; ₹8,737.86 → ₹9,000.
  await unpaidBill('cr-bill-1', '97001', 45, 4854.37, 5000);
  await unpaidBill('cr-bill-2', '97002', 20, 5825.24, 6000);
  await unpaidBill('cr-bill-3', '97003', 3, 8737.86, 9000);
  ({ browser, page } = await openSignedInPage(server, { pin: PIN }));
}, 120_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('credit payments', () => {
  it('lists the debtors with their aging, fits the window and finds our customer by name', async () => {
    await openCredit();
    expect(await page.getByRole('heading', { name: 'Credit Payments (Udhaari Jama)' }).isVisible()).toBe(true);
    expect(await page.getByText(/^Showing 1 to 20 of \d+ customers$/).isVisible()).toBe(true);
    expect(await page.getByRole('region', { name: 'Outstanding by Aging' }).locator('svg').count()).toBeGreaterThan(0);
    await page.screenshot({ path: join(artifacts, 'credit-payments.png') });
    await expectNoSidewaysScrolling(page);

    await search().fill('kavya udh');
    const row = page.locator('tbody tr', { hasText: 'Kavya Udhaar' });
    await expect.poll(() => row.count()).toBe(1);
    const text = (await row.textContent()) ?? '';
    expect(text).toContain('₹20,000.00');
    expect(text).toContain('45 Days');
    expect(text).toContain('> 30 Days');
    expect(text).toContain(typed(daysAgo(3))); // the last bill
    // The three newest lines: the bills, newest first, all "Dr".
    expect(text).toMatch(/₹9,000\.00Dr.*₹6,000\.00Dr.*₹5,000\.00Dr/);
    expect(await row.locator('td').nth(4).textContent()).toBe('3');
  });

  it('shows the account and refuses a collection above what is owed, in the dialog', async () => {
    await openByKeyboard('Kavya Udhaar');
    const dialog = account();
    expect(await dialog.getByTestId('dialog-outstanding').textContent()).toBe('₹20,000.00');
    expect(await dialog.textContent()).toContain('Retail');
    const lines = dialog.getByRole('region', { name: 'Account Details' }).locator('tbody tr');
    expect(await lines.allTextContents()).toEqual([
      expect.stringMatching(/^397003BillKavya UdhaarCustomer9,000\.00\s*Dr/),
      expect.stringMatching(/^297002BillKavya UdhaarCustomer6,000\.00\s*Dr/),
      expect.stringMatching(/^197001BillKavya UdhaarCustomer5,000\.00\s*Dr/),
    ]);

    // The amount keeps digits and one point; e, E, + and - never land.
    const amount = dialog.getByLabel('Amount (₹) *');
    await amount.click();
    await page.keyboard.type('2e0+0-01.5.0');
    expect(await amount.inputValue()).toBe('20001.50');
    expect(await dialog.getByTestId('outstanding-after').textContent()).toBe('-₹1.50');
    await page.keyboard.press('F3');
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe('Amount exceeds the outstanding balance.');
    expect((await bill('cr-bill-1')).balance_due).toBe(5000);

    await amount.fill('');
    await dialog.getByRole('button', { name: 'Record Payment (F3)' }).click();
    await expect.poll(() => dialog.getByRole('alert').textContent()).toBe('Enter a valid payment amount.');

    // The back end says the same, whatever the dialog checked.
    const refused = await call('secure_collect_credit', { token, customerId: CUSTOMER, amount: 20000.01, date: '', mode: 'Cash', note: '', accountNote: '' });
    expect(refused).toEqual({ ok: false, error: 'Amount exceeds the outstanding balance.' });
  });

  it('collects ₹15,000 with the keyboard: the two oldest bills settled, the third down to ₹5,000', async () => {
    const dialog = account();
    await dialog.getByRole('button', { name: 'Reset' }).click();
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest('[data-field]')?.getAttribute('data-field'))).toBe('date');
    expect(await dialog.getByLabel('Date *').inputValue()).toBe(typed(localDay()));
    // Enter walks date → mode → amount → note → account note → the record button.
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowDown'); // Cash → Bank
    await page.keyboard.press('Enter');
    await page.keyboard.type('15000');
    expect(await dialog.getByTestId('outstanding-after').textContent()).toBe('₹5,000.00');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Part payment');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Khata 12');
    await page.keyboard.press('Enter');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Record Payment (F3)');
    await page.keyboard.press('Enter');
    await expect.poll(() => dialog.count()).toBe(0);

    expect((await bill('cr-bill-1')).balance_due).toBe(0);
    expect((await bill('cr-bill-2')).balance_due).toBe(0);
    expect((await bill('cr-bill-3')).balance_due).toBe(5000);
    const third = await paymentsOf('cr-bill-3');
    expect(third).toEqual([expect.objectContaining({ type: 'Bank', amount: 4000, kind: 'collection', note: 'Part payment', accNote: 'Khata 12' })]);
    expect(third[0]!.date).toMatch(new RegExp(`^${localDay()}T\\d{2}:\\d{2}:\\d{2}$`));
    expect(await paymentsOf('cr-bill-1')).toEqual([expect.objectContaining({ amount: 5000, kind: 'collection' })]);

    // The list reads again: one bill left, ₹5,000, last paid today.
    const row = page.locator('tbody tr', { hasText: 'Kavya Udhaar' });
    await expect.poll(() => row.textContent()).toContain('₹5,000.00');
    const text = (await row.textContent()) ?? '';
    expect(text).toContain('3 Days');
    expect(text).toContain('Current');
    expect(await row.locator('td').nth(4).textContent()).toBe('1');
    expect(text).toMatch(/₹4,000\.00Cr.*₹9,000\.00Dr/);
  });

  it('keeps the collection when the bill is edited on the desk', async () => {
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').fill(typed(daysAgo(3)));
    await page.getByLabel('End date').fill(typed(daysAgo(3)));
    const list = page.getByRole('region', { name: /bills?$/ });
    const row = list.locator('tbody tr', { has: page.getByRole('cell', { name: '97003', exact: true }) });
    await row.getByRole('button', { name: 'Edit 97003' }).click();
    await page.getByRole('dialog', { name: 'Edit bill' }).getByRole('button', { name: 'Edit' }).click();
    await expect.poll(() => route()).toBe('/dashboard');
    await expect.poll(() => page.getByLabel('Item name, line 1').inputValue()).toBe('Band 97003');
    await page.getByLabel('Item name, line 1').fill('Band 97003 polished');
    await page.getByRole('button', { name: 'Proceed to Payment' }).click();
    const pay = page.getByRole('dialog', { name: 'Payment & Settlement' });
    await expect.poll(() => pay.isVisible()).toBe(true);
    // The collection shows among the bill's payments; what is left stays owed.
    await pay.getByRole('button', { name: 'Update', exact: true }).click();
    const saved = page.getByRole('dialog', { name: 'Bill updated' });
    await expect.poll(() => saved.isVisible(), { timeout: 10_000 }).toBe(true);
    await saved.getByRole('button', { name: 'New Bill' }).click();

    const after = await bill('cr-bill-3');
    expect(JSON.parse(after.items)[0].name).toBe('Band 97003 Polished'); // names are title-cased
    expect(await paymentsOf('cr-bill-3')).toEqual([expect.objectContaining({ type: 'Bank', amount: 4000, kind: 'collection', note: 'Part payment' })]);
    expect(after.balance_due).toBe(after.total - 4000);

    await openCredit();
    await openByKeyboard('9811100077');
    const receipt = account().getByRole('region', { name: 'Account Details' }).locator('tbody tr').first();
    // The ledger reads the debtor's bills after the dialog opens ("Loading..." until then).
    await expect.poll(() => receipt.textContent()).toMatch(/^297003-P1ReceiptBankBank\/Cash4,000\.00Part paymentKhata 12Cr/);
    await page.keyboard.press('Escape');
    await expect.poll(() => account().count()).toBe(0);
  });

  it('exports the filtered list as PDF and CSV', async () => {
    if (route() !== '/credit-payments') await openCredit();
    await search().fill('Kavya Udhaar');
    await expect.poll(() => page.locator('tbody tr').count()).toBe(1);
    const stamp = localDay().replaceAll('-', '');

    const csv = await download('Excel (CSV)');
    expect(csv.name).toBe(`Credit_Payments_${stamp}.csv`);
    const lines = csv.text.replace(/^\uFEFF/, '').split('\n');
    expect(lines[0]).toBe('S.No,Customer Name,Contact,Last Bill Date,Last Payment Amount,Last Payment Date,Outstanding (Rs)');
    const after = await bill('cr-bill-3');
    expect(lines.slice(1)).toEqual([`1,Kavya Udhaar,9811100077,${typed(daysAgo(3))},4000.00,${typed(localDay())},${(after.total - 4000).toFixed(2)}`]);
    await expect.poll(() => page.getByText('CSV Exported Successfully').isVisible()).toBe(true);

    const pdf = await download('PDF');
    expect(pdf.name).toBe(`Credit_Payments_${stamp}.pdf`);
    expect(pdf.bytes.subarray(0, 5).toString()).toBe('%PDF-');
    const text = spawnSync('pdftotext', ['-layout', '-', '-'], { input: pdf.bytes, encoding: 'utf8' }).stdout;
    expect(text).toContain('Credit Payments Report');
    expect(text).toContain('Customers: 1');
    expect(text).toContain(`Total Outstanding: Rs. ${(after.total - 4000).toLocaleString('en-IN', { minimumFractionDigits: 2 })}`);
    expect(text).toMatch(/S\.No\s+Name\s+Contact\s+Last Bill Date\s+Last Pymt Amt\s+Last Pymt Date\s+Outstanding \(Rs\)/);
    expect(text).toMatch(new RegExp(`1\\s+Kavya Udhaar\\s+9811100077\\s+${typed(daysAgo(3))}\\s+4,000\\.00\\s+${typed(localDay())}`));
    await expect.poll(() => page.getByText('PDF Exported Successfully').isVisible()).toBe(true);
  });
});
