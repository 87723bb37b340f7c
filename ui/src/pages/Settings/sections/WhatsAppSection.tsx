import { Loader2, MessageCircle } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { Button } from '../../../components/Button';
import { notify } from '../../../lib/notify';
import { clearNotOnWhatsApp, listNotOnWhatsApp, markedDay, type MarkedNumber } from '../../../lib/whatsapp';
import { sessionStore } from '../../../shell/sessionStore';
import { SettingsCard } from '../controls';

const T = {
  method: 'Sending method',
  methodHelp: 'Used for bills, payment reminders and birthday wishes.',
  app: 'WhatsApp app / web',
  appHelp:
    'Opens WhatsApp with the message ready; you press send. Free. Before opening, the number is checked (a 10-digit mobile) and numbers marked “not on WhatsApp” are warned about.',
  inUse: 'In use',
  cloud: 'Meta WhatsApp Cloud API',
  cloudHelp:
    'Automatic sending from a WhatsApp Business number. Not connected yet: Meta only allows pre-approved message templates for this, which have to be set up first.',
  notAvailable: 'Not available',
  marked: 'Numbers not on WhatsApp',
  markedHelp: 'Marked after a send. Clear one if the customer has since joined WhatsApp.',
  loading: 'Loading…',
  none: 'None marked.',
  markedOn: (day: string) => `Marked ${day}`,
  clear: 'Clear',
  cleared: (phone: string) => `+${phone} will be asked about again next time.`,
  loadFailed: (error: string) => `Could not read the marked numbers: ${error}`,
  clearFailed: (error: string) => `Could not clear the number: ${error}`,
} as const;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

function Method({ title, help, mark, active }: { title: string; help: string; mark: string; active: boolean }) {
  return (
    <div className={`flex gap-3 rounded-xl border p-3 ${active ? 'border-gold-500 bg-gold-50' : 'border-slate-200 bg-slate-50'}`}>
      <MessageCircle size={18} aria-hidden className={`mt-0.5 shrink-0 ${active ? 'text-emerald-600' : 'text-slate-400'}`} />
      <div className="min-w-0">
        <p className="flex flex-wrap items-center gap-2 text-sm font-medium text-ink">
          <span>{title}</span>
          <span
            className={`rounded-full px-2 py-0.5 text-[11px] font-semibold ${
              active ? 'bg-emerald-100 text-emerald-700' : 'bg-slate-200 text-slate-600'
            }`}
          >
            {mark}
          </span>
        </p>
        <p className="mt-0.5 text-xs text-slate-500">{help}</p>
      </div>
    </div>
  );
}

/** How messages go out on WhatsApp, and the numbers the shop said are not on it. */
export default function WhatsAppSection() {
  const [rows, setRows] = useState<MarkedNumber[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [clearing, setClearing] = useState<string | null>(null);
  const mayClear = sessionStore.hasPermission('settings', 'edit');

  const load = useCallback(async () => {
    try {
      setRows(await listNotOnWhatsApp());
      setError(null);
    } catch (e) {
      setError(T.loadFailed(errorText(e)));
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const clear = async (phone: string) => {
    setClearing(phone);
    try {
      await clearNotOnWhatsApp(phone);
      notify.success(T.cleared(phone));
    } catch (e) {
      notify.error(T.clearFailed(errorText(e)));
    } finally {
      setClearing(null);
      await load();
    }
  };

  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title={T.method} description={T.methodHelp}>
        <div className="grid gap-3 sm:grid-cols-2">
          <Method title={T.app} help={T.appHelp} mark={T.inUse} active />
          <Method title={T.cloud} help={T.cloudHelp} mark={T.notAvailable} active={false} />
        </div>
      </SettingsCard>

      <SettingsCard title={T.marked} description={T.markedHelp}>
        {error ? (
          <p className="text-sm text-red-600">{error}</p>
        ) : rows === null ? (
          <p className="inline-flex items-center gap-1.5 text-sm text-slate-400">
            <Loader2 size={14} className="animate-spin" aria-hidden /> {T.loading}
          </p>
        ) : rows.length === 0 ? (
          <p className="text-sm text-slate-500">{T.none}</p>
        ) : (
          <ul aria-label={T.marked} className="divide-y divide-slate-100 rounded-xl border border-slate-200">
            {rows.map((r) => (
              <li key={r.phone} className="flex items-center justify-between gap-3 px-3 py-2">
                <span className="min-w-0">
                  <span className="block text-sm font-medium text-ink tabular-nums">+{r.phone}</span>
                  <span className="block text-xs text-slate-500">{T.markedOn(markedDay(r.checkedAt))}</span>
                </span>
                {mayClear && (
                  <Button
                    className="px-3 py-1 text-xs"
                    disabled={clearing !== null}
                    aria-label={`${T.clear} +${r.phone}`}
                    onClick={() => void clear(r.phone)}
                  >
                    {T.clear}
                  </Button>
                )}
              </li>
            ))}
          </ul>
        )}
      </SettingsCard>
    </div>
  );
}
