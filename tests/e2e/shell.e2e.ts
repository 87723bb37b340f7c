import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ipcCall, launchBrowser, recordTodaysRates, repoRoot, startServer, type Server } from './support';

let server: Server;
let browser: Awaited<ReturnType<typeof launchBrowser>>;
const artifacts = join(repoRoot, 'build', 'test-results');

const MENU = [
  ['Billing', '/dashboard'],
  ['Day Book', '/daybook'],
  ['Inventory', '/inventory'],
  ['Customers', '/customers'],
  ['Karigars', '/karigars'],
  ['Girvi', '/girvi'],
  ['Schemes', '/schemes'],
  ['Purchases', '/purchases'],
  ['Credit Payments', '/credit-payments'],
  ['URD Register', '/urd-register'],
  ['Repairs', '/repairs'],
  ['Delivery Challans', '/delivery-challans'],
  ['Analytics', '/analytics'],
  ['Reports', '/reports'],
  ['Settings', '/settings'],
] as const;

// Each screen's own title.
const SCREEN_TITLES: Record<(typeof MENU)[number][1], string> = {
  '/dashboard': 'Billing Dashboard',
  '/daybook': 'Day Book',
  '/inventory': 'Stock & Inventory',
  '/customers': 'Customer Directory',
  '/karigars': 'Karigars',
  '/girvi': 'Girvi (Gold Loans)',
  '/schemes': 'Savings Schemes',
  '/purchases': 'Purchases & Vendors',
  '/credit-payments': 'Credit Payments (Udhaari Jama)',
  '/urd-register': 'URD Purchase Register',
  '/delivery-challans': 'Delivery Challans',
  '/repairs': 'Repairs & Services',
  '/analytics': 'Analytics & Insights',
  '/reports': 'Reports',
  '/settings': 'Settings',
};

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

/** A page that records console errors and uncaught failures. */
async function openPage(): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(server.readyUrl);
  return { page, errors };
}

