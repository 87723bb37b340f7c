import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueRows, catalogueWrite, closeShop, downloaded, ipcCall, localDay, NULL, openSignedInPage, seededServer, type Server, type TestBrowser, typed } from './support';

// The URD register on a small seeded shop, with two sellers of our own: Meera (PAN on file) and
// Dinesh (no ID at all). Meera sells 50 g of old gold at ₹5,000/g: ₹2,50,000, refused in cash and
// taken by bank transfer; it goes into stock and is melted. Dinesh's ₹2,10,000 by bank is flagged.

const PIN = '2580';
const MEERA = 'cust_urd_meera';
const DINESH = 'cust_urd_dinesh';
const CASH_BLOCK = 'COMPLIANCE_BLOCK: cash payout of ₹2,00,000 or more is barred by Income-tax §269ST. Use bank transfer.';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let meeraNumber = '';
let dineshNumber = '';

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
/** The register's rows for filters (from, to, metal, status, search), as the screen reads them. */
const registerRows = (f: { from?: string; to?: string; metal?: string; status?: string; search?: string } = {}, limit = 1000) =>
  catalogueRows(server, token, 'urd/page', [f.from ?? NULL, f.to ?? NULL, f.metal ?? NULL, f.status ?? NULL, f.search ? `%${f.search}%` : NULL, String(limit), '0']);
const summary = async (f: { status?: string; search?: string } = {}) => {
  const rows = await catalogueRows(server, token, 'urd/summary', [NULL, NULL, NULL, f.status ?? NULL, f.search ? `%${f.search}%` : NULL]);
  return Object.fromEntries(rows.map((r) => [r.kind, r]));
};

const menu = () => page.getByRole('navigation', { name: 'Main menu' });
const dialog = () => page.getByRole('dialog', { name: 'Standalone Old-Metal Purchase (URD)' });
const rowOf = (number: string) => page.locator(`tr[data-urd="${number}"]`);
const answered = () => page.waitForFunction(() => (document.querySelector('[data-screen="urd-register"]')?.getAttribute('data-answered') ?? '') !== '', null, { timeout: 15_000 });
const shownNumbers = () => page.locator('tr[data-urd]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-urd')));
const card = (name: string) => page.getByRole('group', { name });
const grouped = (n: number) => new Intl.NumberFormat('en-IN').format(n);
const statusOf = (number: string) => rowOf(number).locator('td').nth(9).textContent();

/**
 * The rows on screen are the first of `expected`, in its order (all of them when few); with
 * `complete`, `expected` is the whole list and the screen shows no row beyond it.
 */
async function expectShown(expected: string[], complete = true) {
  await expect
    .poll(async () => {
      const shown = await shownNumbers();
      const n = Math.min(shown.length, expected.length);
      if (complete && shown.length > expected.length) return `too many rows: ${shown.join(' ')}`;
      if (shown.length < Math.min(expected.length, 5)) return `too few rows: ${shown.join(' ')}`;
      return JSON.stringify(shown.slice(0, n)) === JSON.stringify(expected.slice(0, n)) ? 'ok' : `other rows: ${shown.join(' ')}`;
    })
    .toBe('ok');
}

/** Waits until the register shows the rows of the filters now typed. */
async function settled() {
  await page.waitForTimeout(250); // the search settles for 150 ms before it is asked
  await answered();
}

async function openRegister() {
  await menu().getByRole('link', { name: 'URD Register' }).click();
  await expect.poll(() => new URL(page.url()).hash).toBe('#/urd-register');
  await answered();
}

