import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { expect, it } from 'vitest';
import { binary, ipcCall, rawRequest, startServer, tempDir } from './support';

/** Pages of a PDF (as cairo writes it: plain page objects) with their /MediaBox in points. */
function pdfPages(pdf: string): { width: number; height: number }[] {
  const pages: { width: number; height: number }[] = [];
  for (const m of pdf.matchAll(/\/Type\s*\/Page\b(?!s)/g)) {
    const object = pdf.slice(m.index, pdf.indexOf('endobj', m.index));
    const box = /\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/.exec(object);
    if (!box) throw new Error('a page without a /MediaBox');
    const [x0, y0, x1, y1] = box.slice(1).map(Number) as [number, number, number, number];
    pages.push({ width: x1 - x0, height: y1 - y0 });
  }
  return pages;
}

/** The drawing operators of every compressed stream of a PDF, as text. */
function pdfDrawing(pdf: string): string {
  let out = '';
  for (const m of pdf.matchAll(/stream\r?\n([^]*?)endstream/g)) {
    try {
      out += inflateSync(Buffer.from(m[1]!, 'latin1')).toString('latin1');
    } catch {
      // not a deflated stream (an image, a font): no drawing in it
    }
  }
  return out;
}

const points = (mm: number) => (mm / 25.4) * 72;

const invoice = (title: string) =>
  `<!doctype html><html><head><meta charset="utf-8"><title>${title}</title>` +
  `<style>@page { margin: 0 } body { margin: 0; font: 14px sans-serif }</style></head>` +
  `<body><div style="background:#336699;height:10mm"></div>` +
  `<h1>${title}</h1><p>Gold ring 22K, 5.120 g — ₹ 38,400.00</p></body></html>`;

// The desktop shell under a virtual display prints each job through the page's command
// channel; "Print to File" jobs land as PDFs in the check folder (a test-only switch).
it('prints HTML silently through the web view at the paper size asked for', () => {
  const work = tempDir('orvenil-print-');
  const checkDir = join(work, 'check');
  // The page's file URL must survive a temporary folder with blanks, "#", "%" and non-ASCII.
  const tmp = join(work, 'temp #1 100% ₹');
  mkdirSync(checkDir);
  mkdirSync(tmp);
  const jobs = [
    { html: invoice('A4 portrait'), printer: 'Print to File', pageWidthMm: 210, pageHeightMm: 297, copies: 0 },
    { html: invoice('A4 landscape'), printer: 'Print to File', pageWidthMm: 210, pageHeightMm: 297, landscape: true, copies: 2 },
    { html: invoice('A5 trimmed name'), printer: '  Print to File \t', pageWidthMm: 148, pageHeightMm: 210 },
    { html: invoice('Receipt'), printer: 'Print to File', pageWidthMm: 80, pageHeightMm: 120.5, copies: 150 },
    { html: invoice('Nowhere'), printer: 'Orvenil No Such Printer', pageWidthMm: 210, pageHeightMm: 297 },
    { html: invoice('Bad paper'), printer: 'Print to File', pageWidthMm: 0, pageHeightMm: 297 },
    { html: invoice('Bad job'), printer: 'Print to File', pageWidthMm: 210 },
  ];
  writeFileSync(join(checkDir, 'jobs.json'), JSON.stringify(jobs));

  const run = spawnSync(
    'xvfb-run',
    // TMPDIR only for the program: xvfb-run keeps its own files in the usual place.
    ['-a', '-s', '-screen 0 1280x800x24', 'env', `TMPDIR=${tmp}`, binary, '--data-dir', join(work, 'data'), '--scanner-port', '0'],
    {
      encoding: 'utf8',
      timeout: 120_000,
      env: { ...process.env, ORVENIL_TEST_PRINT_DIR: checkDir, LC_ALL: 'C', LANGUAGE: '' },
    },
  );
  const answersFile = join(checkDir, 'answers.json');
  expect(existsSync(answersFile), `no answers; stderr: ${run.stderr}`).toBe(true);
  const report = JSON.parse(readFileSync(answersFile, 'utf8')) as {
    answers: { answer: { ok: boolean; value?: string; error?: string }; pdfs: string[] }[];
    openPrintWindows: number;
  };
  const a = report.answers;
  expect(a).toHaveLength(jobs.length);

  const printed = [
    // [answer index, copies, width mm, height mm] as the page comes out of the printer
    [0, 1, 210, 297],
    [1, 2, 297, 210],
    [2, 1, 148, 210],
    [3, 99, 80, 120.5],
  ] as const;
  for (const [i, copies, w, h] of printed) {
    expect(a[i]!.answer, `job ${i}`).toEqual({ ok: true, value: 'Sent to Print to File' });
    expect(a[i]!.pdfs, `job ${i}`).toHaveLength(1);
    const [pdf] = a[i]!.pdfs;
    expect(pdf).toMatch(/^print-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.pdf$/);
    const bytes = readFileSync(join(checkDir, pdf!)).toString('latin1');
    const pages = pdfPages(bytes);
    expect(pages.length, `pages of job ${i}`).toBe(copies);
    for (const page of pages) {
      // cairo rounds the box to whole points
      expect(Math.abs(page.width - points(w)), `width of job ${i}`).toBeLessThan(1);
      expect(Math.abs(page.height - points(h)), `height of job ${i}`).toBeLessThan(1);
    }
    // The job's own page, backgrounds included: its band of #336699 is filled.
    expect(pdfDrawing(bytes), `job ${i}`).toContain('.2 .4 .6 rg');
  }
  expect(a[4]!.answer).toEqual({
    ok: false,
    error: 'Printer "Orvenil No Such Printer" is not available. Check that it is on and connected.',
  });
  expect(a[5]!.answer).toEqual({ ok: false, error: 'Invalid paper size' });
  expect(a[6]!.answer).toEqual({ ok: false, error: 'command print_html missing required key pageHeightMm' });
  for (const i of [4, 5, 6]) expect(a[i]!.pdfs, `job ${i}`).toEqual([]);

  // Every print window closed and every temporary page removed.
  expect(report.openPrintWindows).toBe(0);
  expect(readdirSync(tmp).filter((f) => f.startsWith('orvenil-print-'))).toEqual([]);
  expect(run.status).toBe(0);
  rmSync(work, { recursive: true, force: true });
});

it('leaves printing to the page in a browser window', async () => {
  const server = await startServer();
  try {
    const headers = { Host: `127.0.0.1:${server.port}`, 'X-Orvenil-Key': server.key };
    await ipcCall(server, 'setup_super_admin', { employeeId: 'OWNER', name: 'Owner', pin: '2580' });
    const { token } = (await ipcCall(server, 'login', { employeeId: 'OWNER', pin: '2580' })).value as { token: string };
    const print = async (job: object) =>
      JSON.parse(
        (await rawRequest(server.port, { method: 'POST', path: '/ipc/print_html', headers, body: JSON.stringify({ job, token }) }))
          .body,
      );
    expect(await print({ html: invoice('Browser'), pageWidthMm: 210, pageHeightMm: 297 })).toEqual({
      ok: false,
      error: 'UNSUPPORTED: printing from the browser window',
    });
    expect(await print({ html: invoice('Browser'), pageWidthMm: 210, pageHeightMm: -3 })).toEqual({
      ok: false,
      error: 'Invalid paper size',
    });
  } finally {
    await server.stop();
  }
});
