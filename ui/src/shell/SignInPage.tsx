import { ArrowLeft, Fingerprint, KeyRound, UserPlus, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { Navigate, useNavigate } from 'react-router';
import { invoke } from '../host';
import { Button } from '../components/Button';
import { TextField } from '../components/Field';
import { notify } from '../lib/notify';
import { useStore } from '../lib/store';
import { initials } from '../lib/text';
import { markProfilePending } from './businessProfile';
import { setupProblem } from './firstRun';
import { forgetRecentUser, readRecentUsers, type RecentUser } from './recentUsers';
import { sessionStore } from './sessionStore';
import { completeSignIn, errorText, fingerprintOptions, loginWithPin, type Enrollment, type SignInAnswer } from './signIn';

function Heading({ subtitle }: { subtitle: string }) {
  return (
    <header className="mb-7 text-center">
      <p className="text-3xl font-semibold tracking-[0.2em] text-gold-600">Orvenil</p>
      <p className="mt-1 text-sm text-slate-500">{subtitle}</p>
    </header>
  );
}

function Badge({ name, large = false }: { name: string; large?: boolean }) {
  return (
    <span
      aria-hidden
      className={`flex shrink-0 items-center justify-center rounded-full bg-gold-100 font-semibold text-gold-700 ${
        large ? 'h-12 w-12 text-base' : 'h-9 w-9 text-sm'
      }`}
    >
      {initials(name)}
    </span>
  );
}

function Card({ children }: { children: React.ReactNode }) {
  return (
    <div className="flex min-h-full items-center justify-center bg-gradient-to-br from-stone-100 via-white to-gold-50 p-6">
      <div className="w-full max-w-sm rounded-2xl bg-white p-8 shadow-xl ring-1 ring-slate-200/70">{children}</div>
    </div>
  );
}

function ErrorLine({ text }: { text: string }) {
  return text ? (
    <p role="alert" className="mb-4 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
      {text}
    </p>
  ) : null;
}

/** "/": the first-run setup, or the sign-in in its three forms. */
export function SignInPage() {
  const session = useStore(sessionStore);
  const navigate = useNavigate();
  const [needsSetup, setNeedsSetup] = useState<boolean | null>(null);
  const [fingerprint, setFingerprint] = useState<{ available: boolean; enrollments: Enrollment[] }>({
    available: false,
    enrollments: [],
  });
  const [recent, setRecent] = useState<RecentUser[]>(() => readRecentUsers());
  const [chosen, setChosen] = useState<RecentUser | null>(null);
  const [otherUser, setOtherUser] = useState(false);
  const [employeeId, setEmployeeId] = useState('');
  const [pin, setPin] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [scanning, setScanning] = useState<string | null>(null);
  const [overlay, setOverlay] = useState(false);
  const pinField = useRef<HTMLInputElement>(null);
  const idField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let live = true;
    invoke<{ needsSetup?: boolean }>('setup_status').then(
      (r) => live && setNeedsSetup(Boolean(r?.needsSetup)),
      () => live && setNeedsSetup(false),
    );
    void fingerprintOptions().then((f) => live && setFingerprint(f));
    return () => {
      live = false;
    };
  }, []);

  const signIn = useCallback(
    async (id: string, secret: string) => {
      setBusy(true);
      setError('');
      try {
        const answer = await loginWithPin(id, secret);
        if (answer?.success) {
          completeSignIn(id, answer);
          navigate('/dashboard');
        } else {
          setError(answer?.message ?? '');
        }
      } catch (e) {
        setError(errorText(e, 'Sign-in failed.'));
      } finally {
        setBusy(false);
      }
    },
    [navigate],
  );

  useEffect(() => {
    if (chosen) pinField.current?.focus();
  }, [chosen]);

  if (session.token) return <Navigate to="/dashboard" replace />;
  if (needsSetup === null) return null;
  if (needsSetup) {
    return (
      <FirstRunSetup
        onCreated={(userId, newPin) => {
          setNeedsSetup(false);
          setOtherUser(true);
          setEmployeeId(userId);
          notify.success('Super Admin created');
          markProfilePending();
          void signIn(userId, newPin);
        }}
      />
    );
  }

  const showList = recent.length > 0 && !chosen && !otherUser;
  const reset = () => {
    setEmployeeId('');
    setPin('');
    setError('');
    setChosen(null);
    setOtherUser(false);
  };

  const enrollments = chosen
    ? fingerprint.enrollments.filter((e) => e.employee_id.toLowerCase() === chosen.employeeId.toLowerCase())
    : fingerprint.enrollments;

  const unlock = async (enrollment: Enrollment) => {
    setScanning(enrollment.user_id);
    setOverlay(true);
    setError('');
    try {
      const answer = await invoke<SignInAnswer>('biometric_unlock', { userId: enrollment.user_id });
      if (answer?.success && answer.token) {
        completeSignIn(enrollment.employee_id, answer);
        notify.success(`Welcome back, ${answer.name ?? ''}!`);
        navigate('/dashboard');
      } else {
        setError(answer?.message || 'Fingerprint not recognised. You can sign in with your PIN instead.');
      }
    } catch (e) {
      setError(errorText(e, 'Fingerprint authentication failed.'));
    } finally {
      setScanning(null);
      setOverlay(false);
    }
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    void signIn(chosen ? chosen.employeeId : employeeId, pin);
  };

  return (
    <Card>
      <Heading subtitle="Jewellery Billing System" />
      <ErrorLine text={error} />
      {showList ? (
        <div>
          <h2 className="mb-3 text-sm font-medium text-slate-600">Who's signing in?</h2>
          <ul className="space-y-2">
            {recent.map((u) => (
              <li key={u.employeeId} className="flex items-center gap-1">
                <button
                  type="button"
                  onClick={() => {
                    setChosen(u);
                    setPin('');
                    setError('');
                  }}
                  className="flex flex-1 items-center gap-3 rounded-xl border border-slate-200 px-3 py-2.5 text-left hover:border-gold-300 hover:bg-gold-50"
                >
                  <Badge name={u.name} />
                  <span className="min-w-0">
                    <span className="block truncate text-sm font-medium text-ink">{u.name}</span>
                    <span className="block truncate text-xs text-slate-500">{u.employeeId}</span>
                  </span>
                </button>
                <button
                  type="button"
                  title={`Remove ${u.name} from this list`}
                  aria-label={`Remove ${u.name} from this list`}
                  onClick={() => setRecent(forgetRecentUser(u.employeeId))}
                  className="rounded-md p-2 text-slate-400 hover:bg-slate-100 hover:text-slate-600"
                >
                  <X size={16} />
                </button>
              </li>
            ))}
          </ul>
          <Button className="mt-4 w-full" onClick={() => { reset(); setOtherUser(true); }}>
            <UserPlus size={16} aria-hidden />
            Other user
          </Button>
        </div>
      ) : (
        <form onSubmit={submit} className="flex flex-col gap-4">
          {chosen ? (
            <div className="flex items-center gap-3 rounded-xl bg-gold-50 px-3 py-3">
              <Badge name={chosen.name} large />
              <div className="min-w-0">
                <p className="truncate font-medium text-ink">{chosen.name}</p>
                <p className="truncate text-xs text-slate-500">{chosen.employeeId}</p>
              </div>
            </div>
          ) : (
            <TextField
              label="Employee ID"
              placeholder="Enter ID"
              value={employeeId}
              onChange={setEmployeeId}
              required={!scanning}
              autoFocus
              ref={idField}
              autoComplete="username"
            />
          )}
          <TextField
            label="Secure PIN"
            type="password"
            placeholder="••••"
            value={pin}
            onChange={setPin}
            required={!scanning}
            ref={pinField}
            autoComplete="current-password"
          />
          <Button variant="primary" type="submit" disabled={busy || scanning !== null} className="mt-1 py-2.5">
            <KeyRound size={16} aria-hidden />
            {busy ? 'Authenticating...' : 'Access System'}
          </Button>
          {(chosen || (otherUser && recent.length > 0)) && (
            <Button variant="ghost" onClick={reset}>
              <ArrowLeft size={16} aria-hidden />
              {chosen ? 'Not you? Switch user' : 'Back'}
            </Button>
          )}
        </form>
      )}
      {!showList && fingerprint.available && enrollments.length > 0 && (
        <div className="mt-5">
          <div className="mb-4 flex items-center gap-3 text-xs text-slate-400">
            <span className="h-px flex-1 bg-slate-200" />
            OR
            <span className="h-px flex-1 bg-slate-200" />
          </div>
          <div className="flex flex-col gap-2">
            {enrollments.map((e) => (
              <Button key={e.user_id} onClick={() => void unlock(e)} disabled={busy || scanning !== null}>
                <Fingerprint size={16} aria-hidden />
                {scanning === e.user_id
                  ? 'Touch the sensor…'
                  : enrollments.length === 1
                    ? 'Login with Fingerprint'
                    : `Fingerprint — ${e.user_name}`}
              </Button>
            ))}
          </div>
        </div>
      )}
      {overlay && (
        <div role="status" className="fixed inset-0 z-40 flex items-center justify-center bg-slate-900/50">
          <div className="relative w-80 rounded-2xl bg-white p-8 text-center shadow-2xl">
            <button
              type="button"
              aria-label="Close"
              onClick={() => setOverlay(false)}
              className="absolute top-3 right-3 rounded-md p-1 text-slate-400 hover:bg-slate-100"
            >
              <X size={18} />
            </button>
            <Fingerprint size={56} className="mx-auto animate-pulse text-gold-500" aria-hidden />
            <p className="mt-4 font-semibold text-ink">Touch Fingerprint Sensor</p>
            <p className="mt-1 text-sm text-slate-500">Place registered finger on sensor to unlock.</p>
            <p className="mt-4 text-xs text-slate-400">Scanning fingerprint data...</p>
          </div>
        </div>
      )}
    </Card>
  );
}

