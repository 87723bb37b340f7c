import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, closeShop, ipcCall, launchBrowser, localDay, repoRoot, seededServer, type Server, type TestBrowser } from './support';

// A made-up shop (the tiny seeded one) with customers, bills, old metal and loans, so the
// directory and profiles show real shapes of data; the customers these tests make are their own.

const PIN = '2580';
const sql = (name: string) => readFileSync(join(repoRoot, 'sql', 'customers', `${name}.sql`), 'utf8');

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

async function query(name: string, params: string[] = [], as = token): Promise<Record<string, any>[]> {
  const r = await call('db_query', { token: as, query: sql(name), paramsList: params });
  if (!r.ok) throw new Error(`${name}: ${r.error}`);
  return r.value;
}

/** Every customer in name order: the list statement's pages with no limit that matters. */
const everyone = () => query('page', ['', '', '1000000']);

async function customerNamed(name: string): Promise<Record<string, any>> {
  const found = (await everyone()).filter((c) => c.name === name);
  expect(found, name).toHaveLength(1);
  return found[0]!;
}

async function saveBill(customerId: string, bill: Record<string, unknown>) {
  const billData = { id: `bill-${bill.billNumber}`, customerId, items: '[]', subtotal: bill.total, discountAmount: 0, cgst: 0, sgst: 0, igst: 0, payments: '[]', oldGoldExchange: '', notes: '', now: bill.date, ...bill };
  const r = await call('secure_save_bill', { token, billData });
  expect(r.ok, r.error).toBe(true);
  return billData.id;
}

async function insertCustomer(name: string, phone: string) {
  const id = `cust_e2e_${phone}`;
  const r = await call('db_execute', {
    token,
    query: sql('insert'),
    paramsList: [id, name, phone, '__SQL_NULL__', '__SQL_NULL__', '__SQL_NULL__', '__SQL_NULL__', '__SQL_NULL__', 'Regular', '__SQL_NULL__', '__SQL_NULL__', '__SQL_NULL__'],
  });
  expect(r).toEqual({ ok: true, value: 1 });
  return id;
}

const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const dialog = (name: string) => page.getByRole('dialog', { name });
const tableRows = () => page.getByTestId('customer-table').locator('tbody tr:not([aria-hidden])');
const totalText = async () => (await everyone()).length.toLocaleString('en-IN');
/** How the directory's list names its length. */
const listed = (n: number) => (n === 1 ? '1 customer' : `${n.toLocaleString('en-IN')} customers`);

async function expectMessage(text: string) {
  const box = dialog('Cannot continue');
  await expect.poll(() => box.textContent()).toContain(text);
  await box.getByRole('button', { name: 'OK' }).click();
  await expect.poll(() => box.count()).toBe(0);
}

async function openDirectory() {
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Customers' }).click();
  await expect.poll(() => route()).toBe('/customers');
  await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Customer Directory');
}

async function search(text: string) {
  await page.getByLabel('Search customers').fill(text);
}

async function openProfile(name: string) {
  await search(name);
  await expect.poll(() => tableRows().count()).toBe(1);
  await tableRows().first().click();
  await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(name);
}

const entryTexts = (list: Locator) => list.locator('li .font-medium.text-ink').allTextContents();

