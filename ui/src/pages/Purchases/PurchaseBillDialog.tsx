import { Plus, Trash2 } from 'lucide-react';
import { useEffect, useId, useMemo, useState } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { SelectField, TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { displayDate, localDate } from '../../lib/dates';
import { formatIndian, keepDecimal, toNumber } from '../../lib/format';
import { billFigures, checkBill, draftValues, emptyLine, lineAmount, stepOnArrows, vendorLabel, type LineDraft, type PaymentMode } from './purchaseBill';
import { allVendors, savePurchaseBill, type SavedBill, type VendorRow } from './purchasesData';
import { T } from './texts';

export interface PurchaseBillDialogProps {
  open: boolean;
  onClose: () => void;
  onSaved: (bill: SavedBill) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const input =
  'w-full min-w-0 rounded-lg border border-slate-300 bg-white px-2.5 py-1.5 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';
const money = (v: number) => formatIndian(v, 2);

/** A vendor's invoice: its lines, the tax on them, and what was paid with it. */
export function PurchaseBillDialog({ open, onClose, onSaved }: PurchaseBillDialogProps) {
  const [vendors, setVendors] = useState<VendorRow[] | null>(null);
  const [find, setFind] = useState('');
  const [vendorId, setVendorId] = useState('');
  const [date, setDate] = useState(displayDate(localDate()));
  const [invoiceNumber, setInvoiceNumber] = useState('');
  const [lines, setLines] = useState<LineDraft[]>([emptyLine()]);
  const [notes, setNotes] = useState('');
  const [paidNow, setPaidNow] = useState('');
  const [mode, setMode] = useState<PaymentMode>('bank_transfer');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const findId = useId();
  const vendorSelectId = useId();
  const notesId = useId();

  useEffect(() => {
    if (!open) return;
    setFind('');
    setVendorId('');
    setDate(displayDate(localDate()));
    setInvoiceNumber('');
    setLines([emptyLine()]);
    setNotes('');
    setPaidNow('');
    setMode('bank_transfer');
    setError(null);
    setVendors(null);
    let live = true;
    allVendors().then(
      (v) => live && setVendors(v),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [open]);

  const shown = useMemo(() => {
    const words = find.trim().toLowerCase();
    if (!vendors) return [];
    if (!words) return vendors;
    return vendors.filter((v) => v.id === vendorId || `${v.name} ${v.gstin ?? ''} ${v.phone ?? ''}`.toLowerCase().includes(words));
  }, [vendors, find, vendorId]);

  const amounts = lines.map((l) => lineAmount(draftValues(l)));
  const figures = billFigures(amounts, toNumber(paidNow));

  const setLine = (i: number, patch: Partial<LineDraft>) => setLines((ls) => ls.map((l, k) => (k === i ? { ...l, ...patch } : l)));

  const submit = async () => {
    if (busy) return;
    const checked = checkBill({ vendorId, date, invoiceNumber, lines, notes, paidNow, mode });
    if (!checked.ok) return setError(checked.error);
    setError(null);
    setBusy(true);
    try {
      onSaved(await savePurchaseBill(checked.value));
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const summaryRow = (label: string, value: number, strong = false) => (
    <div className={`flex justify-between gap-4 ${strong ? 'border-t border-gold-200 pt-1.5 text-base font-semibold text-ink' : 'text-slate-600'}`}>
      <dt>{label}</dt>
      <dd className="tabular-nums" data-testid={`summary-${label}`}>
        ₹{money(value)}
      </dd>
    </div>
  );

  return (
    <FormDialog
      open={open}
      title={T.billTitle}
      onClose={onClose}
      width="max-w-4xl"
      onSubmit={submit}
      submitLabel={T.saveBill}
      busyLabel={T.saving}
      busy={busy}
      error={error}
    >
      <div className="grid grid-cols-[1fr_1.4fr_auto_1fr] items-end gap-3">
        <div className="flex flex-col gap-1.5">
          <label htmlFor={findId} className="text-sm font-medium text-slate-700">
            {T.findVendor}
          </label>
          <input id={findId} type="search" value={find} onChange={(e) => setFind(e.target.value)} placeholder={T.findVendorPlaceholder} autoComplete="off" className={input} />
        </div>
        <div className="flex flex-col gap-1.5">
          <label htmlFor={vendorSelectId} className="text-sm font-medium text-slate-700">
            {T.vendor} *
          </label>
          <select
            id={vendorSelectId}
            value={vendorId}
            onChange={(e) => setVendorId(e.target.value)}
            disabled={!vendors}
            className="w-full min-w-0 rounded-lg border border-slate-300 bg-white px-2.5 py-1.5 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
          >
            <option value="">{vendors ? T.selectVendorOption : T.loading}</option>
            {shown.map((v) => (
              <option key={v.id} value={v.id}>
                {vendorLabel(v)}
              </option>
            ))}
          </select>
        </div>
        <DayField label={`${T.invoiceDate} *`} value={date} onChange={setDate} />
        <TextField label={`${T.invoiceNumber} *`} value={invoiceNumber} onChange={setInvoiceNumber} placeholder={T.invoicePlaceholder} autoComplete="off" />
      </div>

      <fieldset className="rounded-xl border border-slate-200">
        <legend className="sr-only">{T.billItems}</legend>
        <div className="flex items-center justify-between border-b border-slate-100 px-3 py-2">
          <h3 className="text-sm font-semibold text-ink">{T.billItems}</h3>
          <Button className="!px-2.5 !py-1 text-xs" onClick={() => setLines((ls) => [...ls, emptyLine()])}>
            <Plus size={14} aria-hidden />
            {T.addRow}
          </Button>
        </div>
        <table className="w-full text-sm">
          <thead className="text-xs font-semibold tracking-wide text-slate-500 uppercase">
            <tr>
              <th scope="col" className="px-3 py-2 text-left">{T.description} *</th>
              <th scope="col" className="w-20 px-1 py-2 text-left">{T.qty}</th>
              <th scope="col" className="w-28 px-1 py-2 text-left">{T.weight}</th>
              <th scope="col" className="w-28 px-1 py-2 text-left">{T.rate}</th>
              <th scope="col" className="w-32 px-1 py-2 text-right">{T.amount}</th>
              <th scope="col" className="w-10 px-2 py-2">
                <span className="sr-only">{T.remove}</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {lines.map((l, i) => {
              const n = i + 1;
              return (
                <tr key={i} data-row={n}>
                  <td className="px-3 py-1">
                    <input aria-label={`${T.description} ${n}`} value={l.description} onChange={(e) => setLine(i, { description: e.target.value })} placeholder={T.descriptionPlaceholder} className={input} />
                  </td>
                  <td className="px-1 py-1">
                    <input aria-label={`${T.qty} ${n}`} inputMode="decimal" value={l.quantity} onChange={(e) => setLine(i, { quantity: keepDecimal(e.target.value) })} className={`${input} text-right tabular-nums`} />
                  </td>
                  <td className="px-1 py-1">
                    <input
                      aria-label={`${T.weight} ${n}`}
                      inputMode="decimal"
                      value={l.weight}
                      onChange={(e) => setLine(i, { weight: keepDecimal(e.target.value) })}
                      onKeyDown={(e) => stepOnArrows(e, l.weight, 0.001, 3, (weight) => setLine(i, { weight }))}
                      placeholder="0.000"
                      className={`${input} text-right tabular-nums`}
                    />
                  </td>
                  <td className="px-1 py-1">
                    <input aria-label={`${T.rate} ${n}`} inputMode="decimal" value={l.rate} onChange={(e) => setLine(i, { rate: keepDecimal(e.target.value) })} className={`${input} text-right tabular-nums`} />
                  </td>
                  <td className="px-1 py-1 text-right font-medium text-ink tabular-nums">
                    <output aria-label={`${T.amount} ${n}`}>{money(amounts[i] ?? 0)}</output>
                  </td>
                  <td className="px-2 py-1 text-center">
                    {lines.length > 1 && (
                      <button
                        type="button"
                        aria-label={T.removeRow(n)}
                        title={T.removeRow(n)}
                        onClick={() => setLines((ls) => ls.filter((_, k) => k !== i))}
                        className="rounded-md p-1 text-slate-400 hover:bg-red-50 hover:text-red-600 focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none"
                      >
                        <Trash2 size={15} aria-hidden />
                      </button>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </fieldset>

      <div className="grid grid-cols-[1fr_1fr_19rem] gap-4">
        <div className="flex flex-col gap-1.5">
          <label htmlFor={notesId} className="text-sm font-medium text-slate-700">
            {T.notes}
          </label>
          <textarea id={notesId} rows={4} value={notes} onChange={(e) => setNotes(e.target.value)} placeholder={T.notesPlaceholder} className={input} />
        </div>
        <fieldset className="flex flex-col gap-3">
          <legend className="mb-1.5 text-sm font-semibold text-ink">{T.initialPayment}</legend>
          <TextField
            label={T.paidNow}
            value={paidNow}
            onChange={setPaidNow}
            accept="decimal"
            onKeyDown={(e) => stepOnArrows(e, paidNow, 0.01, 2, setPaidNow)}
            placeholder="0.00"
          />
          <SelectField label={T.paymentMode} value={mode} onChange={(v) => setMode(v as PaymentMode)} options={T.billModes} />
        </fieldset>
        <dl className="flex flex-col gap-1.5 self-start rounded-lg bg-gold-50 px-4 py-3 text-sm" aria-label="Summary">
          {summaryRow(T.subtotal, figures.subtotal)}
          {summaryRow(T.cgst, figures.cgst)}
          {summaryRow(T.sgst, figures.sgst)}
          {summaryRow(T.totalValue, figures.total, true)}
          <div className="flex justify-between gap-4 font-medium text-gold-800">
            <dt>{T.balanceDue}</dt>
            <dd className="tabular-nums" data-testid={`summary-${T.balanceDue}`}>
              ₹{money(figures.balanceDue)}
            </dd>
          </div>
        </dl>
      </div>
    </FormDialog>
  );
}
