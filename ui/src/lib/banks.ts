/** Indian banks offered in the payment dialog's bank name fields, and how the list is searched. */

export const INDIAN_BANKS: readonly string[] = [
  'HDFC Bank',
  'ICICI Bank',
  'State Bank of India (SBI)',
  'Axis Bank',
  'Kotak Mahindra Bank',
  'Punjab National Bank (PNB)',
  'Bank of Baroda (BOB)',
  'IndusInd Bank',
  'Canara Bank',
  'Union Bank of India',
  'Bank of India (BOI)',
  'Indian Bank',
  'IDBI Bank',
  'Central Bank of India',
  'Indian Overseas Bank',
  'UCO Bank',
  'Punjab & Sind Bank',
  'Bank of Maharashtra',
  'Federal Bank',
  'IDFC FIRST Bank',
  'Yes Bank',
  'RBL Bank',
  'South Indian Bank',
  'Bandhan Bank',
  'Karur Vysya Bank',
  'City Union Bank',
  'Tamilnad Mercantile Bank',
  'Jammu & Kashmir Bank (J&K Bank)',
  'Karnataka Bank',
  'Dhanlaxmi Bank',
  'CSB Bank',
  'Saraswat Co-operative Bank',
  'Cosmos Co-operative Bank',
  'SVC Co-operative Bank',
  'AU Small Finance Bank',
  'Equitas Small Finance Bank',
  'Ujjivan Small Finance Bank',
  'Jana Small Finance Bank',
  'Capital Small Finance Bank',
  'Suryoday Small Finance Bank',
  'Utkarsh Small Finance Bank',
  'Paytm Payments Bank',
  'Airtel Payments Bank',
  'India Post Payments Bank',
  'Fino Payments Bank',
  'DBS Bank India',
  'Standard Chartered Bank',
  'HSBC Bank',
  'Citibank India',
  'Barclays Bank',
  'Deutsche Bank',
];

/**
 * The banks for typed text: names that start with it (case aside) first, then names that contain
 * it, each in list order. No text (or only blanks) gives the whole list.
 */
export function searchBanks(typed: string, banks: readonly string[] = INDIAN_BANKS): string[] {
  const wanted = typed.trim().toLowerCase();
  if (wanted === '') return [...banks];
  const starts: string[] = [];
  const contains: string[] = [];
  for (const bank of banks) {
    const name = bank.toLowerCase();
    if (name.startsWith(wanted)) starts.push(bank);
    else if (name.includes(wanted)) contains.push(bank);
  }
  return [...starts, ...contains];
}

/**
 * The highlighted row after Up or Down in a list of `count` rows, wrapping at both ends. With no
 * row highlighted (-1), Down goes to the first and Up to the last.
 */
export function moveHighlight(index: number, count: number, key: 'ArrowUp' | 'ArrowDown'): number {
  if (count <= 0) return -1;
  if (index < 0 || index >= count) return key === 'ArrowDown' ? 0 : count - 1;
  return key === 'ArrowDown' ? (index + 1) % count : (index - 1 + count) % count;
}

/** What Enter takes: the highlighted name, else the first of the list; none for an empty list. */
export const pickedBank = (matches: readonly string[], highlight: number): string | undefined =>
  matches[highlight] ?? matches[0];
