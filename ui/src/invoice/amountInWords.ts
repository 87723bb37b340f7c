import { round2, roundRupees } from '../lib/money';

/** Amounts in words, Indian numbering (crore, lakh, thousand), as printed on invoices. */

const BELOW_20 = [
  '', 'One', 'Two', 'Three', 'Four', 'Five', 'Six', 'Seven', 'Eight', 'Nine', 'Ten',
  'Eleven', 'Twelve', 'Thirteen', 'Fourteen', 'Fifteen', 'Sixteen', 'Seventeen', 'Eighteen', 'Nineteen',
];
const TENS = ['', '', 'Twenty', 'Thirty', 'Forty', 'Fifty', 'Sixty', 'Seventy', 'Eighty', 'Ninety'];

/** Words of 1 to 1999 ("Five Hundred and Six"); empty for 0. */
function wordsBelow2000(n: number): string {
  if (n < 20) return BELOW_20[n]!;
  if (n < 100) {
    const units = n % 10;
    return units === 0 ? TENS[Math.floor(n / 10)]! : `${TENS[Math.floor(n / 10)]} ${BELOW_20[units]}`;
  }
  const rest = n % 100;
  const hundreds = `${wordsBelow2000(Math.floor(n / 100))} Hundred`;
  return rest === 0 ? hundreds : `${hundreds} and ${wordsBelow2000(rest)}`;
}

/**
 * 170553 → "One Lakh Seventy Thousand Five Hundred and Fifty Three Only"; paise are kept
 * (1205.5 → "… Five and Fifty Paise Only"); 0 → "Zero".
 */
export function amountInWords(amount: number): string {
  if (!Number.isFinite(amount) || amount === 0) return 'Zero';
  // To the paisa first, so 1.999 reads "Two" and not "One and One Hundred Paise".
  const value = round2(Math.abs(amount));
  const rupees = Math.floor(value);
  const parts: string[] = [];
  if (rupees >= 10_000_000) parts.push(`${wordsBelow2000(Math.floor(rupees / 10_000_000))} Crore`);
  const belowCrore = rupees % 10_000_000;
  if (belowCrore >= 100_000) parts.push(`${wordsBelow2000(Math.floor(belowCrore / 100_000))} Lakh`);
  const belowLakh = rupees % 100_000;
  if (belowLakh >= 1_000) parts.push(`${wordsBelow2000(Math.floor(belowLakh / 1_000))} Thousand`);
  if (rupees % 1_000 > 0) parts.push(wordsBelow2000(rupees % 1_000));
  let words = parts.join(' ');
  const paise = Math.round((value - rupees) * 100);
  if (paise > 0) words += `${words ? ' and ' : ''}${wordsBelow2000(paise)} Paise`;
  return `${words} Only`;
}

/** "Rupees " and the words of the amount rounded to whole rupees, ending in one " Only". */
export function rupeesInWords(amount: number): string {
  const words = amountInWords(roundRupees(amount));
  return `Rupees ${words.endsWith(' Only') ? words : `${words} Only`}`;
}
