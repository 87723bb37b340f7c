import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { addStock, artifacts, catalogueRows, catalogueSql, closeShop, downloaded, expectNoSidewaysScrolling, ipcCall, newShopServer, openSignedInPage, type Server, type TestBrowser } from './support';

// Delivery challans on a new shop at a 1280×720 counter screen: two pieces sent to a branch, one
// scanned by its barcode and one found by the stock search; a sold piece refused by the form and
// by the back end; the challan listed, searched and printed as a PDF.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const form = () => page.getByRole('dialog', { name: 'New Delivery Challan' });
const pieceRows = () => form().getByRole('table', { name: 'Pieces' }).locator('tbody tr[data-sku]');
const listRow = (number: string) => page.locator(`tr[data-challan="${number}"]`);
const statusOf = async (id: string) => (await catalogueRows(server, token, 'items/by_id', [id]))[0]?.status;
const answered = () =>
  page.waitForFunction(() => (document.querySelector('[data-screen="delivery-challans"]')?.getAttribute('data-answered') ?? '') !== '');

/** Clicks `button` and answers the file the browser downloads, with its text. */
async function downloadPdf(click: () => Promise<void>): Promise<{ name: string; text: string }> {
  const { name, bytes } = await downloaded(page, click);
  writeFileSync(join(artifacts, name), bytes);
  expect(bytes.subarray(0, 5).toString()).toBe('%PDF-');
  const text = spawnSync('pdftotext', ['-layout', '-', '-'], { input: bytes, encoding: 'utf8' }).stdout;
  return { name, text };
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN }));
  addStock(server, [
    `('itm_chain', 'GOL-26-0101', '8901000000011', 'Rope Chain', 'Gold', 'Gold', '22K', 12.345, 0.345, 10.992, 'per_gram', 520, '7113', 'HX12AB', 'in_stock', '2026-12-01T10:00:00')`,
    `('itm_ruby', 'GOL-26-0102', '8901000000028', 'Ruby Ring', 'Gold', 'Gold', '18K', 5.2, 0.4, 3.6, 'percent', 14, '7113', 'RB55CD', 'in_stock', '2026-12-01T10:00:00')`,
    `('itm_bangle', 'GOL-26-0099', '8901000000099', 'Sold Bangle', 'Gold', 'Gold', '22K', 20, 0, 18.32, 'per_gram', 480, '7113', NULL, 'sold', '2026-11-01T10:00:00')`,
    `('itm_payal', 'SIL-26-0201', NULL, 'Silver Payal', 'Silver', 'Silver', '925', 40.5, 0, 37.463, 'per_gram', 0, NULL, NULL, 'in_stock', '2026-12-01T10:00:00')`,
    `('itm_studs', 'GOL-26-0103', NULL, 'Gold Studs', 'Gold', 'Gold', '22K', 3.1, 0, 2.84, 'per_piece', 900, '7113', NULL, 'in_stock', '2026-12-01T10:00:00')`,
  ]);
  const customer = await call('db_execute', {
    token,
    query: catalogueSql('customers/insert'),
    paramsList: ['cust_kavya', 'Kavya Raman', '9876501234', '', 'MG Road', 'Surat', '', '24ABCDE1234F1Z5', 'Walk-in', '', 'Gujarat', ''],
  });
  expect(customer.ok, customer.error).toBe(true);
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', errors, consoleErrors: true }));
}, 60_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('delivery challans', () => {
  it('opens on an empty list', async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Delivery Challans' }).click();
    await answered();
    expect(await page.getByRole('heading', { level: 1 }).textContent()).toBe('Delivery Challans');
    expect(await page.getByText('Manage outward physical transfers (Rule 55 CGST).').isVisible()).toBe(true);
    expect(await page.getByText('No delivery challans generated yet.').isVisible()).toBe(true);
  });

  it('makes a challan of a scanned piece and a searched one, refusing a sold piece', async () => {
    await page.getByRole('button', { name: 'Create New Challan' }).click();
    await expect.poll(() => form().isVisible()).toBe(true);
    await expect.poll(() => form().getByLabel('Challan No DC-1').count()).toBe(1);
    // The scan box has the focus: a scanner types the barcode and Enter.
    await page.keyboard.type('8901000000011');
    await page.keyboard.press('Enter');
    await expect.poll(() => pieceRows().count()).toBe(1);
    // Priced as the desk prices it: 12 g × ₹7,226.50 + ₹520/g.
    expect(await form().getByLabel('Value (₹) GOL-26-0101').inputValue()).toBe('92958.00');

    await page.keyboard.type('GOL-26-0099');
    await page.keyboard.press('Enter');
    await expect.poll(() => form().getByRole('alert').textContent()).toBe('Sold Bangle (GOL-26-0099) is already sold.');
    // The refused tag is cleared, so the next scan starts afresh.
    expect(await form().getByLabel('Scan tag').inputValue()).toBe('');
    await page.keyboard.type('gol-26-0101');
    await page.keyboard.press('Enter');
    await expect.poll(() => form().getByRole('alert').textContent()).toBe('Rope Chain (GOL-26-0101) is already on this challan (line 1).');
    expect(await pieceRows().count()).toBe(1);

    const search = form().getByRole('combobox', { name: 'Search stock' });
    await search.fill('ruby');
    await expect.poll(() => form().getByRole('listbox', { name: 'Search stock' }).getByRole('option').count()).toBe(1);
    await search.press('Enter');
    await expect.poll(() => pieceRows().count()).toBe(2);
    // The sold piece is not among the pieces the search offers.
    await search.fill('bangle');
    await expect.poll(() => form().getByText('No piece in stock matches "bangle".').isVisible()).toBe(true);
    await search.fill('');

    await form().getByLabel('Value (₹) GOL-26-0101').fill('95000');
    await form().getByLabel('Value (₹) GOL-26-0102').fill('32000.5');
    expect(await form().locator('[data-total="gross"]').textContent()).toBe('17.545');
    expect(await form().locator('[data-total="net"]').textContent()).toBe('16.800');
    expect(await form().locator('[data-total="value"]').textContent()).toBe('₹1,27,000.50');

    // Nothing is issued without a receiver, or with a bad GSTIN or value.
    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await expect.poll(() => form().getByRole('alert').last().textContent()).toBe("Enter the receiver's name.");
    await form().getByLabel('Receiver name *').fill('Pune Branch');
    await form().getByLabel('Address').fill('FC Road, Pune');
    await form().getByLabel('GSTIN').fill('27abcde1234');
    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await expect.poll(() => form().getByRole('alert').last().textContent()).toBe('GSTIN must be 15 characters, like 27ABCDE1234F1Z5.');
    await form().getByLabel('GSTIN').fill('27abcde1234f1z5');
    await expect.poll(() => form().getByText('GSTIN must be').count()).toBe(0);
    await form().getByLabel('Vehicle number').fill('mh12ab1234');
    await form().getByLabel('Purpose').selectOption('Job Work');
    await page.screenshot({ path: join(artifacts, 'challan-form.png') });

    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await expect.poll(() => form().getByRole('status').textContent()).toBe('Challan DC-1 issued. 2 pieces are now marked transferred.');
    expect(await statusOf('itm_chain')).toBe('transferred');
    expect(await statusOf('itm_ruby')).toBe('transferred');
    expect(await statusOf('itm_payal')).toBe('in_stock');

    const [stored] = await catalogueRows(server, token, 'challans/list_page', ['DC-1', '%DC-1%', '50', '0']);
    expect(stored).toMatchObject({
      challan_number: 'DC-1', destination_name: 'Pune Branch', destination_gstin: '27ABCDE1234F1Z5', transport_mode: 'Road',
      vehicle_number: 'MH12AB1234', total_weight: 17.545, total_value: 127000.5, status: 'issued',
    });
  });

  it('offers the PDF of the new challan', async () => {
    const pdf = await downloadPdf(() => form().getByRole('button', { name: 'Print PDF' }).click());
    expect(pdf.name).toBe('Delivery_Challan_DC_1.pdf');
    for (const text of ['Delivery Challan - DC-1', 'To: Pune Branch', 'GSTIN: 27ABCDE1234F1Z5', 'Vehicle: MH12AB1234', 'Address: FC Road, Pune']) {
      expect(pdf.text).toContain(text);
    }
    expect(pdf.text).toMatch(/GOL-26-0101\s+Rope Chain\s+7113\s+12\.345g\s+12\.000g\s+Rs\. 95,000\.00/);
    expect(pdf.text).toMatch(/GOL-26-0102\s+Ruby Ring\s+7113\s+5\.200g\s+4\.800g\s+Rs\. 32,000\.50/);
    expect(pdf.text).toMatch(/TOTAL\s+17\.545g\s+Rs\. 1,27,000\.50/);
    expect(pdf.text).not.toContain('₹');
    await form().getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => form().count()).toBe(0);
  });

  it('lists the challan, finds challans by destination or number, and prints from the list', async () => {
    await expect.poll(() => listRow('DC-1').count()).toBe(1);
    const cells = await listRow('DC-1').locator('td').allTextContents();
    const today = new Date();
    const pad = (n: number) => String(n).padStart(2, '0');
    expect(cells.slice(0, 6)).toEqual([
      'DC-1', `${pad(today.getDate())}/${pad(today.getMonth() + 1)}/${today.getFullYear()}`, 'Pune Branch27ABCDE1234F1Z5',
      'Road (MH12AB1234)', '17.545g', 'Issued',
    ]);

    // A second challan, to a karigar by hand, straight through the back end.
    const saved = await call('secure_save_delivery_challan', {
      token,
      dcData: {
        id: 'dc-karigar', challanNumber: 'DC-2', date: '2026-01-10', destinationName: 'Ramesh Karigar', transportMode: 'Hand Delivery',
        items: [{ id: 'itm_payal', sku: 'SIL-26-0201', name: 'Silver Payal', grossWeight: 40.5, netWeight: 40.5, totalValue: 3600 }],
        totalWeight: 40.5, totalValue: 3600,
      },
    });
    expect(saved.ok, saved.error).toBe(true);
    const search = page.getByRole('searchbox', { name: 'Search challans by destination or number...' });
    // The rows listed, by number: a count alone is met by the list from before the search.
    const listed = () => page.locator('tr[data-challan]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-challan')));
    await search.fill('ramesh');
    await expect.poll(listed).toEqual(['DC-2']);
    expect(await listRow('DC-2').locator('td').nth(3).textContent()).toBe('Hand Delivery');
    await search.fill('dc-1');
    await expect.poll(listed).toEqual(['DC-1']);
    await search.fill('nowhere');
    await expect.poll(() => page.getByText('No challan matches "nowhere".').isVisible()).toBe(true);
    await search.fill('');
    await expect.poll(() => page.locator('tr[data-challan]').count()).toBe(2);

    const pdf = await downloadPdf(() => listRow('DC-2').getByRole('button', { name: 'Print PDF DC-2' }).click());
    expect(pdf.name).toBe('Delivery_Challan_DC_2.pdf');
    expect(pdf.text).toContain('To: Ramesh Karigar');
    expect(pdf.text).toContain('GSTIN: N/A');
    expect(pdf.text).toContain('Vehicle: N/A');
    expect(pdf.text).toMatch(/SIL-26-0201\s+Silver Payal\s+7113\s+40\.500g\s+40\.500g\s+Rs\. 3,600\.00/);

    await page.screenshot({ path: join(artifacts, 'challans.png') });
    await expectNoSidewaysScrolling(page);
  });

  it('refuses a transferred piece in the form, and a sold one in the back end', async () => {
    await page.getByRole('button', { name: 'Create New Challan' }).click();
    await expect.poll(() => form().getByLabel('Challan No DC-3').count()).toBe(1);
    await page.keyboard.type('GOL-26-0101');
    await page.keyboard.press('Enter');
    await expect.poll(() => form().getByRole('alert').textContent()).toBe('Rope Chain (GOL-26-0101) is not in stock (transferred).');
    expect(await pieceRows().count()).toBe(0);
    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await form().getByLabel('Receiver name *').fill('Pune Branch');
    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await expect.poll(() => form().getByRole('alert').last().textContent()).toBe('Add at least one piece to the challan.');

    // To a customer on approval: the name, address and GSTIN come from the customer.
    await form().getByRole('radio', { name: 'Customer' }).click();
    await form().getByLabel('Scan tag').fill('GOL-26-0103');
    await form().getByLabel('Scan tag').press('Enter');
    await expect.poll(() => pieceRows().count()).toBe(1);
    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await expect.poll(() => form().getByRole('alert').last().textContent()).toBe('Choose the customer the pieces go to.');
    await form().getByLabel('Customer *').fill('Kavya');
    await page.getByRole('option', { name: /Kavya Raman/ }).click();
    await expect.poll(() => form().getByText('MG Road, Surat').isVisible()).toBe(true);
    await form().getByLabel('Transport mode').selectOption('Hand Delivery');
    await form().getByLabel('Purpose').selectOption('Sale on Approval');
    await form().getByRole('button', { name: 'Issue Challan' }).click();
    await expect.poll(() => form().getByRole('status').textContent()).toBe('Challan DC-3 issued. 1 piece is now marked transferred.');
    expect(await statusOf('itm_studs')).toBe('transferred');
    const [made] = await catalogueRows(server, token, 'challans/list_page', ['DC-3', '%DC-3%', '50', '0']);
    expect(made).toMatchObject({ destination_name: 'Kavya Raman', destination_gstin: '24ABCDE1234F1Z5', transport_mode: 'Hand Delivery', vehicle_number: '' });
    await form().getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => form().count()).toBe(0);
    await expect.poll(() => listRow('DC-3').count()).toBe(1);

    // Sent past the form, the sold piece is refused and nothing is written.
    const refused = await call('secure_save_delivery_challan', {
      token,
      dcData: {
        id: 'dc-sold', challanNumber: 'DC-4', date: '2026-01-11', destinationName: 'Pune Branch',
        items: [{ id: 'itm_bangle', sku: 'GOL-26-0099', name: 'Sold Bangle', grossWeight: 20, netWeight: 20, totalValue: 1 }],
        totalWeight: 20, totalValue: 1,
      },
    });
    expect(refused.ok).toBe(false);
    expect(refused.error).toBe('VALIDATION_ERROR: GOL-26-0099 is not in stock.');
    expect(await statusOf('itm_bangle')).toBe('sold');
    expect(await catalogueRows(server, token, 'challans/by_id', ['dc-sold'])).toEqual([]);
    expect(errors.filter((e) => !/DB Query Error|Failed to load resource/.test(e))).toEqual([]);
  });
});
