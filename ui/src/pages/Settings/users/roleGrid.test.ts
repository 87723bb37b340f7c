import { describe, expect, it } from 'vitest';
import { ACTION_COLUMNS, actionLabel, grantedCount, otherActions, PERMISSION_GRID, readRoleMap, withCell } from './roleGrid';

const cells = PERMISSION_GRID.flatMap((m) => m.actions.map((a) => `${m.module}.${a.action}`));
const on = (map: ReturnType<typeof readRoleMap>) =>
  Object.entries(map).flatMap(([m, actions]) => Object.entries(actions).filter(([, v]) => v).map(([a]) => `${m}.${a}`));

describe('readRoleMap', () => {
  it.each([
    ['an object', { billing: { create: true, edit: false } }, ['billing.create']],
    ['JSON text', '{"urd": {"manage": true}, "customers": {"create": true, "delete": true}}', ['customers.create', 'customers.delete', 'urd.manage']],
    ['a text "true" does not grant', { billing: { delete: 'true' } }, []],
    ['a 1 does not grant', { billing: { delete: 1 } }, []],
    ['unknown modules and actions are dropped', { hallmarking: { view: true }, billing: { refund: true, view: true } }, ['billing.view']],
    ['a module that is not an object', { billing: true }, []],
    ['malformed JSON', '{"billing":', []],
    ['a list', '[1]', []],
    ['null', null, []],
  ])('%s', (_what, stored, expected) => {
    const map = readRoleMap(stored);
    expect(on(map).sort()).toEqual(expected);
    // Every cell of the grid is present, whatever was stored.
    expect(Object.entries(map).flatMap(([m, actions]) => Object.keys(actions).map((a) => `${m}.${a}`))).toEqual(cells);
  });
});

describe('withCell', () => {
  it('switches one cell and leaves the map it came from alone', () => {
    const before = readRoleMap({ billing: { create: true } });
    const after = withCell(before, 'billing', 'delete', true);
    expect(on(after).sort()).toEqual(['billing.create', 'billing.delete']);
    expect(on(before)).toEqual(['billing.create']);
    expect(grantedCount(withCell(after, 'billing', 'create', false))).toBe(1);
  });
});

describe('the customer-finance permissions', () => {
  it('read from a stored cashier map and show their own columns', () => {
    const map = readRoleMap({ schemes: { view: true, edit: true, redeem: false }, credit_payments: { collect: true } });
    expect(on(map).sort()).toEqual(['credit_payments.collect', 'schemes.edit', 'schemes.view']);
    expect(map.girvi).toEqual({ view: false, create: false, edit: false });
    // Four shared columns; an area's own actions are listed by name in the last one.
    expect(ACTION_COLUMNS.map((c) => c.action)).toEqual(['view', 'create', 'edit', 'delete']);
    const schemes = PERMISSION_GRID.find((m) => m.module === 'schemes')!;
    expect(otherActions(schemes).map((a) => actionLabel(a.action))).toEqual(['Redeem']);
    const billing = PERMISSION_GRID.find((m) => m.module === 'billing')!;
    expect(otherActions(billing).map((a) => actionLabel(a.action))).toEqual(['Approve credit']);
  });
});

describe('the purchase, karigar and repair permissions', () => {
  it('read from a stored map and use only the shared columns', () => {
    const map = readRoleMap({ repairs: { view: true, create: true, edit: true }, purchases: { view: true, edit: false } });
    expect(on(map).sort()).toEqual(['purchases.view', 'repairs.create', 'repairs.edit', 'repairs.view']);
    expect(map.karigars).toEqual({ view: false, create: false, edit: false });
    for (const module of ['purchases', 'karigars', 'repairs']) {
      const area = PERMISSION_GRID.find((m) => m.module === module)!;
      expect(area.actions.map((a) => a.action)).toEqual(['view', 'create', 'edit']);
      expect(otherActions(area)).toEqual([]);
      for (const a of area.actions) expect(a.allows.length).toBeGreaterThan(0);
    }
  });
});
