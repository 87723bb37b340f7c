import { spawnSync } from 'node:child_process';
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Request as PageRequest } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  binary,
  launchBrowser,
  rawExchange,
  rawRequest,
  startServer,
  tempDir,
  upgrade,
  upgradeStatus,
  type Server,
} from './support';

let server: Server;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server?.stop();
});

const greet = (headers: Record<string, string>) =>
  rawRequest(server.port, {
    method: 'POST',
    path: '/ipc/greet',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify({ name: 'Asha' }),
  });

describe('browser bridge', () => {
  it('answers a command call that carries the key', async () => {
    const res = await greet({ Host: `127.0.0.1:${server.port}`, 'X-Orvenil-Key': server.key });
    expect(res.status).toBe(200);
    const body = JSON.parse(res.body);
    expect(body.ok).toBe(true);
    expect(body.value).toContain('Asha');
  });

  it.each([
    ['no key', (): Record<string, string> => ({})],
    ['a wrong key', () => ({ 'X-Orvenil-Key': 'f'.repeat(64) })],
    ['the key in a cookie', () => ({ Cookie: `orvenil_key_${server.port}=${server.key}` })],
  ])('refuses a call with %s (401)', async (_label, headers) => {
    const res = await greet({ Host: `127.0.0.1:${server.port}`, ...headers() });
    expect(res.status).toBe(401);
  });

  it.each([
    ['a foreign Host', () => ({ Host: `evil.example:${server.port}` })],
    ['a Host with another port', () => ({ Host: `127.0.0.1:${server.port + 1}` })],
    ['a foreign Origin', () => ({ Host: `127.0.0.1:${server.port}`, Origin: 'http://evil.example' })],
    ['an Origin of the other loopback name', () => ({ Host: `127.0.0.1:${server.port}`, Origin: `http://localhost:${server.port}` })],
  ])('refuses %s even with the key (403)', async (_label, headers) => {
    const res = await greet({ ...headers(), 'X-Orvenil-Key': server.key });
    expect(res.status).toBe(403);
  });

  it('prints the key in the fragment of the ready URL, and serves the page without it and without a cookie', async () => {
    expect(server.readyUrl).toBe(`http://127.0.0.1:${server.port}/#key=${server.key}`);
    for (const path of ['/', `/?key=${server.key}`, '/dashboard']) {
      const res = await rawRequest(server.port, { path, headers: { Host: `127.0.0.1:${server.port}` } });
      expect(res.status, path).toBe(200);
      expect(res.headers['content-type'], path).toContain('text/html');
      expect(res.headers['set-cookie'], path).toBeUndefined();
      expect(res.headers.location, path).toBeUndefined();
    }
    // The key in a query counts for photos only.
    const call = await rawRequest(server.port, {
      method: 'POST',
      path: `/ipc/greet?key=${server.key}`,
      headers: { Host: `127.0.0.1:${server.port}` },
      body: '{"name":"x"}',
    });
    expect(call.status).toBe(401);
  });

  it('refuses two Host headers (400) and a keyless large body before reading it (401)', async () => {
    const twoHosts = await rawExchange(
      server.port,
      `POST /ipc/greet HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nHost: evil.example\r\nX-Orvenil-Key: ${server.key}\r\n` +
        'Content-Length: 2\r\n\r\n{}',
    );
    expect(twoHosts).toMatch(/^HTTP\/1\.1 400 /);
    // 60 MB announced and none sent: the answer comes anyway, and the connection ends.
    const started = Date.now();
    const big = await rawExchange(
      server.port,
      `POST /ipc/save_item_photo HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nContent-Length: 60000000\r\n\r\n`,
    );
    expect(big).toMatch(/^HTTP\/1\.1 401 /);
    expect(Date.now() - started).toBeLessThan(3000);
    const tooBig = await rawExchange(
      server.port,
      `POST /ipc/save_item_photo HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nX-Orvenil-Key: ${server.key}\r\n` +
        'Content-Length: 80000000\r\n\r\n',
    );
    expect(tooBig).toMatch(/^HTTP\/1\.1 413 /);
  });

  it('gives command errors as values, with the reader texts', async () => {
    const headers = { Host: `127.0.0.1:${server.port}`, 'X-Orvenil-Key': server.key };
    const post = async (name: string, body: string) =>
      JSON.parse((await rawRequest(server.port, { method: 'POST', path: `/ipc/${name}`, headers, body })).body);
    expect(await post('no_such_command', '{}')).toEqual({ ok: false, error: 'command no_such_command not found' });
    expect(await post('greet', '{}')).toEqual({ ok: false, error: 'command greet missing required key name' });
    expect(await post('save_binary_file', JSON.stringify({ token: 'x', path: '/tmp/never', dataBase64: 'QQ==' }))).toEqual({
      ok: false,
      error: 'Unauthorized',
    });
    const bad = await rawRequest(server.port, { method: 'POST', path: '/ipc/greet', headers, body: '{"name":' });
    expect(bad.status).toBe(400);
    const deep = `{"name":${'['.repeat(200)}${']'.repeat(200)}}`;
    const tooDeep = await rawRequest(server.port, { method: 'POST', path: '/ipc/greet', headers, body: deep });
    expect(tooDeep.status).toBe(200);
    expect(JSON.parse(tooDeep.body)).toEqual({ ok: false, error: 'invalid args for command `greet`: nesting too deep' });
  });

  it('opens the event stream only for a keyed page of its own origin', async () => {
    const host = `127.0.0.1:${server.port}`;
    const origin = `http://${host}`;
    // As a browser does it: the key in the protocol list, and only the plain protocol echoed.
    const page = await upgrade(server.port, '/events', {
      Host: host,
      Origin: origin,
      'Sec-WebSocket-Protocol': `orvenil, orvenil-key.${server.key}`,
    });
    expect(page.status).toBe(101);
    expect(page.headers['sec-websocket-protocol']).toBe('orvenil');
    expect(await upgradeStatus(server.port, '/events', { Host: host, 'X-Orvenil-Key': server.key })).toBe(101);
    expect(await upgradeStatus(server.port, '/events', { Host: host })).toBe(401);
    expect(
      await upgradeStatus(server.port, '/events', { Host: host, 'Sec-WebSocket-Protocol': `orvenil, orvenil-key.${'f'.repeat(64)}` }),
    ).toBe(401);
    expect(await upgradeStatus(server.port, `/events?key=${server.key}`, { Host: host })).toBe(401);
    expect(
      await upgradeStatus(server.port, '/events', { Host: host, 'X-Orvenil-Key': server.key, Origin: 'http://evil.example' }),
    ).toBe(403);
    expect(await upgradeStatus(server.port, '/elsewhere', { Host: host, 'X-Orvenil-Key': server.key })).toBe(404);
  });

  it('serves photos from the photos folder and nothing beside it', async () => {
    const headers = { Host: `127.0.0.1:${server.port}`, 'X-Orvenil-Key': server.key };
    mkdirSync(join(server.dataDir, 'photos', 'items'), { recursive: true });
    writeFileSync(join(server.dataDir, 'photos', 'items', 'ring 1.jpg'), 'ring');
    symlinkSync(join(server.dataDir, 'orvenil.db'), join(server.dataDir, 'photos', 'items', 'db.jpg'));
    const get = (path: string, h: Record<string, string> = headers) => rawRequest(server.port, { path, headers: h });

    const ok = await get('/photos/items/ring%201.jpg');
    expect(ok.status).toBe(200);
    expect(ok.body).toBe('ring');
    expect(ok.headers['content-type']).toBe('image/jpeg');
    for (const path of ['/photos/%2e%2e/orvenil.db', '/photos/items/db.jpg', '/photos//etc/hostname', '/photos/items/none.jpg']) {
      expect((await get(path)).status, path).toBe(404);
    }
    expect((await get('/photos/items/ring%201.jpg', { Host: headers.Host })).status).toBe(401);
    // An <img> cannot send headers: the key may come in the query, on photos only.
    const byQuery = await get(`/photos/items/ring%201.jpg?key=${server.key}`, { Host: headers.Host });
    expect(byQuery.status).toBe(200);
    expect(byQuery.body).toBe('ring');
    expect((await get(`/photos/items/ring%201.jpg?key=${'f'.repeat(64)}`, { Host: headers.Host })).status).toBe(401);
    expect((await get(`/photos/items/db.jpg?key=${server.key}`, { Host: headers.Host })).status).toBe(404);
  });

  it('serves the splash page and refuses paths that climb out', async () => {
    const headers = { Host: `127.0.0.1:${server.port}`, 'X-Orvenil-Key': server.key };
    const splash = await rawRequest(server.port, { path: '/splash/index.html', headers });
    expect(splash.status).toBe(200);
    expect(splash.headers['content-type']).toContain('text/html');
    expect(splash.body).toContain('Jewellery Billing System');
    expect((await rawRequest(server.port, { path: '/../etc/passwd', headers })).status).toBe(400);
    expect((await rawRequest(server.port, { path: '/missing.js', headers })).status).toBe(404);
  });
});