const route = (page: Page) => new URL(page.url()).hash.replace(/^#/, '') || '/';

async function signIn(page: Page, employeeId: string, pin: string) {
  // The first screen waits for the back end: either the recent-user list or the form comes up.
  const other = page.getByRole('button', { name: 'Other user' });
  await other.or(page.getByLabel('Employee ID')).first().waitFor({ timeout: 10_000 });
  if (await other.isVisible()) await other.click();
  await page.getByLabel('Employee ID').fill(employeeId);
  await page.getByLabel('Secure PIN').fill(pin);
  await page.getByRole('button', { name: 'Access System' }).click();
  await expect.poll(() => route(page)).toBe('/dashboard');
}

async function logout(page: Page) {
  await page.getByRole('button', { name: 'Logout' }).click();
  await expect.poll(() => route(page)).toBe('/');
}

beforeAll(async () => {
  mkdirSync(artifacts, { recursive: true });
  server = await startServer();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe('first run, sign-in and the frame, in a browser', () => {
  it('creates the super admin on first run and lands signed in on the billing desk', async () => {
    const { page, errors } = await openPage();
    await expect.poll(() => page.getByText('First-time setup').isVisible(), { timeout: 10_000 }).toBe(true);

    // The PIN fields keep digits only.
    await page.getByLabel('PIN (4–8 digits)').pressSequentially('12a34');
    expect(await page.getByLabel('PIN (4–8 digits)').inputValue()).toBe('1234');

    await page.getByLabel('User ID (used to log in)').fill('has space');
    await page.getByRole('button', { name: 'Create Super Admin' }).click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe('Enter your name.');
    await page.getByLabel('Your name').fill('Meera Iyer');
    await page.getByRole('button', { name: 'Create Super Admin' }).click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe('User ID can use letters, digits, - and _ (up to 32).');
    await page.getByLabel('User ID (used to log in)').fill('ADMIN');
    await page.getByLabel('Confirm PIN').fill('4321');
    await page.getByRole('button', { name: 'Create Super Admin' }).click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe('The two PINs do not match.');
    await page.screenshot({ path: join(artifacts, 'first-run.png') });

    await page.getByLabel('Confirm PIN').fill('1234');
    await page.getByRole('button', { name: 'Create Super Admin' }).click();
    await expect.poll(() => route(page), { timeout: 10_000 }).toBe('/dashboard');
    await expect.poll(() => page.getByText('Super Admin created').isVisible()).toBe(true);
    await expect.poll(() => page.getByRole('heading', { name: 'Billing' }).isVisible()).toBe(true);
    // The desk asks for today's rates once a day; the shop has them from here on.
    const token = await page.evaluate(() => JSON.parse(sessionStorage.getItem('orvenil.session')!).token);
    await recordTodaysRates(server, token);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('moves through every menu entry, highlights it, and signs out', async () => {
    const { page, errors } = await openPage();
    await signIn(page, 'ADMIN', '1234');
    for (const [label, path] of MENU) {
      await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: label }).click();
      await expect.poll(() => route(page)).toBe(path);
      await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(SCREEN_TITLES[path]);
      expect(await page.getByRole('link', { name: label }).getAttribute('aria-current')).toBe('page');
    }
    await page.screenshot({ path: join(artifacts, 'frame.png') });
    // A counter PC's small screen shows the whole menu and the sign-out without scrolling.
    for (const size of [{ width: 1280, height: 720 }, { width: 1366, height: 768 }]) {
      await page.setViewportSize(size);
      const menu = page.getByRole('navigation', { name: 'Main menu' });
      for (const [label] of MENU) {
        const box = await menu.getByRole('link', { name: label }).boundingBox();
        expect(box && box.y + box.height <= size.height, `${label} at ${size.width}×${size.height}`).toBe(true);
      }
      const logoutBox = await menu.getByRole('button', { name: 'Logout' }).boundingBox();
      expect(logoutBox && logoutBox.y + logoutBox.height <= size.height).toBe(true);
    }
    await page.screenshot({ path: join(artifacts, 'frame-1366x768.png') });
    await logout(page);
    await expect.poll(() => page.getByText("Who's signing in?").isVisible()).toBe(true);
    await page.screenshot({ path: join(artifacts, 'sign-in.png') });
    // Signed out: the frame's paths lead back to the sign-in.
    await page.goto(`${server.origin}/#/inventory`);
    await expect.poll(() => route(page)).toBe('/');
    expect(errors).toEqual([]);
    await page.close();
  });

  it('keeps one recent entry per ID whatever its case, and at most eight', async () => {
    const { page } = await openPage();
    await signIn(page, 'ADMIN', '1234');
    const token = await page.evaluate(() => JSON.parse(sessionStorage.getItem('orvenil.session')!).token);
    const created = await call('save_user', { token, employeeId: 'admin', name: 'Asha Lower', pin: '5555', roleId: 'cashier', isSuperAdmin: 0, isActive: 1 });
    expect(created).toEqual({ ok: true, value: 'User created' });
    await logout(page);

    await signIn(page, 'admin', '5555');
    await logout(page);
    // Signing in from the list: the PIN field takes the focus.
    await page.getByRole('listitem').filter({ hasText: 'Asha Lower' }).getByRole('button').first().click();
    await expect.poll(() => page.getByLabel('Secure PIN').evaluate((el) => el === document.activeElement)).toBe(true);
    await page.getByLabel('Secure PIN').fill('5555');
    await page.getByRole('button', { name: 'Access System' }).click();
    await expect.poll(() => route(page)).toBe('/dashboard');
    await logout(page);
    await signIn(page, 'ADMIN', '1234');
    await logout(page);

    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('orvenil.recentUsers')!));
    expect(await stored()).toEqual([{ employeeId: 'ADMIN', name: 'Meera Iyer' }]);

    // Eight others have signed in here before; a ninth pushes the oldest out.
    const earlier = Array.from({ length: 8 }, (_, i) => ({ employeeId: `E${8 - i}`, name: `Staff ${8 - i}` }));
    await page.evaluate((list) => localStorage.setItem('orvenil.recentUsers', JSON.stringify(list)), earlier);
    await page.reload();
    await signIn(page, 'ADMIN', '1234');
    const list: { employeeId: string }[] = await stored();
    expect(list.map((u) => u.employeeId)).toEqual(['ADMIN', 'E8', 'E7', 'E6', 'E5', 'E4', 'E3', 'E2']);
    await logout(page);

    // Removing one entry from the list.
    await page.getByRole('button', { name: 'Remove Staff 2 from this list' }).click();
    expect(await page.getByRole('button', { name: /Staff 2/ }).count()).toBe(0);
    expect((await stored()).map((u: { employeeId: string }) => u.employeeId)).not.toContain('E2');
    await page.close();
  });

  it('returns to the sign-in when the stored session is no longer known', async () => {
    const page = await browser.context.newPage();
    await page.goto(server.readyUrl);
    await page.evaluate(() =>
      sessionStorage.setItem(
        'orvenil.session',
        JSON.stringify({
          token: '00000000-0000-4000-8000-000000000000',
          user: { id: 'usr_x', name: 'Ghost', role: 'Super Admin', roleId: 'admin', permissions: {} },
        }),
      ),
    );
    await page.goto(`${server.origin}/#/dashboard`);
    await page.reload();
    // The restored session opens the frame until the back end's answer clears it.
    await expect
      .poll(() => page.evaluate(() => sessionStorage.getItem('orvenil.session')), { timeout: 10_000 })
      .toBeNull();
    await expect.poll(() => route(page)).toBe('/');
    expect(await page.getByText('Jewellery Billing System').isVisible()).toBe(true);
    await page.close();
  });

  it('acts on shortcut letters only outside text fields, and F1 shows the help everywhere', async () => {
    const { page, errors } = await openPage();
    await signIn(page, 'ADMIN', '1234');
    // The address changes before the frame (a lazily loaded screen) listens for keys: press
    // until it does; the letter only ever leads to the day book.
    // The desk puts the focus in its customer field on opening, where letters are typed: wait
    // for that, then take the focus out.
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('customer-search-input');
    await expect
      .poll(async () => {
        await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
        await page.locator('body').press('d');
        return route(page);
      })
      .toBe('/daybook');
    await page.locator('body').press('c');
    await expect.poll(() => route(page)).toBe('/credit-payments');
    await page.locator('body').press('n');
    await expect.poll(() => route(page)).toBe('/dashboard');
    await page.keyboard.press('Control+i');
    await expect.poll(() => route(page)).toBe('/inventory');
    await page.keyboard.press('Control+k');
    await expect.poll(() => route(page)).toBe('/customers');

    // A text field takes the letter and nothing happens.
    await page.evaluate(() => {
      const input = document.createElement('input');
      input.setAttribute('aria-label', 'Scratch');
      document.querySelector('main')!.append(input);
    });
    const scratch = page.getByLabel('Scratch');
    await scratch.focus();
    await page.keyboard.press('d');
    expect(await scratch.inputValue()).toBe('d');
    expect(route(page)).toBe('/customers');

    await page.keyboard.press('F1');
    const help = page.getByRole('dialog', { name: 'Keyboard Shortcuts' });
    await expect.poll(() => help.isVisible()).toBe(true);
    expect(await help.getByText('Open Payment Modal').isVisible()).toBe(true);
    // A browser tab keeps Ctrl+N, Ctrl+I and Ctrl+K; the help offers the letters instead.
    expect(await help.getByText('Go to Day Book').isVisible()).toBe(true);
    expect(await help.getByText('Ctrl+I', { exact: true }).count()).toBe(0);
    expect(await help.getByText(/belong to the browser/).isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await expect.poll(() => help.count()).toBe(0);
    await page.keyboard.press('F1');
    await expect.poll(() => help.isVisible()).toBe(true);
    await page.keyboard.press('F1');
    await expect.poll(() => help.count()).toBe(0);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('asks before leaving a screen with unsaved work', async () => {
    const { page, errors } = await openPage();
    await signIn(page, 'ADMIN', '1234');
    // The billing desk registers its own guard when it opens: play a screen after that.
    await expect.poll(() => page.getByRole('heading', { name: 'Billing Dashboard' }).isVisible()).toBe(true);
    await page.evaluate(() => {
      const w = window as unknown as { __orvenilShell: any; __choices: string[] };
      w.__choices = [];
      w.__orvenilShell.navigationGuard.register({
        pending: () => 'The bill has 2 items that are not saved.',
        labels: { save: 'Save bill', draft: 'Save as draft', discard: 'Discard bill' },
        run: (choice: string) => {
          w.__choices.push(choice);
          return choice !== 'draft';
        },
      });
    });
    const menu = page.getByRole('navigation', { name: 'Main menu' });
    const dialog = page.getByRole('dialog', { name: 'Unsaved work' });

    await menu.getByRole('link', { name: 'Inventory' }).click();
    await expect.poll(() => dialog.isVisible()).toBe(true);
    expect(await dialog.getByText('The bill has 2 items that are not saved.').isVisible()).toBe(true);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Save bill');
    await dialog.getByRole('button', { name: 'Stay on this page' }).click();
    expect(route(page)).toBe('/dashboard');

    await menu.getByRole('link', { name: 'Inventory' }).click();
    await dialog.getByRole('button', { name: 'Save as draft' }).click();
    expect(route(page)).toBe('/dashboard');

    await page.getByRole('button', { name: 'Logout' }).click();
    await dialog.getByRole('button', { name: 'Discard bill' }).click();
    await expect.poll(() => route(page)).toBe('/');
    expect(await page.evaluate(() => (window as unknown as { __choices: string[] }).__choices)).toEqual(['draft', 'discard']);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('goes back to the screen still drawn when its menu entry is clicked while the next one loads', async () => {
    const { page, errors } = await openPage();
    await signIn(page, 'ADMIN', '1234');
    // The day book's code arrives late; meanwhile the desk stays drawn under the new address.
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    await page.route(/DayBookPage[^/]*\.js$/, async (r) => {
      await held;
      await r.continue();
    });
    const menu = page.getByRole('navigation', { name: 'Main menu' });
    await menu.getByRole('link', { name: 'Day Book' }).click();
    await expect.poll(() => route(page)).toBe('/daybook');
    await menu.getByRole('link', { name: 'Billing' }).click();
    await expect.poll(() => route(page)).toBe('/dashboard');
    release();
    await page.waitForTimeout(300);
    expect(route(page)).toBe('/dashboard');
    expect(await page.getByRole('heading', { level: 1 }).textContent()).toBe('Billing Dashboard');
    expect(errors).toEqual([]);
    await page.close();
  });

  it('keeps working after a reload through the key in session storage, never a cookie', async () => {
    const page = await browser.context.newPage();
    await page.goto(server.readyUrl);
    await page.reload();
    await expect.poll(() => page.getByText('Jewellery Billing System').isVisible(), { timeout: 10_000 }).toBe(true);
    expect(page.url()).not.toContain('key=');
    // Without the header the bridge refuses, whatever the browser holds for this address.
    const bare = await page.evaluate(async () => (await fetch('/ipc/greet', { method: 'POST', body: '{"name":"x"}' })).status);
    expect(bare).toBe(401);
    expect(await browser.context.cookies()).toEqual([]);
    const answer = await page.evaluate(async () => {
      const key = sessionStorage.getItem('orvenil.bridgeKey') ?? '';
      const res = await fetch('/ipc/greet', {
        method: 'POST',
        headers: { 'X-Orvenil-Key': key },
        body: JSON.stringify({ name: 'Ravi' }),
      });
      return res.json();
    });
    expect(answer).toEqual({ ok: true, value: expect.stringContaining('Ravi') });
    await page.close();
  });
});
