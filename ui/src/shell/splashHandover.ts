/** The window operations the hand-over needs (the host's transport provides them). */
export interface SplashOps {
  showMainWindow(): Promise<void>;
  splashExists(): Promise<boolean>;
  closeSplash(): Promise<void>;
  hideSplash(): Promise<void>;
}

export interface HandoverDeps {
  wait?: (ms: number) => Promise<void>;
  log?: Pick<Console, 'warn' | 'error'>;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export const HIDE_NOTICE = 'Splashscreen could not be closed; hiding it instead.';

/**
 * Once the first screen is up: wait 1500 ms, show the main window, then close the splash
 * window in up to 5 attempts 300 ms apart, hiding it if it will not go. When showing or
 * closing fails, try once more to show the main window and close the splash, quietly.
 */
export async function handOverFromSplash(ops: SplashOps, deps: HandoverDeps = {}): Promise<void> {
  const wait = deps.wait ?? sleep;
  const log = deps.log ?? console;
  await wait(1500);
  try {
    await ops.showMainWindow();
    await closeSplash(ops, wait, log);
  } catch (e) {
    log.error('[startup] could not show the main window or close the splash:', e);
    await ops.showMainWindow().catch(() => {});
    await ops.closeSplash().catch(() => {});
  }
}

async function closeSplash(ops: SplashOps, wait: (ms: number) => Promise<void>, log: Pick<Console, 'warn'>) {
  const gone = async () => {
    try {
      return !(await ops.splashExists());
    } catch {
      return true; // a failed look-up ends the procedure
    }
  };
  for (let attempt = 1; attempt <= 5; attempt++) {
    if (await gone()) return;
    await ops.closeSplash();
    if (await gone()) return;
    if (attempt < 5) await wait(300);
  }
  log.warn(HIDE_NOTICE);
  await ops.hideSplash().catch(() => {});
}
