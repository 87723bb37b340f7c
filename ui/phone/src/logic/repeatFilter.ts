/**
 * A camera reads the same tag many times a second for as long as it is in view. A code is let
 * through once, then again only after it has been out of sight for `quietMs`: holding the phone
 * over a tag must not add it to the bill again every few seconds.
 */
export class RepeatFilter {
  private lastCode = '';
  private lastSeen = -Infinity;

  constructor(
    private readonly quietMs: number,
    private readonly now: () => number,
  ) {}

  /** True when `code` should be sent. */
  accept(code: string): boolean {
    const at = this.now();
    const repeat = code === this.lastCode && at - this.lastSeen < this.quietMs;
    this.lastCode = code;
    this.lastSeen = at;
    return !repeat;
  }
}
