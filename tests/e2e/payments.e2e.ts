import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, closeShop, ipcCall, localDay, newShopServer, openSignedInPage, repoRoot, type Server, type TestBrowser } from './support';

// Taking payment on the billing desk and storing the bill, as a cashier at the counter would,
// then undoing bills. Bills of exactly ₹10,000 come from one line of 1 g at ₹9,708.74: with 3% GST
// that is ₹10,000.0022, rounded to ₹10,000.

const OWNER_PIN = '2580';
const CASHIER_PIN = '1357';
const statement = (path: string) => readFileSync(join(repoRoot, 'sql', path), 'utf8');

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];
const customers: Record<string, string> = {};

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
async function query(path: string, params: string[]): Promise<Record<string, any>[]> {
  const r = await call('db_query', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
  return r.value;
}
async function execute(path: string, params: string[]): Promise<void> {
  const r = await call('db_execute', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
}

const bill = async (number: string) => (await query('bills/by_number.sql', [number]))[0]!;
const customer = async (name: string) => (await query('customers/search.sql', [name.toLowerCase(), '10'])).find((c) => c.name === name)!;
const item = async (id: string) => (await query('items/by_id.sql', [id]))[0]!;

async function addCustomer(name: string, phone: string) {
  const id = `cust_${name.replace(/\W/g, '')}`;
  // id, name, phone, email, address, city, PAN, GSTIN, type, referred by, state, birthday
  await execute('customers/insert.sql', [id, name, phone, '', '', 'Surat', '', '', 'Walk-in', '', '', '']);
  customers[name] = id;
}

/** A piece in stock, written into the shop's file as the inventory screen would store it. */
function addStockPiece(id: string, sku: string, name: string, huid: string, grams: number) {
  const sql =
    '.timeout 5000\nINSERT INTO items (id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, ' +
    'stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, status, created_at) ' +
    `VALUES ('${id}', '${sku}', '${sku}', '${name}', 'Gold', 'Rings', 'Gold', '22K', ${grams}, 0, ${grams}, ` +
    `${grams * 0.916}, 'per_gram', 0, '7113', '${huid}', 'in_stock', '2026-12-01T10:00:00');`;
  const run = spawnSync('sqlite3', [join(server.dataDir, 'orvenil.db')], { input: sql, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`could not add ${id}: ${run.stderr}`);
}

const dialog = (p: Page, name: string) => p.getByRole('dialog', { name });
const focusedId = (p: Page) => p.evaluate(() => document.activeElement?.id ?? '');
const paymentDialog = (p: Page) => dialog(p, 'Payment & Settlement');

/** Picks a customer on the desk by typing part of the name. */
async function pickCustomer(p: Page, name: string) {
  const field = p.getByRole('combobox', { name: 'Customer' });
  await field.click();
  await field.fill('');
  await p.keyboard.type(name);
  await expect.poll(() => p.getByRole('option', { name: new RegExp(name) }).isVisible()).toBe(true);
  await p.keyboard.press('Enter');
  await expect.poll(() => field.inputValue()).toBe(name);
}

/** A one-line bill worth `final` once rounded: 1 g at `rate`. */
async function composeBill(p: Page, name: string, rate = '9708.74', final = '₹10,000.00') {
  await pickCustomer(p, name);
  await p.getByLabel('Bill Date').click();
  await p.keyboard.press('Enter');
  await expect.poll(() => focusedId(p)).toMatch(/^line-.+-name$/);
  await p.keyboard.type('plain band');
  await p.getByLabel('Gross weight, line 1').fill('1');
  await p.getByLabel('Rate, line 1').fill(rate);
  await expect.poll(() => p.getByTestId('summary-final').locator('[data-value]').textContent()).toBe(final);
}

/** Opens the payment dialog; the focus is on the mode choice. */
async function openPayment(p: Page) {
  await p.getByRole('button', { name: 'Proceed to Payment' }).click();
  await expect.poll(() => paymentDialog(p).isVisible()).toBe(true);
  await expect.poll(() => focusedId(p)).toBe('pay-mode-cash');
}

/** Saves with the given button, answers "Bill saved" and gives the number shown. */
async function saveAndClose(p: Page, button: 'Save' | 'Save & Print' = 'Save'): Promise<string> {
  await paymentDialog(p).getByRole('button', { name: button, exact: true }).click();
  const saved = dialog(p, 'Bill saved');
  await expect.poll(() => saved.isVisible(), { timeout: 10_000 }).toBe(true);
  expect(await saved.textContent()).toContain('The bill has been stored successfully.');
  const number = ((await saved.getByTestId('saved-number').textContent()) ?? '').replace(/^#/, '');
  // "… & Print" opens the invoice at once, over the saved dialog.
  const print = p.getByRole('dialog', { name: /^Print (Tax Invoice|Estimate)/ });
  if (button === 'Save & Print') {
    const thisBill = p.getByRole('dialog', { name: `Print Tax Invoice #${number}` });
    await expect.poll(() => thisBill.isVisible()).toBe(true);
    await thisBill.getByRole('button', { name: 'Cancel' }).click();
  }
  await expect.poll(() => print.count()).toBe(0);
  await saved.getByRole('button', { name: 'New Bill' }).click();
  await expect.poll(() => saved.count()).toBe(0);
  expect(await paymentDialog(p).count()).toBe(0);
  return number;
}

const recorded = (p: Page) => paymentDialog(p).getByTestId('recorded-payments').locator('li');

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: OWNER_PIN }));
  await addCustomer('Kavya Raman', '9876501234');
  await addCustomer('Meena Patel', '9876505678');
  await addCustomer('Ravi Shah', '9876509999');
  addStockPiece('itm_ring', 'GOL26-0001', 'Gold Ring', 'AB12CD', 4);
  // Found after the save by its name and purity: the desk's lines carry neither SKU nor HUID.
  addStockPiece('itm_band', 'GOL26-0002', 'Plain Band', '', 1);
  ({ browser, page } = await openSignedInPage(server, { pin: OWNER_PIN, employeeId: 'OWNER', viewport: { width: 1366, height: 768 }, errors }));
});

