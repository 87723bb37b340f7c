import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, fakePrinter, ipcCall, newShopServer, openSignedInPage, repoRoot, type Server, type TestBrowser } from './support';

// A new shop puts its first pieces into stock on the inventory screen, sells one by its tag on the
// desk and finds it under "Sold History"; a cancelled bill brings it back.

const PIN = '2580';
const statement = (path: string) => readFileSync(join(repoRoot, 'sql', path), 'utf8');
// A 2 × 2 red PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==', 'base64');

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
async function query(path: string, params: string[]): Promise<Record<string, any>[]> {
  const r = await call('db_query', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
  return r.value;
}
const itemRows = () => page.locator('[data-item-id]');
const dialog = (name: string) => page.getByRole('dialog', { name });
const toast = (text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });
const tab = (name: RegExp) => page.getByRole('tab', { name });
const search = () => page.getByLabel('Search stock');
const focusedLabel = () => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.labels?.[0]?.textContent ?? '');
const openInventory = () => page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Inventory' }).click();

/** A piece written through the screen's own statement. */
async function addPiece(id: string, sku: string, name: string, grams: number) {
  const r = await call('db_execute', {
    token,
    query: catalogueSql('items/insert'),
    paramsList: [id, sku, sku.replace(/[^A-Z0-9]/g, ''), name, 'Gold', 'Ring', 'Gold', '22K', String(grams), '0', String(grams),
      String(grams * 0.916), 'per_gram', '0', '7113', '__SQL_NULL__', '0', '0', '__SQL_NULL__', '__SQL_NULL__'],
  });
  if (!r.ok) throw new Error(r.error);
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN }));
  const customer = await call('db_execute', {
    token,
    query: catalogueSql('customers/insert'),
    paramsList: ['cust_kavya', 'Kavya Raman', '9876501234', '', '', 'Surat', '', '', 'Walk-in', '', '', ''],
  });
  expect(customer.ok).toBe(true);
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', errors }));
  // The business profile prompt of a new shop waits for later.
  const later = page.getByRole('button', { name: 'Later' });
  if (await later.isVisible().catch(() => false)) await later.click();
});

afterAll(() => closeShop({ browser, server }));

