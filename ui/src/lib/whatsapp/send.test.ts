import { describe, expect, it, vi } from 'vitest';
import type { NoticeOptions } from '../notify';
import { API_ADDRESS, ASK_DURATION_MS, createSender, markedDay, markedOn, WEB_ADDRESS } from './send';
import type { NumberStatus, StoredStatus } from './status';

interface Shown {
  kind: 'error' | 'info' | 'success';
  message: string;
  options?: NoticeOptions;
}

function setup(opts: {
  stored?: Record<string, StoredStatus>;
  confirm?: boolean;
  openUrl?: 'ok' | 'fail';
  openWindow?: 'ok' | 'fail' | 'throw';
  readFails?: boolean;
  recordFails?: boolean;
} = {}) {
  const stored = { ...opts.stored };
  const shown: Shown[] = [];
  const opened: string[] = [];
  const windows: string[] = [];
  const asked: string[] = [];
  const logged: string[] = [];
  const note = (kind: Shown['kind']) => (message: string, options?: NoticeOptions) => shown.push({ kind, message, options });
  const send = createSender({
    store: {
      read: async (phone) => {
        if (opts.readFails) throw new Error('db down');
        return stored[phone] ?? null;
      },
      record: async (phone, status: NumberStatus) => {
        if (opts.recordFails) throw new Error('db down');
        stored[phone] = { status, checkedAt: '2026-03-05T10:00:00' };
        return true;
      },
    },
    openUrl: async (url) => {
      opened.push(url);
      if (opts.openUrl === 'fail') throw new Error('no handler');
    },
    openWindow: (url) => {
      windows.push(url);
      if (opts.openWindow === 'throw') throw new Error('blocked');
      return opts.openWindow !== 'fail';
    },
    confirm: async (text) => {
      asked.push(text);
      return opts.confirm ?? false;
    },
    notify: { error: note('error'), info: note('info'), success: note('success') },
    log: (message) => logged.push(message),
  });
  const press = async (label: string) => {
    const action = shown.flatMap((s) => s.options?.actions ?? []).find((a) => a.label === label);
    if (!action) throw new Error(`no button ${label}`);
    action.onClick();
    await vi.waitFor(() => expect(stored['919876543210']).toBeDefined());
    await Promise.resolve();
  };
  return { send, stored, shown, opened, windows, asked, logged, press };
}

const message = 'Hello Asha, greetings from Sona & Co!\nLine two';
const query = 'phone=919876543210&text=Hello%20Asha%2C%20greetings%20from%20Sona%20%26%20Co!%0ALine%20two';

