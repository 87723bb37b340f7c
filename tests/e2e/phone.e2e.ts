import { createHash } from 'node:crypto';
import { join } from 'node:path';
import tls from 'node:tls';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { writeTagVideo } from './fakeCamera';
import {
  addStock,
  artifacts,
  catalogueRows,
  closeShop,
  ipcCall,
  launchBrowser,
  openSignedInPage,
  scannerPorts,
  seededServer,
  tempDir,
  type Server,
  type TestBrowser,
} from './support';

// The counter's desktop in one page and a phone in another: the phone opens the scanner page the
// desktop's scanner server serves, asks to pair, is let in on the desktop, and bills pieces by
// their tags; then it registers a new tag on the inventory screen, and a second phone on the
// secure address reads a barcode with its camera.

const PIN = '4826';
const PHONE = { width: 390, height: 844 };

let server: Server;
let token: string;
let ports: { plain: number; tls: number };
let desk: { browser: TestBrowser; page: Page };
let phone: Page;
let cameraBrowser: TestBrowser | undefined;
const errors: string[] = [];
const phoneErrors: string[] = [];

const page = () => desk.page;
const byTest = (p: Page, id: string) => p.getByTestId(id);
const latest = (p: Page) => byTest(p, 'latest-answer').first();
const lineRows = () => page().getByRole('table', { name: 'Bill items' }).locator('tbody tr');
const lineNames = () =>
  page()
    .getByRole('table', { name: 'Bill items' })
    .locator('input[aria-label^="Item name, line"]')
    .evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value));

interface Piece {
  id: string;
  sku: string;
  barcode: string | null;
  name: string;
  gross_weight: number;
  status: string;
}

let seededPiece: Piece;
let soldPiece: Piece;

const piece = async (id: string): Promise<Piece> => {
  const rows = await catalogueRows(server, token, 'items/by_id', [id]);
  return rows[0] as Piece;
};

/** Types a tag into the phone's scan field as a hardware scanner would (the code, then Enter). */
async function scanOnPhone(p: Page, tag: string) {
  const field = byTest(p, 'scan-input');
  await field.fill(tag);
  await field.press('Enter');
}

/** The phone's newest answer: its code and the desktop's message. */
async function latestAnswer(p: Page): Promise<{ code: string | null; message: string | null }> {
  if (!(await latest(p).isVisible())) return { code: null, message: null };
  return { code: await latest(p).getAttribute('data-code'), message: await latest(p).getByTestId('latest-message').textContent() };
}

/** Waits until the phone's newest answer is `expected`. */
async function expectAnswer(p: Page, expected: { code: string; message?: string }) {
  await expect
    .poll(async () => {
      const got = await latestAnswer(p);
      return expected.message === undefined ? { code: got.code } : got;
    }, { timeout: 15_000 })
    .toEqual(expected);
}

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 7, pin: PIN }));
  ports = await scannerPorts(server);
  const inStock = await catalogueRows(server, token, 'items/list_page', ['in_stock', '', '', '', '', '0', '10', '0']);
  const sold = await catalogueRows(server, token, 'items/list_page', ['sold', '', '', '', '', '0', '1', '0']);
  // The lightest piece in stock, so three pieces stay a small bill.
  seededPiece = [...inStock].sort((a, b) => a.gross_weight - b.gross_weight)[0] as Piece;
  soldPiece = sold[0] as Piece;
  expect(seededPiece.barcode).toBeTruthy();
  addStock(server, [
    `('itm_phone_studs', 'GOL-27-0501', '8902000000501', 'Phone Studs', 'Gold', 'Gold', '22K', 1.25, 0, 1.145, 'per_gram', 450, '7113', NULL, 'in_stock', '2026-12-20T10:00:00')`,
    `('itm_phone_nosepin', 'GOL-27-0502', '8902000000502', 'Phone Nose Pin', 'Gold', 'Gold', '18K', 0.9, 0.1, 0.6, 'per_piece', 300, '7113', NULL, 'in_stock', '2026-12-20T10:00:00')`,
    `('itm_camera_ring', 'GOL-27-0503', '8902000000503', 'Camera Ring', 'Gold', 'Gold', '22K', 2.5, 0, 2.29, 'per_gram', 500, '7113', NULL, 'in_stock', '2026-12-20T10:00:00')`,
  ]);
  desk = await openSignedInPage(server, { pin: PIN, errors, consoleErrors: true });
  phone = await desk.browser.context.newPage();
  await phone.setViewportSize(PHONE);
  phone.on('pageerror', (e) => phoneErrors.push(e.message));
  phone.on('console', (m) => void (m.type() === 'error' && phoneErrors.push(m.text())));
});

