/**
 * Writes that wait for a quiet spell: `schedule` (re)starts the wait; when `delay` ms pass
 * without another change one write is queued. Queued writes run one after another in order,
 * and each writes whatever the record holds when its turn comes.
 */
export interface Timers {
  set(fn: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const realTimers: Timers = {
  set: (fn, ms) => setTimeout(fn, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface DebouncedSerialWriter {
  schedule(): void;
  /** Queues the waiting write at once, if there is one; resolves when the queue is empty. */
  flush(): Promise<void>;
  /** Resolves when every queued write has run. */
  idle(): Promise<void>;
}

export function createDebouncedSerialWriter(
  write: () => Promise<void>,
  delay: number,
  timers: Timers = realTimers,
): DebouncedSerialWriter {
  let pending: unknown = null;
  let queue: Promise<void> = Promise.resolve();

  const enqueue = () => {
    // A failed write must not stop the ones after it; `write` reports its own failures.
    queue = queue.then(write).catch(() => {});
  };

  return {
    schedule() {
      if (pending !== null) timers.clear(pending);
      pending = timers.set(() => {
        pending = null;
        enqueue();
      }, delay);
    },
    flush() {
      if (pending !== null) {
        timers.clear(pending);
        pending = null;
        enqueue();
      }
      return queue;
    },
    idle: () => queue,
  };
}
