import { roundTo } from './money';

/**
 * The purities the shop stocks and sells, and the share of pure metal each holds. Gold is graded
 * in carats with its hallmark fineness (9K is a hallmarking grade too); silver by fineness alone.
 */

export const GOLD_PURITIES = ['24K', '22K', '20K', '18K', '14K', '9K'] as const;
export const SILVER_PURITIES = ['999', '990', '970', '958', '925', '835', '800'] as const;

const FINE_SHARE: Readonly<Record<string, number>> = {
  '24K': 1,
  '22K': 0.916,
  '20K': 0.833,
  '18K': 0.75,
  '14K': 0.585,
  '9K': 0.375,
  '999': 0.999,
  '990': 0.99,
  '970': 0.97,
  '958': 0.958,
  '925': 0.925,
  '835': 0.835,
  '800': 0.8,
};

export const isSilver = (category: unknown): boolean => String(category ?? '').trim().toLowerCase() === 'silver';

/** The purities offered for a piece of this category: silver grades for silver, carats otherwise. */
export const puritiesFor = (category: unknown): readonly string[] => (isSilver(category) ? SILVER_PURITIES : GOLD_PURITIES);

/** The share of pure metal; a purity not listed counts 0.925 for silver and 0.916 otherwise. */
export function fineShare(purity: unknown, category: unknown): number {
  const key = String(purity ?? '').trim().toUpperCase();
  return FINE_SHARE[key] ?? (isSilver(category) ? 0.925 : 0.916);
}

/** Fine weight of a net weight at this purity, to the milligram. */
export const fineWeightOf = (net: number, purity: unknown, category: unknown): number =>
  roundTo(net * fineShare(purity, category), 3);
