#!/usr/bin/env node
// What idle connections cost the program: its resident memory with N connections open on the
// browser bridge and on the phone port, each holding an unfinished request (a few bytes, or
// nearly a whole header block), measured within the header deadline. Prints one JSON document.
//
//   node tools/bench/idle_connections.mjs [--counts 64,256,1024]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const program = path.join(root, 'build', 'orvenil');
const countsArg = process.argv.indexOf('--counts');
const counts = (countsArg > 0 ? process.argv[countsArg + 1] : '64,256,1024').split(',').map(Number);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
const descriptors = (pid) => fs.readdirSync(`/proc/${pid}/fd`).length;

async function start() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenil-idle-'));
  const child = spawn(program, ['--serve', '--data-dir', dataDir, '--port', '0', '--scanner-port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  const ports = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`not ready in 20 s: ${out}`)), 20_000);
    child.stdout.on('data', (d) => {
      out += String(d);
      const bridge = /Orvenil ready: http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      const scanner = /listening on http:\/\/[\d.]+:(\d+)/.exec(out);
      if (bridge && scanner) {
        clearTimeout(timer);
        resolve({ bridge: Number(bridge[1]), scanner: Number(scanner[1]) });
      }
    });
  });
  return { child, dataDir, ports };
}

// `n` connections, each sending `opening` and then nothing; resolves once all are connected.
// They come from 127.0.0.10 on, eight to an address (the phone port's cap for one address).
async function openIdle(port, n, opening) {
  const sockets = [];
  for (let i = 0; i < n; i++) {
    const s = net.connect({ port, host: '127.0.0.1', localAddress: `127.0.${10 + Math.floor(i / 8 / 240)}.${10 + (Math.floor(i / 8) % 240)}` });
    s.on('error', () => {});
    await new Promise((resolve) => s.once('connect', resolve).once('error', resolve));
    s.write(opening);
    sockets.push(s);
  }
  return sockets;
}

// A fresh program each time: memory once taken is not given back to the system.
async function measure(which, n, opening) {
  const { child, dataDir, ports } = await start();
  try {
    await sleep(500);
    const before = rssKiB(child.pid);
    const fdsBefore = descriptors(child.pid);
    const started = Date.now();
    const sockets = await openIdle(ports[which], n, opening);
    await sleep(Math.max(0, 1200 - (Date.now() - started))); // still inside the 2 s header deadline
    const after = rssKiB(child.pid);
    const held = descriptors(child.pid) - fdsBefore;
    for (const s of sockets) s.destroy();
    return {
      connections: n,
      heldByServer: held,
      rssBeforeKiB: before,
      rssKiB: after,
      perHeldKiB: held > 0 ? Number(((after - before) / held).toFixed(1)) : null,
    };
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => child.once('exit', r));
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

const small = 'GET / HTTP/1.1\r\nHost: ';
// Nearly a whole header block: the bridge takes 16 KiB of header, the phone port 64 KiB of request.
const bigBridge = `GET / HTTP/1.1\r\nX-Pad: ${'a'.repeat(15 * 1024)}`;
const bigScanner = `GET /ping HTTP/1.1\r\nX-Pad: ${'a'.repeat(60 * 1024)}`;
const results = { bridge: [], scanner: [] };
for (const n of counts) {
  results.bridge.push({ opening: 'a few bytes', ...(await measure('bridge', n, small)) });
  results.bridge.push({ opening: 'nearly a whole header', ...(await measure('bridge', n, bigBridge)) });
  results.scanner.push({ opening: 'a few bytes', ...(await measure('scanner', n, small)) });
  results.scanner.push({ opening: 'nearly a whole request', ...(await measure('scanner', n, bigScanner)) });
}
console.log(JSON.stringify(results, null, 2));
