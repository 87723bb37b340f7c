import advanceSql from '@sql/customers/advance.sql?raw';
import { Printer, Save, Wallet } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { confirmAction, showMessage } from '../../components/MessageBox';
import { invoke } from '../../host';
import { saveBlock, saveFailedMessage, type BillData } from '../../lib/billSave';
import { localTimestamp } from '../../lib/dates';
import { dbQuery } from '../../lib/db';
import { formatMoney, toNumber } from '../../lib/format';
import { entriesToSave, entryFromForm, formAfterAdd, freshPaymentForm, type PaymentEntry, type PaymentForm } from '../../lib/payments';
import { advanceEntry, advanceToApply, amounts, cashLimitMessage, cashReceived, creditLimitExceeded, isAdminUser } from '../../lib/settlement';
import { randomUuid } from '../../lib/uuid';
import { useStore } from '../../lib/store';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { billStore, getFinalPayable } from '../../stores/billStore';
import { AdminAuthDialog } from './AdminAuthDialog';
import { proposeBillNumber } from './deskData';
import { deskStore } from './deskStore';
import { saveFinalBill, type CreditOverride, type SavedBill } from './finalSave';
import { modeId, PaymentEntryForm } from './PaymentEntryForm';
import { RecordedPayments, StatusLines } from './PaymentStatus';

const FOCUS_MS = 50;
export const DISCARD_PAYMENTS_QUESTION = 'Discard the payments entered?';
const SAVE_PRINT_ID = 'pay-save-print';

export interface PaymentDialogProps {
  open: boolean;
  /** The customer's dues on other bills, as the desk read them. */
  previousDues: number;
  onClose: () => void;
  /** The bill is stored; `print` when "… & Print" saved it. */
  onSaved: (saved: SavedBill, print: boolean) => void;
}

const saveBill = (billData: BillData, creditOverride: CreditOverride | null) =>
  invoke('secure_save_bill', {
    token: sessionStore.get().token ?? '',
    billData,
    ...(creditOverride ? { creditOverride } : {}),
  });

