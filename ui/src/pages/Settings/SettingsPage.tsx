import { Loader2 } from 'lucide-react';
import { Suspense, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useSearchParams } from 'react-router';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { SearchBox, SectionNotReady } from './controls';
import { noMatchText, searchSections, sectionForTab, SETTINGS_SECTIONS, type SectionId } from './sectionTable';
import { SECTION_VIEWS } from './sectionViews';

const OWN_GUARDS: ReadonlySet<SectionId> = new Set(['users', 'rates']);

/** The settings: a searchable sidebar of sections and the chosen section beside it. */
export default function SettingsPage() {
  const [params, setParams] = useSearchParams();
  const current = sectionForTab(params.get('tab'));
  const [search, setSearch] = useState('');
  const groups = useMemo(() => searchSections(search), [search]);
  const nav = useRef<HTMLElement>(null);

  useEffect(() => {
    void settingsStore.loadSettings();
  }, []);

  const open = (id: SectionId) => setParams({ tab: id });
  const section = SETTINGS_SECTIONS.find((s) => s.id === current)!;
  const View = SECTION_VIEWS[current];
  // Staff whose role may not change settings see them, but cannot edit what would not be stored.
  // Users, roles and the rate sheet check who may change them by themselves.
  const readOnly = section.writes && !OWN_GUARDS.has(current) && !sessionStore.hasPermission('settings', 'edit');

  // Up and down walk the sidebar like a list.
  const onNavKey = (e: KeyboardEvent) => {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    const items = [...(nav.current?.querySelectorAll<HTMLButtonElement>('button[data-section]') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    const next = items[Math.min(items.length - 1, Math.max(0, at + (e.key === 'ArrowDown' ? 1 : -1)))];
    if (next) {
      e.preventDefault();
      next.focus();
    }
  };

  return (
    <section className="flex h-full min-h-0 flex-col">
      <h1 className="text-2xl font-semibold text-ink">Settings</h1>
      <div className="mt-5 flex min-h-0 flex-1 gap-6">
        <aside className="flex w-64 shrink-0 flex-col gap-3">
          <SearchBox label="Search settings" placeholder="Search settings" value={search} onChange={setSearch} />
          <nav ref={nav} aria-label="Settings sections" onKeyDown={onNavKey} className="min-h-0 flex-1 overflow-y-auto pr-1">
            {groups.length === 0 && <p className="px-2 py-4 text-sm text-slate-500">{noMatchText(search)}</p>}
            {groups.map(({ group, sections }) => (
              <div key={group} className="mb-4">
                <p className="px-3 pb-1 text-xs font-semibold tracking-wide text-slate-400 uppercase">{group}</p>
                {sections.map((s) => (
                  <button
                    key={s.id}
                    type="button"
                    data-section={s.id}
                    aria-current={s.id === current ? 'page' : undefined}
                    onClick={() => open(s.id)}
                    className={`block w-full rounded-lg px-3 py-2 text-left text-sm transition-colors ${
                      s.id === current ? 'bg-gold-100 font-medium text-gold-800' : 'text-slate-600 hover:bg-slate-100'
                    }`}
                  >
                    {s.title}
                  </button>
                ))}
              </div>
            ))}
          </nav>
        </aside>
        <div className="min-h-0 flex-1 overflow-y-auto pb-10">
          <header className="mb-5">
            <h2 className="text-xl font-semibold text-ink">{section.title}</h2>
            <p className="text-sm text-slate-500">{section.description}</p>
            {section.writes && <p className="mt-1 text-xs text-slate-400">Changes save automatically.</p>}
          </header>
          {View ? (
            <Suspense
              fallback={
                <p className="flex items-center gap-2 text-sm text-slate-500">
                  <Loader2 size={16} className="animate-spin" aria-hidden /> Loading…
                </p>
              }
            >
              {readOnly ? (
                <>
                  <p role="note" className="mb-4 rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-sm text-amber-800">
                    Only an administrator can change these settings.
                  </p>
                  <fieldset disabled className="contents">
                    <View key={current} />
                  </fieldset>
                </>
              ) : (
                <View key={current} />
              )}
            </Suspense>
          ) : (
            <SectionNotReady />
          )}
        </div>
      </div>
    </section>
  );
}