afterAll(() => closeShop({ browser, server }));

describe('payments and the final save', () => {
  it('₹12,000 cash on a ₹10,000 bill: balance 0 and ₹2,000 to the customer’s advance', async () => {
    await composeBill(page, 'Kavya Raman');
    await openPayment(page);
    const pay = paymentDialog(page);
    expect(await pay.getByTestId('pay-bill-amount').textContent()).toBe('₹10,000.00');
    expect(await pay.getByTestId('pay-total-due').textContent()).toBe('₹10,000.00');
    // Enter on the mode goes to the amount; Enter there adds a cash entry at once.
    await page.keyboard.press('Enter');
    await expect.poll(() => focusedId(page)).toBe('pay-amount');
    await page.keyboard.type('12e+-000');
    expect(await pay.getByLabel('Amount (₹)').inputValue()).toBe('12000');
    await page.keyboard.press('Enter');
    await expect.poll(() => recorded(page).count()).toBe(1);
    expect(await recorded(page).first().textContent()).toContain('₹12,000.00');
    expect(await pay.getByLabel('Amount (₹)').inputValue()).toBe('');
    expect(await pay.getByTestId('pay-status').textContent()).toBe('Change to Return (Cash) / Customer Credit:₹2,000.00');
    expect(await pay.getByTestId('pay-change-note').textContent()).toBe(
      'The bill will be saved as fully paid, with nothing left to pay. Hand ₹2,000.00 back to the customer as cash change, or keep it as credit on their account.',
    );

    const number = await saveAndClose(page, 'Save & Print');
    expect(number).toBe('1');
    const row = await bill('1');
    expect(row).toMatchObject({ total: 10000, balance_due: 0, status: 'final', customer_id: customers['Kavya Raman'] });
    expect(JSON.parse(row.payments)).toMatchObject([{ type: 'Cash', amount: 12000 }]);
    const kavya = await customer('Kavya Raman');
    expect(kavya.advance_balance).toBe(2000);
    expect(kavya.loyalty_points).toBe(10);
    // The line named a piece in stock: marked sold after the save, against the line.
    await expect.poll(async () => (await item('itm_band')).status).toBe('sold');
    // The desk starts the next bill.
    await expect.poll(() => page.getByLabel('Bill No.').inputValue()).toBe('2');
    expect(await page.getByRole('combobox', { name: 'Customer' }).inputValue()).toBe('');
  });

  it('an advance of ₹3,000 used once, then ₹7,000 cash: the advance is spent', async () => {
    // No screen sets an advance (only a bill's save moves it): the shop's file is given one.
    const stored = spawnSync('sqlite3', [join(server.dataDir, 'orvenil.db')], {
      input: `.timeout 5000\nUPDATE customers SET advance_balance = 3000 WHERE id = '${customers['Kavya Raman']}';`,
      encoding: 'utf8',
    });
    expect(stored.status, stored.stderr).toBe(0);
    await composeBill(page, 'Kavya Raman');
    await openPayment(page);
    const pay = paymentDialog(page);
    expect(await pay.getByTestId('pay-advance').textContent()).toBe('Available Advance Credit: ₹3,000.00');
    const useAdvance = pay.getByRole('button', { name: 'Use Advance Credit' });
    await useAdvance.click();
    await expect.poll(() => recorded(page).count()).toBe(1);
    expect(await recorded(page).first().textContent()).toContain('Advance Credit Applied');
    await useAdvance.click(); // nothing more to apply
    expect(await recorded(page).count()).toBe(1);
    await pay.getByLabel('Amount (₹)').fill('7000');
    await pay.getByLabel('Amount (₹)').press('Enter');
    await expect.poll(() => pay.getByTestId('pay-status').textContent()).toBe('Fully Settled₹0.00');
    expect(await useAdvance.isDisabled()).toBe(true);

    const number = await saveAndClose(page);
    const row = await bill(number);
    expect(JSON.parse(row.payments)).toMatchObject([
      { type: 'Cash', amount: 3000, isAdvanceCredit: true, details: { note: 'Advance Credit Applied' } },
      { type: 'Cash', amount: 7000 },
    ]);
    expect(row.balance_due).toBe(0);
    expect((await customer('Kavya Raman')).advance_balance).toBe(0);
  });

  it('a cheque keeps its bank and date for the next; cash of ₹2,00,000 is stopped live; a typed amount is saved', async () => {
    await composeBill(page, 'Meena Patel');
    await openPayment(page);
    const pay = paymentDialog(page);

    // The cash limit of one bill, shown as it is typed.
    await page.keyboard.press('Enter');
    await page.keyboard.type('200000');
    await expect.poll(() => pay.getByTestId('cash-limit').textContent()).toBe(
      'COMPLIANCE_BLOCK: cash of ₹2,00,000 or more cannot be received for one bill (Income Tax Act §269ST). Take the rest by UPI, card, cheque or bank transfer.',
    );
    expect(await pay.getByRole('button', { name: 'Save', exact: true }).isDisabled()).toBe(true);
    expect(await pay.getByRole('button', { name: 'Save & Print' }).isDisabled()).toBe(true);
    await pay.getByLabel('Amount (₹)').fill('199999.99');
    await expect.poll(() => pay.getByTestId('cash-limit').count()).toBe(0);
    await pay.getByLabel('Amount (₹)').fill('');

    // Cash → UPI → Card → Cheque with the arrow keys; Enter to the amount, then through the details.
    await page.getByRole('radio', { name: 'Cash' }).focus();
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    await expect.poll(() => focusedId(page)).toBe('pay-mode-cheque');
    expect(await pay.textContent()).toContain('Cheque Details (Optional)');
    await page.keyboard.press('Enter');
    await page.keyboard.type('4000');
    await page.keyboard.press('Enter');
    await expect.poll(() => focusedId(page)).toBe('pay-chequeNo');
    await page.keyboard.type('000123');
    await page.keyboard.press('Enter');
    await expect.poll(() => focusedId(page)).toBe('pay-bankName');
    await page.keyboard.type('sbi');
    await expect.poll(() => pay.getByRole('option').allTextContents()).toEqual(['State Bank of India (SBI)']);
    // Names that start with the text come first, then names that contain it; Up from no
    // highlight wraps to the last.
    await page.keyboard.press('Control+A');
    await page.keyboard.type('bank of');
    await expect.poll(() => pay.getByRole('option').allTextContents()).toEqual([
      'Bank of Baroda (BOB)', 'Bank of India (BOI)', 'Bank of Maharashtra', 'State Bank of India (SBI)', 'Union Bank of India', 'Central Bank of India',
    ]);
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowUp');
    expect(await pay.getByRole('option', { selected: true }).textContent()).toBe('State Bank of India (SBI)');
    await page.keyboard.press('Enter');
    await expect.poll(() => focusedId(page)).toBe('pay-chequeDate');
    expect(await pay.getByLabel('Bank Name').inputValue()).toBe('State Bank of India (SBI)');
    await pay.getByLabel('Cheque Date').fill('2025-03-20');
    await pay.getByLabel('Cheque Date').press('Enter');
    await expect.poll(() => recorded(page).count()).toBe(1);
    await expect.poll(() => focusedId(page)).toBe('pay-amount');
    // The cheque number went with the entry; bank and date stay for the next cheque.
    expect(await pay.getByLabel('Cheque No').inputValue()).toBe('');
    expect(await pay.getByLabel('Bank Name').inputValue()).toBe('State Bank of India (SBI)');
    expect(await pay.getByLabel('Cheque Date').inputValue()).toBe('2025-03-20');

    await page.keyboard.type('3000');
    await page.keyboard.press('Enter');
    await page.keyboard.type('000124');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter'); // takes the kept bank and moves on
    await expect.poll(() => focusedId(page)).toBe('pay-chequeDate');
    await page.keyboard.press('Enter');
    await expect.poll(() => recorded(page).count()).toBe(2);
    expect(await recorded(page).allTextContents()).toEqual([
      expect.stringContaining('State Bank of India (SBI) · Chq: 000123₹4,000.00'),
      expect.stringContaining('State Bank of India (SBI) · Chq: 000124₹3,000.00'),
    ]);

    // The last ₹3,000 by UPI, typed but not added: it counts, and it is saved.
    await pay.getByRole('radio', { name: 'UPI' }).click();
    await pay.getByLabel('Amount (₹)').fill('3000');
    await pay.getByLabel('Reference / UTR ID').fill('UTR998877');
    await expect.poll(() => pay.getByTestId('pay-status').textContent()).toBe('Fully Settled₹0.00');
    expect(await pay.getByTestId('pay-paid').textContent()).toBe('Total Paid (Live):₹10,000.00');
    await page.screenshot({ path: join(artifacts, 'payment-dialog.png'), animations: 'disabled' });

    const number = await saveAndClose(page);
    const payments = JSON.parse((await bill(number)).payments);
    expect(payments).toMatchObject([
      { type: 'Cheque', amount: 4000, details: { chequeNo: '000123', bankName: 'State Bank of India (SBI)', chequeDate: '2025-03-20' } },
      { type: 'Cheque', amount: 3000, details: { chequeNo: '000124', bankName: 'State Bank of India (SBI)', chequeDate: '2025-03-20' } },
      { type: 'UPI', amount: 3000, details: { upiApp: 'GPay', refId: 'UTR998877' } },
    ]);
    for (const p of payments) expect(p.date).toMatch(new RegExp(`^${localDay()}T\\d{2}:\\d{2}:\\d{2}$`));
  });

  it('deletes a draft from the desk after showing what goes with it', async () => {
    await composeBill(page, 'Meena Patel');
    await page.getByRole('button', { name: 'Save Draft' }).click();
    const saved = dialog(page, 'Draft saved');
    await expect.poll(() => saved.isVisible()).toBe(true);
    const draft = /DRAFT-[0-9A-F]{8}/.exec((await saved.textContent()) ?? '')![0];
    await saved.getByRole('button', { name: 'OK' }).click();

    await page.getByRole('button', { name: 'Delete Bill' }).click();
    const del = dialog(page, `Delete bill ${draft}`);
    await expect.poll(() => del.getByTestId('bill-effects').isVisible()).toBe(true);
    const text = (await del.textContent()) ?? '';
    expect(text).toContain('Everything below will be rolled back and the bill removed.');
    expect(text).toContain('CustomerMeena Patel');
    expect(text).toContain('Back into stock (0)No inventory pieces.');
    expect(text).toContain('This cannot be undone.');
    // A draft's number belongs to no series: nothing is freed.
    expect(text).not.toContain('Bill number');
    await del.getByLabel('Reason (optional)').fill('Entered by mistake');
    await page.screenshot({ path: join(artifacts, 'bill-delete.png'), animations: 'disabled' });
    await del.getByRole('button', { name: 'Delete bill' }).click();
    await expect.poll(() => page.getByText(`Bill ${draft} deleted. Its number is free for the next bill.`).isVisible()).toBe(true);
    await expect.poll(() => del.count()).toBe(0);
    expect(await query('bills/by_number.sql', [draft])).toEqual([]);
    await expect.poll(() => page.getByText('Items: 0').isVisible()).toBe(true);
    expect(await page.getByText(/Editing Bill/).count()).toBe(0);
  });
});

