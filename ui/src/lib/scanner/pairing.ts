import type { PairingInfo } from './types';

export const DEFAULT_PORT = 8080;

export const noPairingInfo = (): PairingInfo => ({ hosts: [], port: DEFAULT_PORT, code: '', detected: false });

/** The back end's pairing info ({h, p, t}) as the bridge keeps it. */
export function pairingInfoOf(answer: unknown): PairingInfo {
  const info = answer && typeof answer === 'object' ? (answer as Record<string, unknown>) : {};
  return {
    hosts: Array.isArray(info.h) ? info.h.filter((h): h is string => typeof h === 'string' && h !== '') : [],
    port: typeof info.p === 'number' && info.p > 0 ? info.p : DEFAULT_PORT,
    code: typeof info.t === 'string' ? info.t : '',
    detected: true,
  };
}

export interface PairingPayload {
  /** The desktop has an address a phone can reach. */
  ready: boolean;
  /** What the QR code carries for the phone. */
  qrPayload: string;
}

export function pairingPayload(info: PairingInfo): PairingPayload {
  return {
    ready: info.detected && info.hosts.length > 0,
    qrPayload: JSON.stringify({ app: 'orvenil', v: 1, h: info.hosts, p: info.port, t: info.code }),
  };
}

/** The secure server's part of `mobile_server_status`. */
export interface TlsStatus {
  state: 'starting' | 'listening' | 'error';
  port: number;
  fingerprint: string;
  message?: string;
}

export interface ServerStatus {
  state: 'starting' | 'listening' | 'error';
  message?: string;
  tls?: TlsStatus;
}

/** `mobile_server_status` as read; anything unreadable counts as still starting. */
export function serverStatusOf(answer: unknown): ServerStatus {
  const s = answer && typeof answer === 'object' ? (answer as Record<string, unknown>) : {};
  const state = s.state === 'listening' || s.state === 'error' ? s.state : 'starting';
  const out: ServerStatus = { state, ...(typeof s.message === 'string' && { message: s.message }) };
  const t = s.tls && typeof s.tls === 'object' ? (s.tls as Record<string, unknown>) : null;
  if (t) {
    out.tls = {
      state: t.state === 'listening' || t.state === 'error' ? t.state : 'starting',
      port: typeof t.port === 'number' ? t.port : 0,
      fingerprint: typeof t.fingerprint === 'string' ? t.fingerprint : '',
      ...(typeof t.message === 'string' && { message: t.message }),
    };
  }
  return out;
}

/** The secure page can be offered: its server listens on a known port. */
export const secureReady = (status: ServerStatus | null): boolean =>
  status?.tls?.state === 'listening' && (status.tls.port ?? 0) > 0;

/**
 * The address the QR code opens on the phone: the phone page, with the pairing payload in the
 * fragment (never sent in a request). Over HTTPS when the secure server listens (the camera needs
 * a secure page), else plain HTTP. Empty without an address.
 */
export function phonePageAddress(info: PairingInfo, status: ServerStatus | null, chosen?: string): string {
  const host = hostFor(info.hosts, chosen);
  if (!host) return '';
  const fragment = `#pair=${encodeURIComponent(pairingPayload(info).qrPayload)}`;
  return secureReady(status)
    ? `https://${host}:${status!.tls!.port}/phone${fragment}`
    : `http://${host}:${info.port}/phone${fragment}`;
}

/**
 * The address the QR and the typed address use: the one chosen in the section while this computer
 * still has it, else the best one (the list comes best first); empty with none.
 */
export function hostFor(hosts: readonly string[], chosen?: string): string {
  return chosen && hosts.includes(chosen) ? chosen : (hosts[0] ?? '');
}

/** The plain page's address for typing on a phone (no camera there). */
export const typedAddress = (host: string, port: number): string => `http://${host}:${port}/phone`;

/** A certificate fingerprint ("AB:CD:…") in lines of eight pairs, as a phone's browser shows them. */
export function fingerprintLines(fingerprint: string, perLine = 8): string[] {
  const pairs = fingerprint.split(':').map((p) => p.trim()).filter(Boolean);
  const lines: string[] = [];
  for (let i = 0; i < pairs.length; i += perLine) lines.push(pairs.slice(i, i + perLine).join(' '));
  return lines;
}

/** A peer's address without its port ("192.168.1.7:53122" → "192.168.1.7"). */
export const peerHost = (peer: string): string => peer.replace(/:\d+$/, '');

export interface PairedPhone {
  peer: string;
  /** The name the phone gave when it was allowed in this run from the same address, if known. */
  name: string | null;
}

export function pairedPhones(peers: readonly string[], allowed: Readonly<Record<string, string>>): PairedPhone[] {
  return peers.map((peer) => ({ peer, name: allowed[peerHost(peer)] ?? null }));
}
