/** The scanner server's two plain HTTP routes the page uses, on its own origin. */

export type FetchLike = (url: string, init?: { method?: string; headers?: Record<string, string>; body?: string; signal?: AbortSignal }) => Promise<{
  status: number;
  json(): Promise<unknown>;
}>;

export type PingResult = { reachable: true; name: string; tokenOk: boolean } | { reachable: false };

/** GET /ping: is the desktop there, what is it called, does it take this code. */
export async function ping(fetchFn: FetchLike, code: string | null, signal?: AbortSignal): Promise<PingResult> {
  try {
    const query = code ? `?token=${code}` : '';
    const res = await fetchFn(`/ping${query}`, { signal });
    const body = (await res.json()) as Record<string, unknown> | null;
    if (res.status !== 200 || !body || body.app !== 'orvenil') return { reachable: false };
    return { reachable: true, name: typeof body.name === 'string' ? body.name : '', tokenOk: body.token_ok === true };
  } catch {
    return { reachable: false };
  }
}

export type PairOutcome =
  | { kind: 'approved'; code: string; name: string }
  | { kind: 'refused'; code: string; message: string }
  | { kind: 'cancelled' };

export const PAIR_TEXTS = {
  unreachable: "Can't reach the desktop. Make sure this phone is on the shop's Wi-Fi and Orvenil is open.",
  unreadable: 'The desktop could not read this request. Reload the page and try again.',
  unexpected: 'The desktop gave an answer this page does not understand. Try again.',
} as const;

/** Reads the answer of POST /api/pair. */
export function pairOutcome(status: number, body: unknown): PairOutcome {
  const o = body && typeof body === 'object' && !Array.isArray(body) ? (body as Record<string, unknown>) : {};
  const code = typeof o.code === 'string' ? o.code : '';
  if (o.ok === true && code === 'approved' && typeof o.token === 'string' && /^[A-Za-z0-9]{1,64}$/.test(o.token)) {
    return { kind: 'approved', code: o.token, name: typeof o.name === 'string' ? o.name : '' };
  }
  const message = typeof o.message === 'string' && o.message.trim() !== '' ? o.message : null;
  if (message) return { kind: 'refused', code: code || 'refused', message };
  if (status === 400 || code === 'invalid_payload') return { kind: 'refused', code: 'invalid_payload', message: PAIR_TEXTS.unreadable };
  return { kind: 'refused', code: code || 'unexpected', message: PAIR_TEXTS.unexpected };
}

/** POST /api/pair; waits (up to a minute on the desktop's side) until someone answers there. */
export async function askToPair(
  fetchFn: FetchLike,
  device: { deviceId: string; deviceName: string },
  signal?: AbortSignal,
): Promise<PairOutcome> {
  let res: Awaited<ReturnType<FetchLike>>;
  try {
    res = await fetchFn('/api/pair', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(device),
      signal,
    });
  } catch {
    return signal?.aborted ? { kind: 'cancelled' } : { kind: 'refused', code: 'unreachable', message: PAIR_TEXTS.unreachable };
  }
  let body: unknown = null;
  try {
    body = await res.json();
  } catch {
    if (signal?.aborted) return { kind: 'cancelled' };
  }
  return pairOutcome(res.status, body);
}
