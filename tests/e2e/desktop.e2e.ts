import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';
import { binary, repoRoot, tempDir } from './support';

// The desktop shell under a virtual display: both windows, the hand-over from the splash,
// a command through the script-message channel, and the photo scheme's confinement.
it('opens the desktop, hands over from the splash and answers the page', () => {
  const dataDir = tempDir();
  mkdirSync(join(dataDir, 'photos', 'items'), { recursive: true });
  writeFileSync(join(dataDir, 'photos', 'items', 'smoke.txt'), 'inside\n');
  writeFileSync(join(dataDir, 'secret.txt'), 'outside\n');
  symlinkSync(join(dataDir, 'secret.txt'), join(dataDir, 'photos', 'items', 'outside-link.txt'));
  const report = join(dataDir, 'report.json');

  const run = spawnSync(
    'xvfb-run',
    ['-a', '-s', '-screen 0 1280x800x24', binary, '--data-dir', dataDir, '--scanner-port', '0', '--smoke-report', report],
    { encoding: 'utf8', timeout: 50_000 },
  );
  expect(existsSync(report), `no report; stderr: ${run.stderr}`).toBe(true);
  const r = JSON.parse(readFileSync(report, 'utf8'));

  const artifacts = join(repoRoot, 'build', 'test-results');
  mkdirSync(artifacts, { recursive: true });
  if (r.screenshot && existsSync(r.screenshot)) copyFileSync(r.screenshot, join(artifacts, 'desktop-main.png'));

  expect(r).toMatchObject({
    ok: true,
    splashShownAtStart: true,
    mainHiddenAtStart: true,
    splashClosed: true,
    screenshotWidth: 1280,
    screenshotHeight: 800,
  });
  // The page's 1500 ms wait plus loading; well under the 20 s limit of the watch.
  expect(r.handOverMs).toBeGreaterThanOrEqual(1500);
  // A fresh data folder opens on the first-run setup, which asked the back end.
  expect(r.probe.firstScreen).toContain('First-time setup');
  expect(r.probe.insidePhoto).toBe('loaded:inside');
  expect(r.probe.event).toEqual({ delivered: true });
  for (const key of ['outsidePhotos', 'absolutePath', 'localFile', 'linkOut']) {
    expect(r.probe[key], key).toMatch(/^refused/);
  }
  expect(run.status).toBe(0);
  rmSync(dataDir, { recursive: true, force: true });
});
