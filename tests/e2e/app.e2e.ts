import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchBrowser, startServer, type Server } from './support';

let server: Server;
let browser: Awaited<ReturnType<typeof launchBrowser>>;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

it('loads the page from the ready URL and round-trips greet', async () => {
  const page = await browser.context.newPage();
  const failures: string[] = [];
  page.on('pageerror', (e) => failures.push(e.message));
  await page.goto(server.readyUrl);
  expect(new URL(page.url()).pathname).toBe('/');
  await expect.poll(() => page.getByTestId('greeting').textContent(), { timeout: 10_000 }).toContain('Orvenil');
  expect(failures).toEqual([]);
});

it('keeps the page working after a reload, through the cookie alone', async () => {
  const page = await browser.context.newPage();
  await page.goto(`${server.origin}/`);
  await expect.poll(() => page.getByTestId('greeting').textContent(), { timeout: 10_000 }).toContain('Orvenil');
  const answer = await page.evaluate(async () => {
    const res = await fetch('/ipc/greet', { method: 'POST', body: JSON.stringify({ name: 'Ravi' }) });
    return res.json();
  });
  expect(answer).toEqual({ ok: true, value: expect.stringContaining('Ravi') });
});
