import { spawnSync } from 'node:child_process';
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { binary, rawRequest, startServer, tempDir, upgradeStatus, type Server } from './support';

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
    ['no key', {}],
    ['a wrong key', { 'X-Orvenil-Key': 'f'.repeat(64) }],
    ['a cookie from another port', { Cookie: 'orvenil_key_1=' }],
  ])('refuses a call with %s (401)', async (_label, headers: Record<string, string>) => {
    const res = await greet({ Host: `127.0.0.1:${server.port}`, ...headers });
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

  it('trades the key of the ready URL for a strict HttpOnly cookie', async () => {
    const res = await rawRequest(server.port, { path: `/?key=${server.key}`, headers: { Host: `localhost:${server.port}` } });
    expect(res.status).toBe(303);
    expect(res.headers.location).toBe('/');
    const cookie = String(res.headers['set-cookie']);
    expect(cookie).toContain(`orvenil_key_${server.port}=${server.key}`);
    expect(cookie).toContain('HttpOnly');
    expect(cookie).toContain('SameSite=Strict');

    const call = await greet({ Host: `localhost:${server.port}`, Cookie: `orvenil_key_${server.port}=${server.key}` });
    expect(call.status).toBe(200);
    const wrong = await rawRequest(server.port, { path: '/?key=abc', headers: { Host: `127.0.0.1:${server.port}` } });
    expect(wrong.status).toBe(401);
    expect(wrong.headers['set-cookie']).toBeUndefined();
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
  });

  it('opens the event stream only for a keyed page of its own origin', async () => {
    const host = `127.0.0.1:${server.port}`;
    expect(await upgradeStatus(server.port, '/events', { Host: host, 'X-Orvenil-Key': server.key })).toBe(101);
    expect(await upgradeStatus(server.port, '/events', { Host: host })).toBe(401);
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
