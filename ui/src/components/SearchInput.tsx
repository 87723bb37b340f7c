import { Search } from 'lucide-react';

/** A list screen's search field with its magnifier; `label` names it for screen readers. */
export function SearchInput({
  label,
  placeholder = label,
  value,
  onChange,
  compact = false,
  className = '',
}: {
  label: string;
  placeholder?: string;
  value: string;
  onChange: (text: string) => void;
  /** The lower height that sits beside tabs. */
  compact?: boolean;
  className?: string;
}) {
  return (
    <div className={`relative ${className}`}>
      <Search size={16} aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
      <input
        type="search"
        value={value}
        onChange={(e) => onChange(e.target.value)}
        placeholder={placeholder}
        aria-label={label}
        className={`w-full rounded-lg border border-slate-300 bg-white ${compact ? 'py-1.5' : 'py-2'} pr-3 pl-9 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none`}
      />
    </div>
  );
}
