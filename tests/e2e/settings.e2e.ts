import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, ipcCall, openSeededShop, type Server, signInOnPage, type TestBrowser } from './support';

// The settings sections on the tiny seeded shop: what the owner types is checked, stored, and
// shown again; the audit log pages back through the shop's history.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let adminId: string;

async function stored(key: string): Promise<Record<string, any>> {
  const r = await ipcCall(server, 'db_query', { token, query: catalogueSql('shop_config/load_settings'), paramsList: [] });
  if (!r.ok) throw new Error(r.error);
  const row = (r.value as { key: string; value: string }[]).find((x) => x.key === key);
  return row ? JSON.parse(row.value) : {};
}

const heading = () => page.getByRole('heading', { level: 2 }).textContent();
const toastWith = (text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });

async function openSection(title: string) {
  await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: title, exact: true }).click();
  await expect.poll(heading).toBe(title);
}

/** Types into a field and leaves it with Enter, as the owner does. */
async function typeAndEnter(label: string, text: string) {
  const field = page.getByLabel(label, { exact: true });
  await field.fill(text);
  await field.press('Enter');
}

beforeAll(async () => {
  let session: Record<string, any>;
  ({ server, token, session, browser, page } = await openSeededShop({ scale: 'tiny', seed: 11, until: '2026-12-01', pin: PIN, viewport: { width: 1440, height: 1500 } }));
  adminId = session.user_id;
});

afterAll(() => closeShop({ browser, server }));

