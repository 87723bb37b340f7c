import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it, onTestFailed } from 'vitest';
import { artifacts, catalogueRows, catalogueSql, catalogueWrite, closeShop, daysAgo, expectNoSidewaysScrolling, ipcCall, localDay, NULL, openSignedInPage, seededServer, type Server, type TestBrowser } from './support';

// The repairs screen on a small seeded shop, with a customer of our own: a ticket is opened with
// the keyboard for one of the shop's karigars, moved through its four stages and delivered for
// nothing; a delivered ticket stays delivered; the karigar's name finds it.

const PIN = '2580';
const CUSTOMER = 'cust_rep_1';
const CUSTOMER_NAME = 'Meera Marammat';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let karigar: { id: string; name: string };
let receipt = '';
let ticketId = '';

const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const menu = () => page.getByRole('navigation', { name: 'Main menu' });
const column = (name: string) => page.getByRole('region', { name });
const cardIn = (col: string, number: string) => column(col).locator(`li[data-receipt="${number}"]`);
/** Clicks a card (not its receipt button): the status dialog opens. */
const openCard = (col: string, number: string) => cardIn(col, number).locator('> button').first().click();
const statusDialog = () => page.getByRole('dialog', { name: 'Update Repair Status' });
const searchBox = () => page.getByRole('searchbox', { name: 'Search receipt, customer, item...' });
const answered = () => page.waitForFunction(() => (document.querySelector('[data-screen="repairs"]')?.getAttribute('data-answered') ?? '') !== '');
/** Types `text` into the search and waits for the screen's answer to it. */
async function searchFor(text: string) {
  await searchBox().fill(text);
  await page.waitForFunction((t) => (document.querySelector('[data-screen="repairs"]')?.getAttribute('data-answered') ?? '').includes(`:${t}:`), text);
}
const ticket = async (id: string) => (await catalogueRows(server, token, 'repairs/by_id', [id]))[0]!;

/** Writes the insert statement as a screen would; answers how many rows it stored. */
async function insertTicket(params: string[]): Promise<number> {
  const r = await ipcCall(server, 'db_execute', { token, query: catalogueSql('repairs/insert'), paramsList: params });
  if (!r.ok) throw new Error(r.error);
  return r.value;
}

