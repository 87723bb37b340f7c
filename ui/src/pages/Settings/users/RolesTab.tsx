import { Loader2, Plus, ShieldCheck, Trash2 } from 'lucide-react';
import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { Button } from '../../../components/Button';
import { Dialog } from '../../../components/Dialog';
import { SelectField, TextField } from '../../../components/Field';
import { confirmAction, showMessage } from '../../../components/MessageBox';
import { notify } from '../../../lib/notify';
import { errorText } from '../../../shell/signIn';
import { SavedText } from '../controls';
import type { Load } from './load';
import { RoleGrid } from './RoleGrid';
import { ADMIN_ROLE, BUILT_IN_ROLES, readRoleMap, withCell, type RoleMap } from './roleGrid';
import { T } from './texts';
import { deleteRole, saveRole } from './usersApi';
import type { RoleRow } from './userForm';

const roleLabel = (r: RoleRow) => r.name?.trim() || r.id;

function NewRoleDialog({ open, roles, onClose, onCreated }: { open: boolean; roles: readonly RoleRow[]; onClose: () => void; onCreated: (id: string, name: string) => void }) {
  const [name, setName] = useState('');
  const [copyFrom, setCopyFrom] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const formId = useId();
  const first = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setName('');
    setCopyFrom('');
    setError(null);
    setSaving(false);
  }, [open]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    setSaving(true);
    setError(null);
    try {
      const source = roles.find((r) => r.id === copyFrom);
      const { id } = await saveRole(null, name, readRoleMap(source?.permissions ?? null));
      onCreated(id, name.trim());
    } catch (err) {
      setError(errorText(err, 'Could not create the role.'));
      setSaving(false);
    }
  };

  return (
    <Dialog
      open={open}
      title={T.newRoleTitle}
      onClose={() => !saving && onClose()}
      initialFocus={first}
      footer={
        <>
          <Button onClick={onClose} disabled={saving}>
            {T.cancel}
          </Button>
          <Button variant="primary" type="submit" form={formId} disabled={saving}>
            {saving ? T.creating : T.createRole}
          </Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => void submit(e)} className="flex flex-col gap-4" noValidate>
        {error && (
          <p role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
            {error}
          </p>
        )}
        <TextField ref={first} label={T.roleName} value={name} onChange={setName} maxLength={40} autoComplete="off" />
        <SelectField
          label="Start with the permissions of"
          value={copyFrom}
          onChange={setCopyFrom}
          options={[{ value: '', label: 'Nothing switched on' }, ...roles.map((r) => ({ value: r.id, label: roleLabel(r) }))]}
        />
      </form>
    </Dialog>
  );
}

