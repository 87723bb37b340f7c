// @vitest-environment jsdom
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '../host';
import { PrintTagsDialog } from './PrintTagsDialog';

vi.mock('../host', () => ({ invoke: vi.fn() }));
const navigate = vi.fn();
vi.mock('../shell/useGuardedNavigate', () => ({ useGuardedNavigate: () => navigate }));
vi.mock('../lib/notify', () => ({ notify: { success: vi.fn(), error: vi.fn(), info: vi.fn(), warning: vi.fn() } }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
globalThis.ResizeObserver ??= class {
  observe() {}
  disconnect() {}
  unobserve() {}
} as unknown as typeof ResizeObserver;

const fakeInvoke = vi.mocked(invoke);
const stored = {
  defaultProfileId: 'pr_tsc',
  profiles: [
    { id: 'system-default', name: 'System printer (any printer)', language: 'system', connection: 'system', dpi: 203, templateId: 'rect-50x25' },
    { id: 'pr_tsc', name: 'Counter TSC', language: 'tspl', connection: 'network', host: '10.0.0.9', dpi: 203, templateId: 'receipt-80' },
  ],
};
const found = [
  { id: 'a', name: 'Ring A', sku: 'A-1', barcode: 'AAA1', purity: '22K', net_weight: 2 },
  { id: 'b', name: 'Ring B', sku: 'B-1', barcode: null, purity: '18K', net_weight: 3.25 },
];

let root: Root;
let onClose: ReturnType<typeof vi.fn<() => void>>;
let sent: string[];

const flush = async (ms = 0) => {
  await act(async () => {
    await new Promise((r) => setTimeout(r, ms));
  });
};
const control = <T extends HTMLElement>(label: string): T => {
  const l = [...document.querySelectorAll('label')].find((x) => x.textContent?.trim() === label);
  const el = l?.htmlFor ? document.getElementById(l.htmlFor) : document.querySelector(`[aria-label="${label}"]`);
  if (!el) throw new Error(`no control "${label}"`);
  return el as T;
};
const setValue = async (el: HTMLInputElement | HTMLSelectElement, value: string) => {
  const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  await act(async () => {
    Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(el, value);
    el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
  });
};
const key = async (el: HTMLElement, k: string) => {
  await act(async () => {
    el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true }));
  });
};
const button = (name: string) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === name)!;

beforeEach(async () => {
  sent = [];
  navigate.mockReset();
  fakeInvoke.mockReset();
  fakeInvoke.mockImplementation(async (name, args) => {
    const a = args as { query?: string; paramsList?: string[]; dataBase64?: string };
    if (name === 'db_query' && a.query?.includes("'label_settings'")) return [{ value: JSON.stringify(stored) }];
    if (name === 'db_query' && a.query?.includes('LIKE')) return a.paramsList?.[0] === '%ri%' ? found : [];
    if (name === 'print_raw') {
      sent.push(Buffer.from(a.dataBase64!, 'base64').toString('latin1'));
      return 'Sent to 10.0.0.9:9100';
    }
    throw new Error(`unexpected ${name}`);
  });
  onClose = vi.fn<() => void>();
  document.body.innerHTML = '<div id="app"></div>';
  root = createRoot(document.getElementById('app')!);
  await act(async () => root.render(createElement(PrintTagsDialog, { items: [found[0]!, found[0]!], onClose })));
  await flush();
});

afterEach(() => act(() => root.unmount()));

describe('Print tags dialog', () => {
  it('opens on the default printer and its tag size; another printer brings its own size', async () => {
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain('Barcode / QR tags on any printer.');
    expect(control<HTMLSelectElement>('Printer').value).toBe('pr_tsc');
    expect(control<HTMLSelectElement>('Tag size').value).toBe('receipt-80');
    expect([...control<HTMLSelectElement>('Printer').options].map((o) => o.text)).toEqual([
      'System printer (any printer) · System print dialog',
      'Counter TSC · TSPL',
    ]);
    await setValue(control('Printer'), 'system-default');
    expect(control<HTMLSelectElement>('Tag size').value).toBe('rect-50x25');
    expect(document.querySelector('[aria-label="Labels to skip"]')).toBeNull();
    await setValue(control('Tag size'), 'a4-65');
    expect([...control<HTMLSelectElement>('Labels to skip').options].map((o) => o.value).slice(-1)).toEqual(['64']);
  });

  it('adds a found item once, prints only items with copies, and reports the tags sent', async () => {
    const search = control<HTMLInputElement>('Add items: search name, SKU, barcode, HUID');
    await setValue(search, 'r');
    await flush(250);
    expect(fakeInvoke.mock.calls.filter(([n]) => n === 'db_query')).toHaveLength(1);
    await setValue(search, 'ri');
    await flush(250);
    expect(document.querySelectorAll('[role="option"]')).toHaveLength(2);
    await key(search, 'ArrowDown');
    await key(search, 'Enter');
    await setValue(search, 'ri');
    await flush(250);
    await key(search, 'Enter');
    const rows = [...document.querySelectorAll('tbody tr')].map((r) => r.querySelector('p')?.textContent);
    expect(rows).toEqual(['Ring A', 'Ring B']);

    await setValue(control('Copies of Ring A'), '0');
    await setValue(control('Copies of Ring B'), '150');
    expect(control<HTMLInputElement>('Copies of Ring B').value).toBe('99');
    await act(async () => button('Print').click());
    await flush();
    expect(sent).toHaveLength(1);
    expect(sent[0]!.match(/^PRINT 1,1$/gm)).toHaveLength(99);
    expect(sent[0]).not.toContain('AAA1');
    expect(document.querySelector('[role="status"]')?.textContent).toBe('99 tags · Sent to 10.0.0.9:9100');

    await setValue(control('Copies of Ring B'), '0');
    await act(async () => button('Print').click());
    await flush();
    expect(document.querySelector('[role="status"]')?.textContent).toBe('Choose at least one item.');
    expect(sent).toHaveLength(1);
  });

  it('leaves for the printer settings', async () => {
    await act(async () => button('Printers & tag sizes').click());
    expect(onClose).toHaveBeenCalled();
    expect(navigate).toHaveBeenCalledWith('/settings?tab=labels');
  });
});
