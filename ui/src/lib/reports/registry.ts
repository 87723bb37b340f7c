import type { BuildControl, ReportDocument } from './document';

/** The reports the report screen offers, in menu order, and what each needs to be built. */

export type ReportId = 'sales' | 'gstr1' | 'purchases' | 'cashbook' | 'cashreceipts' | 'outstanding' | 'customer' | 'stock' | 'jobwork';
export type ReportNeeds = 'range' | 'asOf' | 'customer' | 'nothing';

export interface ReportEntry {
  group: string;
  id: ReportId;
  title: string;
  description: string;
  needs: ReportNeeds;
}

export const REPORTS: readonly ReportEntry[] = [
  { group: 'Sales & GST', id: 'sales', title: 'Sales register', description: 'Every bill and every item sold, with weights, GST and payments.', needs: 'range' },
  { group: 'Sales & GST', id: 'gstr1', title: 'GSTR-1', description: 'B2B, B2CS, HSN summary and documents issued, ready for your CA.', needs: 'range' },
  { group: 'Sales & GST', id: 'purchases', title: 'Purchase register', description: 'Vendor bills with input tax credit and amounts still owed.', needs: 'range' },
  { group: 'Money', id: 'cashbook', title: 'Cash book', description: 'All money in and out: sales, collections, vendor payments, old gold, girvi, schemes, repairs.', needs: 'range' },
  {
    group: 'Money',
    id: 'cashreceipts',
    title: 'Cash receipts',
    description: 'Cash of ₹2,00,000 or more from one customer on a day or for a bill, and cash paid out above ₹10,000 to one person in a day.',
    needs: 'range',
  },
  { group: 'Money', id: 'outstanding', title: 'Outstanding', description: 'Who owes what, aged 0–30 / 31–60 / 61–90 / 90+ days.', needs: 'asOf' },
  { group: 'Customers', id: 'customer', title: 'Customer statement', description: 'One customer: bills, items, weights, pieces, payments, credits, old gold, girvi and schemes.', needs: 'customer' },
  { group: 'Stock', id: 'stock', title: 'Stock in hand', description: 'Pieces in stock by metal, category and purity, with weights and value.', needs: 'nothing' },
  { group: 'Stock', id: 'jobwork', title: 'Job work (metal with karigars)', description: 'Metal out with karigars on a day, with days out; jobs out more than 11 months flagged.', needs: 'asOf' },
];

export const reportEntry = (id: ReportId): ReportEntry => REPORTS.find((r) => r.id === id) ?? REPORTS[0]!;

/** The report screen's inputs. */
export interface ReportInputs {
  from: string;
  to: string;
  asOf: string;
  customerId: string | null;
  includeEstimates: boolean;
}

/** Builds one report; the builders are loaded when first asked for. */
export async function buildReport(id: ReportId, inputs: ReportInputs, control?: BuildControl): Promise<ReportDocument> {
  const { from, to } = inputs;
  if (id === 'gstr1') {
    const { buildGstr1 } = await import('../gstr1');
    return buildGstr1({ from, to }, control);
  }
  const b = await import('./builders');
  switch (id) {
    case 'sales':
      return b.buildSalesRegister({ from, to, includeEstimates: inputs.includeEstimates }, control);
    case 'purchases':
      return b.buildPurchaseRegister({ from, to }, control);
    case 'cashbook':
      return b.buildCashBook({ from, to }, control);
    case 'cashreceipts':
      return b.buildCashReceipts({ from, to }, control);
    case 'outstanding':
      return b.buildOutstanding({ asOf: inputs.asOf }, control);
    case 'customer':
      return b.buildCustomerStatement({ customerId: inputs.customerId ?? '', from, to }, control);
    case 'stock':
      return b.buildStockInHand(control);
    case 'jobwork':
      return b.buildJobWork({ asOf: inputs.asOf }, control);
  }
}
