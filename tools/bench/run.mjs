#!/usr/bin/env node
// The performance table: every figure measured on a five-year seeded shop that is made once
// (build/bench/five-year) and reused, each one a ratio against the best possible on this machine
// in this run, or a percentile. Prints the table and writes build/bench/results.json.
//
//   node tools/bench/run.mjs [--reseed] [--only P6]   (./orvenil.sh bench builds first, then runs this)
//   --only P6: the phone rows alone, on the same shop; written to build/bench/results-P6.json.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { inWorker, webSocket } from './phones.mjs';
import { screenRows } from './screens.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.join(root, 'build');
const program = path.join(build, 'orvenil');
const benchTool = path.join(build, 'orvenil_bench');
const outDir = path.join(build, 'bench');
const dataDir = path.join(outDir, 'five-year');
const pinFile = path.join(outDir, 'pin');
const todayRates = fs.readFileSync(path.join(root, 'sql/rates/today.sql'), 'utf8');
// The whole customer list in one read: the list statement's pages with no limit that matters.
const customerPage = fs.readFileSync(path.join(root, 'sql/customers/page.sql'), 'utf8').trim();
const everyone = ['', '', '1000000'];
// The same statement for the sqlite3 command line, without its permission comment (a leading
// "-" would be read as an option).
const customerListBare = customerPage
  .split('\n')
  .filter((line) => !line.trimStart().startsWith('--'))
  .join('\n')
  .replace('?1', "''")
  .replace('?2', "''")
  .replace('?3', '1000000');

const say = (line) => process.stderr.write(`bench: ${line}\n`);
const median = (v) => percentile(v, 50);
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v[Math.min(v.length - 1, Math.max(0, Math.ceil((p / 100) * v.length) - 1))];
}
const now = () => Number(process.hrtime.bigint()) / 1e6;

// ---------------------------------------------------------------- the shop

