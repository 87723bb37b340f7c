/** The answer envelope both transports carry for a command call. */
export type Reply = { ok: true; value: unknown } | { ok: false; error: string };

/**
 * Turns an answer envelope into the command's value, or throws the command's error text
 * unchanged (screens show it as it stands).
 */
export function unwrapReply(reply: unknown): unknown {
  if (typeof reply === 'string') {
    let parsed: unknown;
    try {
      parsed = JSON.parse(reply);
    } catch {
      throw `Malformed answer from the back end: ${reply.slice(0, 200)}`;
    }
    return unwrapReply(parsed);
  }
  if (reply && typeof reply === 'object' && 'ok' in reply) {
    const r = reply as { ok: unknown; value?: unknown; error?: unknown };
    if (r.ok === true) return r.value ?? null;
    if (r.ok === false) throw typeof r.error === 'string' ? r.error : String(r.error);
  }
  throw 'Malformed answer from the back end';
}
