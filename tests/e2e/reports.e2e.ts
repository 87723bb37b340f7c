import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, closeShop, launchBrowser, localDay, seededServer, type Server, signInOnPage, type TestBrowser } from './support';

// The report screen on a small seeded shop: every report previews and saves as PDF, Excel and
// CSV (downloads in a browser), and the figures agree with the bills in the file.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;

/** One figure straight from the file, beside the program (which keeps it open in WAL mode). */
function sqlite(query: string): string {
  const r = spawnSync('sqlite3', [join(server.dataDir, 'orvenil.db'), query], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(r.stderr);
  return r.stdout.trim();
}

const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const pane = () => page.locator('[data-answered]');
const preset = (name: string) => page.getByRole('group', { name: 'Period' }).getByRole('button', { name, exact: true });

/** Chooses a report (and a preset) and waits for its preview of exactly that choice. */
async function preview(title: string, key: string, presetName?: string) {
  const button = page.locator(`[data-report="${key.split('|')[0]}"]`);
  expect(await button.textContent()).toContain(title);
  await button.click();
  if (presetName) await preset(presetName).click();
  await expect.poll(() => pane().getAttribute('data-answered'), { timeout: 30_000 }).toBe(key);
}

/** Saves the shown report in a format; answers the downloaded file's name and bytes. */
async function save(button: string): Promise<{ name: string; bytes: Buffer }> {
  const failed = page
    .getByRole('alert')
    .filter({ hasText: 'Could not save' })
    .waitFor({ timeout: 60_000 })
    .then(async () => {
      throw new Error(`${button}: ${await page.getByRole('alert').textContent()}`);
    });
  const [download] = await Promise.all([
    Promise.race([page.waitForEvent('download', { timeout: 60_000 }), failed]),
    page.getByRole('button', { name: button, exact: true }).click(),
  ]);
  failed.catch(() => undefined);
  return { name: download.suggestedFilename(), bytes: readFileSync((await download.path())!) };
}

/** The CSV's lines with the byte-order mark checked and dropped. */
function csvLines(bytes: Buffer): string[] {
  expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  return bytes.subarray(3).toString('utf8').split('\n');
}

beforeAll(async () => {
  ({ server } = await seededServer({ scale: 'tiny', seed: 5, until: '2026-12-01', pin: PIN }));
  browser = await launchBrowser();
  await openReportsIn(await browser.context.newPage());
});

/** Signs in on a tab and opens the report screen there; later steps act on that tab. */
async function openReportsIn(tab: Page) {
  await page?.close();
  page = tab;
  await page.setViewportSize({ width: 1366, height: 768 });
  page.on('pageerror', (e) => console.error(e));
  await signInOnPage(page, server, 'admin', PIN);
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Reports' }).click();
}

afterAll(() => closeShop({ browser, server }));

const ALL_TIME = `2000-01-01|${localDay()}`;

describe('the report screen', () => {
  it('builds the sales register of the month by default and rebuilds for a preset', async () => {
    expect(route()).toBe('/reports');
    const now = new Date();
    const first = localDay(new Date(now.getFullYear(), now.getMonth(), 1));
    const last = localDay(new Date(now.getFullYear(), now.getMonth() + 1, 0));
    await expect.poll(() => pane().getAttribute('data-answered'), { timeout: 30_000 }).toBe(`sales|${first}|${last}`);
    expect(await preset('This month').getAttribute('aria-pressed')).toBe('true');
    await preview('Sales register', `sales|${ALL_TIME}`, 'All time');
    expect(await page.getByRole('tab', { name: /^Bills/ }).isVisible()).toBe(true);
    expect(await page.getByRole('tab', { name: /^Items sold/ }).isVisible()).toBe(true);
    await page.screenshot({ path: join(artifacts, 'reports-sales.png') });
    // A small counter screen: the page itself never scrolls sideways (a wide table scrolls in its box).
    await page.setViewportSize({ width: 1280, height: 720 });
    await expect.poll(() => page.evaluate(() => document.documentElement.scrollWidth)).toBe(1280);
    expect(await page.evaluate(() => document.querySelector('main')!.scrollWidth - document.querySelector('main')!.clientWidth)).toBe(0);
    await page.screenshot({ path: join(artifacts, 'reports-sales-1280.png') });
    await page.setViewportSize({ width: 1366, height: 768 });
  });

  it('shows the sales value of the bills in the file, and saves the same total in the CSV', async () => {
    const expected = Number(
      sqlite(
        "SELECT printf('%.2f', TOTAL(round(total, 2))) FROM bills WHERE bill_type IN ('GST Invoice', 'sale', 'sales', 'Estimate', 'quotation') AND COALESCE(status, 'final') NOT IN ('draft', 'cancelled')",
      ),
    );
    expect(expected).toBeGreaterThan(0);
    const shown = await page.locator('dl[aria-label="Summary"] div', { hasText: 'Sales value' }).locator('dd').textContent();
    expect(shown).toBe(`₹${expected.toLocaleString('en-IN', { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`);

    const csv = await save('CSV');
    expect(csv.name).toBe(`Sales_Register_2000-01-01_to_${localDay()}.csv`);
    const lines = csvLines(csv.bytes);
    expect(lines[0]).toBe('Bills');
    const header = lines[1]!.split(',');
    const totals = lines.find((l) => l.startsWith('Total,'))!.split(',');
    expect(Number(totals[header.indexOf('Total')])).toBeCloseTo(expected, 2);
  });

  // Chromium stops a tab's downloads after twenty or so: each report saves from a tab of its own.
  it.each<[string, string, string, string | undefined]>([
    ['Sales register', `sales|${ALL_TIME}`, 'Sales_Register_', 'All time'],
    ['GSTR-1', `gstr1|${ALL_TIME}`, 'GSTR1_', 'All time'],
    ['Purchase register', `purchases|${ALL_TIME}`, 'Purchase_Register_', 'All time'],
    ['Cash book', `cashbook|${ALL_TIME}`, 'Cash_Book_', 'All time'],
    ['Cash receipts', `cashreceipts|${ALL_TIME}`, 'Cash_Receipts_', 'All time'],
    ['Outstanding', `outstanding|${localDay()}`, 'Outstanding_', undefined],
    ['Stock in hand', 'stock', 'Stock_', undefined],
  ])('saves the %s as PDF, Excel and CSV under its own file name', async (title, key, prefix, presetName) => {
    await openReportsIn(await browser.context.newPage());
    await preview(title, key, presetName);
    const pdf = await save('PDF');
    expect(pdf.name).toMatch(new RegExp(`^${prefix}.*\\.pdf$`));
    expect(pdf.bytes.subarray(0, 5).toString()).toBe('%PDF-');
    const xlsx = await save('Excel');
    expect(xlsx.name).toMatch(new RegExp(`^${prefix}.*\\.xlsx$`));
    expect(xlsx.bytes.subarray(0, 2).toString()).toBe('PK');
    const csv = await save('CSV');
    expect(csv.name).toMatch(new RegExp(`^${prefix}.*\\.csv$`));
    expect(csvLines(csv.bytes).length).toBeGreaterThan(1);
  });

  it('offers the GSTR-1 return as JSON for the offline tool', async () => {
    await preview('GSTR-1', `gstr1|${ALL_TIME}`, 'All time');
    const json = await save('GSTR-1 JSON');
    expect(json.name).toMatch(/^GSTR1_.*\.json$/);
    const file = JSON.parse(json.bytes.toString('utf8'));
    expect(file.fp).toMatch(/^\d{6}$/);
    expect(Object.keys(file)).toEqual(expect.arrayContaining(['gstin', 'fp', 'b2cs', 'hsn']));
  });

  it('builds a customer statement once a customer is chosen', async () => {
    await page.locator('[data-report="customer"]').click();
    await expect.poll(() => page.getByText('Choose a customer to build their statement.').isVisible()).toBe(true);
    const name = sqlite("SELECT c.name FROM customers c JOIN bills b ON b.customer_id = c.id GROUP BY c.id ORDER BY COUNT(*) DESC, c.name LIMIT 1");
    const field = page.locator('#report-customer');
    await field.fill(name.split(' ')[0]!);
    await page.getByRole('option', { name: new RegExp(name) }).first().click();
    await preset('All time').click();
    await expect.poll(() => pane().getAttribute('data-answered'), { timeout: 30_000 }).toBe(`customer|${ALL_TIME}`);
    expect(await page.getByText(name, { exact: false }).first().isVisible()).toBe(true);
    const pdf = await save('PDF');
    expect(pdf.name).toMatch(/^Statement_.*\.pdf$/);
  });

  it('refuses a range whose start is after its end', async () => {
    await page.locator('[data-report="cashbook"]').click();
    await page.getByLabel('From', { exact: true }).fill('02/02/2026');
    await page.getByLabel('To', { exact: true }).fill('01/02/2026');
    await expect.poll(() => page.getByText("The 'From' date is after the 'To' date.").isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'PDF', exact: true }).isDisabled()).toBe(true);
  });
});
