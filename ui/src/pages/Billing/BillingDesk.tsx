import { Eraser, Printer, Save, Trash2, Wallet } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../components/Button';
import { confirmAction, showMessage } from '../../components/MessageBox';
import { computeLine, type BillLine } from '../../lib/computeLine';
import type { Customer } from '../../lib/customers';
import { newLine, type NewLineSource } from '../../lib/lineEntry';
import { checkBeforePayment, needsPan, NO_CUSTOMER_MESSAGE, isDraftNumber } from '../../lib/paymentChecks';
import { previousFineGrams } from '../../lib/rates';
import { useStore } from '../../lib/store';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { billStore, getFinalPayable } from '../../stores/billStore';
import { customerStore } from '../../stores/customerStore';
import { CancelOrDeleteDialog } from '../../print/CancelOrDeleteDialog';
import { ratesStore } from '../../stores/ratesStore';
import { CustomerCombobox } from '../Customers/CustomerCombobox';
import { BillSummary } from './BillSummary';
import { summaryFigures } from './billSummary';
import { registerDeskGuard, saveDraftNow } from './deskActions';
import { openPrintPreview } from '../../print/printPreview';
import { BillSavedDialog } from './BillSavedDialog';
import { BirthdayBanner } from './BirthdayBanner';
import type { SavedBill } from './finalSave';
import { PaymentDialog } from './PaymentDialog';
import { registerBillingScanner } from './phoneBilling';
import { preselectedSalesPerson } from './deskData';
import { DeskHeader } from './DeskHeader';
import { PlaceOfSupplyField } from './PlaceOfSupplyField';
import { clearBillKeepingHeader, clearDesk, deskBillType, deskStore, markMaking, patchDesk, type DeskBillType } from './deskStore';
import { ExchangeDialog } from './ExchangeDialog';
import { fieldId } from './lineKeys';
import { focusById, LineTable } from './LineTable';
import { PanDialog } from './PanDialog';
import { RateBadge } from './RateBadge';
import { RatesDialog } from './RatesDialog';
import { ScanBox } from './ScanBox';
import { StockSearchDialog } from './StockSearchDialog';
import { WeightTotals } from './WeightTotals';
import { CUSTOMER_FIELD_ID, focusCustomer, focusIsNowhere, FOCUS_ON_OPEN_MS, useDeskKeys } from './useDeskKeys';
import { useBillNumber, useDeskRates, useOpeningReads, usePreviousDues } from './useDeskData';

const NEW_LINE_FOCUS_MS = 50;
const PROCEED_ID = 'proceed-to-payment';
export const CLEAR_QUESTION = 'Clear the current bill? Entered items will be lost.';

