import { describe, expect, it } from 'vitest';
import { scannerContext } from './context';

const ring = { id: 'itm_1', name: 'Gold Ring', sku: 'GOL26-0001' };

describe('scanner context by desktop state', () => {
  it.each([
    ['signed out', { signedIn: false, page: null, attachTarget: null }, ['login', 'idle', 'Desktop is locked', 'Log in on the desktop to start scanning.', null]],
    ['signed out, even with a page left registered', { signedIn: false, page: 'billing', attachTarget: ring }, ['login', 'idle', 'Desktop is locked', 'Log in on the desktop to start scanning.', null]],
    ['on billing', { signedIn: true, page: 'billing', attachTarget: null }, ['billing', 'billing', 'Instant Billing', 'Scan a tag to add the item to the bill on the desktop.', null]],
    ['on billing, a target left from inventory', { signedIn: true, page: 'billing', attachTarget: ring }, ['billing', 'billing', 'Instant Billing', 'Scan a tag to add the item to the bill on the desktop.', null]],
    ['on inventory', { signedIn: true, page: 'inventory', attachTarget: null }, ['inventory', 'registry', 'Tag Registry', 'Scan a new tag to add it to Bulk Inventory on the desktop.', null]],
    ['on inventory with an attach target', { signedIn: true, page: 'inventory', attachTarget: ring }, ['inventory', 'registry', 'Tag Registry', 'Scan the new tag for Gold Ring.', ring]],
    ['signed in elsewhere', { signedIn: true, page: null, attachTarget: ring }, ['other', 'idle', 'Waiting for the desktop', 'Open Billing (instant billing) or Inventory (tag registry) on the desktop.', null]],
  ] as const)('%s', (_state, state, [page, mode, label, hint, attachTarget]) => {
    expect(scannerContext(state)).toEqual({ page, mode, label, hint, attachTarget });
  });
});
