import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, closeShop, ipcCall, newShopServer, openSignedInPage, repoRoot, type Server, type TestBrowser } from './support';

// The "Invoice & printing" settings and the invoice designer, driven as the shop owner would,
// with the stored print settings read back from the database after each change.

const PIN = '2580';
const loadSettings = readFileSync(join(repoRoot, 'sql', 'shop_config', 'load_settings.sql'), 'utf8');

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];

interface StoredElement {
  id: string;
  type: string;
  x: number;
  y: number;
  w: number;
  h: number;
  text?: string;
}

/** The print settings as stored in the database (only what has been written so far). */
async function stored(): Promise<Record<string, any>> {
  const r = await ipcCall(server, 'db_query', { token, query: loadSettings, paramsList: [] });
  if (!r.ok) throw new Error(`reading the settings: ${r.error}`);
  const row = (r.value as { key: string; value: string }[]).find((x) => x.key === 'print_settings');
  return row ? JSON.parse(row.value) : {};
}
const storedElements = async () => ((await stored()).designElements ?? []) as StoredElement[];
const boxAt = async () => (await storedElements()).map((e) => [e.type, e.x, e.y]);

const dialog = () => page.getByRole('dialog', { name: 'Visual Invoice Customizer' });
const invoicePage = () => dialog().locator('#printable-invoice-canvas');
const previewSections = () => invoicePage().locator('[data-section]').evaluateAll((els) => els.map((e) => e.getAttribute('data-section')));
const tab = (name: string) => dialog().getByRole('tab', { name, exact: true });
const selectedTab = () => dialog().getByRole('tab', { selected: true }).textContent();

/** A plain RGB PNG of the given size, one colour all over. */
function png(width: number, height: number): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0xc9)]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]);
}

/** The pixel size of a picture data URL, as the page reads it. */
const pictureSize = (src: string) =>
  page.evaluate(
    (url) => new Promise<[number, number]>((done) => {
      const img = new Image();
      img.onload = () => done([img.naturalWidth, img.naturalHeight]);
      img.src = url;
    }),
    src,
  );

async function openSettings(query: string) {
  await page.evaluate((q) => (location.hash = `#/settings?${q}`), query);
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN }));
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', viewport: { width: 1600, height: 1000 }, errors }));
});

afterAll(() => closeShop({ browser, server }));

describe('Invoice & printing', () => {
  it('opens for the tab "general" and shows the current template', async () => {
    await openSettings('tab=general');
    await expect.poll(() => page.getByRole('heading', { level: 2, name: 'Invoice & printing' }).isVisible(), { timeout: 10_000 }).toBe(true);
    expect(await page.getByTestId('current-template').textContent()).toBe('modern');
    expect(await page.getByText('Paper: A4').isVisible()).toBe(true);

    // The footer line is stored when the field is left.
    await page.getByLabel('Footer line').fill('Thank you for shopping with us!');
    await page.getByLabel('Footer line').press('Tab');
    await expect.poll(async () => (await stored()).footerText).toBe('Thank you for shopping with us!');
    await page.screenshot({ path: join(artifacts, 'settings-printing.png') });
  });
});

