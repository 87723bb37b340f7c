import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, ipcCall, newShopServer, openSignedInPage, type Server, type TestBrowser } from './support';

// A shop enters a tray of new pieces in the bulk grid from the keyboard, and loads a thousand
// pieces from a spreadsheet.

const PIN = '2580';
// A 2 × 2 red PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==', 'base64');
const series = `GOL${String(new Date().getFullYear() % 100).padStart(2, '0')}-`;

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
async function byTag(tag: string): Promise<Record<string, any> | undefined> {
  const r = await call('db_query', { token, query: catalogueSql('items/tag_lookup'), paramsList: [tag] });
  if (!r.ok) throw new Error(r.error);
  const [row] = r.value;
  if (!row) return undefined;
  const full = await call('db_query', { token, query: catalogueSql('items/by_id'), paramsList: [row.id] });
  return full.value[0];
}
const grid = () => page.getByRole('dialog', { name: 'Bulk Item Entry' });
const cell = (row: number, label: string) => grid().locator(`tr[data-row="${row}"]`).getByLabel(label, { exact: true });
const toast = (text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });
const inStockTab = () => page.getByRole('tab', { name: /^In-Stock Inventory/ });
const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-cell') ?? document.activeElement?.textContent ?? '');
const openInventory = () => page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Inventory' }).click();

async function typeAndEnter(text: string) {
  if (text) await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN }));
  // A piece already tagged TAKEN1.
  const r = await call('db_execute', {
    token,
    query: catalogueSql('items/insert'),
    paramsList: ['itm_taken', 'OLD-0900', 'TAKEN1', 'Temple Necklace', 'Gold', 'Necklace', 'Gold', '22K', '20', '0', '20',
      '18.32', 'per_gram', '0', '7113', '__SQL_NULL__', '0', '0', '__SQL_NULL__', '__SQL_NULL__'],
  });
  expect(r.ok).toBe(true);
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', errors }));
  const later = page.getByRole('button', { name: 'Later' });
  if (await later.isVisible().catch(() => false)) await later.click();
  await openInventory();
  await page.getByRole('tab', { name: 'In-Stock Inventory (1)' }).waitFor({ timeout: 10_000 });
});

afterAll(() => closeShop({ browser, server }));

