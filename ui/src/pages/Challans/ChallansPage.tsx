import { FileDown, Plus } from 'lucide-react';
import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { LoadFailed, Notice } from '../../components/Notice';
import { Pager } from '../../components/Pager';
import { TableHead } from '../../components/Table';
import { displayDate } from '../../lib/dates';
import { formatIndian, toNumber } from '../../lib/format';
import { notify } from '../../lib/notify';
import { sessionStore } from '../../shell/sessionStore';
import { statusLabel, vehicleAndMode, type ChallanRow } from './challan';
import { challanById, challanCount, challanPage, PAGE_SIZE, printChallan } from './challansData';
import { ChallanForm } from './ChallanForm';
import { T } from './texts';
import { NeedsPermission } from '../../components/NeedsPermission';
import { SearchInput } from '../../components/SearchInput';

const NO_ACCESS = 'Your role does not allow delivery challans. Ask the owner to grant viewing "Stock" in Users & roles.';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const small = '!px-2.5 !py-1 text-xs whitespace-nowrap';
const td = 'px-3 py-2';

type Listing = { key: string; rows: ChallanRow[]; count: number };

function StatusBadge({ status }: { status: string | null }) {
  const issued = (status ?? 'issued').trim().toLowerCase() === 'issued' || !(status ?? '').trim();
  return (
    <span
      className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium ${
        issued ? 'bg-emerald-50 text-emerald-700 ring-1 ring-emerald-200' : 'bg-slate-100 text-slate-600'
      }`}
    >
      {statusLabel(status)}
    </span>
  );
}

/** The delivery challans issued, newest first, with a PDF of each; a new one from the form. */
function ChallansPageScreen() {
  const [search, setSearch] = useState('');
  const [offset, setOffset] = useState(0);
  const [version, setVersion] = useState(0);
  const [listing, setListing] = useState<Listing | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const [printing, setPrinting] = useState<string | null>(null);
  const mayCreate = sessionStore.hasPermission('inventory', 'edit');
  const key = `${search.trim()}|${offset}|${version}`;

  useEffect(() => {
    let live = true;
    setError(null);
    Promise.all([challanPage(search, offset), challanCount(search)]).then(
      ([rows, count]) => live && setListing({ key, rows, count }),
      (e: unknown) => {
        console.error('Failed to load delivery challans', e);
        if (live) setError(errorText(e));
      },
    );
    return () => {
      live = false;
    };
  }, [key, search, offset]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);

  const print = async (row: Pick<ChallanRow, 'id'> & Partial<ChallanRow>, given?: ChallanRow) => {
    setPrinting(row.id);
    try {
      const full = given ?? (await challanById(row.id));
      if (!full) throw new Error('The challan is no longer stored.');
      await printChallan(full);
    } catch (e) {
      console.error('Challan PDF failed', e);
      notify.error(T.pdfFailed(errorText(e)));
    } finally {
      setPrinting(null);
    }
  };

  let body: ReactNode;
  if (error) {
    body = (
      <LoadFailed message={T.loadError(error)} onRetry={reload} />
    );
  } else if (!listing) body = <Notice>{T.loading}</Notice>;
  else if (listing.count === 0 || listing.rows.length === 0) body = <Notice>{search.trim() ? T.noMatch(search.trim()) : T.empty}</Notice>;
  else
    body = (
      <div className="min-h-0 flex-1 overflow-auto rounded-xl border border-slate-200 bg-white">
        <table className="min-w-full text-sm">
          <TableHead
            columns={[
              { label: T.columns.number },
              { label: T.columns.date },
              { label: T.columns.destination },
              { label: T.columns.vehicle },
              { label: T.columns.weight, align: 'right' },
              { label: T.columns.status },
              { label: T.columns.actions, align: 'right' },
            ]}
          />
          <tbody className="divide-y divide-slate-100">
            {listing.rows.map((c) => (
              <tr key={c.id} className="hover:bg-gold-50/40" data-challan={c.challan_number}>
                <td className={`${td} font-medium text-ink`}>{c.challan_number}</td>
                <td className={`${td} tabular-nums`}>{displayDate(c.date)}</td>
                <td className={`${td} max-w-[18rem]`}>
                  <p className="truncate text-ink" title={c.destination_name ?? ''}>
                    {c.destination_name}
                  </p>
                  {c.destination_gstin && <p className="font-mono text-xs text-slate-500">{c.destination_gstin}</p>}
                </td>
                <td className={`${td} text-slate-700`}>{vehicleAndMode(c.transport_mode, c.vehicle_number)}</td>
                <td className={`${td} text-right tabular-nums`}>{formatIndian(toNumber(c.total_weight), 3)}g</td>
                <td className={td}>
                  <StatusBadge status={c.status} />
                </td>
                <td className={`${td} text-right`}>
                  <Button
                    className={small}
                    disabled={printing === c.id}
                    aria-label={`${T.printPdf} ${c.challan_number}`}
                    onClick={() => void print(c)}
                  >
                    <FileDown size={14} aria-hidden />
                    {printing === c.id ? T.printing : T.printPdf}
                  </Button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    );

  const count = listing?.count ?? 0;
  return (
    <section className="flex h-full min-h-0 flex-col gap-4" data-screen="delivery-challans" data-answered={listing && !error ? listing.key : ''}>
      <header className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-0.5 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        <div className="flex items-end gap-2">
          <SearchInput
            label={T.search}
            value={search}
            onChange={(text) => {
              setSearch(text);
              setOffset(0);
            }}
            className="w-96"
          />
          {mayCreate && (
            <Button variant="primary" onClick={() => setCreating(true)}>
              <Plus size={16} aria-hidden />
              {T.create}
            </Button>
          )}
        </div>
      </header>
      <Pager offset={offset} size={PAGE_SIZE} count={count} onOffset={setOffset} className="justify-end" />
      {body}
      <ChallanForm
        open={creating}
        onClose={() => setCreating(false)}
        onIssued={() => {
          setSearch('');
          setOffset(0);
          reload();
        }}
        onPrint={(row) => print(row, row)}
      />
    </section>
  );
}

export default function ChallansPage() {
  return (
    <NeedsPermission module="inventory" action="view" text={NO_ACCESS}>
      <ChallansPageScreen />
    </NeedsPermission>
  );
}
