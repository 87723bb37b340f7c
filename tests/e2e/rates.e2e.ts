import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import https from 'node:https';
import { tmpdir } from 'node:os';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, ipcCall, newShopServer, openSignedInPage, type Server, type TestBrowser } from './support';

// The day's rates taken live from a dealer's rate sheet, served here by a local HTTPS server whose
// certificate, made for the test, the program is told to trust.

const PIN = '2580';
const SHEET_PATH = '/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/';

// Gold 999 at ₹76,543 per 10 g and silver at ₹91,234 per kg, as a dealer's sheet lists them
// (the first quote of the silver row is missing, so its second one counts).
const SHEET = [
  'Id\tName\tBid\tAsk\tHigh\tLow',
  '1\tGOLD 999 IMP\t76,543\t76,600\t76,900\t76,100',
  '2\tSILVER 999 1 KG\t-\t91,234\t92,000\t90,500',
  '3\tGOLD 995\t15,000\t15,010\t-\t-',
].join('\r\n');

let server: Server;
let dealer: https.Server;
let dealerBase = '';
const dealerRequests: { url: string; origin?: string }[] = [];
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const dialog = () => page.getByRole('dialog', { name: "Set Today's Metal Rates" });

beforeAll(async () => {
  const certDir = mkdtempSync(join(tmpdir(), 'orvenil-dealer-'));
  const [key, cert] = [join(certDir, 'key.pem'), join(certDir, 'cert.pem')];
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '1',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  dealer = https.createServer({ key: readFileSync(key), cert: readFileSync(cert) }, (req, res) => {
    dealerRequests.push({ url: req.url ?? '', origin: req.headers.origin });
    if (req.url?.startsWith(`${SHEET_PATH}s1?_=`)) {
      res.writeHead(200, { 'content-type': 'text/plain' }).end(SHEET);
    } else {
      res.writeHead(404).end('no such sheet');
    }
  });
  await new Promise<void>((resolve) => dealer.listen(0, '127.0.0.1', resolve));
  dealerBase = `https://127.0.0.1:${(dealer.address() as AddressInfo).port}`;

  ({ server, token } = await newShopServer({ pin: PIN, serverArgs: ['--trust-feed-ca', cert], rates: false }));
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', viewport: { width: 1366, height: 768 } }));
});

afterAll(async () => {
  await closeShop({ browser, server });
  await new Promise((resolve) => dealer?.close(resolve));
});

describe('live rates from the dealer’s sheet', () => {
  it('offers to set up a sheet when none is, and tries an address before saving it', async () => {
    const rates = dialog();
    await expect.poll(() => rates.isVisible(), { timeout: 10_000 }).toBe(true);
    // Without a sheet the dialog opens on rates typed by hand; the switch offers to set one up.
    const live = rates.getByRole('switch', { name: 'Live Price' });
    await expect.poll(() => live.getAttribute('aria-checked')).toBe('false');
    expect(await rates.getByLabel('Gold Rate (22K per gram)').isEditable()).toBe(true);
    await live.click();
    await expect.poll(() => rates.getByRole('status').first().textContent()).toBe('No live rate sheet is set up.');
    // Nothing to save while the switch is on and no live rates came.
    expect(await rates.getByRole('button', { name: 'Save Rates' }).isDisabled()).toBe(true);

    const address = rates.getByLabel('Rate sheet address');
    await address.fill(`${dealerBase}${SHEET_PATH}missing`);
    await rates.getByRole('button', { name: 'Test', exact: true }).click();
    await expect
      .poll(() => rates.getByRole('alert').textContent())
      .toBe('Live rate feed request failed: The requested URL returned error: 404');

    await address.fill('https://rates.example/live-sheet');
    await rates.getByRole('button', { name: 'Test', exact: true }).click();
    await expect.poll(() => rates.getByRole('alert').textContent()).toMatch(/must end in \/VOTSBroadcastStreaming/);

    await address.fill(`${dealerBase}${SHEET_PATH}s1`);
    await address.press('Enter');
    // 76,543 per 10 g → 7,654.30 a gram of 24K; × 0.916 = 7,011.3388 for 22K; 91,234 per kg → 91.23.
    await expect
      .poll(() => rates.getByRole('status').last().textContent())
      .toBe('24K ₹7,654.30/g · 22K ₹7,011.34/g · Silver ₹91.23/g');
    // Trying stored nothing.
    const stored = await call('db_query', { token, query: catalogueSql('shop_config/load_bullion_feed'), paramsList: [] });
    expect(stored.value).toEqual([]);
  });

  it('saves the sheet, polls it, and records the live rates', async () => {
    const rates = dialog();
    await rates.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => rates.getByText('Gold 22K /g').isVisible()).toBe(true);
    await expect.poll(() => rates.textContent()).toContain('₹7,011.34');
    expect(await rates.textContent()).toContain('₹7,654.30');
    expect(await rates.textContent()).toContain('₹91.23');
    await expect.poll(() => rates.getByRole('status').first().textContent()).toMatch(/^Auto-refreshes every 15s · updated /);
    const polled = dealerRequests.filter((r) => r.url.startsWith(`${SHEET_PATH}s1?_=`));
    // The Test; Save's try and the first poll may share one fetch.
    expect(polled.length).toBeGreaterThanOrEqual(1);
    expect(polled.at(-1)?.origin).toBe(dealerBase);
    await page.screenshot({ path: join(artifacts, 'rates-live.png'), animations: 'disabled' });

    // Switched off, the typed fields hold the live values.
    await rates.getByRole('switch', { name: 'Live Price' }).click();
    expect(await rates.getByLabel('Gold Rate (22K per gram)').inputValue()).toBe('7011.34');
    expect(await rates.getByLabel('Silver Rate (per gram)').inputValue()).toBe('91.23');
    await rates.getByRole('switch', { name: 'Live Price' }).click();
    await expect.poll(() => rates.getByText('Gold 22K /g').isVisible()).toBe(true);

    await rates.getByRole('button', { name: 'Save Rates' }).click();
    await expect.poll(() => rates.count()).toBe(0);
    const today = await call('db_query', {
      token,
      query: catalogueSql('rates/today'),
      paramsList: [new Date().toLocaleDateString('en-CA')],
    });
    expect(today.value).toEqual([{ gold_22k: 7011.34, gold_24k: 7654.3, silver_999: 91.23 }]);
  });
});
