import { useState, type FormEvent } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import type { DayRange } from '../../lib/analyticsPeriods';
import { parseDayText } from '../../lib/customerHistory';
import { displayDate } from '../../lib/dates';
import { T } from './texts';

/** The start and end days of a custom range, typed as dd/mm/yyyy or picked, applied together. */
export function CustomRange({ range, onApply }: { range: DayRange; onApply: (range: DayRange) => void }) {
  const [start, setStart] = useState(() => displayDate(range.from));
  const [end, setEnd] = useState(() => displayDate(range.to));
  const [problem, setProblem] = useState<string | null>(null);

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const from = parseDayText(start);
    const to = parseDayText(end);
    if (!from) return setProblem(T.badDay(T.startDate));
    if (!to) return setProblem(T.badDay(T.endDate));
    if (from > to) return setProblem(T.startAfterEnd);
    setProblem(null);
    onApply({ from, to });
  };

  return (
    <form onSubmit={submit} className="flex flex-col items-end gap-1" aria-label="Custom range">
      <div className="flex items-end gap-2">
        <DayField label={T.startDate} value={start} onChange={setStart} className="w-36" />
        <DayField label={T.endDate} value={end} onChange={setEnd} className="w-36" />
        <Button type="submit" variant="primary" className="py-1.5!">
          {T.applyRange}
        </Button>
      </div>
      {problem && (
        <p role="alert" className="text-xs text-red-600">
          {problem}
        </p>
      )}
    </form>
  );
}