describe('a cashier at the counter', () => {
  let cashier: Page;

  beforeAll(async () => {
    const made = await call('save_user', {
      token, id: null, employeeId: 'ASHA', name: 'Asha Verma', pin: CASHIER_PIN, roleId: 'cashier', isSuperAdmin: 0, isActive: 1,
    });
    expect(made).toMatchObject({ ok: true });
    // Ravi owes ₹45,000 on an older bill.
    const dues = await call('secure_save_bill', {
      token,
      billData: {
        id: 'opening-ravi', billNumber: 'OPENING-1', billType: 'GST Invoice', customerId: customers['Ravi Shah'],
        date: `${localDay()}T09:00:00`, items: '[]', subtotal: 45000, total: 45000, balanceDue: 45000, payments: '[]',
        now: `${localDay()}T09:00:00`,
      },
    });
    expect(dues).toMatchObject({ ok: true });
    cashier = await browser.context.newPage();
    await cashier.setViewportSize({ width: 1366, height: 768 });
    cashier.on('pageerror', (e) => errors.push(e.message));
    // The browser remembers the owner from this morning: sign in as another user.
    await cashier.goto(server.readyUrl);
    await cashier.getByRole('button', { name: 'Other user' }).click();
    await cashier.getByLabel('Employee ID').fill('ASHA');
    await cashier.getByLabel('Secure PIN').fill(CASHIER_PIN);
    await cashier.getByRole('button', { name: 'Access System' }).click();
    await cashier.waitForFunction(() => location.hash === '#/dashboard', null, { timeout: 10_000 });
  });

  it('sells a piece found by its HUID, paid part cash, part UPI, with old gold taken in', async () => {
    await pickCustomer(cashier, 'Kavya Raman');
    await cashier.getByLabel('Bill Date').click();
    await cashier.keyboard.press('Enter');
    // The field takes the focus as it opens: wait for it, so no letter is typed elsewhere. On the
    // first run after a build the field has been seen to close again at once; open it again then.
    const huidField = cashier.getByLabel('HUID, line 1', { exact: true });
    const huidFocused = () => huidField.evaluate((el) => el === document.activeElement, null, { timeout: 1000 }).catch(() => false);
    for (let attempt = 0; attempt < 5 && !(await huidFocused()); attempt++) {
      if (!(await huidField.isVisible())) await cashier.getByRole('button', { name: 'Add HUID, line 1' }).click();
      else await huidField.focus();
    }
    expect(await huidFocused()).toBe(true);
    await cashier.keyboard.type('ab12cd');
    await expect.poll(() => cashier.getByText('Inventory Matched: Gold Ring (GOL26-0001)').isVisible(), { timeout: 10_000 }).toBe(true);
    expect(await cashier.getByLabel('Item name, line 1').inputValue()).toBe('Gold Ring');
    // 4 g at 97% of 7,450 = 28,906.00; + 3% GST = 29,773.18; less 2 g of old gold at 7,450, 2% loss
    // = 14,602.00: 15,171.18 → ₹15,171.
    await cashier.getByRole('button', { name: '+ Add Old Gold / Silver Exchange' }).click();
    const exchange = dialog(cashier, 'Old Gold Exchange');
    await exchange.getByLabel('Description').fill('Old chain');
    await exchange.getByLabel('Weight (g)').fill('2');
    await exchange.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => cashier.getByTestId('summary-final').locator('[data-value]').textContent()).toBe('₹15,171.00');

    await openPayment(cashier);
    const pay = paymentDialog(cashier);
    await cashier.keyboard.press('Enter');
    await cashier.keyboard.type('5000');
    await cashier.keyboard.press('Enter');
    await pay.getByRole('radio', { name: 'UPI' }).click();
    await pay.getByLabel('Amount (₹)').fill('10171');
    await pay.getByLabel('Amount (₹)').press('Enter');
    await expect.poll(() => focusedId(cashier)).toBe('pay-upiApp');
    await cashier.keyboard.press('Enter');
    await cashier.keyboard.type('4455');
    await cashier.keyboard.press('Enter');
    await expect.poll(() => recorded(cashier).count()).toBe(2);
    const number = await saveAndClose(cashier);

    const row = await bill(number);
    expect(JSON.parse(row.items)[0]).toMatchObject({ name: 'Gold Ring', itemId: 'itm_ring', sku: 'GOL26-0001' });
    expect(JSON.parse(row.payments)).toMatchObject([{ type: 'Cash', amount: 5000 }, { type: 'UPI', amount: 10171, details: { refId: '4455' } }]);
    expect(row.balance_due).toBe(0);
    expect((await item('itm_ring')).status).toBe('sold');
    const urd = await query('customers/urd_of_customer.sql', [customers['Kavya Raman']!]);
    expect(urd.map((u) => [u.bill_id, u.status])).toEqual([[row.id, 'received']]);
  });

  it('needs an admin’s PIN to take a customer over the credit limit', async () => {
    // The desk's final payable counts the ₹45,000 Ravi owes.
    await composeBill(cashier, 'Ravi Shah', '9708.74', '₹55,000.00');
    await openPayment(cashier);
    const pay = paymentDialog(cashier);
    expect(await pay.getByTestId('pay-dues').textContent()).toBe('+ ₹45,000.00');
    expect(await pay.getByTestId('pay-total-due').textContent()).toBe('₹55,000.00');
    await cashier.keyboard.press('Enter');
    await cashier.keyboard.type('3000');
    await cashier.keyboard.press('Enter');
    // ₹45,000 of dues and ₹7,000 left on this bill: ₹52,000 against the ₹50,000 limit.
    await expect.poll(() => pay.getByTestId('credit-warning').textContent()).toBe(
      'Credit Limit ExceededTotal customer debt (₹52,000.00) will exceed maximum allowed limit of ₹50,000.00.Requires Admin authorization PIN on saving.',
    );
    await cashier.screenshot({ path: join(artifacts, 'payment-credit-limit.png'), animations: 'disabled' });

    await pay.getByRole('button', { name: 'Save', exact: true }).click();
    const auth = dialog(cashier, 'Admin Authorization Required');
    await expect.poll(() => auth.isVisible()).toBe(true);
    expect(await auth.textContent()).toContain(
      'Credit limit exceeded for this sale.Total debt (₹52,000.00) exceeds max credit limit of ₹50,000.00. Please ask an Admin to enter credentials.',
    );
    await expect.poll(() => focusedId(cashier)).toBe('admin-employee-id');
    await auth.getByRole('button', { name: 'Authorize & Continue' }).click();
    await expect.poll(() => auth.getByRole('alert').textContent()).toBe('Please enter Admin Employee ID and PIN');
    // The cashier's own PIN is no admin's.
    await auth.getByLabel('Admin Employee ID').fill('ASHA');
    await auth.getByLabel('Admin PIN / Password').fill(CASHIER_PIN);
    await auth.getByLabel('Admin PIN / Password').press('Enter');
    await expect.poll(() => auth.getByRole('alert').textContent()).toBe('Invalid Admin credentials or user is not an Admin.');
    await cashier.screenshot({ path: join(artifacts, 'payment-admin-authorization.png'), animations: 'disabled' });
    // Nothing was saved while the authorisation was refused.
    expect(await query('customers/bills_of_customer.sql', [customers['Ravi Shah']!])).toHaveLength(1);

    await auth.getByLabel('Admin Employee ID').fill('OWNER');
    await auth.getByLabel('Admin PIN / Password').fill(OWNER_PIN);
    await auth.getByLabel('Admin PIN / Password').press('Enter');
    const saved = dialog(cashier, 'Bill saved');
    await expect.poll(() => saved.isVisible(), { timeout: 10_000 }).toBe(true);
    await cashier.screenshot({ path: join(artifacts, 'payment-bill-saved.png'), animations: 'disabled' });
    const number = ((await saved.getByTestId('saved-number').textContent()) ?? '').replace(/^#/, '');
    // The saved bill's invoice: its number and amount on the page, then back to the saved dialog.
    await saved.getByRole('button', { name: 'Preview / Print / Save PDF' }).click();
    const print = cashier.getByRole('dialog', { name: `Print Tax Invoice #${number}` });
    await expect.poll(() => print.isVisible()).toBe(true);
    const invoice = cashier.locator('#printable-invoice-canvas');
    await expect.poll(async () => (await invoice.innerText()).replace(/\s+/g, ' ')).toContain(`Invoice #: ${number}`);
    await print.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => print.count()).toBe(0);
    await saved.getByRole('button', { name: 'New Bill' }).click();

    const row = await bill(number);
    expect(row).toMatchObject({ customer_id: customers['Ravi Shah'], total: 10000, balance_due: 7000 });
    const [asha] = (await query('users/active.sql', [])).filter((u) => u.name === 'Asha Verma');
    expect(row.billed_by_user_id).toBe(asha!.id);
  });

  it('with no credit limit the authorisation is never asked', async () => {
    await execute('shop_config/save_credit_config.sql', [JSON.stringify({ maxCreditLimit: 0, dueDays: 30, highValueThreshold: 50000 })]);
    await cashier.reload();
    // ₹45,000 and the ₹7,000 left on the last bill.
    await composeBill(cashier, 'Ravi Shah', '9708.74', '₹62,000.00');
    await openPayment(cashier);
    await cashier.keyboard.press('Enter');
    await cashier.keyboard.type('1000');
    await cashier.keyboard.press('Enter');
    expect(await paymentDialog(cashier).getByTestId('credit-warning').count()).toBe(0);
    const number = await saveAndClose(cashier);
    expect((await bill(number)).balance_due).toBe(9000);
  });

});

