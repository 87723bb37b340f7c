/** Names typed into the system: every word's first letter upper-cased, the rest left as typed. */
export function titleCase(text: string): string {
  return text.replace(/(^|\s)(\S)/g, (_m, space: string, first: string) => space + first.toUpperCase());
}

/** "Asha Rani Mehta" → "AM", "asha" → "A", blank → "?". */
export function initials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '?';
  const firstLetter = (word: string) => [...word][0] ?? '';
  const first = firstLetter(words[0]!);
  const last = words.length > 1 ? firstLetter(words[words.length - 1]!) : '';
  return (first + last).toUpperCase();
}
