import auditModulesSql from '@sql/audit/modules.sql?raw';
import auditPageSql from '@sql/audit/page.sql?raw';
import stretchEndSql from '@sql/audit/stretch_end.sql?raw';
import { Loader2 } from 'lucide-react';
import { useCallback, useDeferredValue, useEffect, useRef, useState } from 'react';
import { Button } from '../../../components/Button';
import { Table, type Column } from '../../../components/Table';
import { dbQuery } from '../../../lib/db';
import { auditTime, auditUser, loadOlder, NEWEST, type AuditCursor, type AuditFilters, type AuditRow } from '../auditLog';
import { inputClass, SearchBox } from '../controls';

const dash = (value: string | null) => value || '-';

const COLUMNS: readonly Column<AuditRow>[] = [
  { key: 'timestamp', header: 'Timestamp', render: (r) => <span className="whitespace-nowrap tabular-nums">{auditTime(r.timestamp)}</span> },
  {
    key: 'user_id',
    header: 'User',
    render: (r) => {
      const who = auditUser(r);
      return (
        <span title={who.hover} className={who.hover ? 'cursor-help' : 'font-mono text-xs'}>
          {who.shown}
        </span>
      );
    },
  },
  { key: 'module', header: 'Module', render: (r) => <span className="rounded bg-slate-100 px-1.5 py-0.5 text-xs text-slate-600">{r.module ?? ''}</span> },
  { key: 'action', header: 'Action' },
  { key: 'record_ref', header: 'Record Ref', render: (r) => <span className="font-mono text-xs">{dash(r.record_ref)}</span> },
  { key: 'hostname', header: 'Hostname', render: (r) => r.hostname ?? '' },
];

type Load = { rows: AuditRow[]; next: AuditCursor | null; loading: boolean; error: string | null };

/** The audit log, newest first, with older rows a page at a time. */
export default function AuditSection() {
  const [search, setSearch] = useState('');
  const [module, setModule] = useState('');
  const [modules, setModules] = useState<string[]>([]);
  const [load, setLoad] = useState<Load>({ rows: [], next: NEWEST, loading: true, error: null });
  const deferredSearch = useDeferredValue(search);
  const filters: AuditFilters = { module, search: deferredSearch };
  const generation = useRef(0);

  useEffect(() => {
    dbQuery<{ module: string }>(auditModulesSql).then(
      (rows) => setModules(rows.map((r) => r.module)),
      () => setModules([]),
    );
  }, []);

  const fetchPage = useCallback(async (f: AuditFilters, after: AuditRow[], from: AuditCursor) => {
    const mine = ++generation.current;
    setLoad((l) => ({ ...l, loading: true, error: null }));
    try {
      const read = await loadOlder(
        {
          stretch: (params) => dbQuery<AuditRow>(auditPageSql, params),
          stretchEnd: (params) => dbQuery<{ timestamp: string; id: string }>(stretchEndSql, params),
          cancelled: () => mine !== generation.current,
        },
        f,
        from,
      );
      if (!read) return;
      setLoad({ rows: [...after, ...read.rows], next: read.next, loading: false, error: null });
    } catch (error) {
      if (mine !== generation.current) return;
      setLoad({ rows: after, next: from, loading: false, error: error instanceof Error ? error.message : String(error) });
    }
  }, []);

  // A new filter starts again from the newest row.
  useEffect(() => {
    void fetchPage({ module, search: deferredSearch }, [], NEWEST);
  }, [fetchPage, module, deferredSearch]);

  const first = load.loading && load.rows.length === 0;
  const filtered = module !== '' || deferredSearch.trim() !== '';
  return (
    <div className="flex flex-col gap-4">
      <div>
        <h3 className="text-lg font-semibold text-ink">Audit Logs</h3>
        <p className="text-sm text-slate-500">Immutable record of all system events.</p>
      </div>
      <div className="flex flex-wrap gap-3">
        <SearchBox label="Search audit logs" placeholder="Search by action, user ID, or reference..." value={search} onChange={setSearch} className="min-w-64 flex-1" />
        <select aria-label="Module" value={module} onChange={(e) => setModule(e.target.value)} className={`${inputClass} !w-48 shrink-0`}>
          <option value="">All</option>
          {modules.map((m) => (
            <option key={m} value={m}>
              {m}
            </option>
          ))}
        </select>
      </div>
      {load.error && (
        <p role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
          Could not read the audit log: {load.error}
        </p>
      )}
      {first ? (
        <p className="flex items-center gap-2 py-8 text-sm text-slate-500">
          <Loader2 size={16} className="animate-spin" aria-hidden /> Loading audit logs...
        </p>
      ) : (
        <Table columns={COLUMNS} rows={load.rows} rowKey={(r) => r.id} empty="No logs found." caption="Audit logs" />
      )}
      {(load.rows.length > 0 || (!first && load.next)) && (
        <div className="flex items-center justify-between gap-4 text-sm text-slate-500">
          <span>
            {load.rows.length.toLocaleString('en-IN')} {load.rows.length === 1 ? 'entry' : 'entries'} shown
            {load.next === null ? ' — the oldest is reached.' : filtered ? ` — looked back to ${auditTime(load.next.timestamp)}.` : ''}
          </span>
          {load.next && (
            <Button onClick={() => load.next && void fetchPage(filters, load.rows, load.next)} disabled={load.loading}>
              {load.loading && <Loader2 size={16} className="animate-spin" aria-hidden />}
              Show older entries
            </Button>
          )}
        </div>
      )}
    </div>
  );
}
