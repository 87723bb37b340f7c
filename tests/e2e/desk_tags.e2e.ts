import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { addStock, artifacts, catalogueSql, closeShop, ipcCall, newShopServer, openSignedInPage, type Server, type TestBrowser } from './support';

// A new shop's first morning at a 1280×720 counter screen: the rates typed by hand, then tagged
// pieces sold by scanning their tags (a USB scanner types the code and Enter) and by the F2 stock
// search. Amounts are worked out by hand next to each check.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const dialog = (name: string) => page.getByRole('dialog', { name });
const focusedId = () => page.evaluate(() => document.activeElement?.id ?? '');
const lineRows = () => page.getByRole('table', { name: 'Bill items' }).locator('tbody tr');
const scanBox = () => page.getByLabel('Scan tag');
const toast = (text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });

/** Scans a tag into the desk's scan box: the scanner types it and Enter. */
async function scan(tag: string) {
  await page.keyboard.type(tag);
  await page.keyboard.press('Enter');
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN, rates: false }));
  const customer = await call('db_execute', {
    token,
    query: catalogueSql('customers/insert'),
    paramsList: ['cust_kavya', 'Kavya Raman', '9876501234', '', '', 'Surat', '', '', 'Walk-in', '', '', ''],
  });
  expect(customer.ok).toBe(true);
  addStock(server, [
    // A gold chain with its own making charge, found by its barcode.
    `('itm_chain', 'GOL-26-0101', '8901000000011', 'Rope Chain', 'Gold', 'Gold', '22K', 12.345, 0.345, 10.992, 'per_gram', 520, '7113', 'HX12AB', 'in_stock', '2026-12-01T10:00:00')`,
    // A 925 silver anklet without one: the silver L rate.
    `('itm_payal', 'SIL-26-0201', NULL, 'Silver Payal', 'Silver', 'Silver', '925', 40.5, 0, 37.463, 'per_gram', 0, NULL, NULL, 'in_stock', '2026-12-01T10:00:00')`,
    // Sold last week.
    `('itm_bangle', 'GOL-26-0099', '8901000000099', 'Sold Bangle', 'Gold', 'Gold', '22K', 20, 0, 18.32, 'per_gram', 480, '7113', NULL, 'sold', '2026-11-01T10:00:00')`,
    // Found by the stock search (5.200 g) and by a tag typed into a line's name.
    `('itm_ruby', 'GOL-26-0102', '8901000000028', 'Ruby Ring', 'Gold', 'Gold', '18K', 5.2, 0.4, 3.6, 'percent', 14, '7113', 'RB55CD', 'in_stock', '2026-12-01T10:00:00')`,
    `('itm_studs', 'GOL-26-0103', NULL, 'Gold Studs', 'Gold', 'Gold', '22K', 3.1, 0, 2.84, 'per_piece', 900, '7113', NULL, 'in_stock', '2026-12-01T10:00:00')`,
  ]);
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', errors, consoleErrors: true }));
});

afterAll(() => closeShop({ browser, server }));

