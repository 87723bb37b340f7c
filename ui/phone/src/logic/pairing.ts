/**
 * Pairing: the payload the desktop's QR carries in the page address, the name a phone offers the
 * desktop, and the ids this phone keeps.
 */

export const STORAGE_KEYS = {
  code: 'orvenil.phone.code',
  device: 'orvenil.phone.device',
  name: 'orvenil.phone.name',
} as const;

/** What the desktop's QR code encodes after "#pair=". */
export interface PairingPayload {
  app: 'orvenil';
  v: 1;
  /** The desktop's addresses, best first. */
  h: string[];
  /** The plain-HTTP port of the scanner server. */
  p: number | null;
  /** The pairing code. */
  t: string;
}

export type FragmentProblem = 'unreadable' | 'wrong_app' | 'version' | 'no_code';

export type FragmentResult =
  | { kind: 'none' }
  | { kind: 'payload'; payload: PairingPayload }
  | { kind: 'bad'; problem: FragmentProblem };

export const FRAGMENT_TEXTS: Record<FragmentProblem, string> = {
  unreadable: 'This QR code is not an Orvenil pairing code. Scan the QR on the desktop again.',
  wrong_app: 'This QR code is not an Orvenil pairing code. Scan the QR on the desktop again.',
  version: 'This QR code is for another version of Orvenil. Update Orvenil on the desktop or this page.',
  no_code: 'This QR code has no pairing code. Scan the QR on the desktop again.',
};

/** A pairing code as the scanner server makes and compares it: letters and digits only. */
export const isPairingCode = (value: unknown): value is string => typeof value === 'string' && /^[A-Za-z0-9]{1,64}$/.test(value);

/** Reads "#pair=<encoded JSON>" (other "&"-separated members are ignored). */
export function readPairFragment(hash: string): FragmentResult {
  const members = hash.replace(/^#/, '').split('&');
  const member = members.find((m) => m.startsWith('pair='));
  if (member === undefined) return { kind: 'none' };
  let parsed: unknown;
  try {
    parsed = JSON.parse(decodeURIComponent(member.slice('pair='.length)));
  } catch {
    return { kind: 'bad', problem: 'unreadable' };
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return { kind: 'bad', problem: 'unreadable' };
  const o = parsed as Record<string, unknown>;
  if (o.app !== 'orvenil') return { kind: 'bad', problem: 'wrong_app' };
  if (o.v !== 1) return { kind: 'bad', problem: 'version' };
  const code = typeof o.t === 'string' ? o.t.trim() : '';
  if (!isPairingCode(code)) return { kind: 'bad', problem: 'no_code' };
  const hosts = Array.isArray(o.h) ? o.h.filter((h): h is string => typeof h === 'string' && h !== '') : [];
  const port = typeof o.p === 'number' && Number.isInteger(o.p) && o.p > 0 && o.p < 65536 ? o.p : null;
  return { kind: 'payload', payload: { app: 'orvenil', v: 1, h: hosts, p: port, t: code } };
}

/** The address without its fragment, for history.replaceState once the code is kept. */
export const withoutFragment = (href: string): string => {
  const at = href.indexOf('#');
  return at < 0 ? href : href.slice(0, at);
};

/** The name a phone offers the desktop until its user types another. */
export function defaultDeviceName(userAgent: string): string {
  if (/android/i.test(userAgent)) return 'Android phone';
  if (/iphone|ipod/i.test(userAgent)) return 'iPhone';
  return 'Phone';
}

/** A device name as the desktop will show it: no control characters, at most 40, trimmed. */
export function cleanDeviceName(text: string): string {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, '').slice(0, 40).trim();
}

interface CryptoLike {
  randomUUID?: () => string;
  getRandomValues?: (array: Uint8Array<ArrayBuffer>) => unknown;
}

/**
 * A version-4 UUID. randomUUID exists only on secure pages in some browsers, and this page is
 * opened over plain HTTP too, so the random bytes are the fallback.
 */
export function randomId(c: CryptoLike | undefined, random: () => number = Math.random): string {
  if (c && typeof c.randomUUID === 'function') {
    try {
      return c.randomUUID();
    } catch {
      // not allowed on this page: make one from random bytes
    }
  }
  const bytes = new Uint8Array(16);
  if (c && typeof c.getRandomValues === 'function') c.getRandomValues(bytes);
  else for (let i = 0; i < 16; i++) bytes[i] = Math.floor(random() * 256);
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** What the page does first, from the address it was opened with and the code it kept. */
export type StartPlan =
  | { next: 'connect'; code: string; store: boolean }
  | { next: 'pair'; notice: string | null };

export function startPlan(fragment: FragmentResult, storedCode: string | null): StartPlan {
  if (fragment.kind === 'payload') return { next: 'connect', code: fragment.payload.t, store: fragment.payload.t !== storedCode };
  const kept = isPairingCode(storedCode) ? storedCode : null;
  // A bad QR says so, but a code this phone already had still works.
  if (kept) return { next: 'connect', code: kept, store: false };
  return { next: 'pair', notice: fragment.kind === 'bad' ? FRAGMENT_TEXTS[fragment.problem] : null };
}

export const CODE_CHANGED =
  "The desktop's pairing code has changed. Scan the QR on the desktop again, or ask the desktop below.";