/** Chooses `option` in the status dialog with the keyboard, and confirms unless told not to. */
async function moveTo(option: string, confirm = true) {
  await expect.poll(() => statusDialog().isVisible()).toBe(true);
  await statusDialog().getByRole('radio', { name: option }).focus();
  await page.keyboard.press('Space');
  if (confirm) await page.keyboard.press('Enter');
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'small', seed: 7, pin: PIN }));
  await catalogueWrite(server, token, 'customers/insert', [CUSTOMER, CUSTOMER_NAME, '9811100088', NULL, 'Station Road', 'Nashik', NULL, NULL, 'Regular', NULL, 'Maharashtra', NULL]);
  const karigars = await catalogueRows(server, token, 'repairs/karigars');
  karigar = karigars.find((k) => Number(k.is_active) === 1) as { id: string; name: string };
  expect(karigar, 'the seeded shop has an active karigar').toBeTruthy();
  ({ browser, page } = await openSignedInPage(server, { pin: PIN }));
}, 120_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('repairs', () => {
  beforeEach(({ task }) => {
    onTestFailed(async () => void (await page?.screenshot({ path: join(artifacts, `repairs-failed-${task.name.slice(0, 20).replace(/\W+/g, '-')}.png`) })));
  });

  it('stores nothing when the estimate is not a number of 0 or more, or the customer is unknown', async () => {
    const base = ['rep_1', 'REP-0041', CUSTOMER, '', 'Ring', 'Resize', daysAgo(0), daysAgo(-3)];
    for (const estimate of ['-5', 'abc', '', '1e3', '2.5.0']) expect(await insertTicket([...base, estimate, ''])).toBe(0);
    expect(await insertTicket(['rep_1', 'REP-0041', 'cust_nobody', '', 'Ring', 'Resize', daysAgo(0), daysAgo(-3), '100', ''])).toBe(0);
    expect(await insertTicket(['rep_1', 'REP-0041', CUSTOMER, '', 'Ring', 'Resize', daysAgo(0), daysAgo(1), '100', ''])).toBe(0);
    expect(await catalogueRows(server, token, 'repairs/by_id', ['rep_1'])).toEqual([]);
    // One ticket late since yesterday, for the board's mark.
    expect(await insertTicket(['rep_2', 'REP-0042', CUSTOMER, '', 'Silver Anklet', 'Loose bell', daysAgo(5), daysAgo(1), '0', ''])).toBe(1);
  });

  it('shows the board with its four columns, fits the window and marks the late ticket', async () => {
    await menu().getByRole('link', { name: 'Repairs' }).click();
    await expect.poll(() => route()).toBe('/repairs');
    await answered();
    expect(await page.getByRole('heading', { level: 1, name: 'Repairs & Services' }).isVisible()).toBe(true);
    expect(await page.getByText('Track customer items brought in for fixing, resizing, and polishing.').isVisible()).toBe(true);
    for (const name of ['Received', 'In Progress', 'Ready for Pickup', 'Delivered (Recent)']) expect(await column(name).isVisible()).toBe(true);
    // The delivered column shows the newest ten only.
    expect(await column('Delivered (Recent)').locator('li').count()).toBeLessThanOrEqual(10);
    const late = cardIn('Received', 'REP-0042');
    expect(await late.getByText('Overdue').isVisible()).toBe(true);
    expect(await late.textContent()).toContain(CUSTOMER_NAME);
    await expectNoSidewaysScrolling(page);
    await page.screenshot({ path: join(artifacts, 'repairs.png') });
  });

  it('opens a ticket with the keyboard and hands over its receipt', async () => {
    await page.getByRole('button', { name: 'New Repair Ticket' }).focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'New Repair Ticket' });
    await expect.poll(() => dialog.isVisible()).toBe(true);
    // The customer field has the focus first.
    await page.keyboard.type('Meera Mar');
    await expect.poll(() => page.getByRole('option', { name: new RegExp(CUSTOMER_NAME) }).count()).toBe(1);
    // The first match is highlighted: Enter takes it.
    await page.keyboard.press('Enter');
    await dialog.getByLabel('Assign Karigar (Optional)').selectOption(karigar.id);
    await dialog.getByLabel('Item Description *').fill('22K Gold Chain with Pendant');
    await dialog.getByLabel('Issue / Repair Needed *').fill('Broken link near the clasp');
    await dialog.getByLabel('Est. Cost (₹)').fill('350');
    await dialog.getByLabel('Item Description *').focus();
    await page.keyboard.press('Enter');

    const slip = page.getByRole('dialog', { name: /^Repair Receipt REP-\d{4}$/ });
    await expect.poll(() => slip.isVisible(), { timeout: 10_000 }).toBe(true);
    receipt = await slip.evaluate((el) => document.getElementById(el.getAttribute('aria-labelledby')!)!.textContent!.replace('Repair Receipt ', ''));
    expect(receipt).toMatch(/^REP-\d{4}$/);
    const text = (await slip.textContent()) ?? '';
    for (const part of [CUSTOMER_NAME, '22K Gold Chain with Pendant', 'Broken link near the clasp', '350.00']) expect(text).toContain(part);
    await page.screenshot({ path: join(artifacts, 'repairs-receipt.png') });
    await page.keyboard.press('Escape');

    await expect.poll(() => cardIn('Received', receipt).isVisible()).toBe(true);
    const card = cardIn('Received', receipt);
    expect(await card.textContent()).toContain(karigar.name.split(' ')[0]);
    const rows = await catalogueRows(server, token, 'repairs/page', [receipt, '50', '0']);
    expect(rows).toHaveLength(1);
    ticketId = rows[0]!.id;
    expect(rows[0]).toMatchObject({ status: 'received', karigar_id: karigar.id, estimated_cost: 350, received_date: localDay(), expected_date: daysAgo(-3) });
  });

  it('moves the ticket received → in progress → ready → delivered, for a final cost of 0', async () => {
    for (const [from, option, to] of [
      ['Received', '2. In Progress (Karigar)', 'In Progress'],
      ['In Progress', '3. Ready for Pickup', 'Ready for Pickup'],
    ] as const) {
      await openCard(from, receipt);
      // The stage it is in cannot be chosen again.
      expect(await statusDialog().getByRole('button', { name: 'Update Status' }).isDisabled()).toBe(true);
      await moveTo(option);
      await expect.poll(() => cardIn(to, receipt).isVisible()).toBe(true);
    }
    expect((await ticket(ticketId)).status).toBe('ready');

    await openCard('Ready for Pickup', receipt);
    await moveTo('4. Delivered to Customer', false);
    const cost = statusDialog().getByLabel('Final Actual Cost (₹) *');
    expect(await cost.inputValue()).toBe('350');
    expect(await statusDialog().getByText('Estimated cost was ₹350.00').isVisible()).toBe(true);
    // An empty final cost is refused; 0 is taken.
    await cost.fill('');
    await cost.press('Enter');
    await expect.poll(() => statusDialog().getByRole('alert').textContent()).toBe('Final Actual Cost (₹) is required.');
    await cost.fill('0');
    await cost.press('Enter');
    await expect.poll(() => cardIn('Delivered (Recent)', receipt).isVisible()).toBe(true);
    const stored = await ticket(ticketId);
    expect(stored.status).toBe('delivered');
    expect(stored.actual_cost).toBe(0);
    expect(stored.delivery_date).toMatch(new RegExp(`^${localDay()}T\\d{2}:\\d{2}:\\d{2}$`));
  });

  it('keeps a delivered ticket delivered and shows why', async () => {
    await openCard('Delivered (Recent)', receipt);
    await moveTo('1. Received');
    await expect.poll(() => statusDialog().getByRole('alert').textContent()).toBe('INVALID_TRANSITION: A delivered repair cannot change stage.');
    await page.keyboard.press('Escape');
    expect((await ticket(ticketId)).status).toBe('delivered');
    expect(await cardIn('Delivered (Recent)', receipt).getByText('Overdue').count()).toBe(0);
  });

  it("finds the ticket by its karigar's name, on the board and in the list", async () => {
    await searchFor(karigar.name.toUpperCase());
    await expect.poll(() => cardIn('Delivered (Recent)', receipt).isVisible()).toBe(true);
    expect(await page.locator('li[data-receipt="REP-0042"]').count()).toBe(0);

    await page.getByRole('tab', { name: 'List View' }).click();
    const row = page.locator(`tr[data-receipt="${receipt}"]`);
    await expect.poll(() => row.isVisible()).toBe(true);
    expect(await row.textContent()).toContain('delivered');
    await page.screenshot({ path: join(artifacts, 'repairs-list.png') });
    await searchFor('no such repair anywhere');
    await expect.poll(() => page.getByText('No repair tickets found.').isVisible()).toBe(true);
    await searchFor('anklet');
    await expect.poll(() => page.locator('tr[data-receipt="REP-0042"]').isVisible()).toBe(true);
    await page.locator('tr[data-receipt="REP-0042"]').getByRole('button', { name: 'Update REP-0042' }).click();
    await expect.poll(() => statusDialog().textContent()).toContain('Silver Anklet');
    await page.keyboard.press('Escape');
  });
});