/** The billing desk: one bill composed from the keyboard, priced as it is typed. */
export default function BillingDesk() {
  const bill = useStore(billStore);
  const desk = useStore(deskStore);
  const rates = useStore(ratesStore);
  const { gstConfig } = useStore(settingsStore);
  const session = useStore(sessionStore);
  const [ratesOpen, setRatesOpen] = useState(false);
  const [exchangeOpen, setExchangeOpen] = useState(false);
  const [panOpen, setPanOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [proposeAgain, setProposeAgain] = useState(0);
  const [paymentOpen, setPaymentOpen] = useState(false);
  const [saved, setSaved] = useState<SavedBill | null>(null);
  const [deleting, setDeleting] = useState<{ id: string; number: string } | null>(null);
  const [searchOpen, setSearchOpen] = useState(false);

  // The back end answers one read at a time, in the order asked: the number and the rates are
  // asked first. Layout effects run before the customer field's own effects.
  useBillNumber(desk.billType, desk.billDate, bill.editingBill, proposeAgain);
  const { rates: lineRates, notes: rateNotes } = useDeskRates(desk.billDate, rates.today);
  useLayoutEffect(() => {
    void ratesStore.load();
  }, []);
  const { salesPeople } = useOpeningReads();
  const dues = usePreviousDues(bill.customerId, rates.today, bill.editingBill?.id);
  const figures = useMemo(() => summaryFigures(bill, gstConfig, dues), [bill, gstConfig, dues]);

  // An empty desk puts the focus in the customer field.
  useEffect(() => {
    void settingsStore.loadSettings();
    const b = billStore.get();
    if (b.customerId || b.items.length > 0 || b.editingBill) return;
    // Not when the cashier has already gone somewhere else meanwhile.
    const timer = setTimeout(() => focusIsNowhere() && focusCustomer(), FOCUS_ON_OPEN_MS);
    return () => clearTimeout(timer);
  }, []);

  useEffect(registerDeskGuard, []);

  // A paired phone's scans price their lines with the desk's rates as they are when scanned.
  const pricing = useRef({ ...lineRates, lRates: rates.lRates });
  pricing.current = { ...lineRates, lRates: rates.lRates };
  useEffect(() => registerBillingScanner(() => pricing.current), []);

  // A stored bill loaded for editing brings its type, date and notes.
  const editing = bill.editingBill;
  useEffect(() => {
    if (!editing) return;
    const billType = deskBillType(editing.billType);
    patchDesk({ billType, billDate: editing.date, notes: editing.notes });
    billStore.setIsQuotation(billType === 'Estimate');
  }, [editing?.id]);

  // A line loaded from a stored bill carries the amount it had then: keep it equal to its amount.
  useEffect(() => {
    for (const line of bill.items) if (line.totalValue !== computeLine(line).amount) billStore.updateItem(line.id, {});
  }, [bill.items]);

  // The signed-in user is the sales person unless someone else was chosen from the list.
  useEffect(() => {
    if (!salesPeople.some((p) => p.id === desk.salesPersonId)) {
      patchDesk({ salesPersonId: preselectedSalesPerson(salesPeople, session.user?.id) });
    }
  }, [salesPeople, desk.salesPersonId, session.user?.id]);

  const addLine = useCallback(
    (source: NewLineSource) => {
      const { items } = billStore.get();
      const { lRates } = ratesStore.get();
      const line: BillLine = newLine(source, items[items.length - 1], lineRates, lRates);
      billStore.addItem(line);
      markMaking(line.id, false);
      setTimeout(() => focusById(fieldId(line.id, 'name')), NEW_LINE_FOCUS_MS);
    },
    [lineRates],
  );

  const setBillType = (billType: DeskBillType) => {
    patchDesk({ billType });
    billStore.setIsQuotation(billType === 'Estimate');
  };

  const onBillDateKey = (e: KeyboardEvent<HTMLInputElement>) => {
    const empty = billStore.get().items.length === 0;
    if (e.key === 'Enter' || (e.key === 'Tab' && !e.shiftKey && empty)) {
      e.preventDefault();
      if (empty) addLine('date-field');
      else focusById(fieldId(billStore.get().items[0]!.id, 'name'));
    }
  };

  const clear = async () => {
    if (bill.editingBill) {
      setDeleting({ id: bill.editingBill.id, number: bill.editingBill.billNumber });
      return;
    }
    if (bill.items.length > 0 && !(await confirmAction(CLEAR_QUESTION, 'Clear bill', 'Clear'))) return;
    clearDesk();
    setProposeAgain((n) => n + 1);
  };

  const saveDraftClicked = async () => {
    setSaving(true);
    await saveDraftNow(false);
    setSaving(false);
  };

  const goToPayment = () => setPaymentOpen(true);
  // A stored final bill paid toward older dues when it was first saved: its edit settles itself.
  const editsFinalBill = !!bill.editingBill && !isDraftNumber(bill.editingBill.billNumber);

  // The bill is stored: the desk starts the next one (same type and date) and the customer's
  // dues and advance, and the stock, are read again as the save left them.
  const billSaved = (result: SavedBill, print: boolean) => {
    const customerId = billStore.get().customerId;
    setPaymentOpen(false);
    clearBillKeepingHeader();
    setProposeAgain((n) => n + 1);
    setSaved(result);
    if (print) openPrintPreview(result.snapshot);
    if (customerId) void customerStore.reloadCustomer(customerId);
  };

  const billDeleted = () => {
    setDeleting(null);
    const customerId = billStore.get().customerId;
    if (customerId) void customerStore.reloadCustomer(customerId);
    clearDesk();
    setProposeAgain((n) => n + 1);
  };

  const proceed = async () => {
    const s = billStore.get();
    const message = checkBeforePayment(s.items, s.selectedCustomer);
    if (message) {
      await showMessage(message);
      if (message === NO_CUSTOMER_MESSAGE) focusCustomer();
      return;
    }
    if (needsPan(getFinalPayable(s, settingsStore.get().gstConfig), s.selectedCustomer)) setPanOpen(true);
    else goToPayment();
  };

  // The invoice of the bill in progress, as it would print now (nothing is stored).
  const preview = () => {
    if (billStore.get().items.length > 0) openPrintPreview();
  };
  useDeskKeys({ newLine: () => addLine('hotkey'), search: () => setSearchOpen(true), payment: () => void proceed(), preview });

  const customer = bill.selectedCustomer as (Customer & { phone?: string }) | null;
  const ratesDialogOpen = ratesOpen || (rates.loaded && rates.needsRate);

  return (
    <section className="mx-auto flex max-w-[1400px] flex-col gap-3" aria-labelledby="desk-title">
      <div className="flex items-center justify-between gap-3">
        <h1 id="desk-title" className="shrink-0 text-xl font-semibold text-ink">
          Billing Dashboard
        </h1>
        <div className="flex max-w-md min-w-0 flex-1">
          <ScanBox rates={lineRates} />
        </div>
        <RateBadge today={rates.today} onOpen={() => setRatesOpen(true)} />
      </div>

      <BirthdayBanner />

      {bill.editingBill && (
        <div className="flex items-center justify-between gap-3 rounded-lg border border-amber-300 bg-amber-50 px-4 py-2 text-sm text-amber-900" role="status">
          <span>Editing Bill #{bill.editingBill.billNumber} — saving will update the existing bill</span>
          <Button variant="secondary" className="py-1" onClick={() => (clearDesk(), setProposeAgain((n) => n + 1))}>
            Cancel Edit
          </Button>
        </div>
      )}

      <DeskHeader
        customerField={
          <CustomerCombobox
            id={CUSTOMER_FIELD_ID}
            value={customer}
            onChange={(c) => {
              billStore.setCustomer(c?.id ?? null);
              billStore.setSelectedCustomer(c);
            }}
            onPicked={() => document.getElementById('bill-type')?.focus()}
          />
        }
        billType={desk.billType}
        onBillType={setBillType}
        billNumber={desk.billNumber}
        billDate={desk.billDate}
        onBillDate={(billDate) => patchDesk({ billDate })}
        onBillDateKey={onBillDateKey}
        salesPeople={salesPeople}
        salesPersonId={desk.salesPersonId}
        onSalesPerson={(salesPersonId) => patchDesk({ salesPersonId })}
        customer={customer}
        previousDues={dues}
        previousFine={previousFineGrams(dues, rates.today)}
        placeOfSupplyField={<PlaceOfSupplyField />}
      />

      <LineTable items={bill.items} rates={lineRates} lRates={rates.lRates} onAddLine={addLine} />

      <div className="grid grid-cols-[minmax(0,1fr)_minmax(0,36rem)] items-stretch gap-3">
        <div className="flex flex-col gap-2.5 rounded-xl border border-slate-200 bg-white px-4 py-3">
          <div>
            <label htmlFor="bill-notes" className="mb-1 block text-xs font-medium text-slate-600">
              Notes
            </label>
            <textarea
              id="bill-notes"
              rows={2}
              value={desk.notes}
              placeholder="Enter notes here..."
              onChange={(e) => patchDesk({ notes: e.target.value })}
              className="w-full resize-none rounded-lg border border-slate-300 px-3 py-1.5 text-sm text-ink placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
          <WeightTotals items={bill.items} />
          {(rateNotes.gold || rateNotes.silver) && (
            <p className="text-xs leading-snug text-slate-500" data-testid="desk-rate-notes">
              {rateNotes.gold && <span className="block">Gold 22K: {rateNotes.gold}</span>}
              {rateNotes.silver && <span className="block">Silver: {rateNotes.silver}</span>}
            </p>
          )}
          <div className="mt-auto flex flex-wrap gap-2">
            <Button onClick={() => void saveDraftClicked()} disabled={saving}>
              <Save size={16} aria-hidden />
              {saving ? 'Saving…' : 'Save Draft'}
            </Button>
            <Button variant="ghost" className={bill.editingBill ? '!text-red-600 hover:bg-red-50' : ''} onClick={() => void clear()}>
              {bill.editingBill ? <Trash2 size={16} aria-hidden /> : <Eraser size={16} aria-hidden />}
              {bill.editingBill ? 'Delete Bill' : 'Clear'}
            </Button>
            <Button variant="ghost" onClick={preview} disabled={bill.items.length === 0} title="F10" className="ml-auto">
              <Printer size={16} aria-hidden />
              Print Preview
            </Button>
          </div>
        </div>
        <BillSummary
          figures={figures}
          discountAmount={bill.discountAmount}
          discountIsPercent={bill.discountIsPercent}
          igstMode={bill.igstMode}
          hasExchanges={bill.oldGoldExchanges.length > 0}
          onOpenExchange={() => setExchangeOpen(true)}
        >
          <Button id={PROCEED_ID} variant="primary" className="w-full py-2 text-base" onClick={() => void proceed()}>
            <Wallet size={18} aria-hidden />
            Proceed to Payment
          </Button>
        </BillSummary>
      </div>

      <StockSearchDialog open={searchOpen} rates={lineRates} onClose={() => setSearchOpen(false)} />
      <RatesDialog open={ratesDialogOpen} closable={!rates.needsRate} onClose={() => setRatesOpen(false)} />
      <ExchangeDialog
        open={exchangeOpen}
        entries={bill.oldGoldExchanges}
        today={rates.today}
        onClose={() => setExchangeOpen(false)}
        onDone={() => {
          setExchangeOpen(false);
          setTimeout(() => document.getElementById(PROCEED_ID)?.focus(), 0);
        }}
      />
      <PaymentDialog open={paymentOpen} previousDues={editsFinalBill ? 0 : dues} onClose={() => setPaymentOpen(false)} onSaved={billSaved} />
      <BillSavedDialog
        saved={saved}
        onPreview={(bill) => openPrintPreview(bill.snapshot)}
        onClose={() => {
          setSaved(null);
          setTimeout(focusCustomer, NEW_LINE_FOCUS_MS);
        }}
      />
      <CancelOrDeleteDialog bill={deleting} action="delete" onClose={() => setDeleting(null)} onDone={billDeleted} />
      {customer && (
        <PanDialog
          open={panOpen}
          customerId={customer.id}
          customerName={customer.name ?? ''}
          onCancel={() => setPanOpen(false)}
          onSkip={() => {
            setPanOpen(false);
            goToPayment();
          }}
          onSaved={(pan) => {
            setPanOpen(false);
            billStore.setSelectedCustomer({ ...customer, pan_number: pan });
            void customerStore.reloadCustomer(customer.id);
            goToPayment();
          }}
        />
      )}
    </section>
  );
}
