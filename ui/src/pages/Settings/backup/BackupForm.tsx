import { Loader2, ShieldCheck } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { Button } from '../../../components/Button';
import { TextField } from '../../../components/Field';
import { runBackup } from './driveStatus';
import { passwordProblem } from './password';
import { TEXT } from './texts';

type Outcome = { ok: boolean; text: string } | null;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * The password, twice, and the button that backs up. The password lives only in this form's
 * state and is cleared once a backup is made.
 */
export function BackupForm({ onFinished }: { onFinished: (saved: boolean) => void }) {
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>(null);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (running) return;
    const problem = passwordProblem(password, confirmation);
    if (problem) {
      setOutcome({ ok: false, text: problem });
      return;
    }
    setRunning(true);
    setOutcome(null);
    try {
      const text = await runBackup(password);
      setOutcome({ ok: true, text });
      setPassword('');
      setConfirmation('');
      onFinished(true);
    } catch (err) {
      setOutcome({ ok: false, text: errorText(err) });
      onFinished(false);
    } finally {
      setRunning(false);
    }
  };

  return (
    <form onSubmit={(e) => void submit(e)} className="flex flex-col gap-4" noValidate>
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField
          label={TEXT.passwordLabel}
          type="password"
          placeholder={TEXT.passwordPlaceholder}
          hint={TEXT.passwordHelp}
          value={password}
          onChange={setPassword}
          disabled={running}
          autoComplete="new-password"
        />
        <TextField
          label={TEXT.confirmLabel}
          type="password"
          placeholder={TEXT.confirmPlaceholder}
          value={confirmation}
          onChange={setConfirmation}
          disabled={running}
          autoComplete="new-password"
        />
      </div>
      <div className="flex items-center gap-3">
        <Button variant="primary" type="submit" disabled={running}>
          {running ? <Loader2 size={16} className="animate-spin" aria-hidden /> : <ShieldCheck size={16} aria-hidden />}
          {running ? TEXT.running : TEXT.start}
        </Button>
      </div>
      {running && (
        <div role="status" className="flex flex-col gap-2">
          <div className="h-1.5 overflow-hidden rounded-full bg-gold-100">
            <div className="h-full w-full animate-pulse rounded-full bg-gold-400" />
          </div>
          <p className="text-xs text-slate-500">{TEXT.runningNote}</p>
        </div>
      )}
      {outcome && (
        <p
          role={outcome.ok ? 'status' : 'alert'}
          className={`rounded-lg border px-3 py-2 text-sm break-words ${
            outcome.ok ? 'border-emerald-300 bg-emerald-50 text-emerald-800' : 'border-red-300 bg-red-50 text-red-700'
          }`}
        >
          {outcome.text}
        </p>
      )}
    </form>
  );
}
