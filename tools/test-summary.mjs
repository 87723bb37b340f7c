// Adds up the JUnit reports of every test stage and prints one closing line:
//   Summary: N passed, N failed, N skipped
// Exits non-zero when a test failed, a stage failed without a report, or nothing ran.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const [dir, ...failedStages] = process.argv.slice(2);
let passed = 0;
let failed = 0;
let skipped = 0;
const perFile = [];

for (const file of readdirSync(dir).filter((f) => f.endsWith('.xml')).sort()) {
  const xml = readFileSync(join(dir, file), 'utf8');
  let p = 0, f = 0, s = 0;
  // Each <testcase …/> or <testcase …>…</testcase>.
  for (const m of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const head = m[0].slice(0, m[0].indexOf('>') + 1);
    const body = m[2] ?? '';
    if (/<(failure|error)\b/.test(body)) f++;
    else if (/<skipped\b/.test(body) || /status="(notrun|disabled)"/.test(head)) s++;
    else p++;
  }
  perFile.push(`${file}: ${p} passed, ${f} failed, ${s} skipped`);
  passed += p;
  failed += f;
  skipped += s;
}

for (const line of perFile) console.log(`  ${line}`);
for (const stage of failedStages) console.log(`  stage failed: ${stage}`);
console.log(`Summary: ${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed > 0 || failedStages.length > 0 || passed === 0 ? 1 : 0);