/** The roles with how many users hold each, and the chosen role's permissions as a grid of switches. */
export function RolesTab({ roles, canEdit, onChanged }: { roles: Load<RoleRow[]>; canEdit: boolean; onChanged: () => Promise<void> }) {
  const [selected, setSelected] = useState<string | null>(null);
  const [draft, setDraft] = useState<{ id: string; map: RoleMap } | null>(null);
  const [creating, setCreating] = useState(false);
  const list = roles.state === 'ready' ? roles.value : [];
  const role = list.find((r) => r.id === selected) ?? list[0];

  useEffect(() => {
    if (!selected && list[0]) setSelected(list[0].id);
  }, [selected, list]);

  if (roles.state === 'loading') {
    return (
      <p className="flex items-center gap-2 py-8 text-sm text-slate-500">
        <Loader2 size={16} className="animate-spin" aria-hidden /> {T.loadingRoles}
      </p>
    );
  }
  if (roles.state === 'failed') return <p className="py-8 text-sm text-red-700">{roles.error}</p>;

  const map = role && draft?.id === role.id ? draft.map : readRoleMap(role?.permissions ?? null);

  const toggle = async (module: string, action: string, on: boolean) => {
    if (!role) return;
    const next = withCell(map, module, action, on);
    setDraft({ id: role.id, map: next });
    try {
      await saveRole(role.id, roleLabel(role), next);
    } catch (e) {
      setDraft(null);
      await showMessage(errorText(e, ''), T.saveRefused);
    }
    await onChanged();
  };

  const rename = async (name: string) => {
    if (!role) return false;
    try {
      await saveRole(role.id, name, map);
      await onChanged();
      return true;
    } catch (e) {
      await showMessage(errorText(e, ''), T.saveRefused);
      return false;
    }
  };

  const remove = async () => {
    if (!role) return;
    if (!(await confirmAction(T.deleteConfirm(roleLabel(role)), T.deleteTitle, T.deleteRole))) return;
    try {
      await deleteRole(role.id);
      notify.success(T.roleDeleted(roleLabel(role)));
      setSelected(null);
      setDraft(null);
    } catch (e) {
      await showMessage(errorText(e, ''), T.deleteRefused);
    }
    await onChanged();
  };

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-start justify-between gap-4">
        <p className="text-sm text-slate-500">{T.rolesIntro}</p>
        {canEdit && (
          <Button variant="primary" onClick={() => setCreating(true)} className="shrink-0">
            <Plus size={16} aria-hidden />
            {T.newRole}
          </Button>
        )}
      </div>
      {!canEdit && <p className="rounded-lg bg-slate-100 px-3 py-2 text-xs text-slate-600">{T.rolesReadOnly}</p>}
      {list.length === 0 ? (
        <p className="py-8 text-center text-sm text-slate-400">{T.noRoles}</p>
      ) : (
        <div className="flex flex-col gap-4 lg:flex-row">
          <nav aria-label={T.rolesTab} className="flex shrink-0 flex-col gap-1 lg:w-52">
            {list.map((r) => (
              <button
                key={r.id}
                type="button"
                aria-current={r.id === role?.id ? 'true' : undefined}
                onClick={() => {
                  setSelected(r.id);
                  setDraft(null);
                }}
                className={`flex items-center justify-between gap-2 rounded-lg px-3 py-2 text-left text-sm transition-colors focus-visible:ring-2 focus-visible:ring-gold-200 focus-visible:outline-none ${
                  r.id === role?.id ? 'bg-gold-100 text-gold-900' : 'text-slate-700 hover:bg-slate-100'
                }`}
              >
                <span className="min-w-0 truncate font-medium">{roleLabel(r)}</span>
                <span className="shrink-0 text-xs text-slate-500">{T.users(Number(r.user_count) || 0)}</span>
              </button>
            ))}
          </nav>
          {role && (
            <div className="flex min-w-0 flex-1 flex-col gap-4">
              <div className="flex flex-wrap items-end gap-3">
                <div className="min-w-48 flex-1">
                  <SavedText key={role.id} label={T.roleName} value={roleLabel(role)} onSave={rename} disabled={!canEdit} />
                </div>
                {BUILT_IN_ROLES.includes(role.id) ? (
                  <span className="mb-2 inline-flex items-center gap-1 rounded-full bg-slate-100 px-2.5 py-1 text-xs text-slate-600">
                    <ShieldCheck size={13} aria-hidden />
                    {T.builtIn}
                  </span>
                ) : (
                  canEdit && (
                    <Button variant="ghost" onClick={() => void remove()} className="text-red-600! hover:bg-red-50!">
                      <Trash2 size={15} aria-hidden />
                      {T.deleteRole}
                    </Button>
                  )
                )}
              </div>
              <p className="-mt-2 text-xs text-slate-500">
                {T.roleIdNote(role.id)} {T.users(Number(role.user_count) || 0)}.{role.id === ADMIN_ROLE && ` ${T.adminRoleNote}`}
              </p>
              <RoleGrid roleName={roleLabel(role)} map={map} disabled={!canEdit} onToggle={(m, a, on) => void toggle(m, a, on)} />
            </div>
          )}
        </div>
      )}
      <NewRoleDialog
        open={creating}
        roles={list}
        onClose={() => setCreating(false)}
        onCreated={(id, name) => {
          setCreating(false);
          setSelected(id);
          setDraft(null);
          notify.success(T.roleCreated(name));
          void onChanged();
        }}
      />
    </div>
  );
}
