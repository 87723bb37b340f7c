import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { expect } from 'vitest';

export const repoRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const binary = join(repoRoot, 'build', 'orvenil');

/** Where the tests leave screenshots and saved files. */
export const artifacts = join(repoRoot, 'build', 'test-results');

/** The parameter a statement reads as SQL NULL. */
export const NULL = '__SQL_NULL__';

export function tempDir(prefix = 'orvenil-e2e-'): string {
  return mkdtempSync(join(tmpdir(), prefix));
}

export interface Server {
  /** `http://127.0.0.1:<port>/#key=<secret>`, as the program prints it. */
  readyUrl: string;
  origin: string;
  port: number;
  key: string;
  dataDir: string;
  stderr: () => string;
  /** Resolves with the first match of `pattern` in what the program printed (either stream). */
  printed(pattern: RegExp, timeoutMs?: number): Promise<RegExpExecArray>;
  stop(): Promise<void>;
}

/** Starts `orvenil --serve` on a data folder (a fresh one unless given) and waits for its ready line. */
export async function startServer(extraArgs: string[] = [], dataDir: string = tempDir()): Promise<Server> {
  const child = spawn(binary, ['--serve', '--data-dir', dataDir, '--port', '0', '--scanner-port', '0', ...extraArgs], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let err = '';
  let out = '';
  child.stderr!.on('data', (d) => (err += String(d)));
  child.stdout!.on('data', (d) => (out += String(d)));
  const readyUrl = await new Promise<string>((resolveReady, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ready line in 15 s; stderr: ${err}`)), 15_000);
    child.stdout!.on('data', () => {
      const m = /^Orvenil ready: (http:\/\/127\.0\.0\.1:\d+\/#key=[0-9a-f]{64})$/m.exec(out);
      if (m) {
        clearTimeout(timer);
        resolveReady(m[1]!);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`orvenil exited with ${code} before it was ready; stderr: ${err}`));
    });
  });
  const url = new URL(readyUrl);
  return {
    readyUrl,
    origin: url.origin,
    port: Number(url.port),
    // The key rides in the fragment, which browsers never send: the page moves it to a header.
    key: url.hash.replace(/^#key=/, ''),
    dataDir,
    stderr: () => err,
    printed: async (pattern, timeoutMs = 10_000) => {
      const until = Date.now() + timeoutMs;
      for (;;) {
        const m = pattern.exec(out) ?? pattern.exec(err);
        if (m) return m;
        if (Date.now() > until) throw new Error(`${pattern} not printed in ${timeoutMs} ms; stdout: ${out}; stderr: ${err}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    stop: () => stopChild(child, dataDir),
  };
}

/** The phone scanner's two ports, as the program prints them once bound. */
export async function scannerPorts(server: Server): Promise<{ plain: number; tls: number }> {
  const plain = await server.printed(/Mobile Scanner Bridge Server listening on http:\/\/[\d.]+:(\d+)/);
  const tls = await server.printed(/Phone page \(secure\) on https:\/\/[\d.]+:(\d+)\/phone/);
  return { plain: Number(plain[1]), tls: Number(tls[1]) };
}

async function stopChild(child: ChildProcess, dataDir: string): Promise<void> {
  if (child.exitCode === null) {
    const exited = new Promise((r) => child.once('exit', r));
    child.kill('SIGTERM');
    await exited;
  }
  rmSync(dataDir, { recursive: true, force: true });
}

export interface TestBrowser {
  context: BrowserContext;
  close(): Promise<void>;
}

/** Headless Debian Chromium with a fresh profile and no background traffic. */
export async function launchBrowser(options: { args?: string[]; ignoreHTTPSErrors?: boolean } = {}): Promise<TestBrowser> {
  const profile = tempDir('orvenil-chromium-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    ignoreHTTPSErrors: options.ignoreHTTPSErrors ?? false,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...(options.args ?? []),
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export interface RawResponse {
  status: number;
  headers: http.IncomingHttpHeaders;
  body: string;
}

/** A request with full control of the headers (Host and Origin included). */
export function rawRequest(
  port: number,
  options: { method?: string; path: string; headers?: Record<string, string>; body?: string },
): Promise<RawResponse> {
  return new Promise((resolveRes, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port, method: options.method ?? 'GET', path: options.path, headers: options.headers },
      (res) => {
        let body = '';
        res.setEncoding('utf8');
        res.on('data', (d) => (body += d));
        res.on('end', () => resolveRes({ status: res.statusCode ?? 0, headers: res.headers, body }));
      },
    );
    req.on('error', reject);
    if (options.body !== undefined) req.write(options.body);
    req.end();
  });
}

/** Attempts a WebSocket upgrade and reports the status the server answered with. */
export async function upgradeStatus(port: number, path: string, headers: Record<string, string>): Promise<number> {
  return (await upgrade(port, path, headers)).status;
}

/** Attempts a WebSocket upgrade and reports the server's status and headers. */
export function upgrade(
  port: number,
  path: string,
  headers: Record<string, string>,
): Promise<{ status: number; headers: http.IncomingHttpHeaders }> {
  return new Promise((resolveStatus, reject) => {
    const req = http.request({
      host: '127.0.0.1',
      port,
      path,
      headers: {
        Connection: 'Upgrade',
        Upgrade: 'websocket',
        'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==',
        ...headers,
      },
    });
    req.on('upgrade', (res, socket) => {
      socket.destroy();
      resolveStatus({ status: res.statusCode ?? 0, headers: res.headers });
    });
    req.on('response', (res) => {
      res.resume();
      resolveStatus({ status: res.statusCode ?? 0, headers: res.headers });
    });
    req.on('error', reject);
    req.end();
  });
}

export interface IpcAnswer {
  ok: boolean;
  value?: any;
  error?: string;
}

/** Calls a command over the bridge with the server's key, as the page would. */
export async function ipcCall(server: Server, name: string, args: Record<string, unknown>): Promise<IpcAnswer> {
  const res = await rawRequest(server.port, {
    method: 'POST',
    path: `/ipc/${name}`,
    headers: { Host: `127.0.0.1:${server.port}`, 'X-Orvenil-Key': server.key },
    body: JSON.stringify(args),
  });
  if (res.status !== 200) throw new Error(`/ipc/${name} answered HTTP ${res.status}: ${res.body}`);
  return JSON.parse(res.body) as IpcAnswer;
}

/** The text of a catalogue statement ("credit/debtors"), sent unchanged as a screen sends it. */
export const catalogueSql = (name: string): string => readFileSync(join(repoRoot, 'sql', `${name}.sql`), 'utf8');

/** The rows a catalogue statement reads for the holder of `token`; a refusal fails with its text. */
export async function catalogueRows(server: Server, token: string, name: string, params: unknown[] = []): Promise<Record<string, any>[]> {
  const r = await ipcCall(server, 'db_query', { token, query: catalogueSql(name), paramsList: params });
  if (!r.ok) throw new Error(`${name}: ${r.error}`);
  return r.value;
}

/** Runs a catalogue statement that must change exactly one row. */
export async function catalogueWrite(server: Server, token: string, name: string, params: unknown[]): Promise<void> {
  const r = await ipcCall(server, 'db_execute', { token, query: catalogueSql(name), paramsList: params });
  if (!r.ok || r.value !== 1) throw new Error(`${name} changed ${r.ok ? r.value : 'nothing'}: ${r.error ?? ''}`);
}

/** Sends `request` byte for byte (duplicate headers and all) and reads until the server closes. */
export function rawExchange(port: number, request: string | Buffer, timeoutMs = 10_000): Promise<string> {
  return new Promise((resolveText, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let text = '';
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`no end of answer in ${timeoutMs} ms: ${text}`));
    }, timeoutMs);
    socket.setEncoding('utf8');
    socket.on('data', (d) => (text += d));
    socket.on('error', () => {});
    socket.on('close', () => {
      clearTimeout(timer);
      resolveText(text);
    });
    socket.write(request);
  });
}

