// Phones for the P6 rows of the performance table: connections that ask the scanner port for
// /ping, and paired phones that scan over a WebSocket (plain or TLS). They run in a worker
// thread of their own, so the timings taken on the main thread (the desk's commands, the
// stand-in front end) do not wait for the phones' sockets, and the reverse.
//
// Node 20 has no WebSocket client without a flag: webSocket() below is a minimal one
// (RFC 6455 text frames, masked, pings answered), for the bench only.
import crypto from 'node:crypto';
import net from 'node:net';
import tls from 'node:tls';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';

const now = () => Number(process.hrtime.bigint()) / 1e6;

export function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v[Math.min(v.length - 1, Math.max(0, Math.ceil((p / 100) * v.length) - 1))];
}

// Loopback source addresses 127.0.0.2… as so many phones.
export const phoneAddress = (i) => `127.0.${2 + Math.floor(i / 250)}.${2 + (i % 250)}`;

// ---------------------------------------------------------------- a minimal WebSocket client

function frame(text) {
  const payload = Buffer.from(text, 'utf8');
  const mask = crypto.randomBytes(4);
  let head;
  if (payload.length < 126) {
    head = Buffer.from([0x81, 0x80 | payload.length]);
  } else if (payload.length <= 0xffff) {
    head = Buffer.alloc(4);
    head[0] = 0x81;
    head[1] = 0x80 | 126;
    head.writeUInt16BE(payload.length, 2);
  } else {
    head = Buffer.alloc(10);
    head[0] = 0x81;
    head[1] = 0x80 | 127;
    head.writeBigUInt64BE(BigInt(payload.length), 2);
  }
  for (let i = 0; i < payload.length; i++) payload[i] ^= mask[i % 4];
  return Buffer.concat([head, mask, payload]);
}

function control(opcode, payload = Buffer.alloc(0)) {
  const mask = crypto.randomBytes(4);
  const body = Buffer.from(payload);
  for (let i = 0; i < body.length; i++) body[i] ^= mask[i % 4];
  return Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | body.length]), mask, body]);
}