function FirstRunSetup({ onCreated }: { onCreated: (userId: string, pin: string) => void }) {
  const [name, setName] = useState('');
  const [userId, setUserId] = useState('');
  const [pin, setPin] = useState('');
  const [confirmPin, setConfirmPin] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const problem = setupProblem({ name, userId, pin, confirmPin });
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    setError('');
    try {
      await invoke('setup_super_admin', { employeeId: userId.trim(), name: name.trim(), pin });
      onCreated(userId.trim(), pin);
    } catch (err) {
      setError(errorText(err, 'Setup failed.'));
      setBusy(false);
    }
  };

  return (
    <Card>
      <Heading subtitle="First-time setup" />
      <p className="mb-5 rounded-lg bg-gold-50 px-3 py-2.5 text-sm text-gold-800">
        Create the Super Admin for this computer. This is asked only once. You can change these details later in
        Settings → User Management.
      </p>
      <ErrorLine text={error} />
      <form onSubmit={(e) => void submit(e)} className="flex flex-col gap-4" noValidate>
        <TextField label="Your name" value={name} onChange={setName} autoFocus autoComplete="name" />
        <TextField label="User ID (used to log in)" placeholder="e.g. OWNER" value={userId} onChange={setUserId} autoComplete="username" />
        <TextField label="PIN (4–8 digits)" type="password" accept="digits" maxLength={8} value={pin} onChange={setPin} autoComplete="new-password" />
        <TextField label="Confirm PIN" type="password" accept="digits" maxLength={8} value={confirmPin} onChange={setConfirmPin} autoComplete="new-password" />
        <Button variant="primary" type="submit" disabled={busy} className="mt-1 py-2.5">
          {busy ? 'Creating…' : 'Create Super Admin'}
        </Button>
      </form>
    </Card>
  );
}

