import { invoke } from '../host';
import { accessFor } from './permissions';
import { rememberRecentUser } from './recentUsers';
import { sessionStore } from './sessionStore';

/** What `login` and `biometric_unlock` answer. */
export interface SignInAnswer {
  success: boolean;
  message?: string | null;
  user_id?: string | null;
  name?: string | null;
  role_id?: string | null;
  is_super_admin?: boolean;
  token?: string | null;
  /** The role's permission map (an object, or null when the role has none). */
  permissions?: unknown;
}

export interface Enrollment {
  user_id: string;
  user_name: string;
  employee_id: string;
  os_account: string;
  platform: string;
  created_at: string;
  usable_here: boolean;
}

/** Records a successful sign-in: recent users, then the session. */
export function completeSignIn(employeeId: string, answer: SignInAnswer) {
  const name = answer.name ?? '';
  rememberRecentUser(employeeId, name);
  const { role, permissions } = accessFor(Boolean(answer.is_super_admin), answer.permissions);
  sessionStore.login(
    { id: answer.user_id ?? '', name, role, roleId: answer.role_id ?? '', permissions },
    answer.token ?? '',
  );
}

export const errorText = (error: unknown, fallback: string) =>
  typeof error === 'string' ? error : error instanceof Error && error.message ? error.message : fallback;

export async function loginWithPin(employeeId: string, pin: string): Promise<SignInAnswer> {
  return invoke<SignInAnswer>('login', { employeeId, pin });
}

/** Whether fingerprint sign-in can be offered here, and who is enrolled on this computer. */
export async function fingerprintOptions(): Promise<{ available: boolean; enrollments: Enrollment[] }> {
  try {
    const status = await invoke<{ available?: boolean }>('biometric_status');
    if (!status?.available) return { available: false, enrollments: [] };
    const enrollments = await invoke<Enrollment[]>('biometric_enrollments_here');
    return { available: true, enrollments: Array.isArray(enrollments) ? enrollments : [] };
  } catch {
    return { available: false, enrollments: [] };
  }
}
