import billCountSql from '@sql/purchases/bill_count.sql?raw';
import billPageSql from '@sql/purchases/bill_page.sql?raw';
import summarySql from '@sql/purchases/summary.sql?raw';
import vendorInsertSql from '@sql/purchases/vendor_insert.sql?raw';
import vendorPageSql from '@sql/purchases/vendor_page.sql?raw';
import vendorsSql from '@sql/purchases/vendors.sql?raw';
import { invoke } from '../../host';
import { dbExecute, dbQuery } from '../../lib/db';
import { sessionStore } from '../../shell/sessionStore';
import type { PaymentMode, PurchaseBillInput, VendorDraft } from './purchaseBill';

export const PAGE_SIZE = 50;

export interface PurchaseBillRow {
  id: string;
  bill_number: string;
  vendor_bill_number: string | null;
  vendor_id: string | null;
  date: string;
  items: string;
  subtotal: number | null;
  cgst: number | null;
  sgst: number | null;
  total: number | null;
  payments: string | null;
  balance_due: number | null;
  notes: string | null;
  created_at: string | null;
  vendor_name: string | null;
  vendor_phone: string | null;
}

export interface VendorRow {
  id: string;
  name: string;
  phone: string | null;
  gstin: string | null;
  address?: string | null;
  bank_details?: string | null;
  created_at?: string | null;
}

export interface Summary {
  totalPurchases: number;
  outstanding: number;
  bills: number;
  vendors: number;
}

const num = (v: unknown) => Number(v) || 0;

/** The cards and the two tab counts, summed by the database. */
export async function loadSummary(): Promise<Summary> {
  const r = (await dbQuery(summarySql))[0] ?? {};
  return { totalPurchases: num(r.total_purchases), outstanding: num(r.outstanding), bills: num(r.bills), vendors: num(r.vendors) };
}

/** A page of purchase bills matching the search (vendor name or invoice number), newest first. */
export const billPage = (search: string, offset: number) =>
  dbQuery(billPageSql, [search.trim(), String(PAGE_SIZE), String(offset)]) as unknown as Promise<PurchaseBillRow[]>;

export async function billCount(search: string): Promise<number> {
  return num((await dbQuery(billCountSql, [search.trim()]))[0]?.n);
}

export const vendorPage = (offset: number) => dbQuery(vendorPageSql, [String(PAGE_SIZE), String(offset)]) as unknown as Promise<VendorRow[]>;

/** Every vendor, by name, for the bill dialog's vendor list (a shop deals with a few hundred). */
export const allVendors = () => dbQuery(vendorsSql) as unknown as Promise<VendorRow[]>;

/** Adds the vendor; false when nothing was stored (the statement stores nothing without a name and phone). */
export async function addVendor(v: VendorDraft, now: () => number = Date.now): Promise<boolean> {
  const changed = await dbExecute(vendorInsertSql, [`ven_${now()}`, v.name, v.phone, v.gstin, v.address, v.bankDetails]);
  return changed === 1;
}

export interface SavedBill {
  id: string;
  billNumber: string;
  subtotal: number;
  cgst: number;
  sgst: number;
  total: number;
  balanceDue: number;
}

const token = () => sessionStore.get().token ?? '';

export const savePurchaseBill = (bill: PurchaseBillInput) => invoke<SavedBill>('secure_save_purchase_bill', { token: token(), bill });

export interface VendorPaymentAnswer {
  billId: string;
  balanceDue: number;
  payment: { date: string; amount: number; mode: PaymentMode; notes: string };
}

export const payVendor = (a: { billId: string; amount: number; mode: PaymentMode; notes: string }) =>
  invoke<VendorPaymentAnswer>('secure_vendor_payment', { token: token(), ...a });
