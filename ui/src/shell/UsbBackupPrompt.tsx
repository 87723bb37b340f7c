import { useEffect, useRef, useState } from 'react';
import { invoke, listen } from '../host';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { TextField } from '../components/Field';
import { sessionStore } from './sessionStore';

const CLOSE_AFTER_SUCCESS_MS = 3000;

type Outcome = { ok: boolean; text: string } | null;

/** Opens when the marked backup drive is plugged in and runs the encrypted backup. */
export function UsbBackupPrompt() {
  const [open, setOpen] = useState(false);
  const [password, setPassword] = useState('');
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>(null);
  const field = useRef<HTMLInputElement>(null);
  const closer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    const stop = listen('usb-detected', () => {
      if (closer.current) clearTimeout(closer.current);
      setPassword('');
      setOutcome(null);
      setOpen(true);
    });
    return () => {
      stop();
      if (closer.current) clearTimeout(closer.current);
    };
  }, []);

  const start = async () => {
    if (!password || running) return;
    setRunning(true);
    setOutcome(null);
    try {
      // The back end backs up only for a signed-in session.
      const text = await invoke<string>('trigger_backup', { password, token: sessionStore.get().token ?? '' });
      setOutcome({ ok: true, text: String(text) });
      closer.current = setTimeout(() => setOpen(false), CLOSE_AFTER_SUCCESS_MS);
    } catch (error) {
      setOutcome({ ok: false, text: error instanceof Error ? error.message : String(error) });
    } finally {
      setRunning(false);
    }
  };

  return (
    <Dialog
      open={open}
      title="USB Detected"
      onClose={() => setOpen(false)}
      initialFocus={field}
      footer={
        <>
          <Button onClick={() => setOpen(false)}>Cancel</Button>
          <Button variant="primary" type="submit" form="usb-backup" disabled={!password || running}>
            {running ? 'Encrypting...' : 'Start Backup'}
          </Button>
        </>
      }
    >
      <form
        id="usb-backup"
        className="flex flex-col gap-4"
        onSubmit={(e) => {
          e.preventDefault();
          void start();
        }}
      >
        <p>A removable drive was detected. To securely back up the database, please enter your Master Backup Password.</p>
        <TextField
          label="Master Backup Password"
          type="password"
          required
          placeholder="Enter Master Password"
          value={password}
          onChange={setPassword}
          ref={field}
          autoComplete="off"
        />
        {outcome && (
          <p role="status" className={outcome.ok ? 'text-emerald-700' : 'text-red-600'}>
            {outcome.text}
          </p>
        )}
      </form>
    </Dialog>
  );
}