/** Today's local date, YYYY-MM-DD, as the program dates a rates row. */
export function localDay(at: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

/** The local date `n` days before today (after it when `n` is negative), YYYY-MM-DD. */
export function daysAgo(n: number): string {
  const at = new Date();
  at.setDate(at.getDate() - n);
  return localDay(at);
}

/** A YYYY-MM-DD date as the screens show it and a date field takes it: dd/mm/yyyy. */
export const typed = (iso: string): string => `${iso.slice(8, 10)}/${iso.slice(5, 7)}/${iso.slice(0, 4)}`;

/**
 * Records today's metal rates, so the billing desk (the first screen after signing in) does not
 * ask for them before anything else can be done.
 */
export async function recordTodaysRates(server: Server, token: string, gold22 = 7450, silver = 90): Promise<void> {
  const insert = readFileSync(join(repoRoot, 'sql', 'rates', 'insert.sql'), 'utf8');
  const id = `rates-${Date.now()}`;
  const params = [id, localDay(), String(gold22), String(Math.round((gold22 / 0.916) * 100) / 100), String(silver), 'system', new Date().toISOString(), '0', 'per_gram', '0', 'per_gram'];
  const r = await ipcCall(server, 'db_execute', { token, query: insert, paramsList: params });
  if (!r.ok) throw new Error(`recording today's rates: ${r.error}`);
}

/** Opens the program's address in `page` and signs in through the sign-in screen; resolves on the desk. */
export async function signInOnPage(page: Page, server: Server, employeeId: string, pin: string, timeout = 10_000): Promise<void> {
  await page.goto(server.readyUrl);
  // After an earlier sign-in on this browser the screen may first offer the recent users.
  const other = page.getByRole('button', { name: 'Other user' });
  await other.or(page.getByLabel('Employee ID')).first().waitFor({ timeout: 10_000 });
  if (await other.isVisible()) await other.click();
  await page.getByLabel('Employee ID').fill(employeeId);
  await page.getByLabel('Secure PIN').fill(pin);
  await page.getByRole('button', { name: 'Access System' }).click();
  await page.waitForFunction(() => location.hash === '#/dashboard', null, { timeout });
}

export interface SeedOptions {
  scale: 'tiny' | 'small' | 'five-year';
  seed: number;
  /** The PIN of every seeded user; the set-up signs in as `admin` with it. */
  pin: string;
  /** The last day of the history (default today). */
  until?: string;
  /** Changes the seeded file (with sqlite3, say) before the server opens it. */
  beforeStart?: (dataDir: string) => void;
  /** Records today's rates (the default), so the desk does not ask for them first. */
  rates?: boolean;
}

export interface SeededServer {
  server: Server;
  /** The session token of `admin`. */
  token: string;
  /** The whole answer to `admin`'s sign-in (`user_id` and all). */
  session: Record<string, any>;
}

/** Seeds a shop in a fresh data folder, serves it and signs `admin` in over the bridge. */
export async function seededServer(o: SeedOptions): Promise<SeededServer> {
  mkdirSync(artifacts, { recursive: true });
  const dataDir = tempDir();
  const until = o.until ? ['--until', o.until] : [];
  const seeded = spawnSync(binary, ['seed', '--data-dir', dataDir, '--scale', o.scale, '--seed', String(o.seed), ...until, '--pin', o.pin], { encoding: 'utf8' });
  if (seeded.status !== 0) throw new Error(`seed failed: ${seeded.stderr}`);
  o.beforeStart?.(dataDir);
  const server = await startServer([], dataDir);
  try {
    const login = await ipcCall(server, 'login', { employeeId: 'admin', pin: o.pin });
    if (!login.ok) throw new Error(`admin could not sign in: ${login.error}`);
    if (o.rates !== false) await recordTodaysRates(server, login.value.token);
    return { server, token: login.value.token, session: login.value };
  } catch (e) {
    await server.stop();
    throw e;
  }
}

export interface NewShopOptions {
  pin: string;
  /** The first user, made the shop's super admin (default OWNER, "Meera Iyer"). */
  employeeId?: string;
  name?: string;
  /** More arguments for `--serve`. */
  serverArgs?: string[];
  /** Today's 22K gold and silver rates, recorded so the desk does not ask for them; none when false. */
  rates?: false | { gold22?: number; silver?: number };
}

/** Serves a new, empty shop, makes its first user and signs that user in over the bridge. */
export async function newShopServer(o: NewShopOptions): Promise<SeededServer> {
  mkdirSync(artifacts, { recursive: true });
  const employeeId = o.employeeId ?? 'OWNER';
  const server = await startServer(o.serverArgs ?? []);
  try {
    const made = await ipcCall(server, 'setup_super_admin', { employeeId, name: o.name ?? 'Meera Iyer', pin: o.pin });
    if (!made.ok) throw new Error(`setting up ${employeeId}: ${made.error}`);
    const login = await ipcCall(server, 'login', { employeeId, pin: o.pin });
    if (!login.ok) throw new Error(`${employeeId} could not sign in: ${login.error}`);
    if (o.rates !== false) await recordTodaysRates(server, login.value.token, o.rates?.gold22, o.rates?.silver);
    return { server, token: login.value.token, session: login.value };
  } catch (e) {
    await server.stop();
    throw e;
  }
}

export interface PageOptions {
  pin: string;
  /** Who signs in on the page (default `admin`). */
  employeeId?: string;
  /** Default 1280×720, a small counter screen. */
  viewport?: { width: number; height: number };
  /** Collects the page's uncaught errors here (they are printed when not given). */
  errors?: string[];
  /** Collects the console's errors into `errors` too. */
  consoleErrors?: boolean;
  /** Runs on the new page before it opens the program: init scripts, dialog handlers. */
  beforeSignIn?: (page: Page) => Promise<unknown> | void;
  /** How long the sign-in may take to reach the desk (default 10 s). */
  signInTimeout?: number;
}

/** A fresh browser with one page signed in on `server`; closes the browser again when that fails. */
export async function openSignedInPage(server: Server, o: PageOptions): Promise<{ browser: TestBrowser; page: Page }> {
  mkdirSync(artifacts, { recursive: true });
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    await page.setViewportSize(o.viewport ?? { width: 1280, height: 720 });
    const errors = o.errors;
    if (errors) {
      page.on('pageerror', (e) => errors.push(e.message));
      if (o.consoleErrors) page.on('console', (m) => void (m.type() === 'error' && errors.push(m.text())));
    } else {
      page.on('pageerror', (e) => console.error(e));
    }
    await o.beforeSignIn?.(page);
    await signInOnPage(page, server, o.employeeId ?? 'admin', o.pin, o.signInTimeout);
    return { browser, page };
  } catch (e) {
    await browser.close();
    throw e;
  }
}

