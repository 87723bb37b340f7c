/** The desktop's answers to this phone's requests, and how the page shows them. */

export interface Answer {
  ok: boolean;
  code: string;
  message: string;
  [member: string]: unknown;
}

export const LOCAL_ANSWERS = {
  dropped: { ok: false, code: 'no_answer', message: 'No answer — the connection dropped. Try again.' },
  offline: { ok: false, code: 'offline', message: 'Not connected to the desktop. Wait until it reconnects, then try again.' },
  unreadable: { ok: false, code: 'desktop_error', message: 'The desktop sent an answer this page cannot read.' },
} as const satisfies Record<string, Answer>;

/** A RESPONSE's `result` as an answer: anything that is not an object with `ok` counts as a failure. */
export function normalizeAnswer(raw: unknown): Answer {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return { ...LOCAL_ANSWERS.unreadable };
  const o = raw as Record<string, unknown>;
  if (typeof o.ok !== 'boolean') return { ...LOCAL_ANSWERS.unreadable };
  return {
    ...o,
    ok: o.ok,
    code: typeof o.code === 'string' && o.code !== '' ? o.code : o.ok ? 'done' : 'failed',
    message: typeof o.message === 'string' ? o.message : '',
  };
}

export type Tone = 'success' | 'failure' | 'question';

export interface Presentation {
  tone: Tone;
  /** A word or two for the code, shown above the desktop's message. */
  word: string;
  /** For navigator.vibrate; empty for none. */
  vibration: number[];
}

const WORDS: Record<string, string> = {
  added: 'Added',
  qty_increased: 'Quantity up',
  found: 'Found',
  registry_ready: 'New tag',
  row_updated: 'Synced',
  saved: 'Saved',
  updated: 'Updated',
  attached: 'Tag attached',
  switched: 'Switched',
  invalid: 'Invalid tag',
  not_in_stock: 'Not in stock',
  wrong_page: 'Wrong screen',
  logged_out: 'Desktop locked',
  duplicate: 'Tag in use',
  validation: 'Check details',
  not_found: 'Not found',
  save_failed: 'Not saved',
  unsupported: 'Not supported',
  needs_choice: 'Your choice',
  not_saved: 'Not done',
  desktop_error: 'Desktop error',
  timeout: 'No answer',
  no_answer: 'No answer',
  offline: 'Offline',
};

export const VIBRATION = {
  success: [60],
  failure: [90, 70, 90],
} as const;

export function presentAnswer(answer: Answer): Presentation {
  const tone: Tone = answer.ok ? 'success' : answer.code === 'needs_choice' ? 'question' : 'failure';
  const word = WORDS[answer.code] ?? (answer.ok ? 'Done' : 'Failed');
  const vibration = tone === 'success' ? [...VIBRATION.success] : tone === 'failure' ? [...VIBRATION.failure] : [];
  return { tone, word, vibration };
}

/** "14:05:09" for the answer list. */
export function clockTime(at: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}`;
}

/** 12.5 or "12.5" → "12.500"; nothing readable → "". */
export function weightText(value: unknown): string {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(n) ? n.toFixed(3) : '';
}

/** The piece a "found" answer describes. */
export interface FoundItem {
  name: string;
  sku: string;
  purity: string;
  grossWeight: string;
  netWeight: string;
  status: string;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');

export function foundItem(answer: Answer): FoundItem | null {
  const item = answer.item;
  if (!item || typeof item !== 'object' || Array.isArray(item)) return null;
  const o = item as Record<string, unknown>;
  const status = text(o.status);
  return {
    name: text(o.name),
    sku: text(o.sku),
    purity: text(o.purity),
    grossWeight: weightText(o.grossWeight),
    netWeight: weightText(o.netWeight),
    status: status === '' ? 'In stock' : status === 'in_stock' ? 'In stock' : status.replace(/_/g, ' ').toUpperCase(),
  };
}
