import { Cake, Loader2, MessageCircle, X } from 'lucide-react';
import { useEffect, useState, type MouseEvent } from 'react';
import { invoke } from '../../host';
import { birthdayWishText, sendWhatsApp } from '../../lib/whatsapp';
import { sessionStore } from '../../shell/sessionStore';

export interface BirthdayAlert {
  id: string;
  name: string;
  phone: string | null;
  dob: string | null;
}

/** The customers whose birthday is today (local time), from the back end. */
export async function readBirthdayAlerts(): Promise<BirthdayAlert[]> {
  const rows = await invoke<unknown>('get_birthday_alerts', { token: sessionStore.get().token ?? '' });
  return Array.isArray(rows) ? (rows as BirthdayAlert[]) : [];
}

/** Sends the wish to each customer in turn, each waiting for the one before. */
export async function sendWishes(
  alerts: readonly BirthdayAlert[],
  send: (phone: string, text: string) => Promise<boolean> = sendWhatsApp,
  text: (name: string) => string = (name) => birthdayWishText(name),
): Promise<void> {
  for (const a of alerts) await send(a.phone ?? '', text(a.name));
}

// A click must not move the focus off the desk's fields: Enter there belongs to the desk.
const keepFocus = (e: MouseEvent) => e.preventDefault();

/** "Birthdays Today!" over the billing desk, read once when the desk opens. */
export function BirthdayBanner() {
  const [alerts, setAlerts] = useState<BirthdayAlert[]>([]);
  const [closed, setClosed] = useState(false);
  const [sending, setSending] = useState(false);

  useEffect(() => {
    let live = true;
    readBirthdayAlerts().then(
      (list) => live && setAlerts(list),
      (error: unknown) => console.error('Birthday alerts error:', error),
    );
    return () => {
      live = false;
    };
  }, []);

  if (closed || alerts.length === 0) return null;

  const send = async () => {
    setSending(true);
    try {
      await sendWishes(alerts);
    } finally {
      setSending(false);
    }
  };

  return (
    <div
      role="status"
      aria-label="Birthdays Today!"
      className="flex items-center gap-3 rounded-lg border border-pink-200 bg-pink-50 px-3 py-1 text-sm text-pink-900"
    >
      <Cake size={16} className="shrink-0 text-pink-600" aria-hidden />
      <p className="min-w-0 flex-1 truncate" title={alerts.map((a) => a.name).join(', ')}>
        <span className="font-semibold">Birthdays Today!</span> {alerts.map((a) => a.name).join(', ')}
      </p>
      <button
        type="button"
        tabIndex={-1}
        disabled={sending}
        onMouseDown={keepFocus}
        onClick={() => void send()}
        className="inline-flex shrink-0 items-center gap-1.5 rounded-md bg-emerald-600 px-2.5 py-1 text-xs font-medium text-white hover:bg-emerald-700 disabled:bg-emerald-300"
      >
        {sending ? <Loader2 size={13} className="animate-spin" aria-hidden /> : <MessageCircle size={13} aria-hidden />}
        Send Wishes (WhatsApp)
      </button>
      <button
        type="button"
        tabIndex={-1}
        onMouseDown={keepFocus}
        onClick={() => setClosed(true)}
        aria-label="Close"
        className="shrink-0 rounded p-1 text-pink-700 hover:bg-pink-100"
      >
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}
