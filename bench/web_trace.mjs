// Where a load of the web page spends the page's thread, from a trace of Chromium:
//   node bench/web_trace.mjs [LOADS] [UNTIL_MS]
// Loads the built site (or BRKO_SITE) LOADS times (default 3), each in a fresh context, traced, and for the
// last one prints, in ms after the page's own request: each task of the page's thread over 0.3 ms with its
// longest steps, and when each file was asked for, began to come and was all there; then the editor's own
// marks (ms after navigation start). A look at the order of things, not a benchmark: tracing slows the
// scripts and the program several times over (web_bench.mjs measures).
import { readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { kViewport, launchBrowser, missingForTests, startServer } from '../tests/web/harness.mjs';

const loads = Number(process.argv[2] || 3);
const untilMs = Number(process.argv[3] || 80);
const missing = missingForTests();
if (missing) {
  console.log(`SKIPPED: ${missing}`);
  process.exit(0);
}

const kCategories = ['devtools.timeline', 'v8', 'v8.wasm', 'blink', 'loading',
  'disabled-by-default-devtools.timeline', 'disabled-by-default-v8.compile'];
const traceFile = path.join(tmpdir(), `brekko-web-trace-${process.pid}.json`);
const server = await startServer();
const browser = await launchBrowser();
let marks = null;
try {
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(kViewport);
    await page.tracing.start({ path: traceFile, categories: kCategories });
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module?.brekko?.stats.firstFrameMs);
    await new Promise((resolve) => setTimeout(resolve, 200));
    await page.tracing.stop();
    marks = await page.evaluate(() => window.Module.brekko.stats.start);
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}

const trace = JSON.parse(readFileSync(traceFile, 'utf8'));
rmSync(traceFile, { force: true });
const events = (Array.isArray(trace) ? trace : trace.traceEvents).sort((a, b) => a.ts - b.ts);
// The page's thread: the one that ran the program's script.
const run = events.find((e) => e.name === 'EvaluateScript' && /brekko-terrain\.js/.test(e.args?.data?.url || ''));
if (!run) throw new Error('the trace holds no run of brekko-terrain.js');
const onPage = (e) => e.pid === run.pid && e.tid === run.tid;
const pageRequest = events.find((e) => onPage(e) && e.name === 'ResourceSendRequest');
const at = (e) => (e.ts - pageRequest.ts) / 1000;
const isTask = (e) => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask';

console.log('the page\'s thread, tasks over 0.3 ms (start, length: their longest steps), ms after the page\'s request:');
const steps = events.filter((e) => onPage(e) && e.ph === 'X' && !isTask(e) && e.dur > 150);
for (const task of events.filter((e) => onPage(e) && e.ph === 'X' && isTask(e) && e.dur > 300)) {
  if (at(task) < -1) continue;
  if (at(task) > untilMs) break;
  const inside = steps.filter((e) => e.ts >= task.ts && e.ts < task.ts + task.dur)
    .sort((a, b) => b.dur - a.dur).slice(0, 5)
    .map((e) => `${e.name} ${(e.dur / 1000).toFixed(1)}`);
  console.log(`  ${at(task).toFixed(1).padStart(6)} ${(task.dur / 1000).toFixed(1).padStart(5)}  ${inside.join('; ')}`);
}
console.log('the files:');
const files = new Map();
for (const e of events) {
  if (e.pid !== run.pid) continue;
  const id = e.args?.data?.requestId;
  if (!id) continue;
  // The page's own loads, not the service worker's copies of the site made after them.
  const name = e.args.data.url ? e.args.data.url.split('/').pop() || '(page)' : null;
  if (e.name === 'ResourceSendRequest' && ![...files.values()].some((file) => file.name === name)) {
    files.set(id, { name, asked: at(e) });
  }
  const file = files.get(id);
  if (!file) continue;
  if (e.name === 'ResourceReceiveResponse') file.coming = at(e);
  if (e.name === 'ResourceFinish') file.there = at(e);
}
for (const file of files.values()) {
  const ms = (value) => (value === undefined ? '-' : value.toFixed(1));
  console.log(`  ${file.name}: asked ${ms(file.asked)}, coming ${ms(file.coming)}, there ${ms(file.there)}`);
}
console.log('the editor\'s marks, ms after navigation start:');
console.log(`  ${Object.entries(marks).sort((a, b) => a[1] - b[1]).map(([step, ms]) => `${step} ${ms.toFixed(1)}`).join(', ')}`);
