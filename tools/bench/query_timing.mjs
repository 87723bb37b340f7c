#!/usr/bin/env node
// Times `db_query` of the customer list through the browser bridge against `sqlite3 -json` on the
// same statement and file. Self-contained: makes its own data folder with N realistic customers,
// starts the program in browser mode, signs in, and removes the folder at the end.
//
//   node tools/bench/query_timing.mjs [--binary build/orvenil] [--rows 50000] [--runs 9]
//                                     [--data-dir DIR (kept, reused when it has the rows)] [--json]
//
// Needs the `sqlite3` command. Prints the median of --runs timings of each, taken in turns so
// that a busy machine slows both alike, and their ratio. Exits 1 if the bridge's rows differ
// from sqlite3's.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, closeSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const binary = resolve(option('binary', join(repoRoot, 'build', 'orvenil')));
const rowCount = Number(option('rows', '50000'));
const runs = Number(option('runs', '9'));
const keptDir = option('data-dir', null);
const asJson = process.argv.includes('--json');

// The statement exactly as the front end sends it (the catalogue file: the directory's name-order
// pages, asked for one page as long as the list), and the same SELECT bare for sqlite3.
const catalogueText = readFileSync(join(repoRoot, 'sql', 'customers', 'page.sql'), 'utf8');
const everyone = ['', '', '1000000'];
const bareSql = catalogueText.trim().replace('?1', "''").replace('?2', "''").replace('?3', '1000000');

// ---------------------------------------------------------------- test data
function prng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const rnd = prng(20240611);
const pick = (list) => list[Math.floor(rnd() * list.length)];
const digits = (n) => Array.from({ length: n }, () => Math.floor(rnd() * 10)).join('');
const letters = (n) => Array.from({ length: n }, () => String.fromCharCode(65 + Math.floor(rnd() * 26))).join('');
const pad = (n, w = 2) => String(n).padStart(w, '0');
const chance = (p) => rnd() < p;

const FIRST = ['Aarav', 'Vivaan', 'Aditya', 'Vihaan', 'Arjun', 'Sai', 'Reyansh', 'Krishna', 'Ishaan', 'Rohan', 'Rahul',
  'Amit', 'Suresh', 'Ramesh', 'Mahesh', 'Rajesh', 'Sanjay', 'Vikram', 'Anil', 'Sunil', 'Deepak', 'Manoj', 'Prakash',
  'Ananya', 'Diya', 'Saanvi', 'Aadhya', 'Pari', 'Anika', 'Navya', 'Meera', 'Priya', 'Pooja', 'Sneha', 'Kavita',
  'Sunita', 'Anita', 'Lakshmi', 'Geeta', 'Rekha', 'Asha', 'Neha', 'Shweta', 'Divya', 'Nisha', 'Radha', 'Sita',
  'Farhan', 'Imran', 'Ayesha', 'Fatima', 'Zoya', 'Harpreet', 'Gurpreet', 'Simran', 'Joseph', 'Mary', 'Thomas'];
const LAST = ['Sharma', 'Verma', 'Gupta', 'Agarwal', 'Jain', 'Mehta', 'Shah', 'Patel', 'Desai', 'Joshi', 'Kulkarni',
  'Deshpande', 'Patil', 'Pawar', 'Jadhav', 'Reddy', 'Rao', 'Naidu', 'Iyer', 'Iyengar', 'Nair', 'Menon', 'Pillai',
  'Das', 'Bose', 'Banerjee', 'Chatterjee', 'Mukherjee', 'Singh', 'Kaur', 'Gill', 'Khan', 'Shaikh', 'Qureshi',
  'Soni', 'Sonar', 'Chokshi', 'Zaveri', 'Kapoor', 'Malhotra', "D'Souza", 'Fernandes'];
