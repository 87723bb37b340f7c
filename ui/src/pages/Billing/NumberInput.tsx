import { useState, type InputHTMLAttributes, type KeyboardEvent } from 'react';
import { keepDigits, toNumber } from '../../lib/format';
import { cleanDecimalTyping } from '../../lib/lineEntry';
import { roundTo } from '../../lib/money';
import { notify } from '../../lib/notify';

/** Keys a number field never takes. */
export const REFUSED_NUMBER_KEYS = new Set(['e', 'E', '+', '-']);

export const refuseNumberKeys = (e: KeyboardEvent<HTMLInputElement>) => {
  if (REFUSED_NUMBER_KEYS.has(e.key)) e.preventDefault();
};

export const AMOUNT_COMMA_HINT = 'Amounts are typed without commas: use a point (.) before the paise.';

/**
 * The keys an amount field never takes: as `refuseNumberKeys`, and a comma, which could be a
 * grouping comma or a slipped decimal point; it is refused with a hint instead of guessed.
 */
export const refuseAmountKeys = (e: KeyboardEvent<HTMLInputElement>) => {
  refuseNumberKeys(e);
  if (e.key !== ',') return;
  e.preventDefault();
  notify.info(AMOUNT_COMMA_HINT);
};

/** A stored number as a field shows it when not being edited: fixed decimals, nothing for 0. */
export function shownNumber(value: number, decimals: number | 'whole'): string {
  if (!value) return '';
  return decimals === 'whole' ? String(value) : roundTo(value, decimals).toFixed(decimals);
}

export interface NumberInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'> {
  value: number;
  /** Decimals kept while typing and shown afterwards; "whole" keeps digits only. */
  decimals: number | 'whole';
  /** Stores the typed number (empty as 0) and answers what was stored (it may be held lower). */
  onValue: (typed: number) => number;
}

/**
 * A number typed as text: cleaned as it is typed, shown with fixed decimals while not being
 * edited. When the stored value differs from the typed one (held in range), the field shows the
 * stored one at once.
 */
export function NumberInput({ value, decimals, onValue, onFocus, onBlur, onKeyDown, ...props }: NumberInputProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const clean = (text: string) => (decimals === 'whole' ? keepDigits(text) : cleanDecimalTyping(text, decimals));
  return (
    <input
      type="text"
      inputMode={decimals === 'whole' ? 'numeric' : 'decimal'}
      autoComplete="off"
      value={draft ?? shownNumber(value, decimals)}
      onFocus={(e) => {
        setDraft(shownNumber(value, decimals));
        onFocus?.(e);
      }}
      onBlur={(e) => {
        setDraft(null);
        onBlur?.(e);
      }}
      onKeyDown={(e) => {
        // Weights take a comma as the decimal point; amounts refuse it with a hint.
        if (decimals === 2) refuseAmountKeys(e);
        else refuseNumberKeys(e);
        onKeyDown?.(e);
      }}
      onChange={(e) => {
        const text = clean(e.target.value);
        const typed = Math.max(0, toNumber(text));
        const stored = onValue(typed);
        setDraft(stored === typed ? text : shownNumber(stored, decimals));
      }}
      {...props}
    />
  );
}
