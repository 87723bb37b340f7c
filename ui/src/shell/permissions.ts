/** The two fixed permission maps the front end hands out at sign-in. */

export type PermissionMap = Record<string, Record<string, boolean>>;

export const fullPermissions: PermissionMap = {
  billing: { view: true, create: true, edit: true, delete: true },
  inventory: { view: true, create: true, edit: true, delete: true },
  customers: { view: true, create: true, edit: true, delete: true },
  girvi: { view: true, create: true, edit: true },
  schemes: { view: true, create: true, edit: true, redeem: true },
  credit_payments: { view: true, collect: true },
  purchases: { view: true, create: true, edit: true },
  karigars: { view: true, create: true, edit: true },
  repairs: { view: true, create: true, edit: true },
  reports: { view: true, export: true },
  settings: { view: true, edit: true },
};

export const readOnlyPermissions: PermissionMap = {
  billing: { view: true, create: false, edit: false, delete: false },
  inventory: { view: true, create: false, edit: false, delete: false },
  customers: { view: true, create: false, edit: false, delete: false },
  girvi: { view: false, create: false, edit: false },
  schemes: { view: false, create: false, edit: false, redeem: false },
  credit_payments: { view: false, collect: false },
  purchases: { view: false, create: false, edit: false },
  karigars: { view: false, create: false, edit: false },
  repairs: { view: false, create: false, edit: false },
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

/**
 * The role's own map on top of the read-only one: an action is allowed when either allows it, and
 * only the value true allows (as in the back end's guard). So every signed-in user can still see
 * what the read-only map shows, and a role adds what it grants.
 */
export function withRoleGrants(role: PermissionMap): PermissionMap {
  const merged: PermissionMap = {};
  for (const module of new Set([...Object.keys(readOnlyPermissions), ...Object.keys(role)])) {
    const floor = readOnlyPermissions[module] ?? {};
    const granted = role[module] && typeof role[module] === 'object' ? role[module] : {};
    merged[module] = {};
    for (const action of new Set([...Object.keys(floor), ...Object.keys(granted)])) {
      merged[module][action] = floor[action] === true || granted[action] === true;
    }
  }
  return merged;
}

/**
 * Role and permissions of a signed-in user: everything for the super admin; for anyone else the
 * role's map from the sign-in answer (an object or JSON text) over the read-only map, or the
 * read-only map alone when the answer carries none or a malformed one.
 */
export function accessFor(
  isSuperAdmin: boolean,
  rolePermissions: unknown = null,
  log: Pick<Console, 'warn'> = console,
): { role: string; permissions: PermissionMap } {
  if (isSuperAdmin) return { role: SUPER_ADMIN, permissions: fullPermissions };
  if (rolePermissions === null || rolePermissions === undefined) return { role: SUB_ADMIN, permissions: readOnlyPermissions };
  const map = readPermissions(rolePermissions, log);
  return { role: SUB_ADMIN, permissions: map === readOnlyPermissions ? readOnlyPermissions : withRoleGrants(map) };
}
