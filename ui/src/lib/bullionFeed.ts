/**
 * Live rates from the dealer's rate sheet, per gram, as the back end reads them from the sheet
 * (gold is quoted there per 10 g of 24K, silver per kilogram).
 */
export interface LiveRates {
  gold22: number;
  gold24: number;
  silver: number;
  /** When the answer came. */
  at: Date;
}
