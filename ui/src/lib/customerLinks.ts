import { toNumber } from './format';
import { rupees } from './customerHistory';

/** The records that keep a customer from being deleted, grouped as the delete dialog lists them. */

export interface LinkedRecords {
  bills: readonly { bill_number?: unknown; due?: unknown; status?: unknown }[];
  girvi: readonly { receipt_number?: unknown; status?: unknown }[];
  schemes: readonly { id?: unknown; scheme?: unknown; status?: unknown }[];
  repairs: readonly { receipt_number?: unknown; status?: unknown }[];
}

export interface LinkGroup {
  title: string;
  lines: string[];
}

const text = (v: unknown): string => (v == null ? '' : String(v));

/** Credit dues, bills, girvi loans, scheme enrolments and repairs, each only when there are any. */
export function linkedRecordGroups(r: LinkedRecords): LinkGroup[] {
  const groups: LinkGroup[] = [];
  const owing = r.bills.filter((b) => toNumber(b.due) > 0);
  if (owing.length > 0) {
    const sum = owing.reduce((total, b) => total + toNumber(b.due), 0);
    groups.push({
      title: `Credit dues (${rupees(sum)})`,
      lines: owing.map((b) => `Bill ${text(b.bill_number)}: ${rupees(toNumber(b.due))} due`),
    });
  }
  const add = (title: string, lines: string[]) => {
    if (lines.length > 0) groups.push({ title: `${title} (${lines.length})`, lines });
  };
  add(
    'Bills',
    r.bills.map((b) => {
      const status = text(b.status) || 'final';
      return status === 'final' ? `Bill ${text(b.bill_number)}` : `Bill ${text(b.bill_number)} (${status})`;
    }),
  );
  add('Girvi loans', r.girvi.map((g) => `${text(g.receipt_number)} — ${text(g.status)}`));
  add('Scheme enrolments', r.schemes.map((s) => `${text(s.scheme)} — ${text(s.status)}`));
  add('Repairs', r.repairs.map((x) => `${text(x.receipt_number)} — ${text(x.status)}`));
  return groups;
}

export const hasLinkedRecords = (r: LinkedRecords): boolean =>
  r.bills.length + r.girvi.length + r.schemes.length + r.repairs.length > 0;
