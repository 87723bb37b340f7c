import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueRows, catalogueSql, closeShop, downloaded, ipcCall, NULL, openSignedInPage, seededServer, type Server, type TestBrowser } from './support';

// A saving scheme from start to end on a small seeded shop: a 3-month ₹5,000 scheme with one
// free month, a customer enrolled, three instalments collected (each with its receipt), the
// enrolment redeemed into the customer's advance exactly once, and the customer's profile
// showing the advance and every instalment.

const PIN = '2580';
const CUSTOMER = 'Meera Schemewala';
const CUSTOMER_ID = 'cust_sch_e2e_1';
const SCHEME = 'Swarna Trio 3';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const query = (name: string, params: string[]) => catalogueRows(server, token, name, params);
const advance = async () => Number((await query('customers/by_id', [CUSTOMER_ID]))[0]!.advance_balance ?? 0);
const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const dialog = (name: string | RegExp) => page.getByRole('dialog', { name });
const card = () => page.getByRole('listitem', { name: `${CUSTOMER} — ${SCHEME}` });
const figure = (label: string) => page.getByText(label, { exact: true }).locator('..');
const toast = (text: string) => page.locator('[data-sonner-toast]', { hasText: text });

async function openSchemes() {
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Schemes' }).click();
  await expect.poll(() => route()).toBe('/schemes');
  await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Savings Schemes');
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 13, until: '2026-12-01', pin: PIN }));
  const made = await call('db_execute', {
    token,
    query: catalogueSql('customers/insert'),
    paramsList: [CUSTOMER_ID, CUSTOMER, '9822200011', NULL, 'Laxmi Road', 'Pune', NULL, NULL, 'Regular', NULL, 'Maharashtra', NULL],
  });
  expect(made).toEqual({ ok: true, value: 1 });
  ({ browser, page } = await openSignedInPage(server, { pin: PIN }));
});

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page and one shop: each builds on the one before.
describe('a saving scheme in a browser', () => {
  it('creates a 3-month scheme type, warning only about a duration past 365 days', async () => {
    await openSchemes();
    await page.getByRole('button', { name: 'New Scheme Type' }).click();
    const create = dialog('New Scheme Template');
    await create.getByLabel('Scheme Name').fill(SCHEME);
    expect(await create.getByLabel('Duration (Months)').inputValue()).toBe('11');
    expect(await create.getByRole('status').count()).toBe(0);
    await create.getByLabel('Duration (Months)').fill('12');
    await expect.poll(() => create.getByRole('status').textContent()).toContain('12 months run past 365 days');
    await create.getByLabel('Duration (Months)').fill('3');
    expect(await create.getByRole('status').count()).toBe(0);
    await create.getByLabel('Monthly Amount (₹)').fill('5000');
    expect(await create.getByLabel('Benefit Type').inputValue()).toBe('free_installment');
    await create.getByRole('button', { name: 'Create Scheme' }).click();
    await expect.poll(() => create.count()).toBe(0);

    await page.getByRole('tab', { name: 'Scheme Types' }).click();
    const row = page.getByRole('tabpanel', { name: 'Scheme Types' }).locator('tr', { hasText: SCHEME });
    await expect.poll(() => row.textContent()).toContain('3 Months');
    expect(await row.textContent()).toContain('₹5,000.00');
    expect(await row.textContent()).toContain('free_installment');
    expect(await row.textContent()).toContain('Active');
    const stored = (await query('schemes/templates', [])).find((t) => t.name === SCHEME)!;
    expect(stored).toMatchObject({ duration_months: 3, monthly_amount: 5000, benefit_type: 'free_installment', benefit_value: '1', is_active: 1 });
    expect(stored.id).toMatch(/^sch_\d{13}$/);
  });

  it('enrols the customer picked by typing, with a preview of the scheme', async () => {
    await page.getByRole('button', { name: 'Enroll Customer' }).click();
    const enrol = dialog('Enroll Customer');
    await enrol.getByRole('button', { name: 'Enroll Customer' }).click();
    await expect.poll(() => dialog('Cannot continue').textContent()).toContain('Please select both a customer and a scheme');
    await dialog('Cannot continue').getByRole('button', { name: 'OK' }).click();

    await enrol.getByLabel('Customer *', { exact: true }).fill('Meera Schem');
    await page.getByRole('option', { name: new RegExp(CUSTOMER) }).click();
    await enrol.getByLabel('Scheme Template *').selectOption({ label: `${SCHEME} (₹5,000/mo)` });
    const preview = enrol.getByRole('list', { name: 'Scheme preview' });
    expect(await preview.textContent()).toBe('Duration: 3 MonthsMonthly Installment: ₹5,000Total Paid: ₹15,000');
    await enrol.getByRole('button', { name: 'Enroll Customer' }).click();
    await expect.poll(() => enrol.count()).toBe(0);

    await page.getByRole('tab', { name: 'Customer Enrollments' }).click();
    await page.getByLabel('Search schemes').fill('schemewala');
    await expect.poll(() => card().count()).toBe(1);
    expect(await card().textContent()).toContain('0 / 3 Months');
    expect(await card().textContent()).toContain('Active');
    await expect.poll(() => figure('Active Enrollments').textContent()).toContain('1');
  });

  it('collects the three instalments, each with a receipt, and the enrolment matures', async () => {
    for (const [month, mode] of [[1, 'Cash'], [2, 'UPI / GPay'], [3, 'Bank Transfer']] as const) {
      await card().getByRole('button', { name: 'Pay Installment' }).click();
      const pay = dialog('Pay Installment');
      expect(await pay.textContent()).toContain(`${month - 1} / 3 Months Paid`);
      expect(await pay.getByLabel('Paying For Month').inputValue()).toBe(`#${month}`);
      expect(await pay.getByLabel('Amount (₹)').inputValue()).toBe('5,000.00');
      await pay.getByLabel('Payment Mode').selectOption({ label: mode });
      if (month === 2) await pay.getByLabel('Notes (Optional)').fill('UTR 4455');
      await pay.getByRole('button', { name: 'Collect Payment' }).click();
      const receipt = dialog(/^Receipt Voucher s_en_\d+-\d$/);
      await expect.poll(() => receipt.count()).toBe(1);
      const text = await receipt.textContent();
      expect(text).toContain(`Month ${month} of 3`);
      expect(text).toContain('Advance received towards future purchase of jewellery');
      expect(text).toContain(CUSTOMER);
      if (month === 1) {
        await page.screenshot({ path: join(artifacts, 'schemes-receipt.png') });
        const pdf = await downloaded(page, () => receipt.getByRole('button', { name: 'Download PDF' }).click());
        expect(pdf.name).toMatch(/^SchemeReceipt_s_en_\d+-1\.pdf$/);
        expect(pdf.bytes.subarray(0, 5).toString()).toBe('%PDF-');
      }
      await receipt.getByRole('button', { name: 'Done' }).click();
      await expect.poll(() => card().textContent()).toContain(`${month} / 3 Months`);
    }
    expect(await card().textContent()).toContain('Mature');
    expect(await card().getByRole('button', { name: 'Redeem ₹20,000' }).isVisible()).toBe(true);
    await expect.poll(() => figure('Mature for Redemption').textContent()).toContain('1');
    expect(await figure('Funds Collected').textContent()).toContain('₹15,000');

    // The instalments list gives any month's receipt again.
    await card().getByRole('button', { name: `Instalments of ${CUSTOMER}` }).click();
    await dialog(/^Instalments/).getByRole('button', { name: 'Receipt for month 2' }).click();
    const again = dialog(/^Receipt Voucher s_en_\d+-2$/);
    expect(await again.textContent()).toContain('UTR 4455');
    await again.getByRole('button', { name: 'Done' }).click();
    await dialog(/^Instalments/).getByRole('button', { name: 'Close' }).first().click();

    // All paid: the command refuses a fourth.
    const id = (await query('schemes/enrollments_page', ['schemewala', '24', '0']))[0]!.id as string;
    const fourth = await call('secure_scheme_instalment', { token, enrollmentId: id, month: 4, paymentMode: 'cash', notes: '' });
    expect(fourth.ok).toBe(false);
  });

  it('redeems into the advance once: ₹15,000 paid + ₹5,000 bonus', async () => {
    const before = await advance();
    await card().getByRole('button', { name: 'Redeem ₹20,000' }).click();
    const ask = dialog('Redeem Scheme');
    expect(await ask.textContent()).toContain(
      `Redeem this scheme? ₹20,000 will be added to ${CUSTOMER}'s advance balance and can be used on their next bill.\n(₹15,000 paid + ₹5,000 bonus)`,
    );
    await page.screenshot({ path: join(artifacts, 'schemes-redeem.png') });
    await ask.getByRole('button', { name: 'Redeem' }).click();
    await expect.poll(() => toast(`₹20,000 added to ${CUSTOMER}'s advance balance`).count()).toBe(1);
    await expect.poll(() => card().textContent()).toContain('Credited to advance');
    expect(await card().getByRole('button', { name: /Redeem/ }).count()).toBe(0);
    expect(await advance()).toBe(before + 20000);

    // Tried again, twice at once: both refused, nothing more credited.
    const id = (await query('schemes/enrollments_page', ['schemewala', '24', '0']))[0]!.id as string;
    const tries = await Promise.all([1, 2].map(() => call('secure_redeem_scheme', { token, enrollmentId: id })));
    expect(tries.map((t) => t.error)).toEqual(['This scheme was already redeemed.', 'This scheme was already redeemed.']);
    expect(await advance()).toBe(before + 20000);
  });

  it("shows the advance and every instalment on the customer's profile", async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Customers' }).click();
    await page.getByLabel('Search customers').fill(CUSTOMER);
    const rows = page.getByTestId('customer-table').locator('tbody tr:not([aria-hidden])');
    await expect.poll(() => rows.count()).toBe(1);
    await rows.first().click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(CUSTOMER);
    await expect.poll(() => page.getByText('Advance Credit').locator('..').textContent()).toContain('₹20,000.00');
    const history = page.getByRole('list', { name: 'History entries' });
    await expect.poll(() => history.textContent()).toContain(`Scheme Redeemed to Advance (${SCHEME})`);
    const text = await history.textContent();
    for (const line of [`Scheme Instalment 1/3 (Cash) for ${SCHEME}`, `Scheme Instalment 2/3 (UPI) for ${SCHEME}`, `Scheme Instalment 3/3 (Bank Transfer) for ${SCHEME}`]) {
      expect(text).toContain(line);
    }
  });

  it('lays the screen out at 1280×720 without sideways scrolling', async () => {
    await openSchemes();
    await page.getByLabel('Search schemes').fill('');
    await expect.poll(() => page.getByRole('list', { name: 'Enrollments' }).locator('> li').count()).toBeGreaterThan(1);
    const wide = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(wide).toBeLessThanOrEqual(0);
    // Keyboard: Tab reaches the search box and the first card's action.
    await page.getByLabel('Search schemes').focus();
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.textContent ?? '')).not.toBe('');
    await page.screenshot({ path: join(artifacts, 'schemes.png') });
  });
});
