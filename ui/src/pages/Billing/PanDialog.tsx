import updatePanSql from '@sql/customers/update_pan.sql?raw';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { showMessage } from '../../components/MessageBox';
import { dbExecute } from '../../lib/db';
import { cleanPanTyping, isValidPan, PAN_FORMAT_MESSAGE, panPrompt } from '../../lib/paymentChecks';

export interface PanDialogProps {
  open: boolean;
  customerId: string;
  customerName: string;
  onCancel: () => void;
  onSkip: () => void;
  /** The PAN was stored on the customer. */
  onSaved: (pan: string) => void;
}

/** Asks for the customer's PAN on a bill above ₹2,00,000. */
export function PanDialog({ open, customerId, customerName, onCancel, onSkip, onSaved }: PanDialogProps) {
  const [pan, setPan] = useState('');
  const [saving, setSaving] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (open) setPan('');
  }, [open]);

  const save = async () => {
    const typed = pan.trim();
    if (!isValidPan(typed)) return void (await showMessage(PAN_FORMAT_MESSAGE));
    setSaving(true);
    try {
      await dbExecute(updatePanSql, [typed, customerId]);
    } catch (error) {
      setSaving(false);
      return void (await showMessage(`Failed to save PAN: ${error instanceof Error ? error.message : String(error)}`));
    }
    setSaving(false);
    onSaved(typed);
  };

  return (
    <Dialog
      open={open}
      title="PAN required for this amount"
      onClose={onCancel}
      initialFocus={field}
      width="max-w-lg"
      footer={
        <>
          <Button variant="ghost" onClick={onCancel}>
            Cancel
          </Button>
          <Button onClick={onSkip}>Skip &amp; Continue</Button>
          <Button variant="primary" disabled={saving} onClick={() => void save()}>
            Save PAN &amp; Continue
          </Button>
        </>
      }
    >
      <p className="mb-4 leading-relaxed">{panPrompt(customerName)}</p>
      <label htmlFor="pan-number" className="mb-1 block text-sm font-medium text-slate-700">
        PAN
      </label>
      <input
        id="pan-number"
        ref={field}
        value={pan}
        maxLength={10}
        placeholder="ABCDE1234F"
        autoComplete="off"
        onChange={(e) => setPan(cleanPanTyping(e.target.value))}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            void save();
          }
        }}
        className="w-48 rounded-lg border border-slate-300 bg-white px-3 py-2 font-mono text-sm tracking-widest text-ink uppercase focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
      />
    </Dialog>
  );
}
