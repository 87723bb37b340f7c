import { describe, expect, it } from 'vitest';
import { shortcutGroups } from './ShortcutHelp';
import { defaultShortcuts } from './settingsStore';

const keysOf = (groups: ReturnType<typeof shortcutGroups>, group: string) =>
  groups.find((g) => g.group === group)?.rows.map(([key]) => key) ?? [];

describe('shortcut help', () => {
  it('lists the Ctrl keys in the desktop window', () => {
    expect(keysOf(shortcutGroups(false, defaultShortcuts()), 'Global')).toEqual(['F1', 'Ctrl+N', 'Ctrl+I', 'Ctrl+K']);
  });

  it.each([
    ['default letters', defaultShortcuts(), ['F1', 'N', 'D', 'C']],
    ['letters the shop chose', { enabled: true, newBill: 'b', dayBook: '', creditModule: 'r' }, ['F1', 'B', 'R']],
    ['letters switched off', { ...defaultShortcuts(), enabled: false }, ['F1']],
  ])('in a browser tab offers only keys that reach the page: %s', (_, shortcuts, keys) => {
    const groups = shortcutGroups(true, shortcuts);
    expect(keysOf(groups, 'Global')).toEqual(keys);
    const all = groups.flatMap((g) => g.rows.map(([key]) => key));
    expect(all.filter((k) => ['Ctrl+N', 'Ctrl+I', 'Ctrl+K'].includes(k))).toEqual([]);
    expect(keysOf(groups, 'Billing POS')).toContain('F4');
  });
});