describe('stock on the inventory screen', () => {
  it('starts empty and says how to add stock', async () => {
    await openInventory();
    await expect.poll(() => page.getByText("No items match your filter. Click 'Add Item' or 'Bulk Item' to add stock.").isVisible()).toBe(true);
    expect(await tab(/^In-Stock Inventory/).textContent()).toBe('In-Stock Inventory (0)');
  });

  it('adds a piece with a photo from the keyboard, refusing a HUID that is not six letters and digits', async () => {
    await page.getByRole('button', { name: 'Add Item' }).click();
    const add = dialog('Add New Inventory Item');
    await expect.poll(() => add.getByLabel('SKU').inputValue()).toBe(`GOL${String(new Date().getFullYear() % 100)}-0001`);
    const sku = await add.getByLabel('SKU').inputValue();
    expect(await add.getByLabel('Barcode / Tag No. *').inputValue()).toBe(sku.replace('-', ''));
    // The HUID has the focus; Enter walks the form.
    await page.keyboard.type('ab12');
    await page.keyboard.press('Enter');
    expect(await focusedLabel()).toBe('SKU');
    await add.getByLabel('Item Name *').fill('Antique Necklace');
    await add.getByLabel('Gross Wt. (g) *').fill('15.5');
    await add.getByLabel('Stone Wt. (g)').fill('0.5');
    expect(await add.getByLabel('Net Wt. (g)').inputValue()).toBe('15.000');
    await add.locator('input[type=file]').setInputFiles({ name: 'necklace.png', mimeType: 'image/png', buffer: PNG });
    await expect.poll(() => add.getByRole('img', { name: 'Photo of Antique Necklace' }).isVisible()).toBe(true);
    await add.getByRole('button', { name: 'Save Item' }).click();
    expect(await add.getByText('A HUID is six letters and digits, for example AB1234.').isVisible()).toBe(true);
    await add.getByLabel(/^HUID/).fill('ab12cd');
    await add.getByLabel('MRP (₹)').click();
    await page.keyboard.press('Enter'); // Enter on the last field saves
    await expect.poll(() => add.count()).toBe(0);
    await expect.poll(() => itemRows().count()).toBe(1);

    const [row] = await query('items/tag_lookup.sql', [sku]);
    const [stored] = await query('items/by_id.sql', [row!.id]);
    expect(stored).toMatchObject({
      name: 'Antique Necklace', category: 'Gold', metal_type: 'Gold', purity: '22K', gross_weight: 15.5, stone_weight: 0.5,
      net_weight: 15, fine_weight: 13.74, huid: 'AB12CD', hsn_code: '7113', status: 'in_stock', photo_path: `photos/items/${row!.id}.webp`,
    });
    expect(await tab(/^In-Stock Inventory/).textContent()).toBe('In-Stock Inventory (1)');
    expect(await itemRows().first().textContent()).toContain('15.500 g');

    // The stored photo is shown again when the piece is opened.
    await itemRows().first().getByRole('button', { name: 'Edit Item' }).click();
    const edit = dialog('Edit Item');
    const photo = edit.getByRole('img', { name: 'Photo of Antique Necklace' });
    await expect.poll(() => photo.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(2);
    await page.screenshot({ path: join(artifacts, 'inventory-item-dialog-1280.png'), animations: 'disabled' });
    await edit.getByRole('button', { name: 'Cancel' }).click();
  });

  it('prints the piece’s tag to a label printer on the network as TSPL', async () => {
    const printer = await fakePrinter();
    try {
      const profile = {
        id: 'pr_counter', name: 'Counter tag printer', language: 'tspl', connection: 'network', host: '127.0.0.1',
        port: printer.port, dpi: 203, darkness: 8, speed: 4, templateId: 'dumbbell-95x12',
      };
      const saved = await call('db_execute', {
        token,
        query: catalogueSql('shop_config/save_label_settings'),
        paramsList: [JSON.stringify({ templates: [], profiles: [profile], defaultProfileId: profile.id })],
      });
      expect(saved.ok).toBe(true);
      await itemRows().first().getByRole('button', { name: 'Print tag' }).click();
      const tags = dialog('Print tags');
      await expect.poll(() => tags.getByRole('button', { name: 'Print', exact: true }).isEnabled()).toBe(true);
      await page.screenshot({ path: join(artifacts, 'inventory-print-tags-1280.png'), animations: 'disabled' });
      await tags.getByRole('button', { name: 'Print', exact: true }).click();
      const job = (await printer.next()).toString('latin1');
      const sku = `GOL${String(new Date().getFullYear() % 100)}-0001`;
      const lines = job.split('\r\n');
      expect(lines.slice(0, 2)).toEqual(['SIZE 95 mm,12 mm', 'GAP 3 mm,0 mm']);
      // The tag answers to its barcode; the text beside the code: SKU, gross, net, purity.
      expect(lines).toContain(`QRCODE 6,5,M,2,A,0,"${sku.replace('-', '')}"`);
      expect(lines.filter((l) => l.startsWith('TEXT '))).toEqual([
        `TEXT 72,5,"1",0,1,1,"${sku}"`,
        'TEXT 72,19,"1",0,1,1,"G 15.500g"',
        'TEXT 72,33,"1",0,1,1,"N 15.000g"',
        'TEXT 72,47,"1",0,1,1,"22K916"',
      ]);
      expect(lines.at(-2)).toBe('PRINT 1,1');
      await expect.poll(() => tags.getByRole('status').textContent()).toBe(`1 tag · Sent to 127.0.0.1:${printer.port}`);
      await page.keyboard.press('Escape');
      await expect.poll(() => tags.count()).toBe(0);
    } finally {
      await printer.close();
    }
  });

  it('says plainly when there is no camera, in Linux words', async () => {
    await page.getByRole('button', { name: 'Add Item' }).click();
    const add = dialog('Add New Inventory Item');
    await add.getByRole('button', { name: 'Camera' }).click();
    await expect.poll(() => toast('Could not access camera').count()).toBe(1);
    const text = (await toast('Could not access camera').textContent()) ?? '';
    expect(text).toContain('Please check that a camera is connected');
    expect(text).not.toContain('Windows');
    await add.getByRole('button', { name: 'Cancel' }).click();
  });

  it('finds pieces by part of a weight and asks before a delete', async () => {
    await addPiece('itm_stud', 'GOL26-0900', 'Old Stud', 2.345);
    await addPiece('itm_band', 'GOL26-0901', 'Plain Band', 4.4);
    await page.reload();
    await expect.poll(() => itemRows().count()).toBe(3);
    await search().fill('2.3');
    await expect.poll(() => itemRows().allTextContents()).toEqual([expect.stringContaining('Old Stud')]);
    await search().fill('99.9');
    await expect.poll(() => page.getByText("No items match your filter. Click 'Add Item' or 'Bulk Item' to add stock.").isVisible()).toBe(true);
    await search().fill('');
    await expect.poll(() => itemRows().count()).toBe(3);

    const stud = page.locator('[data-item-id="itm_stud"]');
    await stud.getByRole('button', { name: 'Delete Item' }).click();
    const ask = dialog('Delete item');
    expect(await ask.textContent()).toContain('Delete Old Stud (GOL26-0900)? This cannot be undone.');
    await ask.getByRole('button', { name: 'Cancel' }).click();
    expect(await stud.count()).toBe(1);
    await stud.getByRole('button', { name: 'Delete Item' }).click();
    await dialog('Delete item').getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => stud.count()).toBe(0);
    expect(await query('items/by_id.sql', ['itm_stud'])).toEqual([]);
  });

  it('fits 1280×720 and 1366×768 without sideways scrolling', async () => {
    for (const [width, height] of [[1280, 720], [1366, 768]] as const) {
      await page.setViewportSize({ width, height });
      // After a delete the list is read again: measure it once it is back.
      await expect.poll(() => page.getByTestId('stock-table').count()).toBe(1);
      const over = await page.evaluate(() => {
        const table = document.querySelector('[data-testid="stock-table"]')!;
        return [document.documentElement.scrollWidth - document.documentElement.clientWidth, table.scrollWidth - table.clientWidth];
      });
      expect(over).toEqual([0, 0]);
      await page.screenshot({ path: join(artifacts, `inventory-stock-${width}.png`), animations: 'disabled' });
    }
    await page.setViewportSize({ width: 1280, height: 720 });
  });

  it('sells the piece by its tag on the desk, lists it under Sold History, and a cancelled bill brings it back', async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Billing' }).click();
    const customerField = page.getByRole('combobox', { name: 'Customer' });
    await customerField.click();
    await page.keyboard.type('Kavya');
    await expect.poll(() => page.getByRole('option', { name: /Kavya Raman/ }).isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    const scanBox = page.getByLabel('Scan tag');
    await scanBox.click();
    await page.keyboard.type('PLAIN'); // not a tag
    await page.keyboard.press('Control+A');
    await page.keyboard.type('GOL260901');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.getByLabel('Item name, line 1').inputValue()).toBe('Plain Band');
    await page.getByRole('button', { name: 'Proceed to Payment' }).click();
    const pay = dialog('Payment & Settlement');
    await expect.poll(() => pay.isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter'); // the full amount in cash
    await pay.getByRole('button', { name: 'Save', exact: true }).click();
    const saved = dialog('Bill saved');
    await expect.poll(() => saved.isVisible(), { timeout: 10_000 }).toBe(true);
    const number = ((await saved.getByTestId('saved-number').textContent()) ?? '').replace(/^#/, '');
    await saved.getByRole('button', { name: 'New Bill' }).click();

    await openInventory();
    await expect.poll(() => tab(/^Sold History/).textContent()).toBe('Sold History (1)');
    await tab(/^Sold History/).click();
    await expect.poll(() => itemRows().allTextContents()).toEqual([expect.stringContaining('Plain Band')]);
    expect(await itemRows().first().textContent()).toContain('SOLD');
    // A sold piece takes no new tag.
    expect(await itemRows().first().getByRole('button', { name: 'Attach a new tag (scan it with the phone)' }).count()).toBe(0);

    const [billRow] = await query('bills/by_number.sql', [number]);
    const cancelled = await call('secure_cancel_bill', { token, billId: billRow!.id, reason: 'Customer changed her mind' });
    expect(cancelled.ok).toBe(true);
    await page.reload();
    await expect.poll(() => tab(/^In-Stock Inventory/).textContent()).toBe('In-Stock Inventory (2)');
    expect(await tab(/^Sold History/).textContent()).toBe('Sold History (0)');
    expect(errors).toEqual([]);
  });
});