/** "Payment & Settlement": the payments of the bill in progress, then its final save. */
export function PaymentDialog({ open, previousDues, onClose, onSaved }: PaymentDialogProps) {
  const bill = useStore(billStore);
  const desk = useStore(deskStore);
  const { gstConfig, creditConfig } = useStore(settingsStore);
  const [form, setForm] = useState<PaymentForm>(freshPaymentForm);
  const [recorded, setRecorded] = useState<PaymentEntry[]>([]);
  const [grant, setGrant] = useState<CreditOverride | null>(null);
  const [saving, setSaving] = useState(false);
  const [authDebt, setAuthDebt] = useState<number | null>(null);
  const [advance, setAdvance] = useState(0);
  const amountField = useRef<HTMLInputElement>(null);

  const billAmount = getFinalPayable(bill, gstConfig);
  const figures = amounts(billAmount, previousDues, recorded, form.amount);
  const limit = toNumber(creditConfig.maxCreditLimit);
  const creditDebt = creditLimitExceeded(limit, previousDues, billAmount, figures.paid);
  const cashLimit = cashLimitMessage(cashReceived(recorded, form));
  const editing = bill.editingBill !== null;

  // Every opening, and every change of what is due, starts afresh: the entries made now replace
  // any stored on a bill being edited.
  useEffect(() => {
    if (!open) return;
    setForm(freshPaymentForm());
    setRecorded([]);
    setGrant(null);
    setAuthDebt(null);
    const timer = setTimeout(() => document.getElementById(modeId('Cash'))?.focus(), FOCUS_MS);
    return () => clearTimeout(timer);
  }, [open, figures.totalDue]);

  // The advance is money held for the customer: read as stored, not from a list read earlier.
  const customerId = bill.customerId;
  useEffect(() => {
    setAdvance(0);
    if (!open || !customerId) return;
    let live = true;
    dbQuery(advanceSql, [customerId])
      .then((rows) => live && setAdvance(toNumber(rows[0]?.advance_balance)))
      .catch((error) => console.error('Failed to read the advance balance', error));
    return () => {
      live = false;
    };
  }, [open, customerId]);

  const change = (partial: Partial<PaymentForm>) => setForm((f) => ({ ...f, ...partial }));

  // Payments typed here are not kept anywhere else: closing asks before dropping them.
  const close = async () => {
    const typed = recorded.length > 0 || toNumber(form.amount) > 0;
    if (typed && !(await confirmAction(DISCARD_PAYMENTS_QUESTION, 'Close the payment', 'Discard', 'Keep'))) return;
    onClose();
  };

  const add = () => {
    const entry = entryFromForm(form, localTimestamp());
    if (!entry) return;
    setRecorded((r) => [...r, entry]);
    setForm(formAfterAdd(form));
    amountField.current?.focus();
  };

  const toApply = advanceToApply(advance, recorded, figures.remaining);
  const useAdvance = () => {
    if (toApply > 0) setRecorded((r) => [...r, advanceEntry(toApply, localTimestamp())]);
  };

  const save = async (print: boolean, authorised: CreditOverride | null = grant) => {
    if (saving) return;
    const now = new Date();
    const payments = entriesToSave(recorded, form, localTimestamp(now));
    const paid = amounts(billAmount, previousDues, payments, '').paid;
    const block = saveBlock({
      lineCount: bill.items.length,
      customerId: bill.customerId,
      billType: desk.billType,
      cashLimit,
      creditLimit: limit,
      previousDues,
      billAmount,
      paid,
      userIsAdmin: isAdminUser(sessionStore.get().user),
      granted: authorised !== null,
    });
    if (block?.kind === 'message') return void (await showMessage(block.text));
    if (block?.kind === 'cash-limit') return;
    if (block?.kind === 'authorise') return setAuthDebt(block.debt);
    setSaving(true);
    try {
      const saved = await saveFinalBill(
        { bill, gst: gstConfig, desk, payments, previousDues, creditOverride: authorised },
        {
          saveBill,
          proposeNumber: (billType) => proposeBillNumber(billType, (sql, params = []) => dbQuery(sql, params)),
          uuid: randomUuid,
          now: () => now,
        },
      );
      setSaving(false);
      onSaved(saved, print);
    } catch (error) {
      setSaving(false);
      await showMessage(saveFailedMessage(error));
    }
  };
  // The save after an admin's authorisation runs from a timer: it must see this render's state.
  const saveNow = useRef(save);
  saveNow.current = save;

  const verb = editing ? 'Update' : 'Save';
  const header = useMemo(
    () =>
      [
        ['This Bill Amount:', formatMoney(billAmount), 'pay-bill-amount'],
        ['Previous Dues:', previousDues > 0 ? `+ ${formatMoney(previousDues)}` : formatMoney(0), 'pay-dues'],
        ['Total Due:', formatMoney(figures.totalDue), 'pay-total-due'],
      ] as const,
    [billAmount, previousDues, figures.totalDue],
  );

  return (
    <>
      <Dialog
        open={open}
        title="Payment & Settlement"
        onClose={() => void close()}
        width="max-w-4xl"
        footer={
          <>
            <Button variant="ghost" onClick={() => void close()}>
              Cancel
            </Button>
            <Button disabled={saving || cashLimit !== null} onClick={() => void save(false)}>
              <Save size={16} aria-hidden />
              {saving ? 'Saving...' : verb}
            </Button>
            <Button id={SAVE_PRINT_ID} variant="primary" disabled={saving || cashLimit !== null} onClick={() => void save(true)}>
              <Printer size={16} aria-hidden />
              {saving ? 'Saving...' : `${verb} & Print`}
            </Button>
          </>
        }
      >
        <dl className="mb-4 grid grid-cols-3 gap-3">
          {header.map(([name, value, id], i) => (
            <div key={id} className={`rounded-lg px-3 py-2 ${i === 2 ? 'bg-gold-50 ring-1 ring-gold-200' : 'bg-slate-50'}`}>
              <dt className="text-xs text-slate-500">{name}</dt>
              <dd className={`font-semibold tabular-nums ${i === 2 ? 'text-lg text-gold-800' : 'text-base text-ink'}`} data-testid={id}>
                {value}
              </dd>
            </div>
          ))}
        </dl>

        <div className="grid grid-cols-[1.15fr_1fr] gap-5">
          <div className="flex flex-col gap-4">
            {advance > 0 && (
              <div className="flex items-center justify-between gap-3 rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2">
                <p className="text-sm text-emerald-900" data-testid="pay-advance">
                  Available Advance Credit: <span className="font-semibold tabular-nums">{formatMoney(advance)}</span>
                </p>
                <Button className="py-1.5" disabled={figures.remaining <= 0} onClick={useAdvance}>
                  <Wallet size={15} aria-hidden />
                  Use Advance Credit
                </Button>
              </div>
            )}
            <PaymentEntryForm
              form={form}
              onForm={change}
              onAdd={add}
              onNothingToAdd={() => document.getElementById(SAVE_PRINT_ID)?.focus()}
              amountRef={amountField}
            />
          </div>
          <div className="flex flex-col gap-4">
            <RecordedPayments entries={recorded} onRemove={(i) => setRecorded((r) => r.filter((_e, j) => j !== i))} />
            <StatusLines amounts={figures} creditDebt={creditDebt} creditLimit={limit} granted={grant !== null} cashLimit={cashLimit} />
          </div>
        </div>
      </Dialog>

      <AdminAuthDialog
        open={authDebt !== null}
        debt={authDebt ?? 0}
        limit={limit}
        onCancel={() => setAuthDebt(null)}
        onAuthorised={(override) => {
          setGrant(override);
          setAuthDebt(null);
          // Saved as a plain save once the dialog has gone, whichever button asked.
          setTimeout(() => void saveNow.current(false, override), FOCUS_MS);
        }}
      />
    </>
  );
}

