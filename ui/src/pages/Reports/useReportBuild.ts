import { useEffect, useRef, useState } from 'react';
import type { ReportDocument } from '../../lib/reports/document';
import { buildReport, reportEntry, type ReportId, type ReportInputs } from '../../lib/reports/registry';
import { T } from './texts';

export type BuildState =
  | { state: 'blocked'; message: string; muted: boolean }
  | { state: 'building'; progress: { done: number; total: number; label?: string } | null }
  | { state: 'ready'; doc: ReportDocument; key: string }
  | { state: 'failed'; error: string }
  | { state: 'cancelled' };

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * Builds the chosen report whenever it or its inputs change. A build that is overtaken is stopped
 * and its answer dropped; `cancel` stops the running one, `again` starts it afresh.
 */
export function useReportBuild(id: ReportId, inputs: ReportInputs) {
  const [build, setBuild] = useState<BuildState>({ state: 'building', progress: null });
  const [tries, setTries] = useState(0);
  const running = useRef<AbortController | null>(null);
  const needs = reportEntry(id).needs;
  const key = JSON.stringify([
    id,
    needs === 'range' || needs === 'customer' ? [inputs.from, inputs.to] : null,
    needs === 'asOf' ? inputs.asOf : null,
    needs === 'customer' ? inputs.customerId : null,
    id === 'sales' ? inputs.includeEstimates : null,
    tries,
  ]);

  useEffect(() => {
    if ((needs === 'range' || needs === 'customer') && inputs.from > inputs.to) {
      setBuild({ state: 'blocked', message: T.badRange, muted: false });
      return;
    }
    if (needs === 'customer' && !inputs.customerId) {
      setBuild({ state: 'blocked', message: T.chooseCustomer, muted: true });
      return;
    }
    const control = new AbortController();
    running.current = control;
    setBuild({ state: 'building', progress: null });
    let lastPaint = 0;
    buildReport(id, inputs, {
      signal: control.signal,
      onProgress: (done, total, label) => {
        // A few redraws a second are enough to show it moving.
        const now = performance.now();
        if (control.signal.aborted || (now - lastPaint < 100 && done < total)) return;
        lastPaint = now;
        setBuild({ state: 'building', progress: { done, total, label } });
      },
    }).then(
      (doc) => {
        if (!control.signal.aborted) setBuild({ state: 'ready', doc, key });
      },
      (e: unknown) => {
        if (control.signal.aborted) return;
        setBuild({ state: 'failed', error: errorText(e) });
      },
    );
    return () => control.abort();
    // The key holds every input the chosen report reads.
  }, [key]);

  return {
    build,
    /** Whether the report on screen is the one of the inputs as they are now. */
    current: build.state === 'ready' && build.key === key,
    cancel: () => {
      const control = running.current;
      if (!control || control.signal.aborted) return;
      control.abort();
      setBuild({ state: 'cancelled' });
    },
    again: () => setTries((n) => n + 1),
  };
}

