import { useEffect, useRef, useState } from 'react';
import { invoke, listen } from '../host';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { TextField } from '../components/Field';
import { useStore } from '../lib/store';
import { sessionStore } from './sessionStore';

const CLOSE_AFTER_SUCCESS_MS = 3000;
const mayBackUp = () => sessionStore.hasPermission('settings', 'edit');

type Outcome = { ok: boolean; text: string } | null;

/**
 * Opens when the marked backup drive is plugged in and runs the encrypted backup. A backup needs
 * a session: before sign-in the prompt only offers to back up once signed in, and reopens with
 * the password field right after the sign-in. The password is asked for then, never held. Only
 * someone who may change settings backs up: for anyone else signed in the prompt stays closed.
 */
export function UsbBackupPrompt() {
  const { token } = useStore(sessionStore);
  const [open, setOpen] = useState(false);
  const [password, setPassword] = useState('');
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>(null);
  const [afterSignIn, setAfterSignIn] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  const confirm = useRef<HTMLButtonElement>(null);
  const closer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    const stop = listen('usb-detected', () => {
      if (sessionStore.get().token && !mayBackUp()) return;
      if (closer.current) clearTimeout(closer.current);
      setPassword('');
      setOutcome(null);
      setAfterSignIn(false);
      setOpen(true);
    });
    return () => {
      stop();
      if (closer.current) clearTimeout(closer.current);
    };
  }, []);

  // Signed in after saying yes: ask for the password now. Signed out: forget what was typed.
  useEffect(() => {
    if (token && afterSignIn) {
      setAfterSignIn(false);
      if (!mayBackUp()) return;
      setPassword('');
      setOutcome(null);
      setOpen(true);
    }
    if (!token) setPassword('');
  }, [token, afterSignIn]);

  if (!token) {
    return (
      <Dialog
        open={open}
        title="USB Detected"
        onClose={() => setOpen(false)}
        initialFocus={confirm}
        footer={
          <>
            <Button onClick={() => setOpen(false)}>Cancel</Button>
            <Button
              variant="primary"
              ref={confirm}
              onClick={() => {
                setAfterSignIn(true);
                setOpen(false);
              }}
            >
              Back up after sign-in
            </Button>
          </>
        }
      >
        <p>A removable drive was detected. Sign in to back up to this drive.</p>
      </Dialog>
    );
  }

  const start = async () => {
    if (!password || running) return;
    setRunning(true);
    setOutcome(null);
    try {
      // The back end backs up only for a signed-in session.
      const text = await invoke<string>('trigger_backup', { password, token });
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
