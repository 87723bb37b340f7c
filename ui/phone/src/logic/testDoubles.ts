import type { SocketLike } from './connection';

/** Test doubles: a hand-driven clock for code that waits, a WebSocket driven as the desktop. */

/** A hand-driven clock for tests of code that waits. */
export class ManualClock {
  now = 0;
  private timers = new Map<number, { at: number; fn: () => void }>();
  private next = 1;

  setTimeout = (fn: () => void, ms: number): unknown => {
    const id = this.next++;
    this.timers.set(id, { at: this.now + ms, fn });
    return id;
  };

  clearTimeout = (handle: unknown): void => {
    this.timers.delete(handle as number);
  };

  /** Moves time on, running every timer that falls due, in order. */
  advance(ms: number): void {
    const until = this.now + ms;
    for (;;) {
      let due: [number, { at: number; fn: () => void }] | undefined;
      for (const entry of this.timers) if (entry[1].at <= until && (!due || entry[1].at < due[1].at)) due = entry;
      if (!due) break;
      this.timers.delete(due[0]);
      this.now = due[1].at;
      due[1].fn();
    }
    this.now = until;
  }

  get waiting(): number {
    return this.timers.size;
  }
}

/** A WebSocket as the page's connection sees it, driven by the test as the desktop. */
export class FakeSocket implements SocketLike {
  sent: Record<string, unknown>[] = [];
  closedByPage = false;
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onclose: ((event: { code: number; reason: string }) => void) | null = null;
  onerror: (() => void) | null = null;
  constructor(readonly url: string) {}
  send(data: string) {
    this.sent.push(JSON.parse(data) as Record<string, unknown>);
  }
  close() {
    this.closedByPage = true;
  }
  // what the desktop does
  open() {
    this.onopen?.();
  }
  deliver(message: unknown) {
    this.onmessage?.({ data: typeof message === 'string' ? message : JSON.stringify(message) });
  }
  drop(code = 1006) {
    this.onclose?.({ code, reason: '' });
  }
  /** Answers the newest REQUEST. */
  answer(result: unknown) {
    const req = this.requests().at(-1)!;
    this.deliver({ event: 'RESPONSE', id: req.id, result });
  }
  requests() {
    return this.sent.filter((m) => m.event === 'REQUEST');
  }
  /** The requests sent, as [action, data]. */
  actions() {
    return this.requests().map((m) => [m.action, m.data]);
  }
}
