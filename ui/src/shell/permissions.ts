/** The two fixed permission maps the front end hands out at sign-in. */

export type PermissionMap = Record<string, Record<string, boolean>>;

export const fullPermissions: PermissionMap = {
  billing: { view: true, create: true, edit: true, delete: true },
  inventory: { view: true, create: true, edit: true, delete: true },
  customers: { view: true, create: true, edit: true, delete: true },
  reports: { view: true, export: true },
  settings: { view: true, edit: true },
};

export const readOnlyPermissions: PermissionMap = {
  billing: { view: true, create: false, edit: false, delete: false },
  inventory: { view: true, create: false, edit: false, delete: false },
  customers: { view: true, create: false, edit: false, delete: false },
  reports: { view: false, export: false },
  settings: { view: false, edit: false },
};

export const MALFORMED_PERMISSIONS = 'Malformed permissions JSON, falling back to read-only access';

/** A map given as an object or as JSON text; anything else is the read-only map. */
export function readPermissions(value: unknown, log: Pick<Console, 'warn'> = console): PermissionMap {
  let parsed = value;
  if (typeof value === 'string') {
    try {
      parsed = JSON.parse(value);
    } catch {
      parsed = undefined;
    }
  }
  if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) return parsed as PermissionMap;
  log.warn(MALFORMED_PERMISSIONS);
  return readOnlyPermissions;
}

export const SUPER_ADMIN = 'Super Admin';
export const SUB_ADMIN = 'Sub Admin';

/** Role and permissions of a signed-in user, from the sign-in answer's `is_super_admin`. */
export function accessFor(isSuperAdmin: boolean): { role: string; permissions: PermissionMap } {
  return isSuperAdmin
    ? { role: SUPER_ADMIN, permissions: fullPermissions }
    : { role: SUB_ADMIN, permissions: readOnlyPermissions };
}