const PLACES = [['Mumbai', 'Maharashtra', '400', '27'], ['Pune', 'Maharashtra', '411', '27'],
  ['Nagpur', 'Maharashtra', '440', '27'], ['Ahmedabad', 'Gujarat', '380', '24'], ['Surat', 'Gujarat', '395', '24'],
  ['Jaipur', 'Rajasthan', '302', '08'], ['Delhi', 'Delhi', '110', '07'], ['Lucknow', 'Uttar Pradesh', '226', '09'],
  ['Kolkata', 'West Bengal', '700', '19'], ['Chennai', 'Tamil Nadu', '600', '33'], ['Bengaluru', 'Karnataka', '560', '29'],
  ['Hyderabad', 'Telangana', '500', '36'], ['Kochi', 'Kerala', '682', '32'], ['Thrissur', 'Kerala', '680', '32'],
  ['Indore', 'Madhya Pradesh', '452', '23'], ['Ludhiana', 'Punjab', '141', '03']];
const STREETS = ['MG Road', 'Station Road', 'Gandhi Nagar', 'Shivaji Chowk', 'Nehru Colony', 'Sarafa Bazaar',
  'Laxmi Road', 'Tilak Nagar', 'Ashok Vihar', 'Civil Lines', 'Zaveri Bazaar', 'Rajwada'];
const NOTES = ['Prefers 22K temple jewellery', 'Wedding order in Dec, call before 6 pm',
  'Wants "antique" finish\nAsk for Meera at the counter', 'Regular for gold coins on Dhanteras',
  'शादी का ऑर्डर — दिसंबर', 'Old gold exchange every Diwali', 'Bangles size 2.6 / 2.8', 'VIP\tpay later ok'];
const TIERS = ['standard', 'standard', 'standard', 'silver', 'silver', 'gold', 'platinum'];

function uuid() {
  const h = Array.from({ length: 32 }, () => Math.floor(rnd() * 16).toString(16)).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-a${h.slice(17, 20)}-${h.slice(20)}`;
}
const date = (fromYear, years) =>
  `${fromYear + Math.floor(rnd() * years)}-${pad(1 + Math.floor(rnd() * 12))}-${pad(1 + Math.floor(rnd() * 28))}`;
const q = (v) => (v === null || v === undefined ? 'NULL' : typeof v === 'number' ? String(v) : `'${String(v).replace(/'/g, "''")}'`);

function customerRows(n) {
  const ids = [];
  const rows = [];
  for (let i = 0; i < n; i++) {
    const first = pick(FIRST);
    const last = pick(LAST);
    const place = chance(0.7) ? pick(PLACES) : null;
    const pan = chance(0.2) ? `${letters(3)}P${last[0].toUpperCase().replace(/[^A-Z]/, 'X')}${digits(4)}${letters(1)}` : null;
    const id = uuid();
    const created = `${date(2019, 6)}T${pad(9 + Math.floor(rnd() * 11))}:${pad(Math.floor(rnd() * 60))}:${pad(Math.floor(rnd() * 60))}`;
    rows.push([
      id,
      `${first} ${last}`,
      `${pick(['6', '7', '8', '9'])}${digits(9)}`,
      chance(0.15) ? `${pick(['7', '8', '9'])}${digits(9)}` : null,
      chance(0.4) ? `${first.toLowerCase()}.${last.toLowerCase().replace(/'/g, '')}${digits(2)}@${pick(['gmail.com', 'yahoo.co.in', 'rediffmail.com', 'outlook.com'])}` : null,
      chance(0.6) ? `${1 + Math.floor(rnd() * 300)}, ${pick(STREETS)}${chance(0.3) ? ', Near Shiv Mandir' : ''}` : null,
      place ? place[0] : null,
      place ? place[1] : null,
      place ? `${place[2]}${digits(3)}` : null,
      chance(0.5) ? date(1950, 55) : null,
      chance(0.25) ? date(1980, 44) : null,
      pan,
      chance(0.2) ? digits(4) : null,
      pan && place && chance(0.25) ? `${place[3]}${pan}1Z${digits(1)}` : null,
      Math.floor(rnd() * (chance(0.5) ? 50 : 5000)),
      pick(TIERS),
      null,
      chance(0.1) ? pick(NOTES) : null,
      chance(0.05) && ids.length ? pick(ids) : null,
      chance(0.7) ? 0.0 : Math.round(rnd() * 5000000) / 100,
      created,
    ]);
    ids.push(id);
  }
  return rows;
}

