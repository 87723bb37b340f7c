import listRoles from '@sql/roles/list.sql?raw';
import listUsers from '@sql/users/list.sql?raw';
import { invoke } from '../../../host';
import { dbQuery } from '../../../lib/db';
import type { Enrollment } from '../../../shell/signIn';
import { sessionStore } from '../../../shell/sessionStore';
import type { RoleMap } from './roleGrid';
import type { RoleRow, UserRow } from './userForm';

export interface FingerprintStatus {
  available: boolean;
  reason: string;
  os_account: string;
}

const token = () => sessionStore.get().token ?? '';

export const loadUsers = () => dbQuery<UserRow & Record<string, unknown>>(listUsers);
export const loadRoles = () => dbQuery<RoleRow & Record<string, unknown>>(listRoles);

export const loadEnrollments = () => invoke<Enrollment[]>('biometric_enrollments_all', { token: token() });
export const loadFingerprintStatus = () => invoke<FingerprintStatus>('biometric_status');
export const enrolFingerprint = (userId: string) => invoke<string>('biometric_enroll', { token: token(), userId });
export const removeFingerprint = (userId: string, osAccount: string) =>
  invoke<string>('biometric_remove', { token: token(), userId, osAccountFilter: osAccount });

export const saveUser = (args: Record<string, unknown>) => invoke<string>('save_user', args);

/** Creates a role (no id) or changes one; answers the role's id. */
export const saveRole = (id: string | null, name: string, permissions: RoleMap) =>
  invoke<{ id: string; message: string }>('save_role', { token: token(), id, name, permissions });
export const deleteRole = (id: string) => invoke<string>('delete_role', { token: token(), id });
