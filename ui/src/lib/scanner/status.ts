import type { ServerStatus } from './pairing';

export type Tone = 'ok' | 'waiting' | 'problem';

export interface StatusCard {
  tone: Tone;
  title: string;
  detail: string;
}

export const WAITING_DETAIL =
  "Scan the QR with the phone's camera to open Orvenil Scanner in its browser, or type the address below on the phone and tap Ask the desktop.";

/** The section's status card: the first state that applies. */
export function statusCard(s: { server: ServerStatus | null; ready: boolean; phones: number; label: string }): StatusCard {
  if (s.server?.state === 'error') {
    return { tone: 'problem', title: 'Scanner service unavailable', detail: s.server.message || 'Restart Orvenil and try again.' };
  }
  if (!s.server || s.server.state === 'starting') return { tone: 'waiting', title: 'Starting scanner service…', detail: '' };
  if (!s.ready) {
    return {
      tone: 'problem',
      title: 'Not on a network',
      detail: 'Join Wi-Fi, a hotspot or USB tethering so a phone can reach this computer.',
    };
  }
  if (s.phones > 0) {
    return { tone: 'ok', title: `${s.phones} ${s.phones === 1 ? 'phone connected' : 'phones connected'}`, detail: `Scanner mode: ${s.label}` };
  }
  return { tone: 'waiting', title: 'Waiting for a phone', detail: WAITING_DETAIL };
}

export type FirewallSystem = 'windows' | 'linux';

export interface FirewallStatus {
  supported: boolean;
  rulePresent: boolean;
  system: FirewallSystem;
}

/** `mobile_firewall_status` as read; null when it says nothing usable. */
export function firewallStatusOf(answer: unknown): FirewallStatus | null {
  const a = answer && typeof answer === 'object' ? (answer as Record<string, unknown>) : null;
  if (!a || typeof a.supported !== 'boolean') return null;
  return { supported: a.supported, rulePresent: a.rulePresent === true, system: a.system === 'linux' ? 'linux' : 'windows' };
}

const ROUTER_NOTE =
  'If a phone on the same Wi-Fi still cannot connect, the router may keep devices apart (common on guest Wi-Fi). Use a hotspot or USB tethering instead.';

export const FIREWALL_TEXTS: Readonly<
  Record<FirewallSystem, { allowed: string; allowedNote: string; blocked: string; blockedNote: string; waiting: string }>
> = {
  windows: {
    allowed: 'Windows Firewall allows phone connections',
    allowedNote: ROUTER_NOTE,
    blocked: 'Windows Firewall may be blocking phones',
    blockedNote: 'Windows blocks phones on new Wi-Fi and hotspot networks. Allow it once; Windows will ask for administrator permission.',
    waiting: 'Waiting for Windows…',
  },
  linux: {
    allowed: 'The firewall allows phone connections',
    allowedNote: ROUTER_NOTE,
    blocked: 'The firewall may be blocking phones',
    blockedNote:
      "This computer's firewall can block phones on the shop's network. Allow it once; the system will ask for an administrator password.",
    waiting: 'Waiting for the system…',
  },
};

export const ALLOW_BUTTON = 'Allow phone connections';
export const FIREWALL_FAILED = 'Could not change the firewall.';

/** The notice after a firewall fix: its text, or its error text (an error that is not text says it failed). */
export function firewallFixNotice(outcome: { ok: true; value: unknown } | { ok: false; error: unknown }): { kind: 'success' | 'error'; text: string } {
  if (outcome.ok) return { kind: 'success', text: typeof outcome.value === 'string' ? outcome.value : String(outcome.value ?? '') };
  return { kind: 'error', text: typeof outcome.error === 'string' && outcome.error.trim() ? outcome.error : FIREWALL_FAILED };
}
