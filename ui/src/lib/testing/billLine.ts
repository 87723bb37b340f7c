import type { BillLine } from '../computeLine';

/** A line as the desk stores it: Gold 22K, one piece, everything else empty or 0, then `over`. */
export const billLine = (over: Partial<BillLine> = {}): BillLine => ({
  id: 'l1',
  name: '',
  category: 'Gold',
  purity: '22K',
  pcs: 1,
  grossWeight: 0,
  stoneWeight: 0,
  netWeight: 0,
  fineWeight: 0,
  makingChargeType: 'per_gram',
  makingChargeValue: 0,
  extraCharges: 0,
  hsnCode: '',
  discount: 0,
  discountType: 'flat',
  metalRate: 0,
  totalValue: 0,
  gstAmount: 0,
  ...over,
});
