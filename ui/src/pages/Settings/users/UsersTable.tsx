import { Crown, Fingerprint, Loader2, Pencil, X } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { Button } from '../../../components/Button';
import { Table, type Column } from '../../../components/Table';
import { notify } from '../../../lib/notify';
import { errorText, type Enrollment } from '../../../shell/signIn';
import { T } from './texts';
import { enrolFingerprint, loadEnrollments, loadFingerprintStatus, removeFingerprint, type FingerprintStatus } from './usersApi';
import { lastLoginText, type RoleRow, type UserRow } from './userForm';

function Pill({ tone, children }: { tone: 'green' | 'grey' | 'gold'; children: React.ReactNode }) {
  const look = {
    green: 'bg-emerald-50 text-emerald-700 ring-emerald-200',
    grey: 'bg-slate-100 text-slate-600 ring-slate-200',
    gold: 'bg-gold-50 text-gold-800 ring-gold-200',
  }[tone];
  return <span className={`inline-flex items-center gap-1 rounded-full px-2 py-0.5 whitespace-nowrap text-xs font-medium ring-1 ${look}`}>{children}</span>;
}

/** The staff list with each user's fingerprint sign-in on this computer. */
export function UsersTable({ users, roles, onEdit }: { users: readonly UserRow[]; roles: readonly RoleRow[]; onEdit: (user: UserRow) => void }) {
  const [status, setStatus] = useState<FingerprintStatus | null>(null);
  const [enrollments, setEnrollments] = useState<Enrollment[]>([]);
  const [enrolling, setEnrolling] = useState<string | null>(null);

  const readEnrollments = useCallback(async () => {
    try {
      const list = await loadEnrollments();
      setEnrollments(Array.isArray(list) ? list : []);
    } catch {
      setEnrollments([]);
    }
  }, []);

  useEffect(() => {
    let live = true;
    loadFingerprintStatus().then(
      (s) => live && setStatus(s),
      (e: unknown) => live && setStatus({ available: false, reason: errorText(e, ''), os_account: '' }),
    );
    void readEnrollments();
    return () => {
      live = false;
    };
  }, [readEnrollments]);

  const enrol = async (user: UserRow) => {
    const key = user.id || user.employee_id;
    setEnrolling(key);
    try {
      notify.success(await enrolFingerprint(key));
      await readEnrollments();
    } catch (e) {
      notify.error(T.enrolFailed(errorText(e, '')));
    } finally {
      setEnrolling(null);
    }
  };

  const remove = async (user: UserRow, enrollment: Enrollment) => {
    try {
      await removeFingerprint(user.id, enrollment.os_account);
      notify.success(T.removed);
      await readEnrollments();
    } catch (e) {
      notify.error(T.removeFailed(errorText(e, '')));
    }
  };

  const biometric = (user: UserRow) => {
    const enrollment = enrollments.find((e) => e.user_id === user.id);
    if (enrollment) {
      return (
        <span className="inline-flex items-center gap-2">
          <span className="inline-flex items-center gap-1.5 text-emerald-700">
            <Fingerprint size={15} aria-hidden />
            {enrollment.usable_here ? T.fingerprintEnabled : T.enabledOn(enrollment.os_account)}
          </span>
          <button
            type="button"
            aria-label={T.removeBiometric}
            title={T.removeBiometric}
            onClick={() => void remove(user, enrollment)}
            className="rounded-md p-1 text-slate-400 hover:bg-red-50 hover:text-red-600 focus-visible:ring-2 focus-visible:ring-gold-200 focus-visible:outline-none"
          >
            <X size={15} aria-hidden />
          </button>
        </span>
      );
    }
    if (status?.available) {
      const mine = enrolling !== null && enrolling === (user.id || user.employee_id);
      return (
        <Button onClick={() => void enrol(user)} disabled={enrolling !== null} className="px-3 py-1 text-xs">
          {mine ? <Loader2 size={14} className="animate-spin" aria-hidden /> : <Fingerprint size={14} aria-hidden />}
          {mine ? T.touchSensor : T.registerFingerprint}
        </Button>
      );
    }
    return <span className="text-xs text-slate-500">{status ? status.reason : T.checkingSensor}</span>;
  };

  const roleName = (id: string) => roles.find((r) => r.id === id)?.name?.trim();

  const columns: Column<UserRow>[] = [
    {
      key: 'employee',
      header: T.colEmployee,
      render: (u) => (
        <div className="flex items-center gap-2">
          {u.is_super_admin === 1 && <Crown size={16} className="shrink-0 text-gold-500" role="img" aria-label={T.superAdmin} />}
          <div className="min-w-0">
            <p className="font-medium whitespace-nowrap text-ink">{u.name}</p>
            <p className="font-mono text-xs text-slate-500">{u.employee_id}</p>
          </div>
        </div>
      ),
    },
    {
      key: 'role',
      header: T.colRole,
      render: (u) => {
        if (u.is_super_admin === 1) return <Pill tone="gold">{T.superAdmin}</Pill>;
        const name = u.role_id ? roleName(u.role_id) : undefined;
        return (
          <div>
            <span className="text-slate-700">{u.role_id}</span>
            {name && name.toLowerCase() !== u.role_id?.toLowerCase() && <p className="text-xs text-slate-400">{name}</p>}
          </div>
        );
      },
    },
    { key: 'biometric', header: T.colBiometric, render: biometric },
    {
      key: 'status',
      header: T.colStatus,
      render: (u) => (u.is_active === 1 ? <Pill tone="green">{T.active}</Pill> : <Pill tone="grey">{T.inactive}</Pill>),
    },
    { key: 'lastLogin', header: T.colLastLogin, render: (u) => <span className="whitespace-nowrap text-slate-600">{lastLoginText(u.last_login)}</span> },
    {
      key: 'actions',
      header: T.colActions,
      align: 'right',
      render: (u) => (
        <button
          type="button"
          aria-label={T.editUser(u.name || u.employee_id)}
          title={T.dialogEdit}
          onClick={() => onEdit(u)}
          className="rounded-md p-1.5 text-slate-500 hover:bg-gold-50 hover:text-gold-700 focus-visible:ring-2 focus-visible:ring-gold-200 focus-visible:outline-none"
        >
          <Pencil size={16} aria-hidden />
        </button>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-3">
      {status?.available && (
        <p className="flex gap-2 rounded-xl border border-gold-200 bg-gold-50 px-4 py-3 text-xs text-gold-900">
          <Fingerprint size={16} className="mt-0.5 shrink-0 text-gold-600" aria-hidden />
          <span>{T.fingerprintNote(status.os_account)}</span>
        </p>
      )}
      <div data-testid="users-table">
        <Table columns={columns} rows={users} rowKey={(u) => u.id} empty={T.noUsers} caption={T.title} />
      </div>
    </div>
  );
}
