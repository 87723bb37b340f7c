import { Loader2, UserPlus } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../../components/Button';
import { useStore } from '../../../lib/store';
import { notify } from '../../../lib/notify';
import { SUPER_ADMIN } from '../../../shell/permissions';
import { errorText } from '../../../shell/signIn';
import { sessionStore } from '../../../shell/sessionStore';
import type { Load } from '../users/load';
import { RolesTab } from '../users/RolesTab';
import { T } from '../users/texts';
import { UserDialog } from '../users/UserDialog';
import { UsersTable } from '../users/UsersTable';
import { loadRoles, loadUsers } from '../users/usersApi';
import type { RoleRow, UserRow } from '../users/userForm';

type Tab = 'users' | 'roles';
const TABS: readonly { id: Tab; label: string }[] = [
  { id: 'users', label: T.usersTab },
  { id: 'roles', label: T.rolesTab },
];

/** Staff who can sign in, their PINs and fingerprints, and what each role lets them do. */
export default function UsersSection() {
  const session = useStore(sessionStore);
  const isSuperAdmin = session.user?.role === SUPER_ADMIN;
  const [tab, setTab] = useState<Tab>('users');
  const [users, setUsers] = useState<Load<UserRow[]>>({ state: 'loading' });
  const [roles, setRoles] = useState<Load<RoleRow[]>>({ state: 'loading' });
  const [editing, setEditing] = useState<{ user: UserRow | null } | null>(null);
  const tabs = useRef<HTMLDivElement>(null);

  const reload = useCallback(async () => {
    await Promise.all([
      loadUsers().then(
        (rows) => setUsers({ state: 'ready', value: rows }),
        (e: unknown) => setUsers({ state: 'failed', error: T.loadFailed(errorText(e, '')) }),
      ),
      loadRoles().then(
        (rows) => setRoles({ state: 'ready', value: rows }),
        (e: unknown) => setRoles({ state: 'failed', error: errorText(e, '') }),
      ),
    ]);
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  // Left and right move between the two tabs, as in any tab list.
  const onTabKey = (e: KeyboardEvent) => {
    if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
    e.preventDefault();
    const at = TABS.findIndex((t) => t.id === tab);
    const next = TABS[(at + (e.key === 'ArrowRight' ? 1 : TABS.length - 1)) % TABS.length]!;
    setTab(next.id);
    tabs.current?.querySelector<HTMLButtonElement>(`[data-tab="${next.id}"]`)?.focus();
  };

  return (
    <section className="rounded-2xl border border-slate-200 bg-white p-5 shadow-xs">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h3 className="text-base font-semibold text-ink">{T.title}</h3>
          <p className="mt-0.5 text-sm text-slate-500">{T.description}</p>
        </div>
        {tab === 'users' && isSuperAdmin && (
          <Button variant="primary" onClick={() => setEditing({ user: null })}>
            <UserPlus size={16} aria-hidden />
            {T.addUser}
          </Button>
        )}
      </div>

      <div ref={tabs} role="tablist" aria-label={T.title} onKeyDown={onTabKey} className="mt-4 flex gap-1 border-b border-slate-100">
        {TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            data-tab={t.id}
            aria-selected={tab === t.id}
            tabIndex={tab === t.id ? 0 : -1}
            onClick={() => setTab(t.id)}
            className={`-mb-px border-b-2 px-3 pb-2.5 text-sm font-medium focus-visible:text-gold-700 focus-visible:outline-none ${
              tab === t.id ? 'border-gold-500 text-gold-700' : 'border-transparent text-slate-500 hover:text-slate-700'
            }`}
          >
            {t.label}
          </button>
        ))}
      </div>

      <div role="tabpanel" aria-label={TABS.find((t) => t.id === tab)!.label} className="mt-4">
        {tab === 'users' ? (
          users.state === 'loading' ? (
            <p className="flex items-center gap-2 py-8 text-sm text-slate-500">
              <Loader2 size={16} className="animate-spin" aria-hidden /> {T.loadingUsers}
            </p>
          ) : users.state === 'failed' ? (
            <div className="py-8 text-sm">
              <p className="text-red-700">{users.error}</p>
              <Button className="mt-3" onClick={() => void reload()}>
                Try again
              </Button>
            </div>
          ) : (
            <UsersTable users={users.value} roles={roles.state === 'ready' ? roles.value : []} onEdit={(user) => setEditing({ user })} />
          )
        ) : (
          <RolesTab roles={roles} canEdit={isSuperAdmin} onChanged={reload} />
        )}
      </div>

      <UserDialog
        key={editing ? (editing.user?.id ?? 'new') : 'closed'}
        open={editing !== null}
        user={editing?.user ?? null}
        roles={roles.state === 'ready' ? roles.value : []}
        onClose={() => setEditing(null)}
        onSaved={(message) => {
          setEditing(null);
          notify.success(message);
          void reload();
        }}
      />
    </section>
  );
}
