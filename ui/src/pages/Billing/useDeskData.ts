import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import { billDateToTimestamp, localDate } from '../../lib/dates';
import { dbQuery } from '../../lib/db';
import { deskRateNotes, deskRates, type BillDateRates, type DeskRates, type TodayRates } from '../../lib/rates';
import type { EditingBill } from '../../stores/billStore';
import { ratesStore } from '../../stores/ratesStore';
import { proposeBillNumber, readPreviousDues, readSalesPeople, type Query, type SalesPerson } from './deskData';
import { patchDesk, type DeskBillType } from './deskStore';

const query: Query = (sql, params = []) => dbQuery(sql, params);

/**
 * Answers of an async read that arrive after a newer read started are dropped. Asked from a
 * layout effect, so the read goes out before anything the screen's passive effects ask for.
 */
function useLatest<T>(read: () => Promise<T>, deps: readonly unknown[], apply: (value: T) => void) {
  const round = useRef(0);
  useLayoutEffect(() => {
    const mine = ++round.current;
    void read().then((value) => {
      if (mine === round.current) apply(value);
    });
    // The deps are the caller's.
  }, deps);
}

/** Sales people, read once when the desk opens (after the customers' first page). */
export function useOpeningReads(): { salesPeople: SalesPerson[] } {
  const [salesPeople, setSalesPeople] = useState<SalesPerson[]>([]);
  useLayoutEffect(() => {
    let live = true;
    void readSalesPeople(query).then((p) => live && setSalesPeople(p));
    return () => {
      live = false;
    };
  }, []);
  return { salesPeople };
}

/** The day (YYYY-MM-DD) a typed bill date stands for; today when it does not read as a date. */
export const billDay = (typed: string) => billDateToTimestamp(typed).slice(0, 10);

/** The rates offered on lines: the bill date's rates at 97%, falling back to today's; and how, in words. */
export function useDeskRates(billDate: string, today: TodayRates): { rates: DeskRates; notes: { gold: string; silver: string } } {
  const day = billDay(billDate);
  const [onDay, setOnDay] = useState<BillDateRates>(null);
  useLatest(() => ratesStore.ratesOn(day), [day, today.gold22, today.silver], setOnDay);
  const rates = useMemo(() => deskRates(today, onDay), [today, onDay]);
  const notes = useMemo(() => deskRateNotes(today, onDay, day === localDate(new Date())), [today, onDay, day]);
  return { rates, notes };
}

/** The number offered for a new bill; a stored bill being edited keeps its own. */
export function useBillNumber(billType: DeskBillType, billDate: string, editing: EditingBill | null, again: number) {
  const day = billDay(billDate);
  useLatest(
    async () => (editing ? editing.billNumber : await proposeBillNumber(billType, query)),
    [billType, day, editing?.id, editing?.billNumber, again],
    (billNumber) => patchDesk({ billNumber }),
  );
}

/** The customer's dues on earlier bills; read when the customer, today's rates or the edited bill change. */
export function usePreviousDues(customerId: string | null, today: TodayRates, editingId: string | undefined): number {
  const [dues, setDues] = useState(0);
  useLatest(() => readPreviousDues(customerId, editingId, query), [customerId, today, editingId], setDues);
  return dues;
}
