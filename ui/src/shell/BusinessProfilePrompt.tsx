import { useEffect, useId, useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { SelectField, TextField } from '../components/Field';
import { GST_STATES, gstinStateCode } from '../lib/gstStates';
import { notify } from '../lib/notify';
import { useStore } from '../lib/store';
import { clearProfilePending, profileChanges, profileFormOf, profilePending, type ProfileForm } from './businessProfile';
import { businessProfileGaps } from './printSettings';
import { sessionStore } from './sessionStore';
import { settingsStore } from './settingsStore';

const STATE_OPTIONS = [{ value: '', label: 'Choose state' }, ...GST_STATES.map((s) => ({ value: s.code, label: `${s.code} · ${s.name}` }))];

/**
 * The first sign-in after set-up asks for what every tax invoice prints about the shop. "Later"
 * leaves it to Settings; printing a tax invoice says what is still missing.
 */
export function BusinessProfilePrompt() {
  const session = useStore(sessionStore);
  const [open, setOpen] = useState(false);
  const [form, setForm] = useState<ProfileForm>(() => profileFormOf({}));
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const textareaId = useId();

  useEffect(() => {
    if (!session.token || !profilePending() || !sessionStore.hasPermission('settings', 'edit')) return;
    let live = true;
    // The stored profile first: a shop that has it all is not asked.
    void settingsStore.loadSettings().then(() => {
      if (!live) return;
      const stored = settingsStore.get().printSettings;
      if (businessProfileGaps(stored).length === 0) {
        clearProfilePending();
        return;
      }
      // Asked once: closed unanswered, it is left to Settings and to the print dialog's reminder.
      clearProfilePending();
      setForm(profileFormOf(stored));
      setOpen(true);
    });
    return () => {
      live = false;
    };
  }, [session.token]);

  if (!open) return null;

  const set = (partial: Partial<ProfileForm>) => setForm((f) => ({ ...f, ...partial }));
  const later = () => setOpen(false);
  const save = async () => {
    const checked = profileChanges(form);
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    setSaving(true);
    settingsStore.updatePrintSettings(checked.value);
    await settingsStore.flushPrintSettings();
    setSaving(false);
    setOpen(false);
    notify.success('Business profile saved');
  };

  return (
    <Dialog
      open
      title="Your business profile"
      onClose={later}
      onTop
      width="max-w-xl"
      footer={
        <>
          <Button variant="ghost" onClick={later}>
            Later
          </Button>
          <Button variant="primary" disabled={saving} onClick={() => void save()}>
            Save profile
          </Button>
        </>
      }
    >
      <form
        className="flex flex-col gap-3"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <p className="text-sm text-slate-600">Every tax invoice prints these. You can change them later in Settings → Business profile.</p>
        {error && (
          <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-sm text-red-700 ring-1 ring-red-200">
            {error}
          </p>
        )}
        <TextField label="Shop name" value={form.shopName} onChange={(shopName) => set({ shopName })} autoComplete="organization" />
        <div className="flex flex-col gap-1.5">
          <label htmlFor={textareaId} className="text-sm font-medium text-slate-700">
            Address
          </label>
          <textarea
            id={textareaId}
            rows={2}
            value={form.shopAddress}
            onChange={(e) => set({ shopAddress: e.target.value })}
            className="resize-y rounded-lg border border-slate-300 px-3 py-2 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
          />
        </div>
        <div className="grid grid-cols-2 gap-3">
          <div className="flex flex-col gap-1.5">
            <TextField
              label="GSTIN"
              value={form.shopGstin}
              disabled={form.gstNotRegistered}
              placeholder="24ABCDE1234F1Z5"
              onChange={(typed) => {
                const shopGstin = typed.toUpperCase();
                set({ shopGstin, shopStateCode: gstinStateCode(shopGstin) ?? form.shopStateCode });
              }}
            />
            <label className="flex items-center gap-2 text-sm text-slate-700">
              <input
                type="checkbox"
                checked={form.gstNotRegistered}
                onChange={(e) => set({ gstNotRegistered: e.target.checked, shopGstin: e.target.checked ? '' : form.shopGstin })}
                className="h-4 w-4 accent-gold-600"
              />
              not registered
            </label>
          </div>
          <SelectField label="State" value={form.shopStateCode} onChange={(shopStateCode) => set({ shopStateCode })} options={STATE_OPTIONS} />
        </div>
        <TextField label="Phone" value={form.shopPhone} onChange={(shopPhone) => set({ shopPhone })} inputMode="tel" autoComplete="tel" />
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}
