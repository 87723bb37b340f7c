import { gstinStateCode } from '../lib/gstStates';
import type { PrintSettings } from '../shell/printSettings';

const SAMPLE_GSTIN = '24ABCDE1234F1Z5';
import type { BillView } from './types';

/**
 * The bill the invoice customizer shows while the shop designs its page: every part filled, so
 * the whole page can be seen. Never printed for a customer.
 */
export const SAMPLE_BILL: BillView = {
  billNumber: '42',
  date: '2026-10-23T11:30:00',
  isQuotation: false,
  customer: {
    name: 'Kavya Raghunathan',
    phone: '98765 43210',
    address: 'MG Road',
    city: 'Vadodara',
    state: 'Gujarat',
    gstin: '',
    pan_number: 'ABCDE1234F',
  },
  items: [
    { id: 's1', name: 'Bridal Necklace', category: 'Gold', purity: '22K', hsnCode: '7113', huid: 'AB12CD', pcs: 1,
      grossWeight: 18.5, stoneWeight: 0.5, metalRate: 7250, makingChargeType: 'per_gram', makingChargeValue: 650, extraCharges: 50 },
    { id: 's2', name: 'Jhumka Earrings', category: 'Gold', purity: '22K', hsnCode: '7113', huid: 'EF34GH', pcs: 2,
      grossWeight: 8, stoneWeight: 0, metalRate: 7250, makingChargeType: 'per_gram', makingChargeValue: 650, extraCharges: 0 },
    { id: 's3', name: 'Silver Anklets', category: 'Silver', purity: '999 Silver', hsnCode: '7113', pcs: 2,
      grossWeight: 3.5, stoneWeight: 0, metalRate: 92, makingChargeType: 'per_gram', makingChargeValue: 20, extraCharges: 0 },
  ],
  // 1,42,250 + 63,200 + 392 (3.5 g × ₹92 + ₹20/g making); GST 3% as two halves of ₹3,087.63.
  subtotal: 205842,
  discount: 0,
  gstTotal: 6175.26,
  grandTotal: 212017.26,
  roundOff: -0.26,
  oldGoldValue: 26950,
  finalPayable: 185067,
  igstMode: false,
  oldGoldExchanges: [{ metal: 'Gold', description: 'Old Chain', purity: '22K', weight: 4, metalRate: 7000, deductionPercent: 3.75 }],
  payments: [
    { type: 'Cash', amount: 100000 },
    { type: 'UPI', amount: 60000 },
  ],
  amountPaid: 160000,
  balanceDue: 25067,
  notes: 'Thank you!',
  billDateRates: { gold22: 7250, gold24: 7880, silver: 92 },
  salesPersonName: 'Staff',
};

/**
 * The settings as the customizer previews them: the shop's own, with sample bank, registration
 * and state details where none are set (a sample GSTIN of the sample state).
 */
export function sampleSettings(settings: PrintSettings): PrintSettings {
  const shopGstin = settings.shopGstin || (settings.gstNotRegistered ? '' : SAMPLE_GSTIN);
  return {
    ...settings,
    shopGstin,
    shopStateCode: settings.shopStateCode || gstinStateCode(shopGstin) || '24',
    jurisdiction: settings.jurisdiction || 'VADODARA',
    bankName: settings.bankName || 'HDFC Bank',
    bankAccountNo: settings.bankAccountNo || '50200012345678',
    bankIfsc: settings.bankIfsc || 'HDFC0001234',
  };
}