afterAll(async () => {
  await cameraBrowser?.close();
  await closeShop({ browser: desk?.browser, server });
});

describe('a phone on the billing desk', () => {
  it('asks to pair, is let in on the desktop and shows what the desk is ready for', async () => {
    await phone.goto(`http://127.0.0.1:${ports.plain}/phone`);
    await expect.poll(() => byTest(phone, 'pairing').isVisible()).toBe(true);
    await phone.screenshot({ path: join(artifacts, 'phone-pairing.png') });
    await byTest(phone, 'pair-name').fill('Counter phone');
    await byTest(phone, 'pair-ask').click();
    await expect.poll(() => byTest(phone, 'pair-waiting').isVisible()).toBe(true);

    const ask = page().getByRole('dialog', { name: 'Allow this phone?' });
    await expect.poll(() => ask.isVisible(), { timeout: 10_000 }).toBe(true);
    expect(await ask.textContent()).toContain('It wants to connect as a scanner.');
    expect(await byTest(page(), 'pairing-device-name').textContent()).toBe('Counter phone');
    expect(await ask.textContent()).toContain('Only allow it if it is a phone in your shop.');
    // "Allow" has the focus: Enter lets the phone in.
    await expect.poll(() => page().evaluate(() => document.activeElement?.textContent)).toBe('Allow');
    await page().screenshot({ path: join(artifacts, 'phone-pairing-prompt.png') });
    await page().keyboard.press('Enter');
    await expect.poll(() => ask.count()).toBe(0);

    await expect.poll(() => byTest(phone, 'connection').getAttribute('data-state'), { timeout: 10_000 }).toBe('open');
    await expect.poll(() => byTest(phone, 'context-label').textContent()).toBe('Instant Billing');
    expect(await byTest(phone, 'context-hint').textContent()).toBe('Scan a tag to add the item to the bill on the desktop.');
    expect(await byTest(phone, 'mode-billing').getAttribute('aria-pressed')).toBe('true');
  });

  it('bills a piece by its tag, raises its pieces on a second scan and refuses a sold one', async () => {
    await scanOnPhone(phone, seededPiece.barcode!);
    await expectAnswer(phone, { code: 'added', message: `Added ${seededPiece.name} — ${seededPiece.gross_weight.toFixed(3)} g` });
    await expect.poll(lineNames).toEqual([seededPiece.name]);
    expect(await page().getByLabel('Gross weight, line 1').inputValue()).toBe(seededPiece.gross_weight.toFixed(3));

    // A tag with a vertical bar and more text after it is looked up by the tag alone.
    await scanOnPhone(phone, `${seededPiece.barcode}|batch 7`);
    await expectAnswer(phone, { code: 'qty_increased', message: `${seededPiece.name} — quantity now 2` });
    await expect.poll(() => page().getByLabel('Pieces, line 1').inputValue()).toBe('2');
    expect(await lineRows().count()).toBe(1);

    await scanOnPhone(phone, soldPiece.barcode ?? soldPiece.sku);
    await expectAnswer(phone, { code: 'not_in_stock', message: `${soldPiece.name} is SOLD — it cannot be billed.` });
    await scanOnPhone(phone, 'NO-SUCH-TAG-1');
    await expectAnswer(phone, { code: 'invalid', message: 'INVALID — this tag is not in inventory.' });
    expect(await lineRows().count()).toBe(1);

    await scanOnPhone(phone, '8902000000501');
    await expectAnswer(phone, { code: 'added', message: 'Added Phone Studs — 1.250 g' });
    await scanOnPhone(phone, 'gol-27-0502'); // by SKU, in any letter case
    await expectAnswer(phone, { code: 'added', message: 'Added Phone Nose Pin — 0.900 g' });
    await expect.poll(lineNames).toEqual([seededPiece.name, 'Phone Studs', 'Phone Nose Pin']);
    await phone.screenshot({ path: join(artifacts, 'phone-billing.png') });
    const [scroll, client] = await phone.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    expect(scroll).toBeLessThanOrEqual(client!);
  });

  it('asks the desk’s unsaved-work question on the phone before it leaves a bill in progress', async () => {
    await byTest(phone, 'mode-registry').click();
    const sheet = byTest(phone, 'choice-sheet');
    await expect.poll(() => sheet.isVisible(), { timeout: 10_000 }).toBe(true);
    expect(await byTest(phone, 'choice-message').textContent()).toBeTruthy();
    for (const choice of ['choice-save', 'choice-draft', 'choice-discard']) expect(await byTest(phone, choice).isVisible()).toBe(true);
    await phone.screenshot({ path: join(artifacts, 'phone-needs-choice.png') });
    await byTest(phone, 'choice-cancel').click();
    await expect.poll(() => sheet.count()).toBe(0);
    // Nothing moved on the desktop.
    expect(await page().evaluate(() => location.hash)).toBe('#/dashboard');
    expect(await lineRows().count()).toBe(3);
  });

  it('the bill saved on the desktop sells the three scanned pieces', async () => {
    const finalText = await page().getByTestId('summary-final').locator('[data-value]').textContent();
    const amount = (finalText ?? '').replace(/[₹,]/g, '');
    const [customer] = await catalogueRows(server, token, 'customers/page', ['', '', '1']);
    const field = page().getByRole('combobox', { name: 'Customer' });
    await field.click();
    await page().keyboard.type(customer!.name);
    await expect.poll(() => page().getByRole('option', { name: new RegExp(customer!.name) }).first().isVisible()).toBe(true);
    await page().keyboard.press('Enter');
    await expect.poll(() => field.inputValue()).toBe(customer!.name);
    await page().getByRole('button', { name: 'Proceed to Payment' }).click();
    const pay = page().getByRole('dialog', { name: 'Payment & Settlement' });
    await expect.poll(() => pay.isVisible()).toBe(true);
    await pay.getByRole('radio', { name: 'UPI' }).click();
    await pay.getByLabel('Amount (₹)').fill(amount);
    await pay.getByLabel('Amount (₹)').press('Enter');
    await page().keyboard.press('Enter');
    await page().keyboard.type('7788');
    await page().keyboard.press('Enter');
    await pay.getByRole('button', { name: 'Save', exact: true }).click();
    const saved = page().getByRole('dialog', { name: 'Bill saved' });
    await expect.poll(() => saved.isVisible(), { timeout: 10_000 }).toBe(true);
    await saved.getByRole('button', { name: 'New Bill' }).click();
    await expect.poll(() => saved.count()).toBe(0);
    for (const id of [seededPiece.id, 'itm_phone_studs', 'itm_phone_nosepin']) expect((await piece(id)).status, id).toBe('sold');
  });
});

