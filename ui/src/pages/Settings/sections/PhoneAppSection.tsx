import { CheckCircle2, KeyRound, Loader2, ShieldAlert, ShieldCheck, Smartphone, Wifi, XCircle } from 'lucide-react';
import { useCallback, useEffect, useId, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Button } from '../../../components/Button';
import { confirmAction } from '../../../components/MessageBox';
import { qrPath } from '../../../invoice/QrCode';
import { notify } from '../../../lib/notify';
import { logTime } from '../../../lib/scanner/codes';
import { fingerprintLines, hostFor, pairedPhones, phonePageAddress, secureReady, serverStatusOf, typedAddress, type ServerStatus } from '../../../lib/scanner/pairing';
import { scannerBridge } from '../../../lib/scanner/scannerBridge';
import {
  ALLOW_BUTTON,
  FIREWALL_TEXTS,
  firewallFixNotice,
  firewallStatusOf,
  statusCard,
  type FirewallStatus,
  type Tone,
} from '../../../lib/scanner/status';
import { useStore } from '../../../lib/store';
import { sessionStore } from '../../../shell/sessionStore';
import { SettingsCard } from '../controls';

const POLL_MS = 3000;
const QR_SIZE = 190;

const T = {
  title: 'Connect App',
  lead: 'Use a phone as the barcode / tag scanner',
  tabs: ['Wi-Fi / Hotspot', 'USB cable', 'Bluetooth'] as const,
  sameWifi: 'Put the phone on the same Wi-Fi as this computer, or connect one to the other\u2019s hotspot.',
  usbAndroid: 'plug in the cable, then Settings → Hotspot & tethering → turn on USB tethering.',
  usbIphone: 'plug in the cable and turn on Personal Hotspot.',
  usbThen: "Then scan the QR on the Wi-Fi tab with the phone's camera, or type the address into the phone's browser and tap Ask the desktop.",
  bluetooth: 'Not available yet. Use Wi-Fi, a hotspot or a USB cable.',
  qrLabel: 'QR code to pair a phone',
  preparing: 'Preparing the QR code…',
  certificate:
    "The first time, the phone's browser warns that the connection is not private: this computer made its own certificate. Check that the fingerprint the phone shows is this one, then continue once.",
  fingerprint: 'Certificate fingerprint (SHA-256)',
  secureDown: (why: string) =>
    `The secure page is not available${why ? ` (${why})` : ''}. The QR opens the plain page: tags can be typed there, but the camera needs the secure page.`,
  typed: 'No camera? Type this address in the phone\u2019s browser:',
  chooseHost: 'This computer has several addresses. If the phone cannot open the page, choose the one on its network:',
  phones: 'Paired phones',
  phonesHelp: 'Phones connected to this computer now.',
  noPhones: 'No phone connected yet.',
  phone: 'Phone',
  newCode: 'New pairing code',
  newCodeQuestion: 'Make a new pairing code? Every paired phone is let go and must scan the new QR.',
  newCodeTitle: 'New pairing code',
  newCodeConfirm: 'Make new code',
  newCodeDone: 'New pairing code made. Scan the new QR on each phone.',
  firewall: 'Firewall',
  recent: 'Recent scans',
  recentHelp: 'The last 20 requests from phones, newest first.',
  noScans: 'No scans yet.',
} as const;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

const TONES: Record<Tone, { box: string; icon: ReactNode }> = {
  ok: { box: 'border-emerald-200 bg-emerald-50 text-emerald-900', icon: <CheckCircle2 size={20} aria-hidden className="text-emerald-600" /> },
  waiting: { box: 'border-sky-200 bg-sky-50 text-sky-900', icon: <Loader2 size={20} aria-hidden className="animate-spin text-sky-600" /> },
  problem: { box: 'border-amber-200 bg-amber-50 text-amber-900', icon: <ShieldAlert size={20} aria-hidden className="text-amber-600" /> },
};

