import { describe, expect, it } from 'vitest';
import { grantedCount, PERMISSION_GRID, readRoleMap, withCell } from './roleGrid';

const cells = PERMISSION_GRID.flatMap((m) => m.actions.map((a) => `${m.module}.${a.action}`));
const on = (map: ReturnType<typeof readRoleMap>) =>
  Object.entries(map).flatMap(([m, actions]) => Object.entries(actions).filter(([, v]) => v).map(([a]) => `${m}.${a}`));

describe('readRoleMap', () => {
  it.each([
    ['an object', { billing: { create: true, edit: false } }, ['billing.create']],
    ['JSON text', '{"urd": {"manage": true}, "customers": {"create": true, "delete": true}}', ['customers.create', 'customers.delete', 'urd.manage']],
    ['a text "true" does not grant', { billing: { delete: 'true' } }, []],
    ['a 1 does not grant', { billing: { delete: 1 } }, []],
    ['unknown modules and actions are dropped', { girvi: { view: true }, billing: { refund: true, view: true } }, ['billing.view']],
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
