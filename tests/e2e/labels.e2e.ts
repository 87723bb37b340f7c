import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueSql, closeShop, fakePrinter, ipcCall, openSeededShop, type Server, type TestBrowser } from './support';

// Printers & labels: tags drawn in the browser scan back to their code, and a label printer on
// the network receives the program the settings' "Test print" sends.

const PIN = '2580';
const SAMPLE_BARCODE = '8901234567890';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

async function storedLabels(): Promise<Record<string, any>> {
  const r = await ipcCall(server, 'db_query', { token, query: catalogueSql('shop_config/load_label_settings'), paramsList: [] });
  if (!r.ok) throw new Error(r.error);
  const row = (r.value as { value: string }[])[0];
  return row ? JSON.parse(row.value) : {};
}

async function stored(key: string): Promise<Record<string, any>> {
  const r = await ipcCall(server, 'db_query', { token, query: catalogueSql('shop_config/load_settings'), paramsList: [] });
  if (!r.ok) throw new Error(r.error);
  const row = (r.value as { key: string; value: string }[]).find((x) => x.key === key);
  return row ? JSON.parse(row.value) : {};
}

/** What zbar reads in a picture of `target` (with a white margin around it), one code a line. */
async function scan(target: Locator, name: string): Promise<string> {
  const box = (await target.boundingBox())!;
  const file = join(artifacts, name);
  await page.screenshot({ path: file, clip: { x: Math.max(0, box.x - 12), y: Math.max(0, box.y - 12), width: box.width + 24, height: box.height + 24 } });
  const run = spawnSync('zbarimg', ['--raw', '-q', file], { encoding: 'utf8' });
  return run.stdout.trim();
}

beforeAll(async () => {
  ({ server, token, browser, page } = await openSeededShop({ scale: 'tiny', seed: 11, until: '2026-12-01', pin: PIN }));
});

afterAll(() => closeShop({ browser, server }));

const openLabels = async () => {
  await page.goto(`${server.readyUrl.split('#')[0]}#/settings?tab=labels`);
  await expect.poll(() => page.getByRole('heading', { level: 2 }).textContent()).toBe('Printers & labels');
  await page.getByRole('button', { name: 'Add printer' }).waitFor();
};

/** Nothing of the screen runs off to the side. */
const fitsAcross = () =>
  page.evaluate(() => [...document.querySelectorAll<HTMLElement>('main, main *')].every((el) => el.scrollWidth <= el.clientWidth + 1 || getComputedStyle(el).overflowX === 'hidden'));

describe('printers & labels', () => {
  it('sends a TSPL test tag to a network printer and keeps the printer', async () => {
    const printer = await fakePrinter();
    try {
      await openLabels();
      expect(await page.getByRole('listitem', { name: 'System printer (any printer)' }).textContent()).toContain('Default');
      await page.getByRole('button', { name: 'Add printer' }).click();
      const entry = page.getByRole('listitem', { name: 'Label printer' });
      await entry.getByLabel('Connected by').selectOption({ label: 'Network (IP address)' });
      await entry.getByLabel('IP address').fill('127.0.0.1');
      await entry.getByLabel('Port', { exact: true }).fill(String(printer.port));
      await entry.getByLabel('Default tag size').selectOption({ label: 'Thermal receipt 80 mm strip' });
      await expect.poll(async () => (await storedLabels()).profiles?.[1]).toMatchObject({
        name: 'Label printer', language: 'tspl', connection: 'network', host: '127.0.0.1', port: printer.port, templateId: 'receipt-80',
      });
      expect(await entry.textContent()).toContain(`TSPL · 127.0.0.1:${printer.port} · 203 dpi · Thermal receipt 80 mm strip`);
      await page.screenshot({ path: join(artifacts, 'labels-settings.png') });
      expect(await fitsAcross()).toBe(true);

      await entry.getByRole('button', { name: 'Test print' }).click();
      const lines = (await printer.next()).toString('latin1').split('\r\n');
      await expect.poll(() => entry.getByRole('status').textContent()).toBe(`Sent to 127.0.0.1:${printer.port}`);
      expect(lines.slice(0, 8)).toEqual(['SIZE 72 mm,30 mm', 'GAP 4 mm,0 mm', 'DIRECTION 1,0', 'REFERENCE 0,0', 'DENSITY 8', 'SPEED 4', 'SET TEAR ON', 'CLS']);
      // 30 mm high: QR cell floor(dots(28.5) / 29) = 7, the text column beside it in font 3.
      expect(lines[8]).toBe(`QRCODE 6,5,M,7,A,0,"${SAMPLE_BARCODE}"`);
      const texts = lines.filter((l) => l.startsWith('TEXT ')).map((l) => /"([^"]*)"$/.exec(l)![1]);
      const shop = String((await stored('print_settings')).shopName ?? '').trim();
      expect(texts).toEqual([shop, 'Gold Ring', 'R-0001', 'G 4.125g', 'N 3.900g', '22K916', 'Rs.25,500'].filter(Boolean));
      expect(lines.slice(-2)).toEqual(['PRINT 1,1', '']);

      // A printer that is not there: the back end's answer shows as it is.
      await printer.close();
      await entry.getByRole('button', { name: 'Test print' }).click();
      await expect.poll(() => entry.getByRole('status').textContent()).toMatch(/^Could not reach the printer at 127\.0\.0\.1:\d+ /);

      await entry.getByRole('button', { name: 'Make default' }).click();
      await expect.poll(async () => (await storedLabels()).defaultProfileId).toBe((await storedLabels()).profiles[1].id);
    } finally {
      await printer.close().catch(() => {});
    }
  });

  it('edits a copied tag size with a live preview whose barcode and QR code scan back to the code', async () => {
    await openLabels();
    await page.getByRole('listitem', { name: 'Label 50 × 25 mm', exact: true }).getByRole('button', { name: 'Copy and edit' }).click();
    const editor = page.getByRole('region', { name: 'Edit: Label 50 × 25 mm (my copy)' });
    await editor.waitFor();
    const preview = editor.locator('iframe[title="Tag size preview"]');
    await expect.poll(() => preview.evaluate((f: HTMLIFrameElement) => f.style.visibility)).toBe('visible');
    await editor.scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(artifacts, 'labels-tag-editor.png') });
    expect(await fitsAcross()).toBe(true);
    expect(await scan(preview, 'labels-code128.png')).toBe(SAMPLE_BARCODE);

    await editor.getByLabel('Code').selectOption({ label: 'QR code' });
    await editor.getByLabel('Width (mm)').fill('60');
    await expect.poll(async () => (await storedLabels()).templates?.[0]).toMatchObject({ name: 'Label 50 × 25 mm (my copy)', code: 'qr', widthMm: 60, heightMm: 25 });
    await expect.poll(() => preview.evaluate((f: HTMLIFrameElement) => f.contentDocument?.querySelector('svg.qr') !== null)).toBe(true);
    expect(await scan(preview, 'labels-qr.png')).toBe(SAMPLE_BARCODE);

    // Details print in the order they are switched on.
    await editor.getByRole('switch', { name: /Shop name/ }).click();
    await editor.getByRole('switch', { name: /Price \/ MRP/ }).click();
    await editor.getByRole('switch', { name: /Shop name/ }).click();
    await expect.poll(async () => (await storedLabels()).templates?.[0]?.fields).toEqual(['name', 'gross', 'net', 'purity', 'huid', 'price', 'shop']);
  });
});
