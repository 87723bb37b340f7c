import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueRows, catalogueWrite, closeShop, ipcCall, localDay, NULL, openSignedInPage, seededServer, type Server, type TestBrowser, typed } from './support';

// The day book on a small seeded shop (older bills) with today's bills made here: two pieces
// sold on tax invoices, an estimate, a draft.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

const query = (name: string, params: string[]) => catalogueRows(server, token, name, params);

const execute = (name: string, params: string[]) => catalogueWrite(server, token, name, params);

async function addPiece(id: string, sku: string, name: string) {
  await execute('items/insert', [id, sku, sku, name, 'Gold', 'Bangle', 'Gold', '22K', '10', '0', '10', '9.16', 'per_gram', '500', '7113', NULL, '60000', '0', NULL, NULL]);
}

const line = (itemId: string, name: string) => ({
  id: `line-${itemId}`, itemId, name, category: 'Gold', purity: '22K', pcs: 1, grossWeight: 10, stoneWeight: 0, netWeight: 10,
  metalRate: 7000, makingChargeType: 'per_gram', makingChargeValue: 500, extraCharges: 0, discount: 0, totalValue: 75000, hsnCode: '7113',
});

async function saveBill(bill: Record<string, unknown>) {
  const at = `${localDay()}T${bill.time}`;
  const billData = {
    billType: 'GST Invoice', items: '[]', discountAmount: 0, cgst: 0, sgst: 0, igst: 0, payments: '[]', oldGoldExchange: '', notes: '',
    date: at, now: at, ...bill,
  };
  delete (billData as Record<string, unknown>).time;
  const r = await call('secure_save_bill', { token, billData });
  expect(r.ok, r.error).toBe(true);
}