beforeAll(async () => {
  // Signing in opens the billing desk, which asks for today's rates when the shop has none: they are recorded.
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 7, until: '2026-12-01', pin: PIN }));
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (e) => console.error(e));
  await page.goto(server.readyUrl);
});

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page and one shop: each builds on what the one before made.
describe('customers in a browser', () => {
  it('creates customers from New Customer, refusing a 9-digit phone and a phone already in use', async () => {
    await page.getByLabel('Employee ID').fill('admin');
    await page.getByLabel('Secure PIN').fill(PIN);
    await page.getByRole('button', { name: 'Access System' }).click();
    await expect.poll(() => route(), { timeout: 10_000 }).toBe('/dashboard');

    const before = await everyone();
    expect(before.some((c) => c.phone === '9876543210' || c.phone === '9123456780')).toBe(false);
    await openDirectory();
    await expect.poll(() => page.getByText(`Total Customers: ${before.length}`).isVisible()).toBe(true);

    await page.getByRole('button', { name: 'New Customer' }).click();
    const create = dialog('Create New Customer Profile');
    await create.getByLabel('Full Name').fill('ishaan zorawar');
    await create.getByLabel('Phone').fill('987654321');
    await create.getByRole('button', { name: 'Save Customer' }).click();
    await expectMessage('Invalid phone number. Please enter a valid 10-digit mobile number.');

    await create.getByLabel('Phone').fill('9876543210');
    await create.getByLabel('PAN Number').pressSequentially('abcde1234f');
    expect(await create.getByLabel('PAN Number').inputValue()).toBe('ABCDE1234F');
    await create.getByLabel('State').selectOption('Gujarat');
    await create.getByLabel('Date of birth').fill('1988-05-14');
    await create.getByLabel('Referred By').fill('meera shah');
    await page.screenshot({ path: join(artifacts, 'customer-dialog.png') });
    await create.getByLabel('Phone').press('Enter'); // Enter in a field saves
    await expect.poll(() => create.count()).toBe(0);
    await expect.poll(() => page.getByText(`Total Customers: ${before.length + 1}`).isVisible()).toBe(true);

    const saved = await customerNamed('Ishaan Zorawar');
    expect(saved).toMatchObject({
      phone: '9876543210',
      pan_number: 'ABCDE1234F',
      state: 'Gujarat',
      dob: '1988-05-14',
      referred_by: 'Meera Shah',
      tier: 'Walk-in',
      email: null,
      gstin: null,
      loyalty_points: 0,
    });
    expect(saved.id).toMatch(/^cust_\d{13}$/);

    // The same phone again is refused, naming who has it; the same name is not.
    await page.getByRole('button', { name: 'New Customer' }).click();
    await create.getByLabel('Full Name').fill('Asha Quintal');
    await create.getByLabel('Phone').fill('9876543210');
    await create.getByRole('button', { name: 'Save Customer' }).click();
    await expectMessage('A customer with phone number "9876543210" already exists: Ishaan Zorawar');
    await create.getByLabel('Phone').fill('9123456780');
    await create.getByLabel('Customer Type').selectOption('Wholesale');
    await create.getByRole('button', { name: 'Save Customer' }).click();
    await expect.poll(() => create.count()).toBe(0);
    expect(await customerNamed('Asha Quintal')).toMatchObject({ phone: '9123456780', tier: 'Wholesale', state: null, dob: null });
    const total = await totalText();
    await expect.poll(() => page.getByText(`Total Customers: ${total}`).isVisible()).toBe(true);
  });

  it('finds customers by name or phone, filters, sorts and shows them as cards', async () => {
    const all = await everyone();
    await search('ZORAWAR');
    await expect.poll(() => tableRows().allTextContents()).toEqual([expect.stringContaining('Ishaan Zorawar')]);
    // A phone is found by its first digits or its last five, as "91234 56780" reads.
    for (const digits of ['91234', '56780']) {
      await search(digits);
      const byPhone = all.filter((c) => String(c.phone).startsWith(digits) || String(c.phone).slice(-5) === digits);
      await expect.poll(() => page.getByTestId('customer-table').getAttribute('aria-label')).toBe(listed(byPhone.length));
      await expect.poll(() => tableRows().first().textContent()).toContain(byPhone[0]!.name);
    }
    await search('no such customer anywhere');
    await expect.poll(() => page.getByText('No customers found matching your filters.').isVisible()).toBe(true);
    await search('');

    // The type filter offers the types the customers have, each of which finds its customers.
    const typeOf = (c: Record<string, any>) => (String(c.tier ?? '').trim() === '' ? 'Retail' : String(c.tier));
    const stored = [...new Set(all.map(typeOf))];
    const offered = await page.getByLabel('Customer type').locator('option').evaluateAll((os) => os.map((o) => (o as HTMLOptionElement).value));
    expect(offered[0]).toBe('');
    expect([...offered.slice(1)].sort()).toEqual([...stored].sort());
    expect(await page.getByLabel('Customer type').locator('option').allTextContents()).toContain('Wholesale / B2B');
    for (const type of stored) {
      await page.getByLabel('Customer type').selectOption(type);
      const ofType = all.filter((c) => typeOf(c) === type);
      await expect.poll(() => page.getByTestId('customer-table').getAttribute('aria-label')).toBe(listed(ofType.length));
      await expect.poll(() => tableRows().first().textContent()).toContain(ofType[0]!.name);
    }
    await page.getByLabel('Customer type').selectOption({ label: 'All Tiers' });

    await page.getByLabel('Sort').selectOption({ label: 'Sort: Highest Points' });
    const most = Math.max(...all.map((c) => Number(c.loyalty_points ?? 0)));
    const first = tableRows().first().locator('td').nth(3);
    await expect.poll(() => first.textContent()).toBe(most.toLocaleString('en-IN'));
    await page.getByLabel('Sort').selectOption({ label: 'Sort: Name (A-Z)' });
    await expect.poll(() => tableRows().count()).toBe(all.length);
    await page.screenshot({ path: join(artifacts, 'customers-directory.png') });

    await page.getByRole('button', { name: 'Grid view' }).click();
    await search('zorawar');
    const card = page.getByTestId('customer-grid').getByRole('button', { name: /Ishaan Zorawar/ });
    await expect.poll(() => card.textContent()).toContain('98765 43210');
    await search('');
    await page.screenshot({ path: join(artifacts, 'customers-grid.png') });
    await page.getByRole('button', { name: 'Table view' }).click();
  });

  it("shows a customer's dues and history, filters it, exports it and edits the customer", async () => {
    const ishaan = await customerNamed('Ishaan Zorawar');
    await saveBill(ishaan.id, {
      billNumber: 'E2E-1',
      billType: 'GST Invoice',
      date: '2026-11-20T11:15:00',
      total: 52000,
      balanceDue: 12000,
      payments: JSON.stringify([{ type: 'Cash', amount: 40000, date: '2026-11-20T11:20:00' }]),
    });
    await saveBill(ishaan.id, { billNumber: 'EST-E2E-2', billType: 'Estimate', date: '2026-11-25T16:00:00', total: 8000, balanceDue: 0 });
    const urd = await call('secure_save_urd_purchase', {
      token,
      urdData: { customerId: ishaan.id, date: '2026-11-22T12:00:00', paymentMode: 'bank', metal: 'Gold', purity: '22K', weight: 2, deductionPercent: 0, metalRate: 7000, now: '2026-11-22T12:00:00' },
    });
    expect(urd.ok, urd.error).toBe(true);

    await openProfile('Ishaan Zorawar');
    const history = page.getByRole('list', { name: 'History entries' });
    await expect.poll(() => entryTexts(history)).toEqual(['Invoice EST-E2E-2', 'Old Gold (Gold 22K)', 'Payment (Cash) for E2E-1', 'Invoice E2E-1']);
    expect(await page.getByText('Total Remaining').locator('..').textContent()).toContain('₹12,000.00');
    expect(await history.textContent()).toContain('Credit Pending');
    // A sale reads as a sale: its amount, no minus.
    expect(await history.textContent()).toContain('Sale');
    expect(await history.textContent()).toContain('₹52,000.00');
    expect(await history.textContent()).not.toContain('-₹52,000.00');
    expect(await history.textContent()).not.toContain('Purchase');
    expect(await history.textContent()).toContain('+₹40,000.00');

    await page.getByRole('tab', { name: 'Sales' }).click();
    await expect.poll(() => entryTexts(history)).toEqual(['Invoice EST-E2E-2', 'Invoice E2E-1']);
    await page.getByRole('tab', { name: 'Transactions' }).click();
    await expect.poll(() => entryTexts(history)).toEqual(['Old Gold (Gold 22K)', 'Payment (Cash) for E2E-1']);
    await page.getByRole('tab', { name: 'All Activity' }).click();
    // Days are typed day first; the calendar beside the field writes them the same way.
    await page.getByLabel('From', { exact: true }).fill('20/11/2026');
    await page.getByLabel('To', { exact: true }).fill('22/11/2026');
    await expect.poll(() => entryTexts(history)).toEqual(['Old Gold (Gold 22K)', 'Payment (Cash) for E2E-1', 'Invoice E2E-1']);
    await page.getByLabel('To', { exact: true }).fill('01/11/2026'); // the calendar opens on that month
    await page.getByRole('button', { name: 'Open calendar' }).nth(1).click();
    await page.getByRole('button', { name: '22 November 2026' }).click();
    expect(await page.getByLabel('To', { exact: true }).inputValue()).toBe('22/11/2026');
    await expect.poll(() => entryTexts(history)).toEqual(['Old Gold (Gold 22K)', 'Payment (Cash) for E2E-1', 'Invoice E2E-1']);
    // A month-first date is no date: the field says so and the range stays open at that end.
    await page.getByLabel('From', { exact: true }).fill('11/20/2026');
    expect(await page.getByLabel('From', { exact: true }).getAttribute('aria-invalid')).toBe('true');
    await expect.poll(() => entryTexts(history)).toEqual(['Old Gold (Gold 22K)', 'Payment (Cash) for E2E-1', 'Invoice E2E-1']);
    await page.getByLabel('From', { exact: true }).fill('20/11/2026');
    await page.screenshot({ path: join(artifacts, 'customer-history-range.png') });

    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export Excel' }).click()]);
    expect(download.suggestedFilename()).toMatch(/^Customer_Ledger_Ishaan Zorawar_\d+\.csv$/);
    expect(readFileSync(await download.path(), 'utf8')).toBe(
      'Date,Type,Description,Ref Number,Amount\n' +
        `"22 Nov 2026, 12:00 PM","URD","Old Gold (Gold 22K)","${urd.value.urdNumber}","Rs. 14,000.00"\n` +
        '"20 Nov 2026, 11:20 AM","Payment","Payment (Cash) for E2E-1","E2E-1","Rs. 40,000.00"\n' +
        '"20 Nov 2026, 11:15 AM","Sale","Invoice E2E-1","E2E-1","Rs. 52,000.00"\n',
    );
    await expect.poll(() => page.getByText("Exported Ishaan Zorawar's Ledger to Excel").isVisible()).toBe(true);

    await page.getByLabel('From', { exact: true }).fill('01/01/2025');
    await page.getByLabel('To', { exact: true }).fill('31/01/2025');
    await expect.poll(() => page.getByText('No activity found for this customer.').isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Clear', exact: true }).click();
    await expect.poll(() => entryTexts(history)).toHaveLength(4);

    // With no range typed the statement covers all the customer's time.
    const [statement] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export PDF' }).click()]);
    expect(statement.suggestedFilename()).toBe(`Statement_Ishaan_Zorawar_2000-01-01_to_${localDay()}.pdf`);
    const text = spawnSync('pdftotext', ['-layout', (await statement.path())!, '-'], { encoding: 'utf8' }).stdout;
    expect(text).toContain('Customer statement');
    expect(text).toContain('Ishaan Zorawar');
    expect(text).toContain('E2E-1');
    expect(text).toContain('Rs. 40,000.00');

    await page.getByRole('button', { name: 'Edit Customer Profile' }).click();
    const edit = dialog('Edit Customer Profile');
    await expect.poll(() => edit.getByLabel('Phone').inputValue()).toBe('9876543210');
    await edit.getByLabel('City').fill('Surat');
    await edit.getByRole('button', { name: 'Update Customer' }).click();
    await expect.poll(() => edit.count()).toBe(0);
    await expect.poll(() => page.getByText('Surat').isVisible()).toBe(true);
    expect((await customerNamed('Ishaan Zorawar')).city).toBe('Surat');

    await page.getByRole('button', { name: 'Back to directory' }).click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Customer Directory');
  });

  it('shows a seeded customer with a long history', async () => {
    const all = await everyone();
    let richest = { name: '', bills: -1 };
    for (const c of all) {
      const bills = (await query('bills_of_customer', [c.id])).length + (await query('girvi_of_customer', [c.id])).length;
      if (bills > richest.bills) richest = { name: c.name, bills };
    }
    expect(richest.bills).toBeGreaterThan(2);
    await openProfile(richest.name);
    const history = page.getByRole('list', { name: 'History entries' });
    await expect.poll(async () => (await entryTexts(history)).length).toBeGreaterThan(2);
    // The screen scrolls inside the frame: a taller window shows more of the history.
    await page.setViewportSize({ width: 1280, height: 1100 });
    await expect.poll(() => page.locator('[data-sonner-toast]').count(), { timeout: 10_000 }).toBe(0);
    await page.screenshot({ path: join(artifacts, 'customer-profile.png') });
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.getByRole('button', { name: 'Back to directory' }).click();
  });

  it('refuses to delete a customer with a cancelled bill, deletes one without records, and re-checks on confirming', async () => {
    const kiran = await insertCustomer('Kiran Cancelwala', '9000000101');
    const billId = await saveBill(kiran, {
      billNumber: 'E2E-C1',
      billType: 'GST Invoice',
      date: '2026-11-28T10:00:00',
      total: 1000,
      balanceDue: 0,
      payments: JSON.stringify([{ type: 'UPI', amount: 1000, date: '2026-11-28T10:00:00' }]),
    });
    const cancelled = await call('secure_cancel_bill', { token, billId, reason: 'typed twice' });
    expect(cancelled.ok, cancelled.error).toBe(true);

    await page.reload();
    await openProfile('Kiran Cancelwala');
    await page.getByRole('button', { name: 'Delete Customer' }).click();
    const blocked = dialog('Delete Kiran Cancelwala?');
    await expect.poll(() => blocked.textContent()).toContain('Cannot delete — these records use this customer.');
    expect(await blocked.textContent()).toContain('Bills (1)');
    expect(await blocked.textContent()).toContain('Bill E2E-C1 (cancelled)');
    expect(await blocked.textContent()).toContain('Settle or remove these first.');
    expect(await blocked.getByRole('button', { name: 'Delete customer' }).count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'customer-delete-refused.png') });
    await blocked.getByRole('button', { name: 'OK' }).click();
    await expect.poll(() => blocked.count()).toBe(0);

    // A bill saved between the check and the confirmation still stops the delete.
    const tarun = await insertCustomer('Tarun Racewala', '9000000102');
    await page.getByRole('button', { name: 'Back to directory' }).click();
    await page.reload();
    await openProfile('Tarun Racewala');
    await page.getByRole('button', { name: 'Delete Customer' }).click();
    const race = dialog('Delete Tarun Racewala?');
    await expect.poll(() => race.textContent()).toContain('No linked records. Safe to delete.');
    await saveBill(tarun, { billNumber: 'E2E-R1', billType: 'GST Invoice', date: '2026-11-29T10:00:00', total: 500, balanceDue: 500 });
    await race.getByRole('button', { name: 'Delete customer' }).click();
    await expect.poll(() => race.getByRole('alert').textContent()).toBe('The customer could not be deleted.');
    await expect.poll(() => race.textContent()).toContain('Credit dues (₹500)');
    await race.getByRole('button', { name: 'OK' }).click();
    expect((await everyone()).some((c) => c.id === tarun)).toBe(true);

    // Without records the customer goes, and the profile closes.
    await page.getByRole('button', { name: 'Back to directory' }).click();
    await openProfile('Asha Quintal');
    await page.getByRole('button', { name: 'Delete Customer' }).click();
    const safe = dialog('Delete Asha Quintal?');
    await expect.poll(() => safe.textContent()).toContain('This permanently removes the customer. It cannot be undone.');
    await safe.getByRole('button', { name: 'Delete customer' }).click();
    await expect.poll(() => safe.count()).toBe(0);
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Customer Directory');
    expect((await everyone()).some((c) => c.name === 'Asha Quintal')).toBe(false);
    const total = await totalText();
    await expect.poll(() => page.getByText(`Total Customers: ${total}`).isVisible()).toBe(true);
  });

  it("finds a customer in the desk's customer field by name and by phone, and takes one with Enter", async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Billing' }).click();
    await expect.poll(() => route()).toBe('/dashboard');
    const field = page.locator('#customer-search-input');
    const list = page.getByRole('listbox', { name: 'Search customer...' });
    const shown = () => list.getByRole('option').allTextContents();
    await field.click();
    for (const typed of ['zora', 'ishaan zor', '9876543210', '98765 43210', '43210']) {
      await field.fill('');
      await field.pressSequentially(typed);
      // The list shows the answer to the text typed last, never an older one.
      await expect.poll(() => list.getAttribute('data-answered')).toBe(typed);
      await expect.poll(shown).toContainEqual(expect.stringContaining('Ishaan Zorawar'));
    }
    await page.screenshot({ path: join(artifacts, 'customer-picker.png') });
    await field.fill('');
    await field.pressSequentially('zorawar');
    await expect.poll(shown).toEqual([expect.stringContaining('Ishaan Zorawar'), 'Create "zorawar"']);
    await field.press('Enter');
    await expect.poll(() => field.inputValue()).toBe('Ishaan Zorawar');
    expect(await page.evaluate(() => document.activeElement?.id)).not.toBe('customer-search-input');

    // Nobody by that name: the entry that creates them is offered.
    await field.fill('');
    await field.pressSequentially('Qwzx Nobody');
    await expect.poll(shown).toEqual(['Create "Qwzx Nobody"']);
    await field.fill('');
    await field.press('Escape');
  });

  it('reads the directory page by page as it scrolls', async () => {
    for (let i = 1; i <= 230; i++) await insertCustomer(`Paging Customer ${String(i).padStart(3, '0')}`, `70000${String(i).padStart(5, '0')}`);
    await openDirectory();
    await search('paging');
    const table = page.getByTestId('customer-table');
    await expect.poll(() => table.getAttribute('aria-label')).toBe(listed(230));
    await expect.poll(() => tableRows().first().textContent()).toContain('Paging Customer 001');
    // The last rows come from the third page, read when they scroll into view.
    await table.evaluate((el) => (el.scrollTop = el.scrollHeight));
    await expect.poll(() => table.getByText('Paging Customer 230').isVisible()).toBe(true);
    await page.screenshot({ path: join(artifacts, 'customers-directory-paged.png') });
    // Every word typed narrows: "23" starts only the number 230.
    await search('paging customer 23');
    await expect.poll(() => tableRows().allTextContents()).toEqual([expect.stringContaining('Paging Customer 230')]);
    await search('');
  });

  it('lets only roles that hold the permission read and write customers', async () => {
    const null_ = '__SQL_NULL__';
    const newCustomer = (id: string) => [id, 'Role Check', '', null_, null_, null_, null_, null_, 'Walk-in', null_, null_, null_];
    const denied = { ok: false, error: 'PERMISSION_DENIED: Your role does not allow this.' };
    // The seeded cashier adds customers but does not delete them.
    const cashier = (await call('login', { employeeId: 'E002', pin: PIN })).value.token as string;
    expect(await call('db_execute', { token: cashier, query: sql('insert'), paramsList: newCustomer('cust_by_cashier') })).toEqual({ ok: true, value: 1 });
    expect(await call('db_execute', { token: cashier, query: sql('delete'), paramsList: ['cust_by_cashier'] })).toEqual(denied);
    // A user whose role has no permissions may neither add customers nor read their records.
    const role = await call('save_role', { token, name: 'Trainee', permissions: {} });
    expect(role.ok, role.error).toBe(true);
    expect(await call('save_user', { token, employeeId: 'E900', name: 'New Hire', pin: PIN, roleId: role.value.id, isSuperAdmin: 0, isActive: 1 })).toEqual({
      ok: true,
      value: 'User created',
    });
    const trainee = (await call('login', { employeeId: 'E900', pin: PIN })).value.token as string;
    expect(await call('db_execute', { token: trainee, query: sql('insert'), paramsList: newCustomer('cust_by_trainee') })).toEqual(denied);
    for (const [name, params] of [['page', ['', '', '1000000']], ['search', ['role check', '10']], ['by_id', ['cust_by_cashier']]] as const) {
      expect(await call('db_query', { token: trainee, query: sql(name), paramsList: params })).toEqual(denied);
    }
    // The cashier finds customers at the desk.
    expect((await query('page', ['', '', '1000000'], cashier)).map((c) => c.id)).toContain('cust_by_cashier');
    expect((await everyone()).map((c) => c.id)).not.toContain('cust_by_trainee');
  });
});