describe('the invoice designer', () => {
  it('chooses the compact preset: A5 and its five sections', async () => {
    await page.getByRole('button', { name: 'Open invoice designer' }).click();
    await expect.poll(() => dialog().isVisible()).toBe(true);
    expect(await dialog().getByText('Preset: modern (A4)').isVisible()).toBe(true);
    expect(await invoicePage().evaluate((el) => (el as HTMLElement).offsetWidth)).toBe(794);

    await dialog().getByRole('button', { name: /Compact A5/ }).click();
    await expect.poll(() => dialog().getByText('Preset: compact (A5)').isVisible()).toBe(true);
    expect(await invoicePage().evaluate((el) => (el as HTMLElement).offsetWidth)).toBe(559);
    expect(await previewSections()).toEqual(['header', 'buyer', 'items', 'totals', 'footer']);
    expect(await dialog().getByRole('button', { name: /Compact A5/ }).getAttribute('aria-pressed')).toBe('true');
    await expect.poll(async () => {
      const s = await stored();
      return [s.presetId, s.paperSize, s.sectionOrder, s.accentColor, s.fontFamily];
    }).toEqual(['compact', 'A5', ['header', 'buyer', 'items', 'totals', 'footer'], '#2563EB', 'Outfit']);

    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: join(artifacts, 'customizer.png') });
  });

  it('moves a section, which makes the design custom, and resets the order', async () => {
    await tab('Sections').click();
    // "Customer / Buyer Details Box" is second: down once puts it after the items.
    await dialog().getByRole('button', { name: 'Move Down' }).nth(1).click();
    await expect.poll(previewSections).toEqual(['header', 'items', 'buyer', 'totals', 'footer']);
    expect(await dialog().getByText('Preset: custom (A5)').isVisible()).toBe(true);
    await expect.poll(async () => [(await stored()).presetId, (await stored()).sectionOrder]).toEqual([
      'custom',
      ['header', 'items', 'buyer', 'totals', 'footer'],
    ]);
    // The first cannot go up, the last cannot go down.
    expect(await dialog().getByRole('button', { name: 'Move Up' }).first().isDisabled()).toBe(true);
    expect(await dialog().getByRole('button', { name: 'Move Down' }).last().isDisabled()).toBe(true);

    await dialog().getByRole('button', { name: 'Reset Default Order' }).click();
    await expect.poll(previewSections).toEqual(['header', 'buyer', 'rates', 'items', 'oldGold', 'totals', 'bank_qr', 'footer']);
  });

  it('opens the matching tab when a section of the preview is clicked', async () => {
    for (const [section, opened] of [['header', 'Shop & logos'], ['items', 'Fields'], ['footer', 'Terms & bank']] as const) {
      await invoicePage().locator(`[data-section="${section}"]`).click({ position: { x: 20, y: 10 } });
      await expect.poll(selectedTab).toBe(opened);
    }
    // A field turned off leaves the bill at once.
    await tab('Fields').click();
    expect(await invoicePage().innerText()).toContain('HSN');
    await dialog().getByLabel('Item HSN Code Column').uncheck();
    await expect.poll(() => invoicePage().innerText()).not.toContain('HSN');
    await expect.poll(async () => (await stored()).printOptions?.showHsn).toBe(false);
  });

  it('takes a logo, shrunk to 900 px, turning the logo on, and turns it off when removed', async () => {
    await tab('Shop & logos').click();
    await dialog().getByLabel('Main Shop Logo file').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: png(1800, 600) });
    await expect.poll(async () => (await stored()).showLogo).toBe(true);
    const logo = (await stored()).logoBase64 as string;
    expect(logo).toMatch(/^data:image\/png;base64,/);
    expect(await pictureSize(logo)).toEqual([900, 300]);
    expect(await invoicePage().locator('[data-section="header"] img').count()).toBe(1);

    // Anything else is refused with the reason.
    await dialog().getByLabel('UPI Payment QR Code file').setInputFiles({ name: 'qr.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
    await expect.poll(() => page.getByText('That file is not an image.').isVisible()).toBe(true);

    await dialog().getByRole('button', { name: 'Remove Main Shop Logo' }).click();
    await expect.poll(async () => [(await stored()).showLogo, (await stored()).logoBase64]).toEqual([false, undefined]);

    // The shop's name is stored as typed.
    await dialog().getByLabel('Shop Name').fill('Shree Laxmi Jewellers');
    await expect.poll(async () => (await stored()).shopName).toBe('Shree Laxmi Jewellers');
    expect(await invoicePage().innerText()).toContain('SHREE LAXMI JEWELLERS');
  });

  it('adds a box, moves it with the arrow keys, and undoes and redoes the moves', async () => {
    await tab('Canvas').click();
    expect(await dialog().getByText('Nothing added yet. Elements you add appear on every printed bill.').isVisible()).toBe(true);
    await dialog().getByRole('button', { name: 'Box', exact: true }).click();
    await expect.poll(boxAt).toEqual([['rect', 60, 60]]);
    expect(await dialog().getByText('Layers (1)').isVisible()).toBe(true);
    expect(await dialog().getByRole('heading', { name: 'Rectangle' }).isVisible()).toBe(true);

    // The focus is on the "Box" button, not in a field: the arrows move the chosen box.
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Shift+ArrowDown');
    await expect.poll(boxAt).toEqual([['rect', 63, 70]]);
    expect(await dialog().getByLabel('X', { exact: true }).inputValue()).toBe('63');

    await page.keyboard.press('Control+z');
    await expect.poll(boxAt).toEqual([['rect', 63, 60]]);
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+z');
    await expect.poll(boxAt).toEqual([['rect', 61, 60]]);
    await page.keyboard.press('Control+Shift+z');
    await page.keyboard.press('Control+y');
    await expect.poll(boxAt).toEqual([['rect', 63, 60]]);

    // In a field the arrows are the field's.
    await dialog().getByLabel('Y', { exact: true }).focus();
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(600);
    expect(await boxAt()).toEqual([['rect', 63, 60]]);
  });

  it('drags, resizes, duplicates and orders elements, one undo step per finished drag', async () => {
    const add = (name: string) => dialog().getByRole('button', { name, exact: true }).click();
    await add('Heading');
    await add('Circle');
    await add('QR code');
    await dialog().getByRole('button', { name: 'Field', exact: true }).click();
    await dialog().getByRole('menuitem', { name: /\{\{billNumber\}\}/ }).click();
    await expect.poll(async () => (await storedElements()).map((e) => [e.type, e.x, e.text ?? ''])).toEqual([
      ['rect', 63, ''],
      ['text', 74, 'Heading'],
      ['ellipse', 88, ''],
      ['qr', 102, ''],
      ['text', 116, '{{billNumber}}'],
    ]);
    expect(await dialog().getByText('Layers (5)').isVisible()).toBe(true);
    const field = (await storedElements())[4]!;
    expect(await invoicePage().locator(`[data-element-id="${field.id}"]`).innerText()).toBe('42');

    // Drag the heading 188 px right and 150 px down at 100% zoom: its left edge lands 1 px from the
    // box's right edge (263) and snaps to it.
    const heading = async () => (await storedElements()).find((e) => e.text === 'Heading')!;
    const el = invoicePage().locator(`[data-element-id="${(await heading()).id}"]`);
    await invoicePage().evaluate((p) => p.scrollIntoView({ block: 'start' }));
    const box = (await el.boundingBox())!;
    await page.mouse.move(box.x + 40, box.y + 10);
    await page.mouse.down();
    for (let i = 1; i <= 10; i++) {
      await page.mouse.move(box.x + 40 + 18.8 * i, box.y + 10 + 15 * i);
      // While dragging only the page is redrawn; nothing is stored yet.
      if (i === 10) expect(await invoicePage().locator('[data-guide="v"]').count()).toBe(1);
    }
    expect((await heading()).x).toBe(74);
    await page.mouse.up();
    await expect.poll(async () => [(await heading()).x, (await heading()).y]).toEqual([263, 224]);
    expect(await invoicePage().locator('[data-guide]').count()).toBe(0);

    // The east handle widens it; the whole drag was one step, so one undo takes it back.
    const handle = invoicePage().locator('[data-handle="e"]');
    const h = (await handle.boundingBox())!;
    await page.mouse.move(h.x + h.width / 2, h.y + h.height / 2);
    await page.mouse.down();
    for (let i = 1; i <= 5; i++) await page.mouse.move(h.x + h.width / 2 + 10 * i, h.y + h.height / 2 + 3 * i);
    await page.mouse.up();
    await expect.poll(async () => [(await heading()).w, (await heading()).h]).toEqual([350, 38]);
    await dialog().getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    await expect.poll(async () => [(await heading()).x, (await heading()).w]).toEqual([263, 300]);
    await dialog().getByRole('button', { name: 'Redo (Ctrl+Shift+Z)' }).click();
    await expect.poll(async () => (await heading()).w).toBe(350);

    // Ctrl+D copies it 16 px on; "Back" puts the copy at the bottom of the list.
    await el.click();
    await page.keyboard.press('Control+d');
    await expect.poll(async () => (await storedElements()).filter((e) => e.text === 'Heading').map((e) => [e.x, e.y])).toEqual([
      [263, 224],
      [279, 240],
    ]);
    await dialog().getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(async () => (await storedElements())[0]).toMatchObject({ text: 'Heading', x: 279 });
    // The layers list the topmost first.
    const layerNames = await dialog().getByRole('region', { name: 'Layers (6)' }).getByRole('listitem').allInnerTexts();
    expect(layerNames.map((t) => t.trim())).toEqual(['{{billNumber}}', 'QR code', 'Circle', 'Heading', 'Rectangle', 'Heading']);

    // A colour typed wrongly comes back when the field is left; a good one is kept.
    const colour = dialog().getByLabel('Text colour', { exact: true });
    await colour.fill('#12');
    await colour.blur();
    // The copy of the heading is chosen; its colour is the compact preset's accent.
    expect(await colour.inputValue()).toBe('#2563EB');
    await colour.fill('#800000');
    await colour.blur();
    await expect.poll(async () => (await storedElements())[0]).toMatchObject({ color: '#800000' });

    // Esc lets the element go (and leaves the designer open); Delete then does nothing.
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog().getByRole('region', { name: 'Selected element' }).count()).toBe(0);
    await page.keyboard.press('Delete');
    await page.waitForTimeout(600);
    expect(await storedElements()).toHaveLength(6);
    expect(await dialog().isVisible()).toBe(true);

    // The top dot turns the circle: dragged to the right of its centre it stands at 90°.
    const circle = async () => (await storedElements()).find((e) => e.type === 'ellipse')! as StoredElement & { rotation: number };
    const ring = invoicePage().locator(`[data-element-id="${(await circle()).id}"]`);
    await ring.click({ position: { x: 10, y: 60 } });
    const dot = (await invoicePage().locator('[data-rotate-handle]').boundingBox())!;
    const centre = (await ring.boundingBox())!;
    await page.mouse.move(dot.x + dot.width / 2, dot.y + dot.height / 2);
    await page.mouse.down();
    await page.mouse.move(centre.x + centre.width / 2 + 50, centre.y + centre.height / 2 - 40);
    await page.mouse.move(centre.x + centre.width / 2 + 120, centre.y + centre.height / 2 + 2);
    await page.mouse.up();
    await expect.poll(async () => (await circle()).rotation).toBe(90);

    // Delete removes the chosen element; undo brings it back.
    await page.keyboard.press('Delete');
    await expect.poll(async () => (await storedElements()).length).toBe(5);
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await storedElements()).length).toBe(6);

    // At 60% a drag of 60 × 30 screen pixels moves the QR code 100 × 50 page pixels (snapping off).
    for (let i = 0; i < 4; i++) await dialog().getByRole('button', { name: 'Zoom out' }).click();
    expect(await dialog().getByText('60%', { exact: true }).isVisible()).toBe(true);
    expect(await dialog().getByRole('button', { name: 'Zoom out' }).isDisabled()).toBe(true);
    await dialog().getByRole('button', { name: 'Snap' }).click();
    const qr = async () => (await storedElements()).find((e) => e.type === 'qr')!;
    const code = (await invoicePage().locator(`[data-element-id="${(await qr()).id}"]`).boundingBox())!;
    await page.mouse.move(code.x + 50, code.y + 50);
    await page.mouse.down();
    await page.mouse.move(code.x + 80, code.y + 65);
    await page.mouse.move(code.x + 110, code.y + 80);
    await page.mouse.up();
    await expect.poll(async () => [(await qr()).x, (await qr()).y]).toEqual([202, 152]);
    await dialog().getByRole('button', { name: 'Snap' }).click();

    // A blank page leaves only the design.
    await dialog().getByRole('switch', { name: 'Blank page' }).click();
    await expect.poll(() => invoicePage().getAttribute('data-layout')).toBe('design');
    await expect.poll(async () => (await stored()).canvasOnly).toBe(true);
    await dialog().getByRole('switch', { name: 'Blank page' }).click();
    await expect.poll(() => invoicePage().getAttribute('data-layout')).toBe('sections');

    await dialog().getByRole('button', { name: 'Grid' }).click();
    await invoicePage().locator(`[data-element-id="${(await storedElements())[2]!.id}"]`).click();
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: join(artifacts, 'customizer-canvas.png') });
  });

  it('sets the fonts, colours and watermark', async () => {
    await tab('Style & colours').click();
    await dialog().getByRole('button', { name: 'Maroon', exact: true }).click();
    await dialog().getByLabel('Cinzel (Royal Traditional)').check();
    await expect.poll(async () => [(await stored()).accentColor, (await stored()).fontFamily]).toEqual(['#800000', 'Cinzel']);
    expect(await invoicePage().evaluate((el) => getComputedStyle(el).fontFamily)).toContain('Cinzel');

    // "#12" is not a colour: the field shows the stored one again when left.
    const border = dialog().getByLabel('Border Color', { exact: true });
    await border.fill('#12');
    await border.blur();
    expect(await border.inputValue()).toBe('#CBD5E1');
    await border.fill('#abc');
    await expect.poll(async () => (await stored()).borderColor).toBe('#abc');

    expect(await invoicePage().locator('[data-watermark]').count()).toBe(1);
    await dialog().getByLabel('Watermark Opacity').fill('12');
    await expect.poll(async () => (await stored()).watermarkOpacity).toBe(0.12);
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: join(artifacts, 'customizer-style.png') });
    await dialog().getByRole('switch', { name: 'Invoice Watermark' }).click();
    await expect.poll(() => invoicePage().locator('[data-watermark]').count()).toBe(0);
    expect(await dialog().getByLabel('Watermark Text').count()).toBe(0);
    await expect.poll(async () => (await stored()).printOptions?.showWatermark).toBe(false);
  });

  it('stores everything when "Done & Save Settings" closes it', async () => {
    await dialog().getByRole('button', { name: 'Done & Save Settings' }).click();
    await expect.poll(() => dialog().count()).toBe(0);
    const s = await stored();
    expect([s.presetId, s.paperSize, s.designElements.length, s.footerText, s.canvasOnly]).toEqual(['custom', 'A5', 6, 'Thank you for shopping with us!', false]);
    expect(await page.getByTestId('current-template').textContent()).toBe('custom');
    expect(errors).toEqual([]);
  });
});