describe('the bulk grid', () => {
  it('takes three rows from the keyboard: Enter along a row, the HUID to the next row, metal and purity passed on', async () => {
    await page.getByRole('button', { name: 'Bulk Item' }).click();
    await expect.poll(() => grid().locator('tbody tr').count()).toBe(30);
    expect(await grid().textContent()).toContain('Rapidly add multiple stock items. Metal & Purity auto-inherit on Enter.');
    await expect.poll(focused).toBe('0:barcode');

    // Row 1: tag, name, metal (G picks Gold), subcategory from the list, purity 22K (one below 24K).
    await typeAndEnter('BT001');
    await typeAndEnter('gold ring');
    await typeAndEnter('G');
    expect(await cell(0, 'Purity').inputValue()).toBe('24K');
    await typeAndEnter('rin'); // the first entry containing "rin": Ring
    expect(await cell(0, 'Subcategory').inputValue()).toBe('Ring');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await typeAndEnter('10');
    await typeAndEnter('0.5');
    await typeAndEnter('25000');
    expect(await focused()).toBe('0:huid');
    await typeAndEnter('ab1234');
    await grid().locator('tr[data-row="0"] input[type=file]').setInputFiles({ name: 'ring.png', mimeType: 'image/png', buffer: PNG });
    await expect.poll(() => grid().locator('tr[data-row="0"] img').count()).toBe(1);
    expect(await toast('Photo attached').count()).toBe(1);
    await cell(1, 'Item Name *').focus();
    expect(await cell(0, 'Gross Wt (g) *').inputValue()).toBe('10.000');
    expect(await grid().locator('tr[data-row="0"]').getByLabel('Net Wt (g)').textContent()).toBe('9.500');
    expect(await grid().locator('tr[data-row="0"]').getByLabel('Fine Wt (g)').textContent()).toBe('8.702');

    // Row 2 took Gold, 22K and Ring; Enter on through to its HUID.
    expect(await focused()).toBe('1:name');
    expect([await cell(1, 'Metal').inputValue(), await cell(1, 'Purity').inputValue(), await cell(1, 'Subcategory').inputValue()]).toEqual([
      'Gold', '22K', 'Ring',
    ]);
    await typeAndEnter('plain chain');
    for (const _ of ['metal', 'subcategory', 'purity']) await page.keyboard.press('Enter');
    await typeAndEnter('5.25');
    for (const _ of ['less', 'mrp', 'huid']) await page.keyboard.press('Enter');

    // Row 3: a new subcategory, added to the list in title case.
    expect(await focused()).toBe('2:name');
    await typeAndEnter('toe ring');
    await page.keyboard.press('Enter');
    await page.keyboard.type('bichhiya set');
    expect(await grid().getByRole('option', { name: '+ Add "Bichhiya Set"' }).isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    expect(await cell(2, 'Subcategory').inputValue()).toBe('Bichhiya Set');
    await page.keyboard.press('Enter');
    await typeAndEnter('3');

    // Row 4 carries a tag another piece has; a HUID of the wrong shape is marked once left.
    await cell(3, 'Tag / Barcode').fill('taken1');
    await cell(3, 'Item Name *').fill('Old Tag Piece');
    await cell(3, 'Gross Wt (g) *').fill('4');
    await cell(4, 'HUID').fill('AB12');
    await cell(4, 'Item Name *').click();
    expect(await cell(4, 'HUID').getAttribute('aria-invalid')).toBe('true');
    expect(await cell(4, 'HUID').getAttribute('title')).toBe('A HUID is six letters and digits, for example AB1234.');
    await cell(4, 'HUID').fill('');

    const footer = await grid().textContent();
    expect(footer).toContain('Rows: 30');
    expect(footer).toContain('Gold G 18.250 g · N 17.750 g · F 16.259 g');
    expect(footer).toContain('Silver G 0.000 g · N 0.000 g · F 0.000 g');

    for (const [width, height] of [[1280, 720], [1366, 768]] as const) {
      await page.setViewportSize({ width, height });
      const over = await grid().evaluate((dialog) => {
        const body = dialog.querySelector('table')!.parentElement!;
        return [document.documentElement.scrollWidth - document.documentElement.clientWidth, body.scrollWidth - body.clientWidth];
      });
      expect(over).toEqual([0, 0]);
      await page.screenshot({ path: join(artifacts, `inventory-bulk-grid-${width}.png`), animations: 'disabled' });
    }
    await page.setViewportSize({ width: 1280, height: 720 });
  });

  it('saves the rows with the series SKU, skips the used tag and keeps that row', async () => {
    await grid().getByRole('button', { name: 'Save All to Inventory' }).click();
    await expect.poll(() => toast('Saved 3 items to Inventory').count()).toBe(1);
    expect(await toast('A tag in row "Old Tag Piece" is already used by Temple Necklace').count()).toBe(1);
    // The grid stays open with the skipped row first and empty rows up to 30.
    expect(await grid().locator('tbody tr').count()).toBe(30);
    expect(await cell(0, 'Tag / Barcode').inputValue()).toBe('taken1');
    expect(await cell(1, 'Item Name *').inputValue()).toBe('');

    expect(await byTag('BT001')).toMatchObject({
      sku: `${series}0001`, name: 'Gold Ring', category: 'Gold', metal_type: 'Gold', subcategory: 'Ring', purity: '22K',
      gross_weight: 10, stone_weight: 0.5, net_weight: 9.5, fine_weight: 8.702, huid: 'AB1234', mrp: 25000, status: 'in_stock',
    });
    // The row's picture is stored as a WebP file named after the item, not kept as a data URL.
    const ring = await byTag('BT001');
    expect(ring!.photo_path).toBe(`photos/items/${ring!.id}.webp`);
    const file = readFileSync(join(server.dataDir, ring!.photo_path));
    expect([file.subarray(0, 4).toString(), file.subarray(8, 12).toString()]).toEqual(['RIFF', 'WEBP']);
    expect(await byTag(`${series}0002`)).toMatchObject({ name: 'Plain Chain', barcode: `${series}0002`.replace('-', ''), purity: '22K', gross_weight: 5.25 });
    expect(await byTag(`${series}0003`)).toMatchObject({ name: 'Toe Ring', subcategory: 'Bichhiya Set', gross_weight: 3, fine_weight: 2.748 });
    await page.screenshot({ path: join(artifacts, 'inventory-bulk-grid-after-save.png'), animations: 'disabled' });
  });

  it('keeps unsaved rows when the screen is left as a draft', async () => {
    await grid().getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => inStockTab().textContent()).toBe('In-Stock Inventory (4)');
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Billing' }).click();
    const ask = page.getByRole('dialog', { name: 'Unsaved work' });
    await expect.poll(() => ask.isVisible()).toBe(true);
    expect(await ask.textContent()).toContain('1 unsaved row in Bulk Inventory.');
    await ask.getByRole('button', { name: 'Keep as draft & continue' }).click();
    await page.waitForFunction(() => location.hash === '#/dashboard');
    await openInventory();
    await page.getByRole('button', { name: 'Bulk Item' }).click();
    await expect.poll(() => cell(0, 'Tag / Barcode').inputValue()).toBe('taken1');

    // No camera on this machine: said in this system's words, and the camera view goes away.
    await grid().locator('tr[data-row="0"]').getByRole('button', { name: 'Take a photo with the camera' }).click();
    await expect.poll(() => toast('Could not access camera').count()).toBe(1);
    const text = (await toast('Could not access camera').textContent()) ?? '';
    expect(text).toContain('Please check that a camera is connected');
    expect(text).not.toContain('Windows');
    await expect.poll(() => page.getByRole('dialog', { name: 'Camera' }).count()).toBe(0);
    await grid().getByRole('button', { name: 'Close' }).click();
  });
});