describe('sendWhatsApp', () => {
  it('refuses an invalid number with the reason and opens nothing', async () => {
    const t = setup();
    expect(await t.send('98765', message)).toBe(false);
    expect(t.shown).toEqual([
      {
        kind: 'error',
        message: "Can't send on WhatsApp: Enter a 10-digit mobile number (this one has 5 digits).",
        options: { detail: "Update the customer's mobile number and try again." },
      },
    ]);
    expect(t.opened).toEqual([]);
  });

  it('opens the click-to-chat link and asks once whether the chat opened', async () => {
    const t = setup();
    expect(await t.send('098765 43210', message)).toBe(true);
    expect(t.opened).toEqual([`${API_ADDRESS}?${query}`]);
    expect(t.windows).toEqual([]);
    expect(t.asked).toEqual([]);
    expect(t.shown).toHaveLength(1);
    const [ask] = t.shown;
    expect(ask!.message).toBe('Did the chat with +919876543210 open in WhatsApp?');
    expect(ask!.options?.detail).toBe('Tell the app once; it remembers for next time.');
    expect(ask!.options?.duration).toBe(ASK_DURATION_MS);
    expect(ask!.options?.actions?.map((a) => a.label)).toEqual(['Yes, it opened', 'Not on WhatsApp']);
  });

  it('records "yes" from the question, and then only says it is opening', async () => {
    const t = setup();
    await t.send('9876543210', message);
    await t.press('Yes, it opened');
    expect(t.stored['919876543210']?.status).toBe('yes');
    t.shown.length = 0;
    expect(await t.send('+91 98765 43210', message)).toBe(true);
    expect(t.shown).toEqual([{ kind: 'info', message: 'Opening WhatsApp for +919876543210…', options: undefined }]);
  });

  it('records "no" with its notice, and the next send asks before opening', async () => {
    const t = setup();
    await t.send('9876543210', message);
    await t.press('Not on WhatsApp');
    expect(t.stored['919876543210']?.status).toBe('no');
    expect(t.shown.at(-1)).toEqual({
      kind: 'success',
      message: 'Noted — you will be warned before messaging this number again.',
      options: undefined,
    });
    t.opened.length = 0;
    expect(await t.send('9876543210', message)).toBe(false);
    expect(t.asked).toEqual([
      `+919876543210 was marked as NOT on WhatsApp (${markedOn('2026-03-05T10:00:00')}).\n\nOpen WhatsApp anyway?`,
    ]);
    expect(t.opened).toEqual([]);
  });

  it('a failed recording says nothing is noted', async () => {
    const t = setup({ recordFails: true });
    await t.send('9876543210', message);
    const no = t.shown[0]!.options!.actions![1]!;
    no.onClick();
    await vi.waitFor(() => expect(t.logged).toEqual(['WhatsApp status error:']));
    expect(t.shown.map((s) => s.kind)).toEqual(['info']);
  });

  it.each([
    ['2026-03-05T10:00:00', false, '(5 Mar 2026)'],
    [null, true, '(earlier)'],
  ])('a number marked "no" on %j opens only when the user agrees (%j)', async (checkedAt, agree, when) => {
    const t = setup({ stored: { '919876543210': { status: 'no', checkedAt } }, confirm: agree });
    expect(await t.send('9876543210', message)).toBe(agree);
    expect(t.asked).toHaveLength(1);
    expect(t.asked[0]).toContain(when);
    expect(t.opened).toHaveLength(agree ? 1 : 0);
    // still not known to be on WhatsApp: the question comes again
    expect(t.shown.map((s) => s.message)).toEqual(agree ? ['Did the chat with +919876543210 open in WhatsApp?'] : []);
  });

  it('falls back to WhatsApp Web in a new window when the link opener fails', async () => {
    const t = setup({ openUrl: 'fail' });
    expect(await t.send('9876543210', message)).toBe(true);
    expect(t.windows).toEqual([`${WEB_ADDRESS}?${query}`]);
    expect(t.shown.map((s) => s.message)).toEqual(['Did the chat with +919876543210 open in WhatsApp?']);
  });

  it.each(['fail', 'throw'] as const)('says WhatsApp could not open when the web window %s too', async (how) => {
    const t = setup({ openUrl: 'fail', openWindow: how });
    expect(await t.send('9876543210', message)).toBe(false);
    expect(t.shown).toEqual([
      { kind: 'error', message: 'Could not open WhatsApp. Make sure WhatsApp or a web browser is installed.', options: undefined },
    ]);
  });

  it('sends without knowing the status when it cannot be read', async () => {
    const t = setup({ readFails: true });
    expect(await t.send('9876543210', message)).toBe(true);
    expect(t.logged).toEqual(['WhatsApp status error:']);
    expect(t.shown[0]!.message).toBe('Did the chat with +919876543210 open in WhatsApp?');
  });
});

describe('mark dates', () => {
  it.each([
    ['2026-03-05T10:00:00', '5 Mar 2026', '05 Mar 2026'],
    ['2025-12-25', '25 Dec 2025', '25 Dec 2025'],
    ['2025-02-30T10:00:00', 'earlier', '2025-02-30T10:00:00'],
    [null, 'earlier', ''],
  ])('%j reads as %j in a question and %j in the list', (stamp, inQuestion, inList) => {
    expect(markedOn(stamp)).toBe(inQuestion);
    expect(markedDay(stamp)).toBe(inList);
  });
});
