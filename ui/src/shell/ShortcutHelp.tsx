import { createStore, useStore } from '../lib/store';
import { Dialog } from '../components/Dialog';

export const helpOpen = createStore(false);

export const SHORTCUT_GROUPS: readonly { group: string; rows: readonly [key: string, description: string][] }[] = [
  {
    group: 'Global',
    rows: [
      ['F1', 'Show this Help Menu'],
      ['Ctrl+N', 'New Bill (Clear Cart)'],
      ['Ctrl+I', 'Go to Inventory'],
      ['Ctrl+K', 'Go to Customers'],
    ],
  },
  {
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
  },
  { group: 'General', rows: [['Esc', 'Cancel / Close Modal']] },
];

export function ShortcutHelpDialog() {
  const open = useStore(helpOpen);
  return (
    <Dialog open={open} title="Keyboard Shortcuts" onClose={() => helpOpen.set(false)} closeOnOutsideClick width="max-w-lg">
      <div className="flex flex-col gap-5">
        {SHORTCUT_GROUPS.map(({ group, rows }) => (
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
        <p className="text-center text-xs text-slate-400">Press Esc or click anywhere outside to close.</p>
      </div>
    </Dialog>
  );
}