export interface SeededShop extends SeededServer {
  browser: TestBrowser;
  page: Page;
}

/** A seeded shop served, with `admin` signed in over the bridge and on a page of a fresh browser. */
export async function openSeededShop(o: SeedOptions & Omit<PageOptions, 'pin'>): Promise<SeededShop> {
  const served = await seededServer(o);
  try {
    return { ...served, ...(await openSignedInPage(served.server, o)) };
  } catch (e) {
    await served.server.stop();
    throw e;
  }
}

/** Closes what a set-up opened, the browser first; either may be missing when the set-up failed. */
export async function closeShop(shop: { browser?: TestBrowser; server?: Server }): Promise<void> {
  await shop.browser?.close();
  await shop.server?.stop();
}

/**
 * Writes pieces into the shop's file beside the running program, as the inventory screen stores
 * them; each row is the VALUES text of (id, sku, barcode, name, category, metal_type, purity,
 * gross_weight, stone_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid,
 * status, created_at).
 */
export function addStock(server: Server, rows: string[]): void {
  const sql =
    '.timeout 5000\nINSERT INTO items (id, sku, barcode, name, category, metal_type, purity, gross_weight, stone_weight, ' +
    'fine_weight, making_charge_type, making_charge_value, hsn_code, huid, status, created_at) VALUES\n' +
    rows.join(',\n') +
    ';';
  const run = spawnSync('sqlite3', [join(server.dataDir, 'orvenil.db')], { input: sql, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`could not add the stock: ${run.stderr}`);
}

/** Clicks (through `click`) something that downloads a file; answers the file's name and bytes. */
export async function downloaded(page: Page, click: () => Promise<unknown>): Promise<{ name: string; bytes: Buffer }> {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 30_000 }), click()]);
  return { name: file.suggestedFilename(), bytes: readFileSync((await file.path())!) };
}