describe('a phone on the inventory screen', () => {
  it('switches the desktop to the tag registry and saves a new tag with the details typed on the phone', async () => {
    await byTest(phone, 'mode-registry').click();
    await expect.poll(() => page().evaluate(() => location.hash), { timeout: 10_000 }).toBe('#/inventory');
    await expect.poll(() => byTest(phone, 'context-label').textContent()).toBe('Tag Registry');
    await phone.screenshot({ path: join(artifacts, 'phone-registry.png') });

    await scanOnPhone(phone, 'NEWTAG-0001');
    await expect.poll(() => byTest(phone, 'registry-form').isVisible(), { timeout: 10_000 }).toBe(true);
    expect(await byTest(phone, 'registry-barcode').textContent()).toBe('NEWTAG-0001');
    await byTest(phone, 'field-name').fill('ladies ring');
    await byTest(phone, 'purity-18K').click();
    await byTest(phone, 'field-grossWeight').fill('5.125');
    await byTest(phone, 'field-stoneWeight').fill('0.2');
    await byTest(phone, 'field-huid').fill('ab12cd');
    // The bulk grid on the desktop shows the row the phone is filling.
    await expect.poll(() => page().locator('input[value="NEWTAG-0001"]').count(), { timeout: 10_000 }).toBeGreaterThan(0);
    await phone.screenshot({ path: join(artifacts, 'phone-registry-form.png') });
    await byTest(phone, 'registry-save').click();
    await expect.poll(() => byTest(phone, 'registry-saved').isVisible(), { timeout: 10_000 }).toBe(true);
    const sku = /Saved as\s*(\S+)/.exec((await byTest(phone, 'registry-saved').textContent()) ?? '')?.[1];
    expect(sku).toMatch(/^GOL/);

    const [saved] = await catalogueRows(server, token, 'items/list_page', ['in_stock', '', '', 'NEWTAG-0001', '%NEWTAG-0001%', '0', '5', '0']);
    expect(saved).toMatchObject({ barcode: 'NEWTAG-0001', sku, name: 'Ladies Ring', purity: '18K', gross_weight: 5.125, stone_weight: 0.2, huid: 'AB12CD' });
    // 4.925 g net at 18K (0.75): 3.694 g fine.
    expect(saved!.net_weight).toBeCloseTo(4.925, 3);
    expect(saved!.fine_weight).toBeCloseTo(3.694, 3);
    await phone.screenshot({ path: join(artifacts, 'phone-registry-saved.png') });
  });
});