// Opens a WebSocket at `path` ({ port, path, headers?, secure?, localAddress? }) on 127.0.0.1;
// resolves once the server has switched protocols. `onText` gets every text message.
export function webSocket({ port, path, headers = {}, secure = false, localAddress, onText = () => {} }) {
  return new Promise((resolve, reject) => {
    const options = { host: '127.0.0.1', port, localAddress, noDelay: true };
    const socket = secure
      ? tls.connect({ ...options, rejectUnauthorized: false, servername: undefined })
      : net.connect(options);
    let buffer = Buffer.alloc(0);
    let open = false;
    let message = [];
    const ws = {
      send: (text) => socket.write(frame(text)),
      close: () => {
        if (!socket.destroyed) socket.end(control(0x8, Buffer.from([0x03, 0xe8])));
      },
      destroy: () => socket.destroy(),
    };
    socket.on(secure ? 'secureConnect' : 'connect', () => {
      const key = crypto.randomBytes(16).toString('base64');
      const extra = Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('');
      socket.write(
        `GET ${path} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
          `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n${extra}\r\n`,
      );
    });
    socket.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      if (!open) {
        const end = buffer.indexOf('\r\n\r\n');
        if (end < 0) return;
        const head = buffer.subarray(0, end).toString('latin1');
        buffer = buffer.subarray(end + 4);
        if (!head.startsWith('HTTP/1.1 101')) {
          socket.destroy();
          reject(new Error(`WebSocket refused: ${head.split('\r\n')[0]}`));
          return;
        }
        open = true;
        resolve(ws);
      }
      for (;;) {
        if (buffer.length < 2) return;
        const fin = (buffer[0] & 0x80) !== 0;
        const opcode = buffer[0] & 0x0f;
        let len = buffer[1] & 0x7f;
        let at = 2;
        if (len === 126) {
          if (buffer.length < 4) return;
          len = buffer.readUInt16BE(2);
          at = 4;
        } else if (len === 127) {
          if (buffer.length < 10) return;
          len = Number(buffer.readBigUInt64BE(2));
          at = 10;
        }
        if (buffer.length < at + len) return;
        const payload = buffer.subarray(at, at + len);
        buffer = buffer.subarray(at + len);
        if (opcode === 0x9) {
          socket.write(control(0xa, payload));
        } else if (opcode === 0x8) {
          socket.end();
        } else if (opcode === 0x1 || opcode === 0x0) {
          message.push(payload);
          if (fin) {
            const text = Buffer.concat(message).toString('utf8');
            message = [];
            onText(text);
          }
        }
      }
    });
    socket.on('error', (e) => {
      if (!open) reject(e);
    });
  });
}

// ---------------------------------------------------------------- the phones

// One GET /ping on a fresh connection from `localAddress`; resolves with the time taken and
// whether an HTTP answer came back (a connection closed over a cap gets none).
function ping(port, localAddress) {
  return new Promise((resolve) => {
    const start = now();
    let text = '';
    const socket = net.connect({ host: '127.0.0.1', port, localAddress });
    let settled = false;
    const done = (ok) => {
      if (settled) return;
      settled = true;
      socket.destroy();
      resolve({ ok, ms: now() - start });
    };
    socket.setTimeout(5000, () => done(false));
    socket.on('connect', () => socket.write(`GET /ping HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`));
    socket.on('data', (d) => {
      text += d;
      if (text.startsWith('HTTP/1.1 200') && text.includes('\r\n\r\n')) done(true);
    });
    socket.on('error', () => done(false));
    socket.on('close', () => done(text.startsWith('HTTP/1.1 200')));
  });
}

async function burst(port, connections, perAddress) {
  const start = now();
  const results = await Promise.all(
    Array.from({ length: connections }, (_, i) => ping(port, phoneAddress(Math.floor(i / perAddress)))),
  );
  return {
    seconds: (now() - start) / 1000,
    answered: results.filter((r) => r.ok).length,
    refused: results.filter((r) => !r.ok).length,
  };
}

async function loop(port, clients, rounds) {
  const times = [];
  let refused = 0;
  await Promise.all(
    Array.from({ length: clients }, async (_, i) => {
      for (let k = 0; k < rounds; k++) {
        // Addresses of their own: the burst fills its addresses to their cap.
        const r = await ping(port, phoneAddress(300 + i));
        if (r.ok) times.push(r.ms);
        else refused++;
      }
    }),
  );
  return { answered: times.length, refused, p99: percentile(times, 99), p50: percentile(times, 50) };
}

// `phones` paired phones (each from its own address) send `scans` scans each, one after the
// other, and time each from the send to its RESPONSE.
async function scanning({ port, secure, code, phones, scans }) {
  const times = [];
  let failed = 0;
  await Promise.all(
    Array.from({ length: phones }, async (_, i) => {
      const waiting = new Map();
      let hello;
      const greeted = new Promise((resolve) => (hello = resolve));
      const ws = await webSocket({
        port,
        secure,
        path: `/ws?token=${code}`,
        localAddress: phoneAddress(200 + i),
        onText: (text) => {
          const m = JSON.parse(text);
          if (m.event === 'HELLO') hello();
          if (m.event === 'RESPONSE' && waiting.has(m.id)) {
            waiting.get(m.id)(m.result);
            waiting.delete(m.id);
          }
        },
      });
      await greeted;
      for (let k = 0; k < scans; k++) {
        const id = crypto.randomUUID();
        const start = now();
        const result = await new Promise((resolve) => {
          waiting.set(id, resolve);
          ws.send(JSON.stringify({ event: 'REQUEST', id, action: 'scan', data: { barcode: `BENCH-${i}-${k}` } }));
        });
        if (result?.ok) times.push(now() - start);
        else failed++;
      }
      ws.close();
    }),
  );
  return { times, failed };
}

// Runs one task of this file in a worker thread; resolves with its result.
export function inWorker(task) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(fileURLToPath(import.meta.url), { workerData: task });
    worker.once('message', resolve);
    worker.once('error', reject);
    worker.once('exit', (code) => {
      if (code !== 0) reject(new Error(`phones worker stopped with ${code}`));
    });
  });
}

if (!isMainThread && workerData?.kind) {
  const task = workerData;
  let result;
  if (task.kind === 'load') {
    const [b, l] = await Promise.all([
      burst(task.port, task.connections, task.perAddress),
      loop(task.port, task.clients, task.rounds),
    ]);
    result = { burst: b, loop: l };
  } else if (task.kind === 'scans') {
    result = await scanning(task);
  }
  parentPort.postMessage(result);
}
