import { ShieldAlert } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { invoke } from '../../host';
import { authorisationText } from '../../lib/settlement';
import { sessionStore } from '../../shell/sessionStore';
import { errorText } from '../../shell/signIn';
import type { CreditOverride } from './finalSave';
import { fieldBox, fieldLabel } from './paymentStyles';

export const BOTH_REQUIRED = 'Please enter Admin Employee ID and PIN';
export const NOT_AN_ADMIN = 'Invalid Admin credentials or user is not an Admin.';

export interface AdminAuthDialogProps {
  open: boolean;
  debt: number;
  limit: number;
  onCancel: () => void;
  /** The admin's credentials checked out; they go with the save. */
  onAuthorised: (override: CreditOverride) => void;
}

/** An admin lets a bill go over the customer's credit limit by entering their ID and PIN. */
export function AdminAuthDialog({ open, debt, limit, onCancel, onAuthorised }: AdminAuthDialogProps) {
  const [employeeId, setEmployeeId] = useState('');
  const [pin, setPin] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const idField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setEmployeeId('');
    setPin('');
    setError(null);
  }, [open]);

  const authorise = async () => {
    if (checking) return;
    if (!employeeId.trim() || !pin) return setError(BOTH_REQUIRED);
    setChecking(true);
    setError(null);
    try {
      const answer = await invoke<{ authorized?: boolean; message?: string }>('verify_admin_pin', {
        token: sessionStore.get().token ?? '',
        employeeId,
        pin,
      });
      if (answer?.authorized === true) onAuthorised({ employeeId, pin });
      // A refusal says why (a wrong PIN, or too many tries in a row).
      else setError(answer?.message || NOT_AN_ADMIN);
    } catch (e) {
      setError(errorText(e, NOT_AN_ADMIN));
    } finally {
      setChecking(false);
    }
  };

  return (
    <Dialog
      open={open}
      title="Admin Authorization Required"
      onClose={onCancel}
      initialFocus={idField}
      footer={
        <>
          <Button variant="ghost" onClick={onCancel}>
            Cancel
          </Button>
          <Button variant="primary" disabled={checking} onClick={() => void authorise()}>
            Authorize &amp; Continue
          </Button>
        </>
      }
    >
      <div className="mb-4 flex gap-3 rounded-lg bg-amber-50 px-3 py-2.5 text-amber-900">
        <ShieldAlert size={20} className="mt-0.5 shrink-0" aria-hidden />
        <div>
          <p className="font-semibold">Credit limit exceeded for this sale.</p>
          <p className="mt-0.5 text-xs leading-relaxed">{authorisationText(debt, limit)}</p>
        </div>
      </div>
      <div className="flex flex-col gap-3">
        <div>
          <label htmlFor="admin-employee-id" className={fieldLabel}>
            Admin Employee ID
          </label>
          <input
            id="admin-employee-id"
            ref={idField}
            value={employeeId}
            placeholder="e.g. admin"
            autoComplete="off"
            className={fieldBox}
            onChange={(e) => setEmployeeId(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                document.getElementById('admin-pin')?.focus();
              }
            }}
          />
        </div>
        <div>
          <label htmlFor="admin-pin" className={fieldLabel}>
            Admin PIN / Password
          </label>
          <input
            id="admin-pin"
            type="password"
            value={pin}
            placeholder="••••"
            autoComplete="off"
            className={fieldBox}
            onChange={(e) => setPin(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                void authorise();
              }
            }}
          />
        </div>
        {error && (
          <p role="alert" className="text-sm text-red-600">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
