import { createStore, useStore } from '../lib/store';
import { Dialog } from '../components/Dialog';
import { isBrowserPage } from '../host';
import { settingsStore, type Shortcuts } from './settingsStore';

export const helpOpen = createStore(false);

type ShortcutGroup = { group: string; rows: readonly [key: string, description: string][] };

const BILLING_GROUP: ShortcutGroup = {
  group: 'Billing POS',
  rows: [
    ['N', 'Add New Item Row'],
    ['F2', 'Search/Scan Item'],
    ['F3', 'Select Customer'],
    ['F4', 'Open Payment Modal'],
    ['F9', 'Save as Quotation'],
    ['F10', 'Print Bill'],
    ['Ctrl+S', 'Save Bill'],
  ],
};

const GENERAL_GROUP: ShortcutGroup = { group: 'General', rows: [['Esc', 'Cancel / Close Modal']] };

export const BROWSER_KEYS_NOTE =
  'In a browser tab, Ctrl+N, Ctrl+I and Ctrl+K belong to the browser. Use the letters above (with the focus outside a field) or the menu.';

/**
 * The keys the help lists. A browser tab keeps Ctrl+N, Ctrl+I and Ctrl+K for itself, so there
 * the help offers the shop's single-letter shortcuts instead, which do reach the page.
 */
export function shortcutGroups(browser: boolean, shortcuts: Shortcuts): ShortcutGroup[] {
  if (!browser) {
    const global: ShortcutGroup = {
      group: 'Global',
      rows: [
        ['F1', 'Show this Help Menu'],
        ['Ctrl+N', 'New Bill (Clear Cart)'],
        ['Ctrl+I', 'Go to Inventory'],
        ['Ctrl+K', 'Go to Customers'],
      ],
    };
    return [global, BILLING_GROUP, GENERAL_GROUP];
  }
  const rows: [string, string][] = [['F1', 'Show this Help Menu']];
  if (shortcuts.enabled) {
    const letters: [keyof Omit<Shortcuts, 'enabled'>, string][] = [
      ['newBill', 'Go to Billing'],
      ['dayBook', 'Go to Day Book'],
      ['creditModule', 'Go to Credit Payments'],
    ];
    for (const [action, description] of letters) {
      const letter = (shortcuts[action] ?? '').trim().toUpperCase();
      if (letter) rows.push([letter, description]);
    }
  }
  return [{ group: 'Global', rows }, BILLING_GROUP, GENERAL_GROUP];
}

export function ShortcutHelpDialog() {
  const open = useStore(helpOpen);
  const { shortcuts } = useStore(settingsStore);
  const browser = isBrowserPage();
  return (
    <Dialog open={open} title="Keyboard Shortcuts" onClose={() => helpOpen.set(false)} closeOnOutsideClick width="max-w-lg">
      <div className="flex flex-col gap-5">
        {shortcutGroups(browser, shortcuts).map(({ group, rows }) => (
          <section key={group} aria-label={group}>
            <h3 className="mb-2 text-xs font-semibold tracking-wide text-gold-700 uppercase">{group}</h3>
            <dl className="divide-y divide-slate-100 rounded-lg border border-slate-100">
              {rows.map(([key, description]) => (
                <div key={key} className="flex items-center justify-between px-3 py-1.5">
                  <dt className="text-slate-600">{description}</dt>
                  <dd>
                    <kbd className="rounded-md border border-slate-300 bg-slate-50 px-2 py-0.5 font-mono text-xs text-slate-700 shadow-xs">
                      {key}
                    </kbd>
                  </dd>
                </div>
              ))}
            </dl>
          </section>
        ))}
        {browser && <p className="text-xs text-slate-500">{BROWSER_KEYS_NOTE}</p>}
        <p className="text-center text-xs text-slate-400">Press Esc or click anywhere outside to close.</p>
      </div>
    </Dialog>
  );
}