function ensureShop(reseed) {
  fs.mkdirSync(outDir, { recursive: true });
  if (!reseed && fs.existsSync(path.join(dataDir, 'orvenil.db')) && fs.existsSync(pinFile)) {
    say(`reusing ${dataDir}`);
    return { pin: fs.readFileSync(pinFile, 'utf8').trim(), seedSeconds: null };
  }
  fs.rmSync(dataDir, { recursive: true, force: true });
  const pin = String(100000 + Math.floor(Math.random() * 900000));
  say('seeding the five-year shop (about 2–3 minutes)…');
  const start = now();
  execFileSync(program, ['seed', '--data-dir', dataDir, '--scale', 'five-year', '--pin', pin], {
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const seedSeconds = (now() - start) / 1000;
  fs.writeFileSync(pinFile, pin, { mode: 0o600 });
  return { pin, seedSeconds };
}

// ---------------------------------------------------------------- the program in browser mode

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

// The phone scanner on `scannerPort`, its secure page on `securePort`; both ports are read back
// from the console lines as well.
async function startProgram(scannerPort, securePort) {
  const start = now();
  const child = spawn(program, ['--serve', '--data-dir', dataDir, '--port', '0', '--scanner-port', String(scannerPort),
    '--scanner-tls-port', String(securePort)], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stderr.resume();
  const lines = { text: '' };
  const ready = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no ready line within 60 s')), 60_000);
    child.stdout.on('data', (d) => {
      lines.text += d;
      const m = lines.text.match(/Orvenil ready: http:\/\/127\.0\.0\.1:(\d+)\/#key=([0-9a-f]+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ port: Number(m[1]), key: m[2] });
      }
    });
    child.on('exit', (code) => reject(new Error(`the program stopped (${code}) before it was ready`)));
  });
  return { child, ...ready, startMs: now() - start, lines };
}

// The ports the scanner's console lines name (the secure one comes a moment after the plain one).
async function phonePorts(p) {
  const until = now() + 10_000;
  for (;;) {
    const plain = p.lines.text.match(/Mobile Scanner Bridge Server listening on http:\/\/[^:]+:(\d+)/);
    const secure = p.lines.text.match(/Phone page \(secure\) on https:\/\/[^:]+:(\d+)\/phone/);
    if (plain && secure) return { plain: Number(plain[1]), secure: Number(secure[1]) };
    if (now() > until) throw new Error(`the scanner's ports were not told on the console:\n${p.lines.text}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

function stopProgram(p) {
  return new Promise((resolve) => {
    p.child.once('exit', resolve);
    p.child.kill('SIGKILL');
  });
}

function ipc(p, name, args) {
  return new Promise((resolve, reject) => {
    const body = JSON.stringify(args);
    const req = http.request(
      {
        host: '127.0.0.1',
        port: p.port,
        method: 'POST',
        path: `/ipc/${name}`,
        headers: { 'X-Orvenil-Key': p.key, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) },
      },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          try {
            resolve({ status: res.statusCode, answer: JSON.parse(text), bytes: text.length });
          } catch (e) {
            reject(new Error(`${name}: HTTP ${res.statusCode}: ${text.slice(0, 200)}`));
          }
        });
      },
    );
    req.on('error', reject);
    req.end(body);
  });
}

function residentMb(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = Number(status.match(/VmRSS:\s+(\d+)/)[1]);
  return kb / 1024;
}

// ---------------------------------------------------------------- the phone scanner's port

function localDay(at = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

// P6: the phones never slow the counter, and paired phones get their answers quickly. The
// phones run in a worker thread (tools/bench/phones.mjs); the desk's commands and a stand-in
// front end that answers every scan run here.
async function phoneRows(p, token, row, fmt) {
  const rows = [];
  const ports = await phonePorts(p);

  // P6a: the desk's commands while 1,000 connections burst and 100 phones ask in a loop.
  const load = inWorker({ kind: 'load', port: ports.plain, connections: 1000, perAddress: 8, clients: 100, rounds: 20 });
  let loading = true;
  load.then(() => (loading = false), () => (loading = false));
  const desk = [];
  const day = localDay();
  while (loading) {
    const start = now();
    const r = await ipc(p, 'db_query', { token, query: todayRates, paramsList: [day] });
    desk.push(now() - start);
    if (!r.answer.ok) throw new Error(`db_query: ${r.answer.error}`);
  }
  const { burst, loop } = await load;
  const deskP99 = percentile(desk, 99);
  const asked = 1000 + 100 * 20;
  const answered = burst.answered + loop.answered;
  rows.push(row('P6a', 'desk commands through the bridge while 1,000 phone connections burst and 100 phones loop',
    'p99 ≤ 50 ms',
    `p99 ${fmt(deskP99, 1)} ms (p50 ${fmt(median(desk), 1)} ms, ${desk.length} commands); ${answered} of ${asked} ` +
      `phone connections answered (burst ${fmt(burst.seconds, 2)} s, loop p99 ${fmt(loop.p99, 1)} ms)`,
    deskP99 <= 50));

  // P6b, P6c: 10 paired phones scanning, each answer from a stand-in front end on the
  // bridge's event stream, as the desk's scanner bridge answers them.
  const info = await ipc(p, 'get_mobile_pairing_info', { token });
  const code = info.answer?.value?.t;
  if (!code) throw new Error(`get_mobile_pairing_info: ${JSON.stringify(info.answer).slice(0, 200)}`);
  const frontEnd = await webSocket({
    port: p.port,
    path: '/events',
    headers: { 'X-Orvenil-Key': p.key },
    onText: (text) => {
      const m = JSON.parse(text);
      if (m.event !== 'mobile-request') return;
      const result = { ok: true, code: 'added', message: `Added ${m.payload?.data?.barcode ?? ''}` };
      ipc(p, 'mobile_respond', { token, requestId: m.payload.id, result }).catch((e) => say(`mobile_respond: ${e}`));
    },
  });
  try {
    for (const [id, name, secure, port] of [
      ['P6b', 'WebSocket, plain port', false, ports.plain],
      ['P6c', 'WebSocket, TLS port', true, ports.secure],
    ]) {
      const phones = 10;
      const scans = 50;
      const r = await inWorker({ kind: 'scans', port, secure, code, phones, scans });
      const p99 = percentile(r.times, 99);
      rows.push(row(id, `10 paired phones scanning in a loop, ${scans} scans each (${name})`, 'p99 ≤ 20 ms per scan answer',
        `p99 ${fmt(p99, 1)} ms (p50 ${fmt(median(r.times), 1)} ms), ${r.times.length} answered, ${r.failed} failed`,
        p99 <= 20 && r.failed === 0));
    }
  } finally {
    frontEnd.close();
  }
  return rows;
}

// ---------------------------------------------------------------- the table

function row(id, measure, goal, value, met, detail = '') {
  return { id, measure, goal, value, met, detail };
}

async function main() {
  const reseed = process.argv.includes('--reseed');
  const only = process.argv.includes('--only') ? process.argv[process.argv.indexOf('--only') + 1] : null;
  if (only !== null && only !== 'P6') throw new Error(`--only knows P6, not ${only}`);
  const { pin, seedSeconds } = ensureShop(reseed);
  const rows = [];
  const fmt = (n, d = 1) => (Number.isFinite(n) ? n.toFixed(d) : String(n));
  if (seedSeconds !== null) {
    rows.push(row('SEED', 'orvenil seed --scale five-year', '≤ 180 s', `${fmt(seedSeconds)} s`, seedSeconds <= 180));
  }

  const scannerPort = await freePort();
  const securePort = await freePort();
  const signIn = async (p) => {
    const login = await ipc(p, 'login', { employeeId: 'admin', pin });
    const token = login.answer?.value?.token;
    if (!token) throw new Error(`sign-in failed: ${JSON.stringify(login.answer).slice(0, 200)}`);
    return token;
  };
  if (only === 'P6') {
    const p = await startProgram(scannerPort, securePort);
    try {
      rows.push(...(await phoneRows(p, await signIn(p), row, fmt)));
    } finally {
      await stopProgram(p);
    }
    report(rows, `results-${only}.json`);
    return;
  }

  // P5: start to the ready line, five times; the first start after seeding or a reboot is the cold one.
  const starts = [];
  for (let i = 0; i < 5; i++) {
    const p = await startProgram(scannerPort, securePort);
    starts.push(p.startMs);
    await stopProgram(p);
  }
  rows.push(row('P5', 'start to the ready line, five-year file (first / median of 5)', '≤ 1 s',
    `${fmt(starts[0] / 1000, 2)} s / ${fmt(median(starts) / 1000, 2)} s`, Math.max(starts[0], median(starts)) <= 1000));

  // P3 and P7 on one running program.
  const p = await startProgram(scannerPort, securePort);
  try {
    const token = await signIn(p);
    const viaBridge = [];
    let count = 0;
    for (let i = 0; i < 7; i++) {
      const start = now();
      const r = await ipc(p, 'db_query', { token, query: customerPage, paramsList: everyone });
      viaBridge.push(now() - start);
      if (!r.answer.ok) throw new Error(`db_query: ${r.answer.error}`);
      count = r.answer.value.length;
    }
    const bare = [];
    for (let i = 0; i < 7; i++) {
      const start = now();
      execFileSync('sqlite3', ['-json', path.join(dataDir, 'orvenil.db'), customerListBare], { maxBuffer: 1 << 30 });
      bare.push(now() - start);
    }
    const ratio = median(viaBridge) / median(bare);
    rows.push(row('P3', `db_query customer list (${count} rows) through the bridge vs sqlite3 -json`, '≤ 1.5×',
      `${fmt(ratio, 2)}× (${fmt(median(viaBridge), 0)} ms vs ${fmt(median(bare), 0)} ms)`, ratio <= 1.5));

    // P6 on the same program's phone ports.
    rows.push(...(await phoneRows(p, token, row, fmt)));

    // P7: the back end's memory after the big query and a run of bill saves through the bridge.
    const saves = JSON.parse(execFileSync(benchTool, ['--print-bill'], { encoding: 'utf8' }));
    for (let i = 0; i < 50; i++) {
      const billData = { ...saves, id: `bench-${process.pid}-${i}-${Date.now()}`, billNumber: `P7-${process.pid}-${i}` };
      const r = await ipc(p, 'secure_save_bill', { token, billData });
      if (!r.answer.ok) throw new Error(`secure_save_bill: ${r.answer.error}`);
    }
    const rss = residentMb(p.child.pid);
    rows.push(row('P7', 'back-end resident memory after P3 and 50 saves', '≤ 150 MB', `${fmt(rss, 0)} MB`, rss <= 150));

    // The screens in a browser on the same program.
    say('screens in Chromium (about a minute)…');
    rows.push(...(await screenRows({ p, pin, token, ipc, row, fmt, root })));
  } finally {
    await stopProgram(p);
  }

  // P1 and S1 in-process.
  say('bill saves and the screens\' statements (about a minute)…');
  const inproc = JSON.parse(execFileSync(benchTool, ['--data-dir', dataDir, '--saves', '300'], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'inherit'],
    maxBuffer: 1 << 26,
  }));
  const s = inproc.save;
  const saveRatio = s.p50 / s.bare_p50;
  rows.push(row('P1', `secure_save_bill, 5 lines + 1 exchange, through the dispatcher (${s.saves} saves)`,
    'p50 ≤ 5 ms; ≤ 1.5× bare',
    `p50 ${fmt(s.p50, 2)} ms, p99 ${fmt(s.p99, 2)} ms; ${fmt(saveRatio, 2)}× bare (${fmt(s.bare_p50, 2)} ms)`,
    s.p50 <= 5 && saveRatio <= 1.5));
  for (const st of inproc.statements) {
    rows.push(row(st.id, `${st.serves} (${st.rows} rows; ${st.index})`, '≤ 50 ms after',
      `${fmt(st.before_ms, 1)} ms → ${fmt(st.after_ms, 2)} ms`, st.after_ms <= 50));
  }

  report(rows, 'results.json');
}

function report(rows, file) {
  const machine = `${os.cpus().length} × ${os.cpus()[0]?.model ?? 'cpu'}, load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`;
  fs.writeFileSync(path.join(outDir, file), JSON.stringify({ when: new Date().toISOString(), machine, rows }, null, 2));

  const w = [4, 70, 28, 46];
  const line = (cells) => cells.map((c, i) => String(c).padEnd(w[i] ?? 0)).join('  ');
  console.log(`\nOrvenil performance — ${machine}\n`);
  console.log(line(['id', 'measure', 'goal', 'measured', 'met']));
  for (const r of rows) console.log(line([r.id, r.measure, r.goal, r.value, r.met ? 'yes' : 'NO — missed']));
  const missed = rows.filter((r) => !r.met).map((r) => r.id);
  console.log(missed.length ? `\nMissed: ${missed.join(', ')}` : '\nEvery goal met.');
  console.log(`Results: ${path.relative(root, path.join(outDir, file))}`);
}

main().catch((e) => {
  console.error(`bench: ${e.stack || e}`);
  process.exit(1);
});
