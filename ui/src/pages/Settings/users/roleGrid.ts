/**
 * The role editor's grid: the areas and actions a role can be granted, in plain words, and the
 * maps the grid reads and writes. The back end accepts exactly these modules and actions.
 */

export type RoleMap = Record<string, Record<string, boolean>>;

export interface GridAction {
  action: string;
  /** What switching it on allows, in the shop's words. */
  allows: string;
}

export interface GridModule {
  module: string;
  label: string;
  about: string;
  actions: readonly GridAction[];
}

export const PERMISSION_GRID: readonly GridModule[] = [
  {
    module: 'billing',
    label: 'Billing',
    about: 'Sales bills and estimates',
    actions: [
      { action: 'view', allows: 'See bills' },
      { action: 'create', allows: 'Make new bills and duplicate bills' },
      { action: 'edit', allows: 'Change saved bills' },
      { action: 'delete', allows: 'Cancel, delete and take returns on bills' },
      {
        action: 'approve_credit',
        allows: "Approve a bill over a customer's credit limit: their own bills, and others' with their Admin PIN",
      },
    ],
  },
  {
    module: 'inventory',
    label: 'Stock',
    about: 'Items, stock moves and delivery challans',
    actions: [
      { action: 'view', allows: 'See stock' },
      { action: 'create', allows: 'Add stock items' },
      { action: 'edit', allows: 'Move stock and issue delivery challans' },
      { action: 'delete', allows: 'Delete stock items' },
    ],
  },
  {
    module: 'customers',
    label: 'Customers',
    about: 'Customer records',
    actions: [
      { action: 'view', allows: 'See customers' },
      { action: 'create', allows: 'Add customers' },
      { action: 'edit', allows: 'Change customer details' },
      { action: 'delete', allows: 'Delete customers' },
    ],
  },
  {
    module: 'urd',
    label: 'Old gold (URD)',
    about: 'Old metal bought from customers',
    actions: [{ action: 'manage', allows: 'Buy old gold and update its stock' }],
  },
  {
    module: 'girvi',
    label: 'Girvi',
    about: 'Gold loans against pledged jewellery',
    actions: [
      { action: 'view', allows: 'See loans, pawn tickets and receipts' },
      { action: 'create', allows: 'Lend against pledged jewellery (new loans)' },
      { action: 'edit', allows: 'Take loan repayments and give pledged jewellery back' },
    ],
  },
  {
    module: 'schemes',
    label: 'Saving schemes',
    about: 'Monthly gold saving schemes',
    actions: [
      { action: 'view', allows: 'See schemes and who is enrolled' },
      { action: 'create', allows: 'Set up schemes and enrol customers' },
      { action: 'edit', allows: 'Take monthly instalments' },
      { action: 'redeem', allows: "Pay a completed scheme into the customer's advance" },
    ],
  },
  {
    module: 'credit_payments',
    label: 'Credit (udhaari)',
    about: 'What customers still owe on their bills',
    actions: [
      { action: 'view', allows: 'See who owes what, their ledgers and exports' },
      { action: 'collect', allows: 'Take payments toward what customers owe' },
    ],
  },
  {
    module: 'purchases',
    label: 'Purchases',
    about: 'Bills from vendors and what the shop owes them',
    actions: [
      { action: 'view', allows: 'See purchase bills and vendors' },
      { action: 'create', allows: 'Add vendors and enter their bills' },
      { action: 'edit', allows: 'Pay vendors' },
    ],
  },
  {
    module: 'karigars',
    label: 'Karigars',
    about: 'Metal given to karigars and the work they return',
    actions: [
      { action: 'view', allows: 'See karigars and their jobs' },
      { action: 'create', allows: 'Add karigars and give them metal' },
      { action: 'edit', allows: 'Take back finished work and note the ghat' },
    ],
  },
  {
    module: 'repairs',
    label: 'Repairs',
    about: 'Customer jewellery in for repair or polish',
    actions: [
      { action: 'view', allows: 'See repair tickets' },
      { action: 'create', allows: 'Take in repairs (new tickets)' },
      { action: 'edit', allows: 'Move tickets along and hand repairs back' },
    ],
  },
  {
    module: 'reports',
    label: 'Reports',
    about: 'Sales, stock and tax reports',
    actions: [
      { action: 'view', allows: 'See reports' },
      { action: 'export', allows: 'Export reports to files' },
    ],
  },
  {
    module: 'settings',
    label: 'Settings',
    about: 'Shop settings',
    actions: [
      { action: 'view', allows: 'See settings' },
      { action: 'edit', allows: 'Change shop settings' },
    ],
  },
  {
    module: 'users',
    label: 'Staff list',
    about: 'Staff and their roles',
    actions: [{ action: 'view', allows: 'See the staff list and roles' }],
  },
  {
    module: 'audit',
    label: 'Audit log',
    about: 'Who did what, and when',
    actions: [{ action: 'view', allows: 'See the audit log' }],
  },
];

const ACTION_LABELS: Record<string, string> = {
  view: 'View',
  create: 'Create',
  edit: 'Edit',
  delete: 'Delete',
  manage: 'Manage',
  export: 'Export',
  approve_credit: 'Approve credit',
  redeem: 'Redeem',
  collect: 'Collect',
};

export const actionLabel = (action: string): string => ACTION_LABELS[action] ?? action;

/** The actions most areas share get a column each; the rest sit, named, in one last column. */
const SHARED_ACTIONS = ['view', 'create', 'edit', 'delete'] as const;

export const ACTION_COLUMNS: readonly { action: string; label: string }[] = SHARED_ACTIONS.map((action) => ({
  action,
  label: actionLabel(action),
}));

/** An area's actions that have no column of their own, in the area's order. */
export const otherActions = (m: GridModule): readonly GridAction[] =>
  m.actions.filter((a) => !(SHARED_ACTIONS as readonly string[]).includes(a.action));

export function gridAction(module: string, action: string): GridAction | undefined {
  return PERMISSION_GRID.find((m) => m.module === module)?.actions.find((a) => a.action === action);
}

/**
 * A stored map (an object or JSON text) as the grid shows it: every cell present, on only where
 * the stored value is exactly true (as the back end's guard reads it). Unreadable maps are all off.
 */
export function readRoleMap(stored: unknown): RoleMap {
  let value = stored;
  if (typeof stored === 'string') {
    try {
      value = JSON.parse(stored);
    } catch {
      value = null;
    }
  }
  const source = value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  const map: RoleMap = {};
  for (const m of PERMISSION_GRID) {
    const actions = source[m.module];
    const given = actions && typeof actions === 'object' && !Array.isArray(actions) ? (actions as Record<string, unknown>) : {};
    map[m.module] = {};
    for (const a of m.actions) map[m.module]![a.action] = given[a.action] === true;
  }
  return map;
}

/** The map with one cell switched; the original is left as it was. */
export function withCell(map: RoleMap, module: string, action: string, on: boolean): RoleMap {
  const next: RoleMap = {};
  for (const [m, actions] of Object.entries(map)) next[m] = { ...actions };
  next[module] = { ...(next[module] ?? {}), [action]: on };
  return next;
}

/** How many cells of the map are on. */
export function grantedCount(map: RoleMap): number {
  return Object.values(map).reduce((n, actions) => n + Object.values(actions).filter((v) => v === true).length, 0);
}

/** The roles the application starts with; they can be changed but not deleted. */
export const BUILT_IN_ROLES: readonly string[] = ['cashier', 'manager', 'admin'];
export const ADMIN_ROLE = 'admin';
