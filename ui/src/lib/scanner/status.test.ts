import { describe, expect, it } from 'vitest';
import { FIREWALL_FAILED, FIREWALL_TEXTS, firewallFixNotice, firewallStatusOf, statusCard, WAITING_DETAIL } from './status';
import type { ServerStatus } from './pairing';

const listening: ServerStatus = { state: 'listening' };

describe('the status card: the first state that applies', () => {
  it.each<[string, Parameters<typeof statusCard>[0], [string, string]]>([
    ['server failed, with its message', { server: { state: 'error', message: 'Port 8080 is already in use by another program or a second copy of Orvenil.' }, ready: true, phones: 2, label: 'x' }, ['Scanner service unavailable', 'Port 8080 is already in use by another program or a second copy of Orvenil.']],
    ['server failed, without one', { server: { state: 'error' }, ready: false, phones: 0, label: '' }, ['Scanner service unavailable', 'Restart Orvenil and try again.']],
    ['starting', { server: { state: 'starting' }, ready: false, phones: 1, label: '' }, ['Starting scanner service…', '']],
    ['not read yet', { server: null, ready: true, phones: 0, label: '' }, ['Starting scanner service…', '']],
    ['no address', { server: listening, ready: false, phones: 1, label: 'Instant Billing' }, ['Not on a network', 'Join Wi-Fi, a hotspot or USB tethering so a phone can reach this computer.']],
    ['one phone', { server: listening, ready: true, phones: 1, label: 'Instant Billing' }, ['1 phone connected', 'Scanner mode: Instant Billing']],
    ['two phones', { server: listening, ready: true, phones: 2, label: 'Tag Registry' }, ['2 phones connected', 'Scanner mode: Tag Registry']],
    ['none yet', { server: listening, ready: true, phones: 0, label: 'Tag Registry' }, ['Waiting for a phone', WAITING_DETAIL]],
  ])('%s', (_case, state, [title, detail]) => {
    const card = statusCard(state);
    expect([card.title, card.detail]).toEqual([title, detail]);
  });
});

describe('the firewall card', () => {
  it.each<[unknown, ReturnType<typeof firewallStatusOf>]>([
    [{ supported: true, rulePresent: true, system: 'linux' }, { supported: true, rulePresent: true, system: 'linux' }],
    [{ supported: true, rulePresent: false }, { supported: true, rulePresent: false, system: 'windows' }],
    [{ supported: false, rulePresent: false, system: 'windows' }, { supported: false, rulePresent: false, system: 'windows' }],
    [null, null],
    ['yes', null],
  ])('status %j', (answer, status) => {
    expect(firewallStatusOf(answer)).toEqual(status);
  });

  it('speaks of Windows on Windows only', () => {
    expect(FIREWALL_TEXTS.windows.blocked).toBe('Windows Firewall may be blocking phones');
    expect(FIREWALL_TEXTS.windows.waiting).toBe('Waiting for Windows…');
    expect(Object.values(FIREWALL_TEXTS.linux).join(' ')).not.toMatch(/Windows/);
    expect(FIREWALL_TEXTS.linux.blocked).toBe('The firewall may be blocking phones');
  });

  it.each<[Parameters<typeof firewallFixNotice>[0], { kind: string; text: string }]>([
    [{ ok: true, value: 'Phones can now connect to this computer.' }, { kind: 'success', text: 'Phones can now connect to this computer.' }],
    [{ ok: false, error: 'Windows did not grant administrator permission.' }, { kind: 'error', text: 'Windows did not grant administrator permission.' }],
    [{ ok: false, error: new Error('boom') }, { kind: 'error', text: FIREWALL_FAILED }],
    [{ ok: false, error: '' }, { kind: 'error', text: FIREWALL_FAILED }],
  ])('a fix %j says %j', (outcome, notice) => {
    expect(firewallFixNotice(outcome)).toEqual(notice);
  });
});