describe('settings', () => {
  it('opens the section the address names, by its aliases too, and finds sections by search', async () => {
    await page.goto(`${server.readyUrl.split('#')[0]}#/settings?tab=general`);
    await expect.poll(heading).toBe('Invoice & printing');
    await page.goto(`${server.readyUrl.split('#')[0]}#/settings?tab=info`);
    await expect.poll(heading).toBe('About');
    await expect.poll(() => page.getByText('SQLite, stored on this computer').isVisible()).toBe(true);
    await page.goto(`${server.readyUrl.split('#')[0]}#/settings?tab=rates`);
    await expect.poll(() => page.getByText('No rate sheet is set up: rates are typed in by hand.').isVisible()).toBe(true);
    expect(await page.getByLabel('Rate sheet address').inputValue()).toBe('');
    await page.goto(`${server.readyUrl.split('#')[0]}#/settings`);
    await expect.poll(heading).toBe('Business profile');

    const nav = page.getByRole('navigation', { name: 'Settings sections' });
    const every = await nav.getByRole('button').allTextContents();
    expect(every).toContain('WhatsApp');
    await page.getByLabel('Search settings').fill('IFSC');
    await expect.poll(() => nav.getByRole('button').allTextContents()).toEqual(['Bank & UPI']);
    await page.getByLabel('Search settings').fill('zzz');
    await expect.poll(() => nav.textContent()).toBe('No setting matches “zzz”.');
    await page.getByLabel('Search settings').fill('');
    await expect.poll(() => nav.getByRole('button').allTextContents()).toEqual(every);
  });

  it('saves the GSTIN with its state, and refuses one that does not look right', async () => {
    await openSection('Business profile');
    await typeAndEnter('Shop name', 'Zaveri Bros Jewellers');
    await typeAndEnter('GSTIN', '27abcde1234f1z5');
    await expect.poll(async () => (await stored('print_settings')).shopGstin).toBe('27ABCDE1234F1Z5');
    expect((await stored('print_settings')).shopStateCode).toBe('27');
    expect((await stored('print_settings')).shopName).toBe('Zaveri Bros Jewellers');
    await expect.poll(() => page.getByLabel('State').inputValue()).toBe('27');
    expect(await page.getByLabel('State').locator('option:checked').textContent()).toBe('27 · Maharashtra');

    await typeAndEnter('GSTIN', '27ABCDE1234F1Y5');
    await expect.poll(() => toastWith('That GSTIN does not look right (15 characters, e.g. 24ABCDE1234F1Z5).').count()).toBe(1);
    await expect.poll(() => page.getByLabel('GSTIN', { exact: true }).inputValue()).toBe('27ABCDE1234F1Z5');
    expect((await stored('print_settings')).shopGstin).toBe('27ABCDE1234F1Z5');
  });

  it('takes a logo only when the file is a picture', async () => {
    await openSection('Business profile');
    const logo = page.getByLabel('Shop logo file');
    await logo.setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: Buffer.from('<html><script>alert(1)</script></html>') });
    await expect.poll(() => toastWith('That file is not an image.').count()).toBe(1);
    expect((await stored('print_settings')).logoBase64).toBeUndefined();

    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" onload="alert(1)"><circle cx="20" cy="20" r="18" fill="#C9A84C"/></svg>';
    await logo.setInputFiles({ name: 'logo.svg', mimeType: 'image/svg+xml', buffer: Buffer.from(svg) });
    await expect.poll(async () => (await stored('print_settings')).showLogo).toBe(true);
    const saved = Buffer.from(String((await stored('print_settings')).logoBase64).split(',')[1] ?? '', 'base64').toString();
    expect(saved).toContain('<circle');
    expect(saved).not.toContain('onload');

    await logo.setInputFiles({ name: 'big.png', mimeType: 'image/png', buffer: Buffer.alloc(600 * 1024, 1) });
    await expect.poll(() => toastWith('Please choose an image under 600 KB.').count()).toBe(1);
    await page.getByRole('heading', { level: 2 }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(artifacts, 'settings-profile.png') });
  });

  it('checks the IFSC and keeps the account number without spaces', async () => {
    await openSection('Bank & UPI');
    await typeAndEnter('Account number', '5020 0012 3456');
    await typeAndEnter('IFSC', 'sbin1001234');
    await expect.poll(() => toastWith('IFSC is 11 characters, e.g. SBIN0001234.').count()).toBe(1);
    await typeAndEnter('IFSC', 'sbin0001234');
    await expect.poll(async () => (await stored('print_settings')).bankIfsc).toBe('SBIN0001234');
    expect((await stored('print_settings')).bankAccountNo).toBe('502000123456');
  });

  it('refuses a shortcut letter another shortcut uses, and stores the rules of tax and credit', async () => {
    await openSection('Keyboard shortcuts');
    await page.getByLabel('New bill / new row').fill('d');
    await expect.poll(() => toastWith('“D” is already used for another shortcut.').count()).toBe(1);
    await expect.poll(() => page.getByLabel('New bill / new row').inputValue()).toBe('N');
    await page.getByLabel('Open Credit Payments').fill('k');
    await expect.poll(async () => (await stored('shortcuts')).creditModule).toBe('K');
    expect((await stored('shortcuts')).newBill).toBe('N');

    await page.screenshot({ path: join(artifacts, 'settings-shortcuts.png') });
    await openSection('Tax (GST)');
    await page.getByRole('switch', { name: 'Tax making charges' }).click();
    await expect.poll(async () => (await stored('gst_config')).making?.enabled).toBe(false);
    expect(await page.getByLabel('Making charges rate (%)').isDisabled()).toBe(true);
    await typeAndEnter('Metal value rate (%)', '40');
    await expect.poll(async () => (await stored('gst_config')).metal?.rate).toBe(28);
    expect(await page.getByLabel('Metal value rate (%)').inputValue()).toBe('28');
    await page.getByText('Deduct old gold, then GST').click();
    await expect.poll(async () => (await stored('gst_config')).oldGoldGstMode).toBe('net_off');
    await page.screenshot({ path: join(artifacts, 'settings-gst.png') });

    await openSection('Credit policy');
    await typeAndEnter('Payment due after (days)', '0');
    await expect.poll(async () => (await stored('credit_config')).dueDays).toBe(1);
    expect(await page.getByLabel('Payment due after (days)').inputValue()).toBe('1');
    await typeAndEnter('Credit limit per customer', '-100');
    await expect.poll(async () => (await stored('credit_config')).maxCreditLimit).toBe(0);
  });

  it('lists the audit log newest first and pages back to older entries', async () => {
    // More entries than one page holds: the seeded history and a day of sign-ins on top.
    for (let i = 0; i < 480; i++) {
      const r = await ipcCall(server, 'log_audit_event', { token, userId: adminId, module: 'auth', action: 'sign_in', recordRef: `S-${i}`, beforeState: '{}', afterState: '{}' });
      expect(r.ok, r.error).toBe(true);
    }
    const everything = await ipcCall(server, 'db_query', { token, query: catalogueSql('audit/page'), paramsList: ['', '', '9999', '', '100000'] });
    const total = (everything.value as unknown[]).length;
    expect(total).toBeGreaterThan(500);
    await openSection('Audit log');
    await expect.poll(() => page.getByRole('heading', { name: 'Audit Logs' }).isVisible()).toBe(true);
    const rows = page.getByRole('table', { name: 'Audit logs' }).locator('tbody tr');
    await expect.poll(() => rows.count(), { timeout: 10_000 }).toBeGreaterThan(0);
    const shown = async () => Number((await page.getByText(/entr(y|ies) shown/).textContent())!.replace(/[^\d]/g, ''));
    await expect.poll(shown).toBe(500);
    await page.getByRole('button', { name: 'Show older entries' }).click();
    await expect.poll(shown).toBe(total);
    await expect.poll(() => page.getByText(`${total} entries shown — the oldest is reached.`).isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Show older entries' }).count()).toBe(0);
    // Newest first: the timestamps shown run down.
    const stamps = await ipcCall(server, 'db_query', { token, query: catalogueSql('audit/page'), paramsList: ['', '', '9999', '', '3'] });
    expect(stamps.ok).toBe(true);
    const newest = stamps.value[0];
    expect(await rows.first().locator('td').nth(3).textContent()).toBe(newest.action);

    // The module list comes from the whole log; choosing one starts again from its newest entry.
    await page.getByLabel('Module').selectOption('auth');
    await expect.poll(() => page.getByText('480 entries shown — the oldest is reached.').isVisible()).toBe(true);
    expect(await rows.first().locator('td').nth(4).textContent()).toBe('S-479');
    // Who did it reads as the user's name, with the id on hover.
    const who = rows.first().locator('td').nth(1);
    expect(newest.user_name).toBeTruthy();
    expect(await who.textContent()).toBe(newest.user_name);
    expect(await who.locator('[title]').getAttribute('title')).toBe(adminId);
    await page.getByLabel('Search audit logs').fill('S-12');
    await expect.poll(() => rows.locator('td:nth-child(5)').allTextContents()).toEqual(['S-129', 'S-128', 'S-127', 'S-126', 'S-125', 'S-124', 'S-123', 'S-122', 'S-121', 'S-120', 'S-12']);
    await page.screenshot({ path: join(artifacts, 'settings-audit.png') });
    await page.getByLabel('Search audit logs').fill('no such action anywhere');
    await expect.poll(() => page.getByText('No logs found.').isVisible()).toBe(true);
  });

  it('shows a cashier the settings without letting them change what would not be stored', async () => {
    await page.getByRole('button', { name: 'Logout' }).click();
    await signInOnPage(page, server, 'E002', PIN);
    await page.goto(`${server.readyUrl.split('#')[0]}#/settings?tab=profile`);
    await expect.poll(() => page.getByText('Only an administrator can change these settings.').isVisible()).toBe(true);
    expect(await page.getByLabel('Shop name').inputValue()).toBe('Zaveri Bros Jewellers');
    expect(await page.getByLabel('Shop name').isDisabled()).toBe(true);
    expect(await page.getByRole('switch', { name: 'Show logo on bills' }).isDisabled()).toBe(true);
    // Sections that store nothing stay as they are.
    await openSection('About');
    expect(await page.getByText('Only an administrator can change these settings.').count()).toBe(0);
    // A backup carries every record away: no backup form and no restore command for a cashier.
    await openSection('Backup');
    await expect
      .poll(() => page.getByText('Backups hold every record of the shop, so only staff who may change settings can make one').isVisible())
      .toBe(true);
    expect(await page.getByRole('button', { name: 'Back up to USB' }).count()).toBe(0);
    expect(await page.getByText('Restore a backup').count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'settings-backup-cashier.png'), animations: 'disabled' });
  });
});
