// @vitest-environment jsdom
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '../../../host';
import LabelsSection from '../sections/LabelsSection';

vi.mock('../../../host', () => ({ invoke: vi.fn() }));
vi.mock('../../../lib/notify', () => ({ notify: { success: vi.fn(), error: vi.fn(), info: vi.fn(), warning: vi.fn() } }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
globalThis.ResizeObserver ??= class {
  observe() {}
  disconnect() {}
  unobserve() {}
} as unknown as typeof ResizeObserver;

const fakeInvoke = vi.mocked(invoke);
let root: Root;
let writes: string[];
let refuse: string | null;

const flush = async (ms = 0) => {
  await act(async () => {
    await new Promise((r) => setTimeout(r, ms));
  });
};
const click = async (name: string, within: ParentNode = document) => {
  const b = [...within.querySelectorAll('button')].find((x) => x.textContent?.trim() === name || x.getAttribute('aria-label') === name);
  if (!b) throw new Error(`no button "${name}"`);
  await act(async () => b.click());
};
const entry = (name: string) => document.querySelector(`li[aria-label="${name}"]`)!;
const rename = async (el: HTMLInputElement, value: string) => {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(el, value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
};

beforeEach(async () => {
  writes = [];
  refuse = null;
  fakeInvoke.mockReset();
  fakeInvoke.mockImplementation(async (name, args) => {
    const a = args as { query?: string; paramsList?: string[] };
    if (name === 'db_query') return [];
    if (name === 'db_execute' && a.query?.includes('label_settings')) {
      if (refuse) throw refuse;
      writes.push(a.paramsList![0]!);
      return 1;
    }
    if (name === 'list_system_printers' || name === 'get_printers') return [];
    throw new Error(`unexpected ${name}`);
  });
  document.body.innerHTML = '<div id="app"></div>';
  root = createRoot(document.getElementById('app')!);
  await act(async () => root.render(createElement(LabelsSection)));
  await flush();
});

afterEach(() => act(() => root.unmount()));

describe('Printers & labels section', () => {
  it('writes the whole settings once, 300 ms after the last of quick changes', async () => {
    expect(entry('System printer (any printer)').textContent).toContain('Default');
    await click('Add printer');
    const name = entry('Label printer').querySelector('input')!;
    await rename(name, 'Counter');
    await rename(name, 'Counter TSC');
    await flush(100);
    expect(writes).toEqual([]);
    await flush(350);
    expect(writes).toHaveLength(1);
    const saved = JSON.parse(writes[0]!);
    expect(saved.profiles.map((p: { name: string }) => p.name)).toEqual(['System printer (any printer)', 'Counter TSC']);
    expect(entry('Counter TSC').textContent).toContain('TSPL · choose printer · 203 dpi · Jewellery tag 95 × 12 mm (dumbbell)');
  });

  it('makes another printer the default, and removing the default leaves the first one default', async () => {
    await click('Add printer');
    await click('Make default', entry('Label printer'));
    await flush(350);
    const pr = JSON.parse(writes.at(-1)!);
    expect(pr.defaultProfileId).toBe(pr.profiles[1].id);
    await click('Remove Label printer');
    await flush(350);
    const after = JSON.parse(writes.at(-1)!);
    expect(after.defaultProfileId).toBeUndefined();
    expect(after.profiles).toHaveLength(1);
    expect(entry('System printer (any printer)').textContent).toContain('Default');
    expect(entry('System printer (any printer)').querySelector('[aria-label^="Remove"]')).toBeNull();
  });

  it('copies a built-in size as an own one and says when a write is refused', async () => {
    refuse = 'PERMISSION_DENIED: Your role does not allow this.';
    await click('Copy and edit', entry('Round sticker 20 mm'));
    expect(document.querySelector('section[aria-label="Edit: Round sticker 20 mm (my copy)"]')).not.toBeNull();
    await flush(350);
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('Could not save: PERMISSION_DENIED: Your role does not allow this.');
    refuse = null;
    await click('Done', entry('Round sticker 20 mm (my copy)'));
    await click('Remove Round sticker 20 mm (my copy)');
    await flush(350);
    expect(JSON.parse(writes.at(-1)!).templates).toEqual([]);
    expect(document.querySelector('[role="alert"]')).toBeNull();
  });
});