describe('a phone on the secure address', () => {
  it('reads a barcode with its camera and bills the piece', async () => {
    await byTest(phone, 'mode-billing').click();
    await expect.poll(() => page().evaluate(() => location.hash), { timeout: 10_000 }).toBe('#/dashboard');

    // The certificate the secure port shows is the one whose fingerprint the settings give.
    const status = await ipcCall(server, 'mobile_server_status', { token });
    const shown = await new Promise<string>((resolve, reject) => {
      const socket = tls.connect({ host: '127.0.0.1', port: ports.tls, rejectUnauthorized: false }, () => {
        const der = socket.getPeerCertificate().raw;
        socket.end();
        resolve(createHash('sha256').update(der).digest('hex').toUpperCase().match(/../g)!.join(':'));
      });
      socket.on('error', reject);
    });
    expect(status.value.tls).toMatchObject({ state: 'listening', port: ports.tls, fingerprint: shown });

    const info = await ipcCall(server, 'get_mobile_pairing_info', { token });
    const payload = JSON.stringify({ app: 'orvenil', v: 1, h: ['127.0.0.1'], p: ports.plain, t: info.value.t });
    const video = writeTagVideo(join(tempDir('orvenil-camera-'), 'tag.y4m'), '8902000000503', 'code128');
    cameraBrowser = await launchBrowser({
      ignoreHTTPSErrors: true,
      args: ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream', `--use-file-for-fake-video-capture=${video}`],
    });
    const second = await cameraBrowser.context.newPage();
    await second.setViewportSize(PHONE);
    second.on('pageerror', (e) => phoneErrors.push(e.message));
    // The QR's address: the code rides in the fragment, so this phone needs no approval.
    await second.goto(`https://127.0.0.1:${ports.tls}/phone#pair=${encodeURIComponent(payload)}`);
    await expect.poll(() => byTest(second, 'connection').getAttribute('data-state'), { timeout: 10_000 }).toBe('open');
    expect(await second.evaluate(() => [location.hash, window.isSecureContext])).toEqual(['', true]);
    await byTest(second, 'camera-button').click();
    await expectAnswer(second, { code: 'added', message: 'Added Camera Ring — 2.500 g' });
    await expect.poll(lineNames).toEqual(['Camera Ring']);
    await second.screenshot({ path: join(artifacts, 'phone-camera.png') });
    await byTest(second, 'camera-close').click();
    // Held still over the same tag, the camera sent it once.
    expect(await page().getByLabel('Pieces, line 1').inputValue()).toBe('1');
  });

  it('Settings → Phone app shows the QR of the secure page, its fingerprint and the phones paired', async () => {
    await page().getByRole('link', { name: 'Settings' }).click();
    // The camera's piece is still on the bill.
    await page().getByRole('dialog', { name: 'Unsaved work' }).getByRole('button', { name: 'Discard bill' }).click();
    await page().goto(`${server.origin}/#/settings?tab=connect`);
    await expect.poll(() => page().getByRole('heading', { name: 'Connect App' }).isVisible(), { timeout: 10_000 }).toBe(true);
    const info = (await ipcCall(server, 'get_mobile_pairing_info', { token })).value;
    const { fingerprint } = (await ipcCall(server, 'mobile_server_status', { token })).value.tls;
    const status = byTest(page(), 'phone-status');
    // Two phones are connected now: the one on the plain address and the camera one.
    await expect.poll(() => status.textContent(), { timeout: 10_000 }).toContain('2 phones connected');
    // Settings is neither the desk nor the stock screen: the phones wait.
    expect(await status.textContent()).toContain('Scanner mode: Waiting for the desktop');
    expect(await page().getByRole('list', { name: 'Paired phones' }).textContent()).toContain('Counter phone');
    if (info.h.length === 0) {
      // A machine with no network address: nothing a phone could reach.
      expect(await page().getByText('Not on a network').count()).toBeGreaterThan(0);
      expect(await byTest(page(), 'phone-pairing-qr').count()).toBe(0);
    } else {
      const payload = JSON.stringify({ app: 'orvenil', v: 1, h: info.h, p: ports.plain, t: info.t });
      await expect
        .poll(() => byTest(page(), 'phone-pairing-qr').getAttribute('data-address'))
        .toBe(`https://${info.h[0]}:${ports.tls}/phone#pair=${encodeURIComponent(payload)}`);
      expect((await byTest(page(), 'tls-fingerprint').textContent())!.replace(/[\s:]/g, '')).toBe(fingerprint.replace(/:/g, ''));
      expect(await byTest(page(), 'phone-typed-address').textContent()).toBe(`http://${info.h[0]}:${ports.plain}/phone`);
    }
    const scans = page().getByRole('list', { name: 'Recent scans' }).locator('li');
    expect(await scans.first().textContent()).toContain('Camera Ring');
    await page().screenshot({ path: join(artifacts, 'phone-settings.png'), fullPage: true });
  });

  it('a signed-out desktop tells the phone it is locked', async () => {
    await page().getByRole('button', { name: 'Logout' }).click();
    await expect.poll(() => page().getByRole('button', { name: 'Logout' }).count(), { timeout: 10_000 }).toBe(0);
    await expect.poll(() => byTest(phone, 'context-label').textContent(), { timeout: 10_000 }).toBe('Desktop is locked');
    expect(await byTest(phone, 'context-hint').textContent()).toBe('Log in on the desktop to start scanning.');
    await phone.screenshot({ path: join(artifacts, 'phone-locked.png') });
    expect(errors).toEqual([]);
    expect(phoneErrors).toEqual([]);
  });
});