const COLUMNS = ['id', 'name', 'phone', 'phone2', 'email', 'address', 'city', 'state', 'pincode', 'dob', 'anniversary',
  'pan_number', 'aadhaar_last4', 'gstin', 'loyalty_points', 'tier', 'photo_path', 'notes', 'referred_by',
  'advance_balance', 'created_at'];

function seed(dbFile, n) {
  const rows = customerRows(n);
  const parts = ['BEGIN;'];
  for (let i = 0; i < rows.length; i += 500) {
    const chunk = rows.slice(i, i + 500).map((r) =>
      `(${r.map((v, c) => (COLUMNS[c] === 'advance_balance' ? `CAST(${v} AS REAL)` : q(v))).join(',')})`);
    parts.push(`INSERT INTO customers (${COLUMNS.join(',')}) VALUES ${chunk.join(',\n')};`);
  }
  parts.push('COMMIT;');
  const r = spawnSync('sqlite3', [dbFile], { input: parts.join('\n'), stdio: ['pipe', 'inherit', 'inherit'] });
  if (r.status !== 0) throw new Error(`sqlite3 could not seed ${dbFile}`);
}

// ---------------------------------------------------------------- the program
async function start(dataDir) {
  const child = spawn(binary, ['--serve', '--data-dir', dataDir, '--port', '0', '--scanner-port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let err = '';
  child.stderr.on('data', (d) => (err += String(d)));
  const readyUrl = await new Promise((ok, fail) => {
    let out = '';
    const timer = setTimeout(() => fail(new Error(`no ready line in 20 s; stderr: ${err}`)), 20_000);
    child.stdout.on('data', (d) => {
      out += String(d);
      const m = /^Orvenil ready: (http:\/\/127\.0\.0\.1:\d+\/#key=[0-9a-f]+)$/m.exec(out);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`orvenil exited with ${code} before it was ready; stderr: ${err}`));
    });
  });
  const url = new URL(readyUrl);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const server = {
    port: Number(url.port),
    key: url.hash.replace(/^#key=/, ''),
    pid: child.pid,
    // One call as the page makes it; answers the raw body (unless `discard`: only its length,
    // like sqlite3's output into /dev/null) and the milliseconds to its last byte.
    raw(name, args, discard = false) {
      return new Promise((ok, fail) => {
        const body = JSON.stringify(args);
        const t0 = performance.now();
        const req = http.request(
          {
            host: '127.0.0.1',
            port: server.port,
            method: 'POST',
            path: `/ipc/${name}`,
            agent,
            headers: { 'X-Orvenil-Key': server.key, 'Content-Type': 'text/plain', 'Content-Length': Buffer.byteLength(body) },
          },
          (res) => {
            const chunks = [];
            let length = 0;
            res.on('data', (d) => {
              length += d.length;
              if (!discard || res.statusCode !== 200) chunks.push(d);
            });
            res.on('end', () => {
              const ms = performance.now() - t0;
              const text = Buffer.concat(chunks);
              if (res.statusCode !== 200) fail(new Error(`/ipc/${name}: HTTP ${res.statusCode} ${text}`));
              else ok({ ms, text, length });
            });
          },
        );
        req.on('error', fail);
        req.end(body);
      });
    },
    async call(name, args) {
      const answer = JSON.parse((await server.raw(name, args)).text.toString('utf8'));
      if (!answer.ok) throw new Error(`${name}: ${answer.error}`);
      return answer.value;
    },
    async stop() {
      agent.destroy();
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await exited;
      }
    },
  };
  return server;
}

function sqliteCount(dbFile) {
  const r = spawnSync('sqlite3', [dbFile, 'SELECT COUNT(*) FROM customers'], { encoding: 'utf8' });
  return r.status === 0 ? Number(r.stdout.trim()) : -1;
}

function timeSqliteJson(dbFile) {
  const devnull = openSync('/dev/null', 'w');
  try {
    const t0 = performance.now();
    const r = spawnSync('sqlite3', ['-json', dbFile, bareSql], { stdio: ['ignore', devnull, 'inherit'] });
    const ms = performance.now() - t0;
    if (r.status !== 0) throw new Error('sqlite3 -json failed');
    return ms;
  } finally {
    closeSync(devnull);
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  if (!existsSync(binary)) throw new Error(`no program at ${binary}: build it first`);
  const dataDir = keptDir ? resolve(keptDir) : mkdtempSync(join(tmpdir(), 'orvenil-query-timing-'));
  if (keptDir) mkdirSync(dataDir, { recursive: true });
  const dbFile = join(dataDir, 'orvenil.db');
  let server;
  try {
    // A first start lays out the schema; the rows go in while the program is stopped.
    if (!existsSync(dbFile) || sqliteCount(dbFile) !== rowCount) {
      server = await start(dataDir);
      await server.stop();
      server = undefined;
      spawnSync('sqlite3', [dbFile, 'DELETE FROM customers']);
      seed(dbFile, rowCount);
    }
    server = await start(dataDir);
    const users = spawnSync('sqlite3', [dbFile, 'SELECT COUNT(*) FROM users'], { encoding: 'utf8' }).stdout.trim();
    if (users === '0') await server.call('setup_super_admin', { employeeId: 'BENCH', name: 'Bench', pin: '2580' });
    const { token } = await server.call('login', { employeeId: 'BENCH', pin: '2580' });
    const args = { token, query: catalogueText, paramsList: everyone };

    // Warm both (page cache, statement cache) and check that they agree row for row.
    const first = JSON.parse((await server.raw('db_query', args)).text.toString('utf8'));
    if (!first.ok) throw new Error(`db_query: ${first.error}`);
    const reference = JSON.parse(spawnSync('sqlite3', ['-json', dbFile, bareSql], { encoding: 'utf8', maxBuffer: 1 << 30 }).stdout);
    const same =
      first.value.length === reference.length &&
      first.value.every((row, i) => COLUMNS.every((c) => Object.is(row[c], reference[i][c]) || row[c] === reference[i][c]));
    if (!same) throw new Error('the bridge and sqlite3 -json disagree on the rows');

    const bridge = [];
    const cli = [];
    let bytes = 0;
    for (let i = 0; i < runs; i++) {
      cli.push(timeSqliteJson(dbFile));
      const r = await server.raw('db_query', args, true);
      bytes = r.length;
      bridge.push(r.ms);
    }
    const result = {
      rows: first.value.length,
      answerBytes: bytes,
      runs,
      bridgeMs: median(bridge),
      sqliteJsonMs: median(cli),
      ratio: median(bridge) / median(cli),
      bridgeAll: bridge.map((x) => +x.toFixed(1)),
      sqliteAll: cli.map((x) => +x.toFixed(1)),
      pid: server.pid,
    };
    if (asJson) {
      console.log(JSON.stringify(result));
    } else {
      console.log(`rows ${result.rows}, answer ${(bytes / 1e6).toFixed(1)} MB, ${runs} runs each, medians:`);
      console.log(`  db_query over the bridge ${result.bridgeMs.toFixed(1)} ms   [${result.bridgeAll.join(' ')}]`);
      console.log(`  sqlite3 -json            ${result.sqliteJsonMs.toFixed(1)} ms   [${result.sqliteAll.join(' ')}]`);
      console.log(`  ratio                    ${result.ratio.toFixed(2)}x`);
    }
  } finally {
    if (server) await server.stop();
    if (!keptDir) rmSync(dataDir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e instanceof Error ? e.message : e);
  process.exit(1);
});