// A 1×1 PNG, for a photo an <img> can show.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

describe('the key in the fragment, in Chromium', () => {
  it('loads from the ready URL, calls with the key in a header, and leaves neither address nor cookie with it', async () => {
    const browser = await launchBrowser();
    try {
      const page = await browser.context.newPage();
      const errors: string[] = [];
      page.on('pageerror', (e) => errors.push(e.message));
      const calls: PageRequest[] = [];
      page.on('request', (r) => {
        if (new URL(r.url()).pathname.startsWith('/ipc/')) calls.push(r);
      });

      await page.goto(server.readyUrl);
      // The first screen asks the back end whether setup is needed: the call went through.
      await expect.poll(() => page.getByText('First-time setup').isVisible(), { timeout: 10_000 }).toBe(true);

      // The address bar no longer shows the key, and no cookie was set.
      expect(page.url()).not.toContain(server.key);
      expect(page.url()).not.toContain('key=');
      expect(await browser.context.cookies()).toEqual([]);
      expect(await page.evaluate(() => document.cookie)).toBe('');
      expect(await page.evaluate(() => sessionStorage.getItem('orvenil.bridgeKey'))).toBe(server.key);

      // Every call carried the key as a header and nothing in its address.
      expect(calls.length).toBeGreaterThan(0);
      for (const call of calls) {
        const headers = await call.allHeaders();
        expect(headers['x-orvenil-key']).toBe(server.key);
        expect(headers.cookie).toBeUndefined();
        expect(call.url()).not.toContain(server.key);
      }

      // The event stream opens the way the page opens it; the key's protocol is not echoed.
      const protocol = await page.evaluate(
        (key) =>
          new Promise<string>((resolve, reject) => {
            const ws = new WebSocket(`ws://${location.host}/events`, ['orvenil', `orvenil-key.${key}`]);
            ws.onopen = () => {
              resolve(ws.protocol);
              ws.close();
            };
            ws.onerror = () => reject(new Error('event stream refused'));
          }),
        server.key,
      );
      expect(protocol).toBe('orvenil');

      // A photo in an <img>, with the key in its query.
      mkdirSync(join(server.dataDir, 'photos', 'items'), { recursive: true });
      writeFileSync(join(server.dataDir, 'photos', 'items', 'pixel.png'), PIXEL);
      const width = await page.evaluate(
        (key) =>
          new Promise<number>((resolve) => {
            const img = new Image();
            img.onload = () => resolve(img.naturalWidth);
            img.onerror = () => resolve(-1);
            img.src = `/photos/items/pixel.png?key=${key}`;
          }),
        server.key,
      );
      expect(width).toBe(1);

      // Without the header the same page gets nothing: no cookie stands in for the key.
      const bare = await page.evaluate(async () => (await fetch('/ipc/setup_status', { method: 'POST', body: '{}' })).status);
      expect(bare).toBe(401);

      // A reload finds the key in this tab's session storage.
      calls.length = 0;
      await page.reload();
      await expect.poll(() => page.getByText('First-time setup').isVisible(), { timeout: 10_000 }).toBe(true);
      expect(calls.length).toBeGreaterThan(0);
      expect((await calls[0]!.allHeaders())['x-orvenil-key']).toBe(server.key);
      expect(errors).toEqual([]);
      await page.close();
    } finally {
      await browser.close();
    }
  });
});

describe('start-up', () => {
  it('stops with "Failed to initialize database" when the data folder is a file', () => {
    const dir = tempDir();
    const notAFolder = join(dir, 'plain-file');
    writeFileSync(notAFolder, 'x');
    const run = spawnSync(binary, ['--serve', '--data-dir', notAFolder, '--port', '0', '--scanner-port', '0'], { encoding: 'utf8', timeout: 15_000 });
    expect(run.status).toBe(1);
    expect(run.stderr).toMatch(/^Failed to initialize database: /);
    expect(run.stdout).not.toContain('Orvenil ready');
  });

  it('refuses an unknown flag with the usage text', () => {
    const run = spawnSync(binary, ['--bogus'], { encoding: 'utf8', timeout: 15_000 });
    expect(run.status).toBe(2);
    expect(run.stderr).toContain('unknown option "--bogus"');
    expect(run.stderr).toContain('Usage: orvenil');
  });
});