/** The phone scanner: how a phone pairs (QR and addresses), which phones are here, the firewall and the last scans. */
export default function PhoneAppSection() {
  const bridge = useStore(scannerBridge.view);
  const [server, setServer] = useState<ServerStatus | null>(null);
  const [firewall, setFirewall] = useState<FirewallStatus | null>(null);
  const [fixing, setFixing] = useState(false);
  const [making, setMaking] = useState(false);
  const mayEdit = sessionStore.hasPermission('settings', 'edit');

  const readFirewall = useCallback(async () => {
    try {
      setFirewall(firewallStatusOf(await scannerBridge.call('mobile_firewall_status')));
    } catch {
      setFirewall(null);
    }
  }, []);

  useEffect(() => {
    let alive = true;
    const poll = async () => {
      await scannerBridge.readPairingInfo();
      let next: ServerStatus;
      try {
        next = serverStatusOf(await scannerBridge.call('mobile_server_status'));
      } catch (e) {
        next = { state: 'error', message: errorText(e) };
      }
      if (alive) setServer((before) => (JSON.stringify(before) === JSON.stringify(next) ? before : next));
    };
    void poll();
    void readFirewall();
    const timer = setInterval(() => void poll(), POLL_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, [readFirewall]);

  const card = statusCard({
    server,
    ready: bridge.payload.ready,
    phones: bridge.peers.length,
    label: bridge.context?.label ?? '',
  });
  const showQr = bridge.payload.ready && server?.state === 'listening';
  const [chosenHost, setChosenHost] = useState<string | undefined>(undefined);
  const host = hostFor(bridge.pairing.hosts, chosenHost);
  const address = showQr ? phonePageAddress(bridge.pairing, server, host) : '';

  const fixFirewall = async () => {
    setFixing(true);
    let notice;
    try {
      notice = firewallFixNotice({ ok: true, value: await scannerBridge.call('mobile_fix_firewall') });
    } catch (error) {
      notice = firewallFixNotice({ ok: false, error });
    }
    if (notice.kind === 'success') notify.success(notice.text);
    else notify.error(notice.text);
    setFixing(false);
    await readFirewall();
  };

  const newCode = async () => {
    if (!(await confirmAction(T.newCodeQuestion, T.newCodeTitle, T.newCodeConfirm))) return;
    setMaking(true);
    try {
      scannerBridge.setPairingInfo(await scannerBridge.call('mobile_new_pairing_code'));
      notify.success(T.newCodeDone);
    } catch (e) {
      notify.error(errorText(e));
    } finally {
      setMaking(false);
    }
  };

  const phones = pairedPhones(bridge.peers, bridge.allowed);

  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title={T.title} description={T.lead}>
        <div role="status" data-testid="phone-status" className={`flex items-start gap-3 rounded-xl border px-4 py-3 ${TONES[card.tone].box}`}>
          <span className="mt-0.5 shrink-0">{TONES[card.tone].icon}</span>
          <div className="min-w-0">
            <p className="font-semibold">{card.title}</p>
            {card.detail && <p className="text-sm opacity-90">{card.detail}</p>}
          </div>
        </div>
        <ConnectTabs>
          {[
            <WifiPanel key="wifi" address={address} showQr={showQr} server={server} hosts={bridge.pairing.hosts} host={host} onHost={setChosenHost} port={bridge.pairing.port} />,
            <ol key="usb" className="list-decimal space-y-2 pl-5 text-sm text-slate-700">
              <li>
                <b>Android:</b> {T.usbAndroid}
              </li>
              <li>
                <b>iPhone:</b> {T.usbIphone}
              </li>
              <li>{T.usbThen}</li>
            </ol>,
            <p key="bt" className="text-sm text-slate-600">
              {T.bluetooth}
            </p>,
          ]}
        </ConnectTabs>
      </SettingsCard>

      <SettingsCard title={T.phones} description={T.phonesHelp}>
        {phones.length === 0 ? (
          <p className="text-sm text-slate-500">{T.noPhones}</p>
        ) : (
          <ul aria-label={T.phones} className="divide-y divide-slate-100 rounded-xl border border-slate-200">
            {phones.map((p) => (
              <li key={p.peer} className="flex items-center gap-3 px-3 py-2">
                <Smartphone size={16} aria-hidden className="shrink-0 text-gold-600" />
                <span className="min-w-0 flex-1 truncate text-sm font-medium text-ink">{p.name ?? T.phone}</span>
                <span className="text-xs text-slate-500 tabular-nums">{p.peer}</span>
              </li>
            ))}
          </ul>
        )}
        {mayEdit && (
          <div>
            <Button onClick={() => void newCode()} disabled={making}>
              <KeyRound size={16} aria-hidden /> {T.newCode}
            </Button>
          </div>
        )}
      </SettingsCard>

      {firewall?.supported && <FirewallCard status={firewall} fixing={fixing} onFix={() => void fixFirewall()} />}

      <SettingsCard title={T.recent} description={T.recentHelp}>
        {bridge.log.length === 0 ? (
          <p className="text-sm text-slate-500">{T.noScans}</p>
        ) : (
          <ol aria-label={T.recent} className="divide-y divide-slate-100 rounded-xl border border-slate-200">
            {bridge.log.map((entry, i) => (
              <li key={`${entry.at}-${i}`} data-ok={entry.result.ok} className="flex items-start gap-3 px-3 py-2 text-sm">
                {entry.result.ok ? (
                  <CheckCircle2 size={16} aria-label="Done" className="mt-0.5 shrink-0 text-emerald-600" />
                ) : (
                  <XCircle size={16} aria-label="Failed" className="mt-0.5 shrink-0 text-red-600" />
                )}
                <span className="min-w-0 flex-1">
                  <span className="block truncate font-medium text-ink">{entry.barcode || entry.action}</span>
                  <span className={`block text-xs ${entry.result.ok ? 'text-slate-600' : 'text-red-600'}`}>{entry.result.message}</span>
                </span>
                <time dateTime={entry.at} className="shrink-0 text-xs text-slate-500 tabular-nums">
                  {logTime(entry.at)}
                </time>
              </li>
            ))}
          </ol>
        )}
      </SettingsCard>
    </div>
  );
}

/** The three ways of reaching the phone, as tabs (arrow keys move between them). */
function ConnectTabs({ children }: { children: ReactNode[] }) {
  const [shown, setShown] = useState(0);
  const id = useId();
  const list = useRef<HTMLDivElement>(null);
  const onKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const count = T.tabs.length;
    const moves: Record<string, number> = { ArrowRight: shown + 1, ArrowLeft: shown - 1 + count, Home: 0, End: count - 1 };
    if (!(e.key in moves)) return;
    e.preventDefault();
    const next = moves[e.key]! % count;
    setShown(next);
    list.current?.querySelectorAll<HTMLElement>('[role="tab"]')[next]?.focus();
  };
  return (
    <div>
      <div ref={list} role="tablist" aria-label="How the phone connects" className="flex gap-1 border-b border-slate-200" onKeyDown={onKey}>
        {T.tabs.map((label, i) => (
          <button
            key={label}
            type="button"
            role="tab"
            id={`${id}-tab-${i}`}
            aria-selected={i === shown}
            aria-controls={`${id}-panel-${i}`}
            tabIndex={i === shown ? 0 : -1}
            onClick={() => setShown(i)}
            className={`-mb-px border-b-2 px-3 pb-2 text-sm font-medium whitespace-nowrap ${
              i === shown ? 'border-gold-500 text-gold-700' : 'border-transparent text-slate-500 hover:text-slate-700'
            }`}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" id={`${id}-panel-${shown}`} aria-labelledby={`${id}-tab-${shown}`} className="pt-4">
        {children[shown]}
      </div>
    </div>
  );
}

function WifiPanel({
  address,
  showQr,
  server,
  hosts,
  host,
  onHost,
  port,
}: {
  address: string;
  showQr: boolean;
  server: ServerStatus | null;
  hosts: string[];
  host: string;
  onHost: (host: string) => void;
  port: number;
}) {
  const choiceId = useId();
  const picture = useMemo(() => (address ? qrPath(address, 'M') : null), [address]);
  const secure = secureReady(server);
  const fingerprint = secure ? fingerprintLines(server?.tls?.fingerprint ?? '') : [];
  return (
    <div className="flex flex-wrap items-start gap-5">
      <div className="flex shrink-0 flex-col items-center gap-2">
        {showQr && picture ? (
          <div data-testid="phone-pairing-qr" data-address={address} role="img" aria-label={T.qrLabel} className="rounded-xl border border-slate-200 bg-white p-3">
            <svg width={QR_SIZE} height={QR_SIZE} viewBox={`0 0 ${picture.count} ${picture.count}`} shapeRendering="crispEdges" aria-hidden style={{ display: 'block' }}>
              <path d={picture.d} fill="#000000" />
            </svg>
          </div>
        ) : (
          <div
            className="flex items-center justify-center rounded-xl border border-dashed border-slate-300 bg-slate-50 text-slate-400"
            style={{ width: QR_SIZE + 26, height: QR_SIZE + 26 }}
            aria-label={T.preparing}
            role="img"
          >
            <Loader2 size={28} className="animate-spin" aria-hidden />
          </div>
        )}
      </div>
      <div className="flex min-w-64 flex-1 flex-col gap-3 text-sm text-slate-700">
        <ol className="list-decimal space-y-1.5 pl-5">
          <li>{T.sameWifi}</li>
          <li>
            Scan this QR with the phone&rsquo;s camera: it opens <b>Orvenil Scanner</b> in the phone&rsquo;s browser.
          </li>
          <li>
            Or type the address below in the phone&rsquo;s browser, tap <b>Ask the desktop</b> and click <b>Allow</b> here when asked.
          </li>
        </ol>
        {showQr && secure && (
          <div className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2">
            <p className="flex items-start gap-2 text-xs text-slate-600">
              <ShieldCheck size={14} aria-hidden className="mt-0.5 shrink-0 text-emerald-600" />
              {T.certificate}
            </p>
            {fingerprint.length > 0 && (
              <div className="mt-2">
                <p className="text-[11px] font-semibold tracking-wide text-slate-500 uppercase">{T.fingerprint}</p>
                <p data-testid="tls-fingerprint" className="font-mono text-xs leading-5 text-ink">
                  {fingerprint.map((line) => (
                    <span key={line} className="block">
                      {line}
                    </span>
                  ))}
                </p>
              </div>
            )}
          </div>
        )}
        {showQr && !secure && server?.tls && server.tls.state !== 'starting' && (
          <p className="text-xs text-amber-700">{T.secureDown(server.tls.message ?? '')}</p>
        )}
        {hosts.length > 0 && (
          <div>
            <p className="flex items-center gap-1.5 text-xs text-slate-500">
              <Wifi size={13} aria-hidden /> {T.typed}
            </p>
            <p data-testid="phone-typed-address" className="mt-0.5 font-mono text-sm font-medium text-ink select-all">
              {typedAddress(host, port)}
            </p>
            {hosts.length > 1 && (
              <div className="mt-2">
                <label htmlFor={choiceId} className="text-xs text-slate-500">
                  {T.chooseHost}
                </label>
                <select
                  id={choiceId}
                  value={host}
                  onChange={(e) => onHost(e.target.value)}
                  className="mt-0.5 block rounded-lg border border-slate-300 bg-white px-2.5 py-1.5 font-mono text-xs text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
                >
                  {hosts.map((h) => (
                    <option key={h} value={h}>
                      {h}
                    </option>
                  ))}
                </select>
              </div>
            )}
          </div>
        )}
      </div>
    </div>
  );
}

function FirewallCard({ status, fixing, onFix }: { status: FirewallStatus; fixing: boolean; onFix: () => void }) {
  const texts = FIREWALL_TEXTS[status.system];
  return (
    <SettingsCard title={T.firewall}>
      <div className={`flex items-start gap-3 rounded-xl border px-4 py-3 ${status.rulePresent ? 'border-emerald-200 bg-emerald-50' : 'border-amber-200 bg-amber-50'}`}>
        {status.rulePresent ? (
          <ShieldCheck size={20} aria-hidden className="mt-0.5 shrink-0 text-emerald-600" />
        ) : (
          <ShieldAlert size={20} aria-hidden className="mt-0.5 shrink-0 text-amber-600" />
        )}
        <div className="min-w-0 flex-1">
          <p className="font-semibold text-ink">{status.rulePresent ? texts.allowed : texts.blocked}</p>
          <p className="text-sm text-slate-600">{status.rulePresent ? texts.allowedNote : texts.blockedNote}</p>
          {!status.rulePresent && (
            <Button variant="primary" className="mt-3" onClick={onFix} disabled={fixing}>
              {fixing && <Loader2 size={16} className="animate-spin" aria-hidden />}
              {fixing ? texts.waiting : ALLOW_BUTTON}
            </Button>
          )}
        </div>
      </div>
    </SettingsCard>
  );
}