/** The screen's main area needs no sideways scrolling at either counter size; the page is left at 1280×720. */
export async function expectNoSidewaysScrolling(page: Page): Promise<void> {
  for (const [width, height] of [[1280, 720], [1366, 768]] as const) {
    await page.setViewportSize({ width, height });
    const [scroll, client] = await page.evaluate(() => [document.querySelector('main')!.scrollWidth, document.querySelector('main')!.clientWidth]);
    expect(scroll, `no sideways scrolling at ${width}×${height}`).toBeLessThanOrEqual(client);
  }
  await page.setViewportSize({ width: 1280, height: 720 });
}

/**
 * Prints `html` to a PDF file through the desktop shell (under xvfb), as its "save as PDF" does;
 * answers the shell's answer for the job, the file's path, its text (blanks folded) and the
 * folder to remove afterwards.
 */
export function desktopPdf(html: string, fileName: string): { report: unknown; stderr: string; pdf: string; text: string; work: string } {
  const work = tempDir('orvenil-pdf-desktop-');
  const checkDir = join(work, 'check');
  mkdirSync(checkDir);
  const jobs = [{ savePdfAs: fileName, job: { html, pageWidthMm: 210, pageHeightMm: 297, landscape: false } }];
  writeFileSync(join(checkDir, 'jobs.json'), JSON.stringify(jobs));
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', binary, '--data-dir', join(work, 'data'), '--scanner-port', '0'], {
    encoding: 'utf8',
    timeout: 120_000,
    env: { ...process.env, ORVENIL_TEST_PRINT_DIR: checkDir, LC_ALL: 'C', LANGUAGE: '' },
  });
  const report = JSON.parse(readFileSync(join(checkDir, 'answers.json'), 'utf8')).answers[0];
  const pdf = join(checkDir, fileName);
  const text = spawnSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }).stdout.replace(/\s+/g, ' ');
  return { report, stderr: run.stderr, pdf, text, work };
}

/** A raw TCP printer on a free local port; `next()` resolves with the bytes of the next job. */
export async function fakePrinter() {
  const jobs: Buffer[] = [];
  const waiting: ((b: Buffer) => void)[] = [];
  const srv = net.createServer((socket) => {
    const parts: Buffer[] = [];
    socket.on('data', (d) => parts.push(d));
    socket.on('end', () => {
      const job = Buffer.concat(parts);
      const w = waiting.shift();
      if (w) w(job);
      else jobs.push(job);
    });
  });
  await new Promise<void>((r) => srv.listen(0, '127.0.0.1', r));
  return {
    port: (srv.address() as net.AddressInfo).port,
    next: () => new Promise<Buffer>((r) => (jobs.length ? r(jobs.shift()!) : waiting.push(r))),
    close: () => new Promise<void>((r) => srv.close(() => r())),
  };
}
