import { AlertCircle } from 'lucide-react';
import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { Button } from '../../../components/Button';
import { Dialog } from '../../../components/Dialog';
import { SelectField, TextField } from '../../../components/Field';
import { errorText } from '../../../shell/signIn';
import { sessionStore } from '../../../shell/sessionStore';
import { T } from './texts';
import { saveUser } from './usersApi';
import { checkUserForm, formFor, NAME_MAX, roleChoices, saveUserArgs, SUPER_ADMIN_ROLE, type RoleRow, type UserForm, type UserRow } from './userForm';

function CheckBox({ label, checked, onChange }: { label: string; checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <label className="flex cursor-pointer items-center gap-2 text-sm font-medium text-slate-700">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} className="h-4 w-4 accent-gold-500" />
      {label}
    </label>
  );
}

/** Adds a user (`user` null) or edits one; saves through the back end's user command. */
export function UserDialog({
  open,
  user,
  roles,
  onClose,
  onSaved,
}: {
  open: boolean;
  user: UserRow | null;
  roles: readonly RoleRow[];
  onClose: () => void;
  onSaved: (message: string) => void;
}) {
  const isNew = user === null;
  const isSelf = user !== null && user.id === sessionStore.get().user?.id;
  const [form, setForm] = useState<UserForm>(() => formFor(user));
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const formId = useId();
  const first = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setForm(formFor(user));
    setError(null);
    setSaving(false);
  }, [open, user]);

  const set = <K extends keyof UserForm>(key: K, value: UserForm[K]) => setForm((f) => ({ ...f, [key]: value }));

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (saving) return;
    const refused = checkUserForm(form, isNew, isSelf);
    if (refused) {
      setError(refused);
      return;
    }
    setError(null);
    setSaving(true);
    try {
      const message = await saveUser(saveUserArgs(sessionStore.get().token ?? '', form, user?.id ?? null, isSelf));
      if (user && user.id === sessionStore.get().user?.id) sessionStore.rename(form.name.trim());
      onSaved(message);
    } catch (err) {
      setError(errorText(err, 'Could not save the user.'));
      setSaving(false);
    }
  };

  const choices = roleChoices(roles, form.isSuperAdmin ? SUPER_ADMIN_ROLE : form.roleId);

  return (
    <Dialog
      open={open}
      title={isNew ? T.dialogNew : T.dialogEdit}
      onClose={() => !saving && onClose()}
      initialFocus={first}
      footer={
        <>
          <Button onClick={onClose} disabled={saving}>
            {T.cancel}
          </Button>
          <Button variant="primary" type="submit" form={formId} disabled={saving}>
            {saving ? T.saving : T.save}
          </Button>
        </>
      }
    >
      <form id={formId} onSubmit={(e) => void submit(e)} className="flex flex-col gap-4" noValidate>
        {error && (
          <p role="alert" className="flex items-start gap-2 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
            <AlertCircle size={16} className="mt-0.5 shrink-0" aria-hidden />
            {error}
          </p>
        )}
        <TextField ref={first} label={T.employeeId} value={form.employeeId} onChange={(v) => set('employeeId', v)} autoComplete="off" maxLength={32} />
        <TextField label={T.fullName} value={form.name} onChange={(v) => set('name', v)} autoComplete="off" maxLength={NAME_MAX} />
        <TextField
          label={isNew ? T.pinNew : T.pinEdit}
          type="password"
          inputMode="numeric"
          autoComplete="new-password"
          value={form.pin}
          onChange={(v) => set('pin', v)}
        />
        {isSelf && (
          <TextField
            label={T.currentPin}
            hint={T.currentPinHint}
            type="password"
            inputMode="numeric"
            autoComplete="current-password"
            value={form.currentPin}
            onChange={(v) => set('currentPin', v)}
          />
        )}
        <SelectField
          label={T.roleField}
          value={form.isSuperAdmin ? SUPER_ADMIN_ROLE : form.roleId}
          onChange={(v) => set('roleId', v)}
          options={choices}
          disabled={form.isSuperAdmin}
        />
        {form.isSuperAdmin && <p className="-mt-2 text-xs text-slate-500">{T.superAdminRoleHint}</p>}
        <div className="flex flex-wrap gap-6">
          <CheckBox label={T.superAdminBox} checked={form.isSuperAdmin} onChange={(on) => set('isSuperAdmin', on)} />
          <CheckBox label={T.activeBox} checked={form.isActive} onChange={(on) => set('isActive', on)} />
        </div>
      </form>
    </Dialog>
  );
}
