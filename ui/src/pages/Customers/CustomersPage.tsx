import { LayoutGrid, List, Search, UserPlus } from 'lucide-react';
import { useDeferredValue, useEffect, useMemo, useState } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import type { Customer } from '../../lib/customers';
import { SORTS, typeOptions, type DirectoryFilters, type DirectorySort } from '../../lib/customerSearch';
import { keepDigits } from '../../lib/format';
import { useStore } from '../../lib/store';
import { sessionStore } from '../../shell/sessionStore';
import { customerStore } from '../../stores/customerStore';
import { AddCustomerModal } from './AddCustomerModal';
import { CustomerGrid } from './CustomerGrid';
import { CustomerProfile } from './CustomerProfile';
import { CustomerTable } from './CustomerTable';
import { DeleteCustomerDialog } from './DeleteCustomerDialog';
import { T } from './texts';
import { useDirectoryPages } from './useDirectoryPages';

type Editing = { customer: Customer | null } | null;

const control =
  'rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

/** The customer directory, the profiles it opens and the customer dialog. */
export default function CustomersPage() {
  const { changes, customers } = useStore(customerStore);
  const [filters, setFilters] = useState<DirectoryFilters>({ search: '', type: '', minPoints: '', sort: 'name' });
  const [view, setView] = useState<'table' | 'grid'>('table');
  const [profileId, setProfileId] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing>(null);
  const [deleting, setDeleting] = useState<Customer | null>(null);
  const mayCreate = sessionStore.hasPermission('customers', 'create');

  // The types the customers have, and how many customers there are in all; read again after a change.
  const [types, setTypes] = useState<{ tier: unknown; n: number }[] | null>(null);
  useEffect(() => {
    let current = true;
    customerStore.types().then(
      (rows) => current && setTypes(rows),
      () => current && setTypes((t) => t ?? []),
    );
    return () => {
      current = false;
    };
  }, [changes]);
  const total = types?.reduce((sum, t) => sum + t.n, 0) ?? null;
  const typeChoices = useMemo(() => typeOptions(types ?? [], filters.type), [types, filters.type]);

  // Typing stays responsive; the back end is asked a moment later.
  const search = useDeferredValue(filters.search);
  const shownFilters = useMemo(() => ({ ...filters, search }), [filters, search]);
  const directory = useDirectoryPages(shownFilters, changes);
  const resetKey = `${search}|${filters.type}|${filters.minPoints}|${filters.sort}`;
  const profile = customers.find((c) => c.id === profileId);
  const set = <K extends keyof DirectoryFilters>(key: K, value: DirectoryFilters[K]) => setFilters((f) => ({ ...f, [key]: value }));
  const openProfile = (c: Customer) => {
    customerStore.remember(c);
    setProfileId(c.id);
  };

  const dialogs = (
    <>
      <AddCustomerModal open={editing !== null} customer={editing?.customer} onClose={() => setEditing(null)} />
      <DeleteCustomerDialog
        customer={deleting}
        onClose={() => setDeleting(null)}
        onDeleted={() => {
          setDeleting(null);
          setProfileId(null);
        }}
      />
    </>
  );

  if (profile) {
    return (
      <>
        <CustomerProfile
          key={profile.id}
          customer={profile}
          onBack={() => setProfileId(null)}
          onEdit={() => setEditing({ customer: profile })}
          onDelete={() => setDeleting(profile)}
        />
        {dialogs}
      </>
    );
  }

  let body;
  if (directory.count === null && directory.error) {
    body = (
      <LoadFailed message={T.loadFailed(directory.error)} onRetry={directory.retry} />
    );
  } else if (directory.count === null) {
    body = <Notice>{T.loading}</Notice>;
  } else if (directory.count === 0) {
    body = <Notice>{T.noMatches}</Notice>;
  } else {
    const props = { count: directory.count, rowAt: directory.rowAt, need: directory.need, onOpen: openProfile, resetKey };
    body = view === 'table' ? <CustomerTable {...props} /> : <CustomerGrid {...props} />;
  }

  return (
    <section className="flex h-full min-h-0 flex-col gap-5">
      <header className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-1 text-sm text-slate-500" aria-live="polite">
            {total === null ? T.loading : T.total(total)}
          </p>
        </div>
        <div className="flex items-center gap-2">
          <div role="group" aria-label="View" className="flex rounded-lg border border-slate-300 bg-white p-0.5">
            {(
              [
                ['table', List, T.tableView],
                ['grid', LayoutGrid, T.gridView],
              ] as const
            ).map(([value, Icon, label]) => (
              <button
                key={value}
                type="button"
                aria-label={label}
                title={label}
                aria-pressed={view === value}
                onClick={() => setView(value)}
                className={`rounded-md p-1.5 ${view === value ? 'bg-gold-100 text-gold-800' : 'text-slate-500 hover:bg-slate-100'}`}
              >
                <Icon size={17} aria-hidden />
              </button>
            ))}
          </div>
          {mayCreate && (
            <Button variant="primary" onClick={() => setEditing({ customer: null })}>
              <UserPlus size={16} aria-hidden />
              {T.newCustomer}
            </Button>
          )}
        </div>
      </header>

      <div className="flex flex-wrap items-center gap-3">
        <div className="relative min-w-64 flex-1">
          <Search size={16} aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
          <input
            type="search"
            aria-label="Search customers"
            placeholder={T.search}
            value={filters.search}
            onChange={(e) => set('search', e.target.value)}
            className={`${control} w-full pl-9`}
          />
        </div>
        <select aria-label="Customer type" value={filters.type} onChange={(e) => set('type', e.target.value)} className={control}>
          {typeChoices.map((t) => (
            <option key={t.value} value={t.value}>
              {t.label}
            </option>
          ))}
        </select>
        <input
          aria-label={T.minPoints}
          placeholder={T.minPoints}
          inputMode="numeric"
          value={filters.minPoints}
          onChange={(e) => set('minPoints', keepDigits(e.target.value, 9))}
          className={`${control} w-32`}
        />
        <select aria-label="Sort" value={filters.sort} onChange={(e) => set('sort', e.target.value as DirectorySort)} className={control}>
          {SORTS.map((s) => (
            <option key={s.value} value={s.value}>
              {s.label}
            </option>
          ))}
        </select>
      </div>

      {directory.error && directory.count !== null && (
        <p role="alert" className="flex items-center gap-3 rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800">
          {T.loadFailed(directory.error)}
          <Button className="px-2! py-1! text-xs" onClick={directory.retry}>
            {T.tryAgain}
          </Button>
        </p>
      )}
      {body}
      {dialogs}
    </section>
  );
}
