import { formatMoney } from './format';
import { roundTo } from './money';

/** How the analytics screen writes its figures. */

const fixed = (value: number, decimals: number) => roundTo(value, decimals).toFixed(decimals);

/** A chart axis value, short: "₹1.25Cr", "₹4.50L", "₹12.5K", "₹950". */
export function axisMoney(value: number): string {
  const n = Number.isFinite(value) ? value : 0;
  const a = Math.abs(n);
  const sign = n < 0 ? '-' : '';
  if (a >= 1e7) return `${sign}₹${fixed(a / 1e7, 2)}Cr`;
  if (a >= 1e5) return `${sign}₹${fixed(a / 1e5, 2)}L`;
  if (a >= 1000) return `${sign}₹${fixed(a / 1000, 1)}K`;
  return `${sign}₹${fixed(a, 0)}`;
}

/** Revenue less purchases with its sign in front: "+₹1,200.00", "-₹300.00". */
export function netCashflowText(revenue: number, purchases: number): string {
  const net = revenue - purchases;
  return `${net < 0 ? '-' : '+'}${formatMoney(Math.abs(net))}`;
}

/** Net cashflow as a share of revenue, to one decimal; 0 without revenue. */
export function cashflowMargin(revenue: number, purchases: number): number {
  return revenue === 0 ? 0 : roundTo(((revenue - purchases) / revenue) * 100, 1);
}

/** Credit as a share of cash and credit together, to one decimal; 0 when both are 0. */
export function creditPercent(cash: number, credit: number): number {
  const whole = cash + credit;
  return whole === 0 ? 0 : roundTo((credit / whole) * 100, 1);
}

/** A percentage to one decimal: "12.5%". */
export const percentText = (value: number): string => `${fixed(value, 1)}%`;