const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const list = () => page.getByRole('region', { name: /bills?$/ });
const rowOf = (billNumber: string) => list().locator('tbody tr', { has: page.getByRole('cell', { name: billNumber, exact: true }) });
const shownNumbers = () => list().locator('tbody tr:not([aria-hidden]) td:nth-child(2)').allTextContents();
const pieceStatus = async (id: string) => (await query('items/by_id', [id]))[0]?.status;

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 11, until: '2026-12-01', pin: PIN }));
  await execute('customers/insert', ['cust_db_1', 'Kavya Raman', '9811100001', NULL, 'MG Road', 'Pune', NULL, NULL, 'Regular', NULL, 'Maharashtra', NULL]);
  await execute('customers/insert', ['cust_db_2', 'Rohan Mehta', '9811100002', NULL, NULL, NULL, NULL, NULL, 'Regular', NULL, NULL, NULL]);
  await addPiece('itm_db_1', 'DB-1', 'Temple Bangle');
  await addPiece('itm_db_2', 'DB-2', 'Plain Bangle');
  // ₹75,000 + 3 % GST = ₹77,250, paid in cash.
  const sold = (id: string, number: string, customerId: string, time: string, piece: string, name: string) =>
    saveBill({
      id, billNumber: number, customerId, time, items: JSON.stringify([line(piece, name)]), subtotal: 75000, cgst: 1125, sgst: 1125, total: 77250,
      payments: JSON.stringify([{ type: 'Cash', amount: 77250, date: `${localDay()}T${time}` }]), balanceDue: 0,
    });
  await sold('db-bill-1', '9001', 'cust_db_1', '10:15:00', 'itm_db_1', 'Temple Bangle');
  await sold('db-bill-2', '9002', 'cust_db_2', '11:40:00', 'itm_db_2', 'Plain Bangle');
  await saveBill({ id: 'db-est-1', billNumber: 'EST-901', billType: 'Estimate', customerId: 'cust_db_2', time: '12:05:00', subtotal: 20000, total: 20000, balanceDue: 20000 });
  ({ browser, page } = await openSignedInPage(server, { pin: PIN }));
});

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('the day book', () => {
  it("lists today's bills, newest first, with their type, customer and total", async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Day Book' }).click();
    await expect.poll(() => route()).toBe('/daybook');
    expect(await page.getByLabel('Start date').inputValue()).toBe(typed(localDay()));
    await expect.poll(() => shownNumbers()).toEqual(['EST-901', '9002', '9001']);
    const first = rowOf('9001');
    expect(await first.textContent()).toContain('Kavya Raman');
    expect(await first.textContent()).toContain('₹77,250.00');
    expect(await first.textContent()).toContain('Tax Invoice');
    expect(await first.textContent()).toMatch(/\d{2} \w{3} \d{4}, 10:15 AM/);
    expect(await rowOf('EST-901').textContent()).toContain('Estimate');
    expect(await page.getByText('3 bills').isVisible()).toBe(true);
    // Two invoices of ₹77,250 and an estimate of ₹20,000.
    await expect.poll(() => page.getByText('· Sales ₹1,74,500.00').isVisible()).toBe(true);
    await page.screenshot({ path: join(artifacts, 'daybook.png') });
  });

  it('searches by name, phone or bill number without reloading the page, and keeps the search when a date changes', async () => {
    await page.evaluate(() => ((window as unknown as { stayed: boolean }).stayed = true));
    const search = page.getByLabel('Search by bill # or name...');
    await search.fill('KAVYA');
    await expect.poll(() => shownNumbers()).toEqual(['9001']);
    await search.fill('9811100002');
    await expect.poll(() => shownNumbers()).toEqual(['EST-901', '9002']);
    await search.fill('90');
    await expect.poll(() => shownNumbers()).toEqual(['EST-901', '9002', '9001']);
    await search.fill('rohan');
    // A wider range, the search still applied: still only Rohan's bills.
    await page.getByLabel('Start date').fill('01/11/2026');
    await expect.poll(() => page.getByLabel('Search by bill # or name...').inputValue()).toBe('rohan');
    await expect.poll(() => shownNumbers()).toEqual(['EST-901', '9002']);
    await search.fill('nobody-like-this');
    await expect.poll(() => page.getByText('No bills found for this date range.').isVisible()).toBe(true);
    expect(await page.evaluate(() => (window as unknown as { stayed?: boolean }).stayed)).toBe(true);
    await search.fill('');
    await page.getByLabel('Start date').fill(typed(localDay()));
    await expect.poll(() => shownNumbers()).toEqual(['EST-901', '9002', '9001']);
  });

  it('says so when the range is upside down', async () => {
    await page.getByLabel('Start date').fill('02/12/2099');
    await expect.poll(() => page.getByText("The 'From' date is after the 'To' date.").isVisible()).toBe(true);
    await page.getByLabel('Start date').fill(typed(localDay()));
    await expect.poll(() => shownNumbers()).toHaveLength(3);
  });

  it('opens the stored bill in the print dialog', async () => {
    await rowOf('9001').getByRole('button', { name: 'View / Print 9001' }).click();
    const dialog = page.getByRole('dialog', { name: 'Print Tax Invoice #9001' });
    await expect.poll(() => dialog.isVisible()).toBe(true);
    await expect.poll(() => dialog.getByTestId('invoice-preview').textContent()).toContain('Temple Bangle');
    expect(await dialog.getByTestId('invoice-preview').textContent()).toContain('Kavya Raman');
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
  });

  it('puts a bill on the desk to edit it, after asking', async () => {
    await rowOf('9002').getByRole('button', { name: 'Edit 9002' }).click();
    const ask = page.getByRole('dialog', { name: 'Edit bill' });
    expect(await ask.textContent()).toContain('Editing this bill will overwrite your current draft in the Billing screen. Continue?');
    await ask.getByRole('button', { name: 'Cancel' }).click();
    expect(route()).toBe('/daybook');

    await rowOf('9002').getByRole('button', { name: 'Edit 9002' }).click();
    await page.getByRole('dialog', { name: 'Edit bill' }).getByRole('button', { name: 'Edit' }).click();
    await expect.poll(() => route()).toBe('/dashboard');
    await expect.poll(() => page.getByLabel('Bill No.').inputValue()).toBe('9002');
    await expect.poll(() => page.getByLabel('Item name, line 1').inputValue()).toBe('Plain Bangle');
    await expect.poll(() => page.locator('#customer-search-input').inputValue()).toBe('Rohan Mehta');

    // Back to the day book, leaving the edit unsaved.
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Day Book' }).click();
    await page.getByRole('button', { name: 'Discard bill' }).click();
    await expect.poll(() => route()).toBe('/daybook');
  });

  it('returns a bill: its piece goes back to stock and the row says RETURNED', async () => {
    expect(await pieceStatus('itm_db_1')).not.toBe('in_stock');
    await rowOf('9001').getByRole('button', { name: 'Process Return 9001' }).click();
    const dialog = page.getByRole('dialog', { name: 'Process Return' });
    await dialog.getByRole('button', { name: 'Confirm Return' }).click();
    // A tax invoice taken back gets its credit note, offered for printing.
    const note = page.getByRole('dialog', { name: /^Credit Note CN-\d+$/ });
    await note.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => rowOf('9001').textContent()).toContain('RETURNED');
    expect(await pieceStatus('itm_db_1')).toBe('in_stock');
    // A returned bill can still be edited but not returned again.
    expect(await rowOf('9001').getByRole('button', { name: 'Process Return 9001' }).count()).toBe(0);
    expect(await rowOf('9001').getByRole('button', { name: 'Edit 9001' }).count()).toBe(1);
  });

  it('cancels a bill from the return dialog: its piece goes back and only print and delete stay', async () => {
    await rowOf('9002').getByRole('button', { name: 'Process Return 9002' }).click();
    await page.getByRole('dialog', { name: 'Process Return' }).getByRole('button', { name: 'Cancel bill instead' }).click();
    const cancel = page.getByRole('dialog', { name: 'Cancel bill 9002' });
    await expect.poll(() => cancel.getByRole('button', { name: 'Cancel bill' }).isEnabled()).toBe(true);
    await cancel.getByRole('button', { name: 'Cancel bill' }).click();
    await expect.poll(() => rowOf('9002').textContent()).toContain('CANCELLED');
    expect(await pieceStatus('itm_db_2')).toBe('in_stock');
    const buttons = await rowOf('9002').getByRole('button').allTextContents();
    expect(buttons).toEqual(['View / Print', 'Delete']);
  });

  it('deletes a bill after showing what it undoes', async () => {
    await rowOf('EST-901').getByRole('button', { name: 'Delete EST-901' }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete bill EST-901' });
    await expect.poll(() => dialog.getByRole('button', { name: 'Delete bill' }).isEnabled()).toBe(true);
    await dialog.getByRole('button', { name: 'Delete bill' }).click();
    await expect.poll(() => shownNumbers()).toEqual(['9002', '9001']);
    expect(await query('daybook/bill', ['db-est-1'])).toEqual([]);
    // The returned and the cancelled invoice count in no sales.
    await expect.poll(() => page.getByText('· Sales ₹0.00').isVisible()).toBe(true);
  });
});
