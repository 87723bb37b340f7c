import { join } from 'node:path';
import type { Dialog, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, ipcCall, localDay, NULL, openSignedInPage, seededServer, type Server, type TestBrowser } from './support';

// WhatsApp is outside the app: the page's window.open (the browser host's link opener) is
// replaced before the app loads, so every address handed to it is recorded instead of opened.

const PIN = '2580';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let shop: string;
const dialogs: string[] = [];
let answer: 'accept' | 'dismiss' = 'dismiss';

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

async function run(kind: 'db_query' | 'db_execute', path: string, params: string[]) {
  const r = await call(kind, { token, query: catalogueSql(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
  return r.value;
}

const insertCustomer = (id: string, name: string, phone: string, dob: string | null = null) =>
  run('db_execute', 'customers/insert', [id, name, phone, NULL, NULL, NULL, NULL, NULL, 'Regular', NULL, NULL, dob ?? NULL]);

const opened = () => page.evaluate(() => (window as unknown as { __opened: string[] }).__opened.slice());
const toast = (text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });
const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const base = () => server.readyUrl.split('#')[0];

/** What the stored status of a number is, straight from the table. */
const statusOf = async (phone: string) => ((await run('db_query', 'whatsapp/status', [phone])) as { status: string }[])[0]?.status;

async function openDirectoryAt(name: string) {
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Customers' }).click();
  await expect.poll(() => route()).toBe('/customers');
  await page.getByLabel('Search customers').fill(name);
  await expect.poll(() => page.getByTestId('customer-table').locator('tbody tr:not([aria-hidden])').count()).toBe(1);
}

const greet = (name: string) => page.getByRole('button', { name: `Send WhatsApp greeting to ${name}` }).click();

/** The link opened last, taken apart: its address, the phone and the message. */
async function lastLink() {
  const all = await opened();
  const url = new URL(all.at(-1)!);
  return { address: `${url.origin}${url.pathname}`, phone: url.searchParams.get('phone'), text: url.searchParams.get('text'), raw: all.at(-1)! };
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 11, pin: PIN }));

  // A customer born today (in a leap year, so today's month and day always make a date).
  await insertCustomer('cust_wa_1', 'Noor Greeting', '98111 22334');
  await insertCustomer('cust_wa_2', 'Bad Number', '12345');
  await insertCustomer('cust_wa_3', 'Wish Today', '9822233445', `2000-${localDay().slice(5)}`);
  const settings = (await run('db_query', 'shop_config/load_settings', [])) as { key: string; value: string }[];
  const print = settings.find((r) => r.key === 'print_settings');
  shop = (print ? String(JSON.parse(print.value).shopName ?? '') : '').trim() || 'Orvenil Zodizezud';

  ({ browser, page } = await openSignedInPage(server, {
    pin: PIN,
    beforeSignIn: async (page) => {
      await page.addInitScript(() => {
        const w = window as unknown as { __opened: string[] };
        w.__opened = [];
        window.open = ((url?: string | URL) => {
          w.__opened.push(String(url));
          return null;
        }) as typeof window.open;
      });
      page.on('dialog', (d: Dialog) => {
        dialogs.push(d.message());
        void (answer === 'accept' ? d.accept() : d.dismiss());
      });
    },
  }));
});

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page and one shop.
describe('WhatsApp messages', () => {
  it('shows the birthday banner on the desk, sends the wish and fits 1280×720', async () => {
    const banner = page.getByRole('status', { name: 'Birthdays Today!' });
    await expect.poll(() => banner.textContent(), { timeout: 10_000 }).toContain('Wish Today');
    expect(await banner.textContent()).toMatch(/^Birthdays Today! /);
    await page.screenshot({ path: join(artifacts, 'whatsapp-desk.png') });
    // The banner's line still leaves the empty desk whole on a 1280×720 screen, in both directions.
    const fits = await page.evaluate(() => {
      const main = document.querySelector('main')!;
      return { wide: [document.documentElement.scrollWidth, document.documentElement.clientWidth], tall: [main.scrollHeight, main.clientHeight] };
    });
    expect(fits.wide[0]).toBeLessThanOrEqual(fits.wide[1]!);
    expect(fits.tall[0]).toBeLessThanOrEqual(fits.tall[1]!);

    const before = (await opened()).length;
    await banner.getByRole('button', { name: 'Send Wishes (WhatsApp)' }).click();
    await expect.poll(async () => (await opened()).slice(before).some((u) => u.includes('phone=919822233445'))).toBe(true);
    const wish = new URL((await opened()).find((u) => u.includes('phone=919822233445'))!);
    expect(wish.searchParams.get('text')!.split('\n')).toEqual([
      '🎉 *HAPPY BIRTHDAY!* 🎂',
      '',
      'Dear *Wish Today*,',
      '',
      `*${shop}* wishes you a joyful birthday filled with happiness, health, and prosperity!`,
      '',
      'Visit our showroom today for an exclusive birthday gift & discount on your next jewelry purchase! ✨',
      '',
      '_Warm Regards,_',
      `*${shop}*`,
    ]);
    // Every wish asks whether its chat opened; answer them all, so later notices come to the front.
    // (Notices stack behind the newest one, so the button is pressed without aiming at it.)
    await expect.poll(() => toast('Did the chat with +919822233445 open in WhatsApp?').count()).toBe(1);
    for (let left = await toast('open in WhatsApp?').count(); left > 0; ) {
      await toast('open in WhatsApp?').first().getByRole('button', { name: 'Yes, it opened' }).dispatchEvent('click');
      await expect.poll(() => toast('open in WhatsApp?').count()).toBe(left - 1);
      left -= 1;
    }
    await expect.poll(() => statusOf('919822233445')).toBe('yes');
    // The banner's buttons never take the focus from the desk.
    expect(await page.evaluate(() => document.activeElement?.closest('[role="status"]') === null)).toBe(true);
    await banner.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => banner.count()).toBe(0);
  });

  it('sends a greeting from the customer list and remembers "Not on WhatsApp"', async () => {
    await openDirectoryAt('Noor Greeting');
    const before = (await opened()).length;
    await greet('Noor Greeting');
    await expect.poll(async () => (await opened()).length).toBe(before + 1);
    const link = await lastLink();
    expect(link.address).toBe('https://api.whatsapp.com/send');
    expect(link.phone).toBe('919811122334');
    expect(link.text).toBe(`Hello Noor Greeting, greetings from ${shop}!`);
    expect(link.raw).toContain(`&text=${encodeURIComponent(`Hello Noor Greeting, greetings from ${shop}!`)}`);

    const ask = toast('Did the chat with +919811122334 open in WhatsApp?');
    await expect.poll(() => ask.textContent()).toContain('Tell the app once; it remembers for next time.');
    await ask.getByRole('button', { name: 'Not on WhatsApp' }).click();
    await expect.poll(() => toast('Noted — you will be warned before messaging this number again.').count()).toBe(1);
    await expect.poll(() => statusOf('919811122334')).toBe('no');
  });

  it('asks before sending to a number marked as not on WhatsApp', async () => {
    const today = await page.evaluate(() => new Date().toLocaleDateString('en-IN', { day: 'numeric', month: 'short', year: 'numeric' }));
    const before = (await opened()).length;
    answer = 'dismiss';
    await greet('Noor Greeting');
    await expect.poll(() => dialogs.length).toBe(1);
    expect(dialogs[0]).toBe(`+919811122334 was marked as NOT on WhatsApp (${today}).\n\nOpen WhatsApp anyway?`);
    expect((await opened()).length).toBe(before);

    answer = 'accept';
    await greet('Noor Greeting');
    await expect.poll(() => dialogs.length).toBe(2);
    await expect.poll(async () => (await opened()).length).toBe(before + 1);
    answer = 'dismiss';
  });

  it('lists and clears the marked number in Settings → WhatsApp, and the question is gone', async () => {
    await page.goto(`${base()}#/settings?tab=whatsapp`);
    await expect.poll(() => page.getByText('Sending method').isVisible()).toBe(true);
    for (const text of ['WhatsApp app / web', 'In use', 'Meta WhatsApp Cloud API', 'Not available', 'How bills, reminders and wishes are sent on WhatsApp.']) {
      await expect.poll(() => page.getByText(text, { exact: true }).first().isVisible()).toBe(true);
    }
    const list = page.getByRole('list', { name: 'Numbers not on WhatsApp' });
    const day = await page.evaluate(() => new Date().toLocaleDateString('en-IN', { day: '2-digit', month: 'short', year: 'numeric' }));
    await expect.poll(() => list.textContent()).toBe(`+919811122334Marked ${day}Clear`);
    await page.screenshot({ path: join(artifacts, 'whatsapp-settings.png') });

    await list.getByRole('button', { name: 'Clear +919811122334' }).click();
    await expect.poll(() => toast('+919811122334 will be asked about again next time.').count()).toBe(1);
    await expect.poll(() => page.getByText('None marked.').isVisible()).toBe(true);
    expect(await statusOf('919811122334')).toBeUndefined();

    await openDirectoryAt('Noor Greeting');
    const before = (await opened()).length;
    const asked = dialogs.length;
    await greet('Noor Greeting');
    await expect.poll(async () => (await opened()).length).toBe(before + 1);
    expect(dialogs.length).toBe(asked);
    await expect.poll(() => toast('Did the chat with +919811122334 open in WhatsApp?').count()).toBeGreaterThan(0);
  });

  it('refuses an invalid number with the reason and opens nothing', async () => {
    await openDirectoryAt('Bad Number');
    const before = (await opened()).length;
    await greet('Bad Number');
    const refused = toast("Can't send on WhatsApp: Enter a 10-digit mobile number (this one has 5 digits).");
    await expect.poll(() => refused.textContent()).toContain("Update the customer's mobile number and try again.");
    expect((await opened()).length).toBe(before);
  });

  it("sends the bill's summary from the print dialog to the bill's customer", async () => {
    const at = `${localDay()}T10:15:00`;
    const saved = await call('secure_save_bill', {
      token,
      billData: {
        id: 'wa-bill-1', billNumber: '9101', billType: 'GST Invoice', customerId: 'cust_wa_1', date: at, now: at, items: '[]',
        subtotal: 75000, discountAmount: 0, cgst: 1125, sgst: 1125, igst: 0, total: 77250, balanceDue: 0, oldGoldExchange: '', notes: '',
        payments: JSON.stringify([{ type: 'Cash', amount: 77250, date: at }]),
      },
    });
    expect(saved.ok, saved.error).toBe(true);
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Day Book' }).click();
    await page.getByRole('button', { name: 'View / Print 9101' }).click();
    const print = page.getByRole('dialog', { name: 'Print Tax Invoice #9101' });
    await expect.poll(() => print.isVisible()).toBe(true);
    const before = (await opened()).length;
    await print.getByRole('button', { name: 'WhatsApp Share' }).click();
    await expect.poll(async () => (await opened()).length).toBe(before + 1);
    const link = await lastLink();
    expect(link.phone).toBe('919811122334');
    const lines = link.text!.split('\n');
    expect(lines).toEqual([
      `*${shop.toUpperCase()}* 🪙`,
      'Hello *Noor Greeting*,',
      '',
      'Here is your Invoice #9101 summary:',
      expect.stringMatching(/^• Date: \d{1,2}\/\d{1,2}\/\d{4}$/),
      '• Payable Amount: *₹77,250.00*',
      '',
      'Thank you for shopping with us!',
    ]);
    await page.keyboard.press('Escape');
  });
});
