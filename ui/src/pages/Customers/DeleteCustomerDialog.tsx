import linkedBillsSql from '@sql/customers/linked_bills.sql?raw';
import linkedGirviSql from '@sql/customers/linked_girvi.sql?raw';
import linkedRepairsSql from '@sql/customers/linked_repairs.sql?raw';
import linkedSchemesSql from '@sql/customers/linked_schemes.sql?raw';
import { AlertTriangle, CheckCircle2, Loader2 } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { hasLinkedRecords, linkedRecordGroups, type LinkedRecords, type LinkGroup } from '../../lib/customerLinks';
import type { Customer } from '../../lib/customers';
import { dbQuery } from '../../lib/db';
import { customerStore } from '../../stores/customerStore';
import { T } from './texts';

type Check =
  | { state: 'checking' }
  | { state: 'blocked'; groups: LinkGroup[] }
  | { state: 'safe' }
  | { state: 'failed'; error: string };

async function readLinkedRecords(id: string): Promise<LinkedRecords> {
  const [bills, girvi, schemes, repairs] = await Promise.all([
    dbQuery(linkedBillsSql, [id]),
    dbQuery(linkedGirviSql, [id]),
    dbQuery(linkedSchemesSql, [id]),
    dbQuery(linkedRepairsSql, [id]),
  ]);
  return { bills, girvi, schemes, repairs };
}

export interface DeleteCustomerDialogProps {
  customer: Customer | null;
  onClose: () => void;
  onDeleted: () => void;
}

/** Deletes a customer only when no bill, loan, enrolment or repair refers to them. */
export function DeleteCustomerDialog({ customer, onClose, onDeleted }: DeleteCustomerDialogProps) {
  const [check, setCheck] = useState<Check>({ state: 'checking' });
  const [deleting, setDeleting] = useState(false);
  const [refused, setRefused] = useState(false);
  const keepRef = useRef<HTMLButtonElement>(null);
  const okRef = useRef<HTMLButtonElement>(null);
  const id = customer?.id;

  const runCheck = useCallback(async (customerId: string) => {
    setCheck({ state: 'checking' });
    try {
      const records = await readLinkedRecords(customerId);
      setCheck(hasLinkedRecords(records) ? { state: 'blocked', groups: linkedRecordGroups(records) } : { state: 'safe' });
    } catch (e) {
      setCheck({ state: 'failed', error: e instanceof Error ? e.message : String(e) });
    }
  }, []);

  useEffect(() => {
    if (!id) return;
    setRefused(false);
    setDeleting(false);
    void runCheck(id);
  }, [id, runCheck]);

  // The footer's buttons change with the answer: keep the focus in the dialog, on the safe choice.
  useEffect(() => {
    if (check.state === 'checking') return;
    (check.state === 'safe' ? keepRef : okRef).current?.focus();
  }, [check.state]);

  const confirm = async () => {
    if (!customer || deleting) return;
    setDeleting(true);
    // The statement checks the links again itself and deletes only when there are none.
    const deleted = await customerStore.deleteCustomer(customer.id);
    setDeleting(false);
    if (deleted) {
      onDeleted();
      return;
    }
    setRefused(true);
    void runCheck(customer.id);
  };

  const footer =
    check.state === 'safe' ? (
      <>
        <Button ref={keepRef} onClick={onClose} disabled={deleting}>
          {T.keep}
        </Button>
        <Button variant="danger" onClick={() => void confirm()} disabled={deleting}>
          {deleting ? T.deleting : T.confirmDelete}
        </Button>
      </>
    ) : (
      <Button variant="primary" ref={okRef} onClick={onClose}>
        {T.ok}
      </Button>
    );

  return (
    <Dialog open={customer !== null} title={T.deleteTitle(customer?.name ?? '')} onClose={onClose} footer={footer} width="max-w-lg">
      <div aria-live="polite" className="space-y-3">
        {refused && (
          <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 font-medium text-red-700">
            {T.deleteFailed}
          </p>
        )}
        {check.state === 'checking' && (
          <p className="flex items-center gap-2 text-slate-500">
            <Loader2 size={16} className="animate-spin" aria-hidden />
            {T.checking}
          </p>
        )}
        {check.state === 'failed' && <p className="text-red-700">{T.checkFailed(check.error)}</p>}
        {check.state === 'blocked' && (
          <>
            <p className="flex items-center gap-2 font-medium text-red-700">
              <AlertTriangle size={16} aria-hidden />
              {T.blocked}
            </p>
            <div className="max-h-64 space-y-3 overflow-y-auto rounded-lg border border-slate-200 bg-slate-50 p-3">
              {check.groups.map((g) => (
                <section key={g.title}>
                  <h3 className="font-semibold text-slate-800">{g.title}</h3>
                  <ul className="mt-1 list-inside list-disc text-slate-700">
                    {g.lines.map((line, i) => (
                      <li key={i}>{line}</li>
                    ))}
                  </ul>
                </section>
              ))}
            </div>
            <p className="text-slate-600">{T.blockedAdvice}</p>
          </>
        )}
        {check.state === 'safe' && (
          <>
            <p className="flex items-center gap-2 font-medium text-emerald-700">
              <CheckCircle2 size={16} aria-hidden />
              {T.safe}
            </p>
            <p className="text-slate-600">{T.safeWarning}</p>
          </>
        )}
      </div>
    </Dialog>
  );
}