/** Opens the dialog and fills it for `seller` (searched by `words`). */
async function fillPurchase(words: string, name: string, weight: string, rate: string, loss: string, description: string) {
  await page.getByRole('button', { name: 'Standalone Purchase' }).click();
  await expect.poll(() => dialog().isVisible()).toBe(true);
  await dialog().getByRole('combobox', { name: 'Seller (saved customer)' }).fill(words);
  const option = dialog().getByRole('option', { name: new RegExp(name) });
  await expect.poll(() => option.count()).toBe(1);
  await dialog().getByRole('combobox', { name: 'Seller (saved customer)' }).press('Enter');
  await expect.poll(() => dialog().getByTestId('urd-seller').textContent()).toContain(name);
  await dialog().getByLabel('Description').fill(description);
  await dialog().getByLabel('Weight (g)').fill(weight);
  await dialog().getByLabel('Rate (₹/g)').fill(rate);
  await dialog().getByLabel('Melting Loss (%)').fill(loss);
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'small', seed: 11, pin: PIN }));
  await catalogueWrite(server, token, 'customers/insert', [MEERA, 'Meera Sonawala', '9822001100', NULL, 'Laxmi Road', 'Pune', 'ABCPM1234K', NULL, 'Regular', NULL, 'Maharashtra', NULL]);
  await catalogueWrite(server, token, 'shop_config/save_print_settings', [
    JSON.stringify({ shopName: 'Sona Jewellers', shopAddress: '12 Laxmi Road, Pune 411002', shopPhone: '020-2445 1100', shopGstin: '27ABCPM1234K1Z5' }),
  ]);
  await catalogueWrite(server, token, 'customers/insert', [DINESH, 'Dinesh Bhangarwala', '9822002200', NULL, 'Camp', 'Pune', NULL, NULL, 'Regular', NULL, 'Maharashtra', NULL]);

  ({ browser, page } = await openSignedInPage(server, {
    pin: PIN,
    // Headless Chromium has no print preview: printing a PDF frame takes the page down. The voucher's
    // frame prints into a counter instead; everything up to the print call is the program's own.
    beforeSignIn: (page) => page.addInitScript(() => {
      const real = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow')!;
      Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
        get(this: HTMLIFrameElement) {
          if (this.dataset.urdVoucher === undefined) return real.get!.call(this);
          const w = window as unknown as { voucherPrints?: number };
          return { focus() {}, print: () => void (w.voucherPrints = (w.voucherPrints ?? 0) + 1) };
        },
      });
    }),
  }));
}, 120_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('URD register', () => {
  it('lists the seeded register newest number first, with its cards', async () => {
    await openRegister();
    expect(await page.getByRole('heading', { name: 'URD Purchase Register' }).isVisible()).toBe(true);
    const stored = await registerRows({}, 5);
    expect(stored.length).toBeGreaterThan(0);
    await expectShown(stored.map((r) => r.urd_number), false);
    const all = await summary();
    await expect.poll(() => card('Register entries').textContent()).toContain(grouped(all.all.n));
    expect(await card('Old Gold in hand').textContent()).toContain(`${Number(all.Gold.n)} article(s)`);
  });

  it('refuses ₹2,50,000 in cash in the dialog and in the back end, and takes it by bank transfer', async () => {
    await fillPurchase('meera sona', 'Meera Sonawala', '50', '5000', '0', '2 "Kada" bangles');
    expect(await dialog().getByTestId('urd-amount').textContent()).toBe('₹2,50,000.00');
    expect(await dialog().getByTestId('urd-net').textContent()).toBe('50.000 g');
    const ban = dialog().getByText('Cash payout of ₹2,00,000 or more is barred by Income-tax §269ST. Switch to bank transfer.');
    expect(await ban.isVisible()).toBe(true);
    expect(await dialog().getByRole('button', { name: 'Save Purchase' }).isDisabled()).toBe(true);
    // Meera has a PAN: no PAN warning.
    expect(await dialog().getByText(/seller has no PAN on file/).count()).toBe(0);

    // The back end refuses the same purchase in cash, whatever the screen does.
    const before = (await summary()).all.n;
    const refused = await call('secure_save_urd_purchase', {
      token,
      urdData: { customerId: MEERA, date: localDay(), metal: 'Gold', purity: '22K', description: 'x', weight: 50, deductionPercent: 0, metalRate: 5000, paymentMode: 'cash', now: `${localDay()}T10:00:00` },
    });
    expect(refused.ok).toBe(false);
    expect(refused.error).toBe(CASH_BLOCK);
    expect((await summary()).all.n).toBe(before);

    await dialog().getByLabel('Payout').selectOption('bank');
    expect(await ban.count()).toBe(0);
    expect(await dialog().getByRole('button', { name: 'Save Purchase' }).isDisabled()).toBe(false);
    await dialog().getByRole('button', { name: 'Save Purchase' }).click();
    const notice = page.getByText(/^URD purchase URD-\d+ recorded\.$/);
    await expect.poll(() => notice.isVisible()).toBe(true);
    meeraNumber = /URD-\d+/.exec((await notice.textContent()) ?? '')![0];
    expect(await dialog().count()).toBe(0);

    await answered();
    await expect.poll(() => shownNumbers().then((n) => n[0])).toBe(meeraNumber);
    const row = rowOf(meeraNumber);
    const text = (await row.textContent()) ?? '';
    expect(text).toContain('Meera Sonawala');
    expect(text).toContain('PAN: ABCPM1234K');
    expect(text).toContain('50.000 / 50.000');
    expect(text).toContain('2,50,000.00');
    expect(text).toContain('Bank');
    expect(await statusOf(meeraNumber)).toBe('Received');
    const [stored] = await registerRows({ search: meeraNumber });
    expect(stored).toMatchObject({ urd_number: meeraNumber, payment_mode: 'bank', status: 'received', seller_id_type: 'PAN', seller_id_ref: 'ABCPM1234K', amount: 250000 });
  });

  it('warns above ₹10,000 in cash and flags ₹2,10,000 to a seller without ID', async () => {
    await fillPurchase('dinesh', 'Dinesh Bhangarwala', '2', '5000.01', '0', 'Old chain');
    expect(await dialog().getByTestId('urd-amount').textContent()).toBe('₹10,000.02');
    expect(await dialog().getByText(/disallowed as business expenditure \(§40A\(3\)\)/).isVisible()).toBe(true);
    await dialog().getByLabel('Rate (₹/g)').fill('5000');
    expect(await dialog().getByText(/§40A\(3\)/).count()).toBe(0);

    await dialog().getByLabel('Weight (g)').fill('42');
    await dialog().getByLabel('Payout').selectOption('bank');
    expect(await dialog().getByText('Amount is ₹2,00,000 or more and the seller has no PAN on file — the register will flag this row. Add the PAN in Customers.').isVisible()).toBe(true);
    await dialog().getByRole('button', { name: 'Save Purchase' }).click();
    const notice = page.getByText(/^URD purchase URD-\d+ recorded\.$/);
    await expect.poll(() => notice.textContent()).not.toContain(meeraNumber);
    dineshNumber = /URD-\d+/.exec((await notice.textContent()) ?? '')![0];
    await answered();
    const row = rowOf(dineshNumber);
    await expect.poll(() => row.count()).toBe(1);
    expect(await row.getByText('Seller ID missing for high-value purchase').count()).toBe(1);
    expect(await row.textContent()).toContain('No ID on file');
    expect(await rowOf(meeraNumber).getByText('Seller ID missing for high-value purchase').count()).toBe(0);
    const flags = (await summary()).all.flags;
    expect(flags).toBeGreaterThanOrEqual(1);
    await expect.poll(() => card('Compliance flags').textContent()).toContain(grouped(flags));
  });

  it('moves Meera\'s gold into stock and melts it', async () => {
    const row = rowOf(meeraNumber);
    expect(await row.getByRole('button', { name: /^Melt / }).count()).toBe(0);
    await row.getByRole('button', { name: `Mark In Stock ${meeraNumber}` }).click();
    await expect.poll(() => statusOf(meeraNumber)).toBe('In Stock');
    await expect.poll(() => row.getByRole('button', { name: `Resold ${meeraNumber}` }).isVisible()).toBe(true);
    await row.getByRole('button', { name: `Melt ${meeraNumber}` }).click();
    await expect.poll(() => statusOf(meeraNumber)).toBe('Melted');
    expect(await row.getByRole('button').count()).toBe(1); // the voucher only
    const [stored] = await registerRows({ search: meeraNumber });
    expect(stored!.status).toBe('melted');
    // The screen offers no way back; the back end refuses one too.
    const back = await call('secure_update_urd_status', { token, urdId: stored!.id, newStatus: 'in_stock' });
    expect(back.error).toBe("INVALID_TRANSITION: cannot move URD record from 'melted' to 'in_stock'.");
  });

  it('narrows the rows with each filter, as the statement does', async () => {
    const search = page.getByLabel('Search', { exact: true });
    await search.fill(meeraNumber);
    await settled();
    const found = (await registerRows({ search: meeraNumber })).map((r) => r.urd_number);
    expect(found, meeraNumber).toContain(meeraNumber);
    await expectShown(found);
    await search.fill('Sonawala');
    await settled();
    await expectShown([meeraNumber]);
    expect(await shownNumbers()).toEqual([meeraNumber]);
    await search.fill('');

    await page.getByLabel('Status', { exact: true }).selectOption('melted');
    await settled();
    const melted = (await registerRows({ status: 'melted' })).map((r) => r.urd_number);
    expect(melted).toContain(meeraNumber);
    await expectShown(melted);
    await expect.poll(() => card('Register entries').textContent()).toContain(grouped(melted.length));

    await page.getByLabel('Status', { exact: true }).selectOption('');
    await page.getByLabel('Metal', { exact: true }).selectOption('Silver');
    await settled();
    const silver = await registerRows({ metal: 'Silver' }, 20);
    await expectShown(silver.map((r) => r.urd_number), false);
    expect(silver.every((r) => r.metal === 'Silver')).toBe(true);
    await page.getByLabel('Metal', { exact: true }).selectOption('');

    const today = localDay();
    const typedToday = typed(today);
    await page.getByLabel('From', { exact: true }).fill(typedToday);
    await page.getByLabel('To', { exact: true }).fill(typedToday);
    await settled();
    const todays = (await registerRows({ from: today, to: today })).map((r) => r.urd_number);
    expect(todays).toEqual(expect.arrayContaining([meeraNumber, dineshNumber]));
    await expectShown(todays);
  });

  it('exports the filtered register as CSV, every field quoted', async () => {
    // Still today's rows.
    const file = await downloaded(page, () => page.getByRole('button', { name: 'Export CSV' }).click());
    expect(file.name).toBe(`URD_Register_${localDay()}.csv`);
    const text = file.bytes.toString('utf8');
    await expect.poll(() => page.getByText('CSV Exported Successfully').isVisible()).toBe(true);
    expect(text.endsWith('\n')).toBe(false);
    const lines = text.split('\n');
    expect(lines[0]).toBe('"URD No","Date","Seller","Phone","Metal","Purity","Description","Gross Wt (g)","Deduction %","Net Wt (g)","Fine Wt (g)","Rate/g","Amount","Payment","Bill No","Seller ID","Status"');
    const todays = await registerRows({ from: localDay(), to: localDay() });
    expect(lines).toHaveLength(todays.length + 1);
    for (const line of lines) expect(line).toMatch(/^"(?:[^"]|"")*"(?:,"(?:[^"]|"")*"){16}$/);
    const day = `${localDay().slice(8, 10)}/${localDay().slice(5, 7)}/${localDay().slice(0, 4)}`;
    expect(lines).toContain(
      `"${meeraNumber}","${day}","Meera Sonawala","9822001100","Gold","22K","2 ""Kada"" bangles","50.000","0.0","50.000","45.800","5000.00","250000.00","bank","","PAN:ABCPM1234K","Melted"`,
    );
    expect(lines.find((l) => l.startsWith(`"${dineshNumber}"`))).toMatch(/,"","Received"$/);
  });

  it('prints the voucher as an A5 PDF with the purchase on it', async () => {
    await rowOf(meeraNumber).getByRole('button', { name: `Voucher ${meeraNumber}` }).click();
    const frame = page.locator('iframe[data-urd-voucher]');
    await expect.poll(() => frame.count()).toBeGreaterThan(0);
    await expect.poll(() => page.evaluate(() => (window as unknown as { voucherPrints?: number }).voucherPrints ?? 0)).toBe(1);
    expect(await frame.last().evaluate((f) => f.getBoundingClientRect().right <= 0)).toBe(true); // off screen
    const b64 = await frame.last().evaluate(async (f: HTMLIFrameElement) => {
      const bytes = new Uint8Array(await (await fetch(f.src)).arrayBuffer());
      let bin = '';
      for (const b of bytes) bin += String.fromCharCode(b);
      return btoa(bin);
    });
    const pdf = Buffer.from(b64, 'base64');
    writeFileSync(join(artifacts, 'urd-voucher.pdf'), pdf);
    const info = spawnSync('pdfinfo', ['-'], { input: pdf, encoding: 'utf8' }).stdout;
    expect(info).toMatch(/Pages:\s+1\b/);
    expect(info).toMatch(/Page size:\s+419\.53 x 595\.28 pts/);
    const text = spawnSync('pdftotext', ['-layout', '-', '-'], { input: pdf, encoding: 'utf8' }).stdout.replace(/[ \t]+/g, ' ');
    for (const part of [
      'SONA JEWELLERS',
      '12 Laxmi Road, Pune 411002',
      'Ph: 020-2445 1100',
      'GSTIN: 27ABCPM1234K1Z5',
      'OLD METAL PURCHASE VOUCHER (URD)',
      `Voucher No: ${meeraNumber}`,
      'Payment: Bank Transfer',
      'Seller: Meera Sonawala',
      'Phone: 9822001100',
      'ID: PAN — ABCPM1234K',
      '2 "Kada" bangles',
      '50.000 0.0 50.000 5000.00',
      'Amount Paid / Credited',
      'Rs. 2,50,000.00',
      'DECLARATION: I hereby declare',
      'Seller Signature',
      'For, SONA JEWELLERS',
      'Authorised Signatory',
    ]) {
      expect(text, part).toContain(part);
    }
  });

  it('fits the window without sideways scrolling', async () => {
    await page.getByRole('button', { name: 'Clear filters' }).click();
    await settled();
    await page.screenshot({ path: join(artifacts, 'urd-register.png') });
    for (const [width, height] of [[1280, 720], [1366, 768]] as const) {
      await page.setViewportSize({ width, height });
      const [scroll, client] = await page.evaluate(() => [document.querySelector('main')!.scrollWidth, document.querySelector('main')!.clientWidth]);
      expect(scroll, `no sideways scrolling at ${width}×${height}`).toBeLessThanOrEqual(client);
      const table = await page.evaluate(() => {
        const box = document.querySelector('[data-screen="urd-register"] table')!.parentElement!;
        return [box.scrollWidth, box.clientWidth];
      });
      expect(table[0], `the table fits at ${width}×${height}`).toBeLessThanOrEqual(table[1]!);
    }
    await page.setViewportSize({ width: 1280, height: 720 });
  });
});
