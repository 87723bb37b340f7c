import { useEffect, useId, useState } from 'react';
import { TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { checkVendor } from './purchaseBill';
import { addVendor } from './purchasesData';
import { T } from './texts';

export interface AddVendorDialogProps {
  open: boolean;
  onClose: () => void;
  onAdded: (name: string) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const area =
  'rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

/** A supplier: name and phone, and what the shop may need to pay them. */
export function AddVendorDialog({ open, onClose, onAdded }: AddVendorDialogProps) {
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const [gstin, setGstin] = useState('');
  const [address, setAddress] = useState('');
  const [bank, setBank] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const addressId = useId();
  const bankId = useId();

  useEffect(() => {
    if (!open) return;
    setName('');
    setPhone('');
    setGstin('');
    setAddress('');
    setBank('');
    setError(null);
  }, [open]);

  const submit = async () => {
    if (busy) return;
    const checked = checkVendor({ name, phone, gstin, address, bankDetails: bank });
    if (!checked.ok) return setError(checked.error);
    setError(null);
    setBusy(true);
    try {
      if (await addVendor(checked.value)) onAdded(checked.value.name);
      else setError(T.vendorNotAdded);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={open}
      title={T.addVendor}
      onClose={onClose}
      width="max-w-lg"
      onSubmit={submit}
      submitLabel={T.addVendor}
      busyLabel={T.adding}
      busy={busy}
      error={error}
    >
      <div className="grid grid-cols-2 gap-4">
        <TextField label={`${T.vendorName} *`} value={name} onChange={setName} autoComplete="off" />
        <TextField label={`${T.phone} *`} value={phone} onChange={setPhone} inputMode="tel" autoComplete="off" />
      </div>
      <TextField label={T.gstinOptional} value={gstin} onChange={setGstin} maxLength={15} autoComplete="off" />
      <div className="flex flex-col gap-1.5">
        <label htmlFor={addressId} className="text-sm font-medium text-slate-700">
          {T.addressOptional}
        </label>
        <textarea id={addressId} rows={2} value={address} onChange={(e) => setAddress(e.target.value)} className={area} />
      </div>
      <div className="flex flex-col gap-1.5">
        <label htmlFor={bankId} className="text-sm font-medium text-slate-700">
          {T.bankOptional}
        </label>
        <textarea id={bankId} rows={2} value={bank} onChange={(e) => setBank(e.target.value)} placeholder={T.bankPlaceholder} className={area} />
      </div>
    </FormDialog>
  );
}
