import { useEffect, useState } from 'react';
import { TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { titleCase } from '../../lib/text';
import { amountError } from './jobLogic';
import { addKarigar } from './karigarData';
import { T } from './texts';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** A new karigar: name, phone, what they make and their ghat rate per gram. */
export function AddKarigarDialog({ open, onClose, onAdded }: { open: boolean; onClose: () => void; onAdded: (name: string) => void }) {
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const [specialization, setSpecialization] = useState('');
  const [rate, setRate] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!open) return;
    setName('');
    setPhone('');
    setSpecialization('');
    setRate('');
    setError(null);
  }, [open]);

  const submit = async () => {
    if (busy) return;
    const cleanName = titleCase(name.trim());
    if (!cleanName) return setError(T.nameRequired);
    const rateError = amountError(rate, T.ratePerGram, { required: true });
    if (rateError) return setError(rateError);
    setError(null);
    setBusy(true);
    try {
      const id = await addKarigar({ name: cleanName, phone: phone.trim(), specialization: titleCase(specialization.trim()), ratePerGram: rate.trim() });
      if (id) onAdded(cleanName);
      else setError(T.notStored);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={open}
      title={T.addTitle}
      onClose={onClose}
      onSubmit={submit}
      submitLabel={T.saveKarigar}
      busyLabel={T.saving}
      busy={busy}
      error={error}
    >
      <TextField label={`${T.name} *`} value={name} onChange={setName} autoComplete="off" />
      <TextField label={T.phoneNumber} value={phone} onChange={setPhone} accept="digits" maxLength={10} autoComplete="off" />
      <TextField label={T.specialization} value={specialization} onChange={setSpecialization} placeholder={T.specializationPlaceholder} autoComplete="off" />
      <TextField label={`${T.ratePerGram} *`} value={rate} onChange={setRate} accept="decimal" placeholder="0.00" autoComplete="off" />
    </FormDialog>
  );
}
