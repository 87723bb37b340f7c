import type { AttachTarget } from '../phoneScanner';

/** The screens that give a phone's scan its meaning. */
export type PageName = 'billing' | 'inventory';

/** What the desktop tells every phone it is ready for. */
export interface ScannerContext {
  page: 'login' | 'billing' | 'inventory' | 'other';
  mode: 'idle' | 'billing' | 'registry';
  label: string;
  hint: string;
  attachTarget: AttachTarget | null;
}

/** The answer a phone gets for one request: `ok`, `code`, `message` and members of its own. */
export interface Answer {
  ok: boolean;
  code: string;
  message: string;
  [member: string]: unknown;
}

/** A request from a phone as the scanner server hands it over. */
export interface PhoneRequest {
  id?: unknown;
  action: string;
  data: unknown;
  peer?: string;
}

export type RequestHandler = (request: PhoneRequest) => Answer | Promise<Answer>;

/** A phone asking to pair, as the scanner server announces it. */
export interface PairRequest {
  id: string;
  deviceId: string;
  deviceName: string;
  peer: string;
}

/** One answered request, as the settings section lists it. */
export interface LogEntry {
  at: string;
  action: string;
  barcode: string;
  peer: string;
  result: Answer;
}

/** Where the phone page is reached, as the back end reports it. */
export interface PairingInfo {
  hosts: string[];
  port: number;
  code: string;
  detected: boolean;
}

export const fail = (code: string, message: string, extra: Record<string, unknown> = {}): Answer => ({
  ok: false,
  code,
  message,
  ...extra,
});

export const succeed = (code: string, message: string, extra: Record<string, unknown> = {}): Answer => ({
  ok: true,
  code,
  message,
  ...extra,
});

/** The members of a request's `data` (nothing when it is not an object). */
export const dataOf = (request: Pick<PhoneRequest, 'data'>): Record<string, unknown> =>
  request.data && typeof request.data === 'object' && !Array.isArray(request.data) ? (request.data as Record<string, unknown>) : {};

export const errorMessage = (error: unknown): string =>
  error instanceof Error ? error.message : typeof error === 'string' ? error : String(error);