describe('importing a spreadsheet', () => {
  it('offers the template as a download with the columns the import reads', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Template' }).click()]);
    expect(download.suggestedFilename()).toBe('inventory_template.csv');
    const text = readFileSync((await download.path())!, 'utf8');
    expect(text.split('\n')).toEqual([
      'sku,barcode,name,category,subcategory,metal_type,purity,gross_weight,stone_weight,fine_weight,making_charge_type,making_charge_value,hsn_code,huid,purchase_price,mrp',
      'SKU-1001,890123456789,Gold Necklace,Gold,Necklace,Gold,22K,15.500,0.500,13.740,per_gram,450,7113,HUID12,75000,85000',
    ]);
  });

  it('stores 1,000 lines in batches, lists the two it could not take by row number, and counts the rest', async () => {
    const lines = ['name,sku,barcode,category,purity,gross_weight,stone_weight,huid,mrp'];
    for (let i = 0; i < 1000; i++) {
      const sku = i === 10 || i === 700 ? 'CSV-0010' : ''; // line 700 repeats line 10's SKU
      const huid = i === 100 ? 'AB12' : ''; // not six letters and digits
      lines.push(`Piece ${i},${sku},,${i % 2 ? 'Silver' : 'Gold'},${i % 2 ? '925' : '22K'},"1,${String(i % 1000).padStart(3, '0')}.5",0.5,${huid},"1,25,000"`);
    }
    await page.locator('input[type=file][accept=".csv"]').setInputFiles({
      name: 'stock.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(lines.join('\n')),
    });
    await expect.poll(() => toast('Successfully imported 998 items from CSV.').count(), { timeout: 30_000 }).toBe(1);
    const report = page.getByRole('dialog', { name: 'Import CSV' });
    expect(await report.getByRole('list', { name: 'Rows not imported' }).getByRole('listitem').allTextContents()).toEqual([
      'Row 102: A HUID is six letters and digits, for example AB1234.',
      'Row 702: SKU CSV-0010 is already used by Piece 10.',
    ]);
    await page.screenshot({ path: join(artifacts, 'inventory-csv-report.png'), animations: 'disabled' });
    await report.getByRole('button', { name: 'Close' }).filter({ hasText: 'Close' }).click();
    await expect.poll(() => inStockTab().textContent()).toBe('In-Stock Inventory (1002)');
    expect(await page.locator('input[type=file][accept=".csv"]').inputValue()).toBe('');

    expect(await byTag('CSV-0010')).toMatchObject({ name: 'Piece 10', gross_weight: 1010.5, net_weight: 1010, mrp: 125000, status: 'in_stock' });
    const silver = await call('generate_sku', { token, categoryPrefix: 'SIL' });
    expect(silver.value).toBe(`SIL${series.slice(3)}0501`); // the odd lines: 500 silver pieces
    expect(errors).toEqual([]);
  });
});
