import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, daysAgo, downloaded, ipcCall, localDay, NULL, openSignedInPage, seededServer, type Server, type TestBrowser, typed } from './support';

// Girvi on a tiny seeded shop: a pledge opened 45 days back at 2 % a month (₹300 accrued), a
// "both" repayment of ₹5,000, its receipt and the pawn ticket saved as PDFs, then the release.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let receipt = '';

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const execute = async (name: string, params: string[], as = token) => {
  const r = await call('db_execute', { token: as, query: catalogueSql(name), paramsList: params });
  expect(r, name).toEqual({ ok: true, value: 1 });
};
const query = async (name: string, params: string[], as = token) => call('db_query', { token: as, query: catalogueSql(name), paramsList: params });

const dialog = (title: string | RegExp) => page.getByRole('dialog', { name: title });
const loanRow = () => page.locator(`tr[data-receipt="${receipt}"]`);

async function savedPdf(voucher: ReturnType<typeof dialog>, name: RegExp) {
  const { name: file, bytes } = await downloaded(page, () => voucher.getByRole('button', { name: 'Download PDF' }).click());
  expect(file).toMatch(name);
  expect(bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
  expect(bytes.length).toBeGreaterThan(1000);
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 7, pin: PIN }));
  await execute('customers/insert', ['cust_gv_1', 'Kavya Raman', '9811100001', NULL, 'MG Road', 'Pune', NULL, NULL, 'Regular', NULL, 'Maharashtra', NULL]);
  await execute('shop_config/save_print_settings', [
    JSON.stringify({ shopName: 'Lakshmi Jewellers', shopAddress: '14 Jewellers Lane, Laxmi Road, Pune 411002', shopPhone: '020 2445 1188', shopGstin: '27ABCDE1234F1Z5' }),
  ]);
  await execute('girvi/save_config', [JSON.stringify({ licenceNumber: 'ML/42/2024', maxMonthlyRate: 1.5 })]);
  ({ browser, page } = await openSignedInPage(server, { pin: PIN }));
}, 120_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('girvi in a browser', () => {
  it('opens a pledge with the customer picked by search, warns above the ceiling and offers the pawn ticket', async () => {
    await page.getByRole('link', { name: 'Girvi' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Girvi (Gold Loans)' }).isVisible()).toBe(true);
    await page.getByRole('button', { name: 'New Pledge' }).click();
    const form = dialog('New Girvi (Gold Loan)');
    await form.getByRole('button', { name: 'Create Pledge' }).click();
    await expect.poll(() => form.getByRole('alert').textContent()).toBe('Please select a customer');

    await form.getByRole('combobox').fill('Kavya');
    await page.getByRole('option', { name: /Kavya Raman/ }).click();
    await form.getByLabel('Pledged Items Description *').fill('2 Gold Bangles (30g)');
    await form.getByLabel('Valuation (₹)').fill('150000');
    await form.getByLabel('Loan Amount (₹) *').fill('10000');
    expect(await form.getByLabel('Interest Rate (% per month) *').inputValue()).toBe('2.0');
    await form.getByLabel('Pledge Date *').fill(typed(daysAgo(45)));
    await expect.poll(() => form.getByRole('status').textContent()).toContain('above the shop');
    await form.getByRole('button', { name: 'Create Pledge' }).click();

    const ticket = dialog(/^Pawn Ticket R-\d{6}$/);
    await ticket.waitFor();
    const titleId = (await ticket.getAttribute('aria-labelledby'))!;
    receipt = (await page.locator(`[id="${titleId}"]`).textContent())!.replace('Pawn Ticket ', '');
    const sheet = ticket.locator('#printable-voucher');
    for (const text of ['PAWN TICKET', 'Kavya Raman', '9811100001', 'MG Road, Pune', '2 Gold Bangles (30g)', '₹1,50,000.00', '₹10,000.00', 'Rupees Ten Thousand Only', 'ML/42/2024', "Borrower's signature"]) {
      expect(await sheet.textContent()).toContain(text);
    }
    expect(await sheet.textContent()).toContain('Lakshmi Jewellers');
    // The whole sheet in view for its picture, then back to the counter's screen.
    await page.setViewportSize({ width: 1280, height: 1400 });
    await sheet.screenshot({ path: join(artifacts, 'pawn-ticket.png'), animations: 'disabled' });
    await page.setViewportSize({ width: 1280, height: 720 });
    await savedPdf(ticket, new RegExp(`^PawnTicket_${receipt}\\.pdf$`));
    await ticket.getByRole('button', { name: 'Done' }).click();
  }, 60_000);

  it('shows the position now: principal and 45 days of interest, with the ceiling mark', async () => {
    await expect.poll(() => loanRow().count()).toBe(1);
    const cells = await loanRow().locator('td').allTextContents();
    expect(cells[1]).toContain('Kavya Raman');
    expect(cells[3]).toContain('₹10,000.00');
    expect(cells[3]).toContain('@2% /mo');
    expect(cells[3]).toContain('Above ceiling');
    expect(cells[4]).toBe('₹300.00');
  });

  it('logs a "both" repayment through the guarded command and prints its receipt', async () => {
    await loanRow().getByRole('button', { name: 'Payment' }).click();
    const pay = dialog('Log Payment');
    expect(await pay.getByTestId('current-principal').textContent()).toBe('₹10,000.00');
    expect(await pay.getByTestId('accrued-interest').textContent()).toBe('₹300.00');
    await pay.getByLabel('Payment Type').selectOption('both');
    await pay.getByRole('button', { name: 'Record Payment' }).click();
    await expect.poll(() => pay.getByRole('alert').textContent()).toBe('Please enter a valid amount');
    await pay.getByLabel('Payment Amount (₹) *').fill('5000');
    expect(await pay.getByTestId('split').textContent()).toContain('To interest ₹300.00 · to principal ₹4,700.00 · principal left ₹5,300.00');
    await pay.getByLabel('Notes (Optional)').fill('Cash');
    await pay.getByRole('button', { name: 'Record Payment' }).click();

    const slip = dialog(`Repayment Receipt ${receipt}-P1`);
    await slip.waitFor();
    const text = await slip.locator('#printable-voucher').textContent();
    for (const t of ['₹5,000.00', 'Towards interest₹300.00', 'Towards principal₹4,700.00', 'Principal still owed₹5,300.00', 'Rupees Five Thousand Only']) expect(text).toContain(t);
    await savedPdf(slip, new RegExp(`^GirviReceipt_${receipt}-P1\\.pdf$`));
    await slip.getByRole('button', { name: 'Done' }).click();

    const stored = await query('girvi/page', ['active', receipt, '50', '0']);
    const entries = JSON.parse(stored.value[0].payments);
    expect(entries).toHaveLength(1);
    expect(entries[0]).toMatchObject({ amount: 5000, type: 'both', interest_covered: 300, principal_covered: 4700, notes: 'Cash' });
    expect(entries[0].requestId).toMatch(/^[0-9a-f-]{36}$/);

    await expect.poll(async () => (await loanRow().locator('td').allTextContents())[3]).toContain('₹5,300.00');
    expect((await loanRow().locator('td').allTextContents())[4]).toBe('₹0.00');
    // One screen, nothing to scroll sideways.
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(1280);
    await page.screenshot({ path: join(artifacts, 'girvi.png'), animations: 'disabled' });
  }, 60_000);

  it('reprints the receipt from the loan history', async () => {
    await loanRow().getByRole('button', { name: `History ${receipt}` }).click();
    const history = dialog(`Repayments of ${receipt}`);
    await history.getByRole('button', { name: `Receipt ${receipt}-P1` }).click();
    const slip = dialog(`Repayment Receipt ${receipt}-P1`);
    expect(await slip.locator('#printable-voucher').textContent()).toContain('Principal still owed₹5,300.00');
    await slip.getByRole('button', { name: 'Done' }).click();
  });

  it('closes the loan when the items go back, after asking', async () => {
    await loanRow().getByRole('button', { name: 'Close Loan (Items Returned)' }).click();
    const ask = dialog('Close loan');
    expect(await ask.textContent()).toContain('Are you sure you want to close this loan? All items returned?');
    await ask.getByRole('button', { name: 'Close Loan (Items Returned)' }).click();
    await expect.poll(() => loanRow().count()).toBe(0);
    await page.getByRole('tab', { name: /^Closed Loans/ }).click();
    await expect.poll(() => loanRow().count()).toBe(1);
    expect(await loanRow().textContent()).toContain('Closed');
    // Closed is closed: the guarded command refuses more repayments.
    const id = (await query('girvi/page', ['closed', receipt, '50', '0'])).value[0].id;
    const again = await call('secure_girvi_payment', { token, loanId: id, amount: 10, type: 'interest', interestCovered: 10, principalCovered: 0, notes: '', requestId: 'x' });
    expect(again).toMatchObject({ ok: false, error: 'This loan is already closed.' });
  });

  it('refuses a role without girvi rights in the back end', async () => {
    const saved = await call('save_user', { token, employeeId: 'C9', name: 'Ravi Counter', pin: '1357', roleId: 'cashier', isSuperAdmin: 0, isActive: 1 });
    expect(saved.ok, saved.error).toBe(true);
    const cashier = (await call('login', { employeeId: 'C9', pin: '1357' })).value.token;
    expect(await query('girvi/page', ['active', '', '50', '0'], cashier)).toMatchObject({ ok: false, error: 'PERMISSION_DENIED: Your role does not allow this.' });
    const r = await call('db_execute', { token: cashier, query: catalogueSql('girvi/insert'), paramsList: ['grv_1', 'R-000001', 'cust_gv_1', 'Ring', '1', '1', 'simple', '2', 'monthly', localDay(), '', ''] });
    expect(r).toMatchObject({ ok: false, error: 'PERMISSION_DENIED: Your role does not allow this.' });
    const pay = await call('secure_girvi_payment', { token: cashier, loanId: 'grv_1', amount: 10, type: 'interest', interestCovered: 10, principalCovered: 0, notes: '', requestId: 'y' });
    expect(pay).toMatchObject({ ok: false, error: 'UNAUTHORIZED_IPC_CALL: You do not have permission to record girvi payments.' });
  });
});