describe('the first morning at a 1280×720 counter', () => {
  it('asks for the rates on manual entry and says how the desk rates come from them', async () => {
    const rates = dialog("Set Today's Metal Rates");
    await expect.poll(() => rates.isVisible(), { timeout: 10_000 }).toBe(true);
    await expect.poll(() => rates.getByRole('switch', { name: 'Live Price' }).getAttribute('aria-checked')).toBe('false');
    expect(await rates.getByRole('status').textContent()).toBe('Off — enter rates manually');
    // A comma typed for the decimal point is read as one.
    await rates.getByLabel('Gold Rate (22K per gram)').fill('7450');
    await rates.getByLabel('Silver Rate (per gram)').fill('90,4');
    expect(await rates.getByLabel('Silver Rate (per gram)').inputValue()).toBe('90.4');
    await rates.getByLabel('Gold', { exact: true }).fill('450');
    await rates.getByLabel('Silver', { exact: true }).fill('12');
    await rates.getByLabel('Silver L rate type').selectOption('percent');
    const save = rates.getByRole('button', { name: 'Save Rates' });
    expect(await save.isEnabled()).toBe(true);
    await save.click();
    await expect.poll(() => rates.count()).toBe(0);
    // 97% of 7,450 = 7,226.50; of 90.40 = 87.688 → 87.69 (87.69 ÷ 90.40 = 97.0 %).
    await expect
      .poll(() => page.getByTestId('desk-rate-notes').textContent())
      .toBe("Gold 22K: Desk rate ₹7,226.50 = 97 % of today's ₹7,450.00Silver: Desk rate ₹87.69 = 97 % of today's ₹90.40");
  });

  it('adds scanned pieces with their own weights and making charges, and refuses a repeat, a sold one and an unknown tag', async () => {
    await scanBox().click();
    await scan('8901000000011'); // the chain's barcode
    await expect.poll(() => lineRows().count()).toBe(1);
    await scan(' sil-26-0201 '); // the anklet's SKU, in lower case with blanks
    await expect.poll(() => lineRows().count()).toBe(2);
    await scan('hx12ab'); // the chain again, by its HUID
    await expect.poll(() => toast('Rope Chain (GOL-26-0101) is already on this bill (line 1).').count()).toBe(1);
    await scan('8901000000099');
    await expect.poll(() => toast('Sold Bangle (GOL-26-0099) is already sold.').count()).toBe(1);
    await scan('NOPE-404');
    await expect.poll(() => toast('No stock piece has the tag "NOPE-404".').count()).toBe(1);
    expect(await lineRows().count()).toBe(2);
    // The box keeps the focus, empty, for the next scan.
    expect(await focusedId()).toBe('desk-scan-tag');
    expect(await scanBox().inputValue()).toBe('');

    expect(await page.getByLabel('Item name, line 1').inputValue()).toBe('Rope Chain');
    expect(await page.getByLabel('Gross weight, line 1').inputValue()).toBe('12.345');
    expect(await page.getByLabel('Less weight, line 1').inputValue()).toBe('0.345');
    expect(await page.getByLabel('Making charge, line 1').inputValue()).toBe('520.00');
    expect(await page.getByRole('button', { name: 'HUID HX12AB, line 1' }).count()).toBe(1);
    // 12.000 g × 7,226.50 = 86,718.00; making 520 × 12 = 6,240.00.
    expect(await page.getByTestId('line-amount-1').textContent()).toBe('92,958.00');

    expect(await page.getByLabel('Item name, line 2').inputValue()).toBe('Silver Payal');
    expect(await page.getByLabel('Metal, line 2').inputValue()).toBe('Silver');
    expect(await page.getByLabel('Purity, line 2').inputValue()).toBe('925 Silver');
    expect(await page.getByLabel('Gross weight, line 2').inputValue()).toBe('40.500');
    expect(await page.getByLabel('Making charge, line 2').inputValue()).toBe('12.00');
    expect(await page.getByLabel('Making charge type, line 2').inputValue()).toBe('percent');
    // 925 of 87.69 = 81.11325 → 81.11; 40.5 × 81.11 = 3,284.955; 12% = 394.1946: 3,679.1496.
    expect(await page.getByLabel('Rate, line 2').inputValue()).toBe('81.11');
    expect(await page.getByTestId('line-amount-2').textContent()).toBe('3,679.15');

    // Gold and silver grams are summed apart.
    expect(await page.getByTestId('weights-gold').textContent()).toBe('Gold:gross 12.345 g·net 12.000 g');
    expect(await page.getByTestId('weights-silver').textContent()).toBe('Silver:gross 40.500 g·net 40.500 g');
  });

  it('finds a piece by its weight in the F2 stock search and adds it with Enter', async () => {
    await scanBox().click();
    await page.keyboard.press('F2');
    const search = dialog('Search Stock');
    await expect.poll(() => search.isVisible()).toBe(true);
    // With nothing typed: the pieces in stock (the sold bangle is not among them).
    await expect.poll(() => search.getByRole('option').count()).toBe(4);
    await page.keyboard.type('5.2');
    await expect.poll(() => search.getByRole('option').allTextContents()).toEqual([expect.stringContaining('Ruby Ring')]);
    await page.screenshot({ path: join(artifacts, 'desk-stock-search-1280.png'), animations: 'disabled' });
    await page.keyboard.press('Enter');
    await expect.poll(() => search.count()).toBe(0);
    await expect.poll(() => lineRows().count()).toBe(3);
    expect(await page.getByLabel('Item name, line 3').inputValue()).toBe('Ruby Ring');
    expect(await page.getByLabel('Purity, line 3').inputValue()).toBe('18K');
    expect(await page.getByLabel('Making charge, line 3').inputValue()).toBe('14.00');
    expect(await page.getByLabel('Making charge type, line 3').inputValue()).toBe('percent');
  });

  it('takes a tag typed into an empty line’s name, and an ordinary name moves on', async () => {
    await page.getByRole('button', { name: '+ Add Item' }).click();
    await expect.poll(focusedId).toMatch(/^line-.+-name$/);
    await scan('GOL-26-0103');
    await expect.poll(() => page.getByLabel('Item name, line 4').inputValue()).toBe('Gold Studs');
    expect(await page.getByLabel('Making charge, line 4').inputValue()).toBe('900.00');
    expect(await page.getByLabel('Making charge type, line 4').inputValue()).toBe('per_piece');

    await page.getByRole('button', { name: '+ Add Item' }).click();
    await expect.poll(focusedId).toMatch(/^line-.+-name$/);
    await page.keyboard.type('plain band');
    await page.keyboard.press('Enter');
    await expect.poll(focusedId).toMatch(/^line-.+-metal$/);
    expect(await page.getByLabel('Item name, line 5').inputValue()).toBe('Plain Band');
    // "5,2" is 5.2 g, not 52.
    await page.getByLabel('Gross weight, line 5').click();
    await page.keyboard.type('5,2');
    await page.keyboard.press('Tab');
    expect(await page.getByLabel('Gross weight, line 5').inputValue()).toBe('5.200');
  });

  it('fits 1280×720 without sideways scrolling', async () => {
    await page.evaluate(() => window.scrollTo(0, 0));
    const widths = await page.evaluate(() => {
      const table = document.querySelector('table[aria-label="Bill items"]')!.parentElement!;
      const edge = table.getBoundingClientRect().right;
      // Whatever reaches past the table's right edge, named for the message.
      const past = [...table.querySelectorAll('*')]
        .filter((el) => el.getBoundingClientRect().right > edge + 0.5)
        .map((el) => `${el.tagName} ${el.textContent?.slice(0, 20)}`);
      return { page: [document.documentElement.scrollWidth, document.documentElement.clientWidth], table: [table.scrollWidth, table.clientWidth], past };
    });
    expect(widths.past).toEqual([]);
    expect(widths.page[0]).toBeLessThanOrEqual(widths.page[1]!);
    expect(widths.table[0]).toBeLessThanOrEqual(widths.table[1]!);
    // The last column's remove button and the amounts are inside the window.
    for (const name of ['Remove line 1', 'Remove line 5']) {
      const box = (await page.getByRole('button', { name }).boundingBox())!;
      expect(box.x + box.width).toBeLessThanOrEqual(1280);
    }
    const amount = (await page.getByTestId('line-amount-1').boundingBox())!;
    expect(amount.x + amount.width).toBeLessThanOrEqual(1280);
    // A kilogram of silver and a four-figure making charge are read whole, not clipped.
    const wide: [string, string][] = [
      ['Gross weight, line 5', '1234.567'],
      ['Less weight, line 5', '934.567'],
      ['Making charge, line 5', '1250.00'],
      ['Rate, line 5', '9876.54'],
    ];
    for (const [label, value] of wide) {
      const field = page.getByLabel(label, { exact: true });
      await field.fill(value);
      await page.getByLabel('Item name, line 5', { exact: true }).focus();
      const [scroll, client] = await field.evaluate((el: HTMLInputElement) => [el.scrollWidth, el.clientWidth]);
      expect(scroll, label).toBeLessThanOrEqual(client!);
    }
    await page.screenshot({ path: join(artifacts, 'desk-tags-1280.png'), animations: 'disabled' });
    for (const [label, value] of [['Less weight, line 5', ''], ['Gross weight, line 5', '5.200'], ['Making charge, line 5', '900.00'], ['Rate, line 5', '7226.50']]) {
      await page.getByLabel(label!, { exact: true }).fill(value!);
    }
    await page.getByLabel('Item name, line 5', { exact: true }).focus();
    // And the notes, weights and totals below the lines.
    await page.getByRole('button', { name: 'Proceed to Payment' }).scrollIntoViewIfNeeded();
    const below = await page.evaluate(() => {
      const main = document.querySelector('main')!;
      return [main.scrollWidth, main.clientWidth];
    });
    expect(below[0]).toBeLessThanOrEqual(below[1]!);
    await page.screenshot({ path: join(artifacts, 'desk-tags-1280-totals.png'), animations: 'disabled' });
  });

  it('keys: Enter leaves Bill Type for the date, F4 works in a field, and typed payments are not dropped unasked', async () => {
    await page.getByLabel('Bill Type').focus();
    await page.keyboard.press('Enter');
    await expect.poll(focusedId).toBe('bill-date');

    const field = page.getByRole('combobox', { name: 'Customer' });
    await field.click();
    await page.keyboard.type('Kavya');
    await expect.poll(() => page.getByRole('option', { name: /Kavya Raman/ }).isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => field.inputValue()).toBe('Kavya Raman');
    // The last line (Plain Band) has no rate trouble; F4 pressed in the scan box opens the payment.
    await scanBox().click();
    await page.keyboard.press('F4');
    const pay = dialog('Payment & Settlement');
    await expect.poll(() => pay.isVisible()).toBe(true);
    await pay.getByLabel('Amount (₹)').fill('1000');
    await page.keyboard.press('Escape');
    const ask = dialog('Close the payment');
    await expect.poll(() => ask.textContent()).toContain('Discard the payments entered?');
    await ask.getByRole('button', { name: 'Keep' }).click();
    await expect.poll(() => ask.count()).toBe(0);
    expect(await pay.isVisible()).toBe(true);
    expect(await pay.getByLabel('Amount (₹)').inputValue()).toBe('1000');
    await pay.getByRole('button', { name: 'Cancel' }).click();
    await ask.getByRole('button', { name: 'Discard' }).click();
    await expect.poll(() => pay.count()).toBe(0);
    expect(errors).toEqual([]);
  });
});