describe('undoing bills', () => {
  it('cancelling a bill puts its piece back, returns its old gold and takes its points back', async () => {
    const [sale] = (await query('customers/bills_of_customer.sql', [customers['Kavya Raman']!])).filter(
      (b) => JSON.parse(b.items)[0]?.itemId === 'itm_ring',
    );
    const pointsBefore = (await customer('Kavya Raman')).loyalty_points;
    const report = await call('bill_dependencies', { token, billId: sale!.id });
    expect(report.value).toMatchObject({ stockItems: [{ id: 'itm_ring', sku: 'GOL26-0001' }], unregisteredLines: [] });

    const cancelled = await call('secure_cancel_bill', { token, billId: sale!.id, reason: 'Customer changed mind' });
    expect(cancelled).toEqual({ ok: true, value: `Bill ${sale!.bill_number} cancelled.` });
    expect((await item('itm_ring')).status).toBe('in_stock');
    const urd = await query('customers/urd_of_customer.sql', [customers['Kavya Raman']!]);
    expect(urd.map((u) => u.status)).toEqual(['returned']);
    expect((await customer('Kavya Raman')).loyalty_points).toBe(Math.max(0, pointsBefore - Math.floor(sale!.total / 1000)));
    expect((await bill(sale!.bill_number)).status).toBe('cancelled');
  });

  it('returns one line of a bill from the customer profile and prints its credit note', async () => {
    const lines = [
      { id: 'r-l1', name: 'Ring', purity: '22K', grossWeight: 2, stoneWeight: 0, totalValue: 6000 },
      { id: 'r-l2', name: 'Chain', purity: '22K', grossWeight: 1.5, stoneWeight: 0, totalValue: 4000, huid: 'CH41N5' },
    ];
    const saved = await call('secure_save_bill', {
      token,
      billData: {
        id: 'two-lines', billNumber: 'R-1', billType: 'GST Invoice', customerId: customers['Meena Patel'],
        date: `${localDay()}T10:00:00`, items: JSON.stringify(lines), subtotal: 10000, cgst: 150, sgst: 150, total: 10300,
        balanceDue: 0, payments: JSON.stringify([{ type: 'UPI', amount: 10300 }]), now: `${localDay()}T10:00:00`,
      },
    });
    expect(saved.ok, saved.error).toBe(true);
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Customers' }).click();
    await page.getByLabel('Search customers').fill('Meena Patel');
    await page.locator('tbody tr').first().click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Meena Patel');
    // The smallest counter screen: the dialog's buttons stay in view, its body scrolls.
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.getByRole('button', { name: 'Return bill R-1' }).click();

    const ret = dialog(page, 'Process Return');
    await expect.poll(() => ret.getByRole('checkbox').count()).toBe(2);
    await ret.getByRole('checkbox', { name: /Ring/ }).uncheck();
    expect(await ret.getByTestId('return-value').textContent()).toBe('Returning 1 of 2 lines: ₹4,120.00');
    const money = ret.getByRole('region', { name: 'Money back' });
    expect(await money.getByRole('radio', { name: 'Refund ₹4,120.00' }).isChecked()).toBe(true);
    await money.getByRole('combobox').selectOption('UPI');
    await ret.getByLabel('Return Notes / Reason').fill('Clasp broken');
    await page.screenshot({ path: join(artifacts, 'bill-return-lines.png'), animations: 'disabled' });
    const confirm = ret.getByRole('button', { name: 'Confirm Return' });
    const box = await confirm.boundingBox();
    expect(box!.y + box!.height).toBeLessThanOrEqual(720);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(1280);
    await confirm.click();
    await expect
      .poll(() => page.getByText('Bill returned successfully! Credit note CN-1 issued. Refund ₹4,120.00 by UPI.').isVisible())
      .toBe(true);

    const note = dialog(page, 'Credit Note CN-1');
    await expect.poll(() => note.isVisible()).toBe(true);
    const text = (await note.textContent()) ?? '';
    for (const part of ['CREDIT NOTE', 'Issued against Tax Invoice No. R-1', 'Meena Patel', 'Chain', 'HUID CH41N5', 'Clasp broken',
      'Taxable value₹4,000.00', 'CGST @ 1.5%₹60.00', 'SGST @ 1.5%₹60.00', 'Total Credit₹4,120.00', 'Rupees Four Thousand One Hundred and Twenty Only']) {
      expect(text).toContain(part);
    }
    expect(text).not.toContain('Ring');
    await page.screenshot({ path: join(artifacts, 'credit-note.png'), animations: 'disabled' });
    await note.getByRole('button', { name: 'Done' }).click();
    await page.setViewportSize({ width: 1366, height: 768 });
    expect((await bill('R-1')).bill_type).toBe('GST Invoice');
  });

  it('cancels a bill paid partly from the advance on the customer profile: the advance comes back, the rest is kept', async () => {
    // Kavya's bill of ₹10,000: ₹3,000 from her advance and ₹7,000 cash.
    const [sale] = (await query('customers/bills_of_customer.sql', [customers['Kavya Raman']!])).filter(
      (b) => b.status === 'final' && JSON.parse(b.payments).some((p: { isAdvanceCredit?: boolean }) => p.isAdvanceCredit),
    );
    const before = await customer('Kavya Raman');
    // From the profile the last test left open, back to the directory.
    await page.getByRole('button', { name: 'Back to directory' }).click();
    await page.getByLabel('Search customers').fill('Kavya Raman');
    await page.locator('tbody tr').first().click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Kavya Raman');
    await page.getByRole('button', { name: `Cancel bill ${sale!.bill_number}` }).click();

    const cancel = dialog(page, `Cancel bill ${sale!.bill_number}`);
    const money = cancel.getByRole('region', { name: 'Money back' });
    await expect.poll(() => money.isVisible()).toBe(true);
    expect(await money.textContent()).toContain("₹3,000.00 back to the customer's advance (used on this bill)");
    // A refund in cash is what the dialog starts with.
    expect(await money.getByRole('radio', { name: 'Refund ₹7,000.00' }).isChecked()).toBe(true);
    expect(await money.getByRole('combobox').inputValue()).toBe('Cash');
    await money.getByRole('radio', { name: 'Keep ₹7,000.00 as advance' }).check();
    expect(await money.getByRole('combobox').count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'bill-cancel-money-back.png'), animations: 'disabled' });
    await cancel.getByRole('button', { name: 'Cancel bill' }).click();
    await expect.poll(() => page.getByText(`Bill ${sale!.bill_number} cancelled.`).isVisible()).toBe(true);
    await expect.poll(() => cancel.count()).toBe(0);

    const after = await customer('Kavya Raman');
    expect(after.advance_balance).toBe(before.advance_balance + 10000);
    expect(after.loyalty_points).toBe(Math.max(0, before.loyalty_points - 10));
    // The profile shows the advance as it is now.
    await expect.poll(() => page.getByText('Advance Credit').locator('..').textContent()).toContain(
      new Intl.NumberFormat('en-IN', { minimumFractionDigits: 2 }).format(after.advance_balance),
    );
    expect((await bill(sale!.bill_number)).status).toBe('cancelled');
    expect(await page.getByRole('button', { name: `Cancel bill ${sale!.bill_number}` }).count()).toBe(0);
  });

  it('deleting the cancelled bill frees its number for the next bill', async () => {
    const [sale] = (await query('customers/bills_of_customer.sql', [customers['Kavya Raman']!])).filter((b) => b.status === 'cancelled');
    const deleted = await call('secure_delete_bill', { token, billId: sale!.id, reason: null });
    expect(deleted).toEqual({ ok: true, value: `Bill ${sale!.bill_number} deleted. Its number is free for the next bill.` });
    // Not the highest number: the freed one comes before the next new one.
    const highest = Number((await query('bills/highest_number_inv.sql', []))[0]!.bill_number);
    expect(Number(sale!.bill_number)).toBeLessThan(highest);
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Billing' }).click();
    await page.getByLabel('Bill Type').selectOption('Estimate');
    await page.getByLabel('Bill Type').selectOption('GST Invoice');
    await expect.poll(() => page.getByLabel('Bill No.').inputValue()).toBe(sale!.bill_number);
    expect(errors).toEqual([]);
  });
});
