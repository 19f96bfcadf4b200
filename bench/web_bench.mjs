// The web page's budgets, in headless Chromium against the local server:
//   node bench/web_bench.mjs [IDLE_SECONDS] [LOADS]
// - the download: brekko-terrain.wasm and brekko-terrain.js, each as is and compressed with gzip -9, and
//   the whole site as the local server sends it to a browser that takes gzip (budget 110 KB);
// - the first frame: from the moment the page starts loading (navigation start) to the first picture
//   put on the canvas, over LOADS loads (default 12) of the editor alternating with as many of the floor
//   page (floor_page.mjs: a 640 x 350 canvas filled from a tiny wasm module) and with the floor page that
//   also loads the editor's two files as the editor's page does but never runs them (what the files
//   alone cost), each in a fresh context (nothing cached), all from the same server in the same browser:
//   medians and their ratios to the floor page; with
//   BRKO_SITE_BEFORE naming another built site (an earlier build, for a before and after), its loads
//   take turns with them too, from the same server, and its median is told beside;
// - idle: the editor's wake-ups (its waits that ended) and the main thread's busy time (Chromium's
//   TaskDuration) while it waits for the user, over IDLE_SECONDS (default 10).
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { writeFloorPage } from './floor_page.mjs';

import {
  kViewport, launchBrowser, missingForTests, settle, siteDir, startServer,
} from '../tests/web/harness.mjs';

const idleSeconds = Number(process.argv[2] || 10);
const loads = Number(process.argv[3] || 12);
const missing = missingForTests();
if (missing) {
  console.log(`SKIPPED: ${missing}`);
  process.exit(0);
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
let total = 0;
console.log('| file                 |       size |  gzip -9 |');
console.log('|----------------------|------------|----------|');
for (const name of ['brekko-terrain.wasm', 'brekko-terrain.js']) {
  const bytes = readFileSync(path.join(siteDir, name));
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  total += gzipped;
  console.log(`| ${name.padEnd(20)} | ${kb(bytes.length).padStart(10)} | ${kb(gzipped).padStart(8)} |`);
}
console.log(`| together             |            | ${kb(total).padStart(8)} |  (budget 100 KB)`);

// The site and the floor pages in one folder, for one server.
const served = mkdtempSync(path.join(tmpdir(), 'brekko-web-bench-'));
cpSync(siteDir, served, { recursive: true });
writeFloorPage(served, siteDir);
const siteBefore = process.env.BRKO_SITE_BEFORE;
if (siteBefore) cpSync(siteBefore, path.join(served, 'before'), { recursive: true });
const server = await startServer(served);

// Bytes on the wire, as the server sends them to a browser that takes gzip.
const sent = (url) => new Promise((resolve, reject) => {
  http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
    let bytes = 0;
    response.on('data', (chunk) => { bytes += chunk.length; });
    response.on('end', () => resolve(response.statusCode === 200 ? bytes : NaN));
  }).on('error', reject);
});
const worker = readFileSync(path.join(siteDir, 'service-worker.js'), 'utf8');
const siteFiles = ['index.html', 'service-worker.js',
  ...JSON.parse(worker.match(/const kFiles = (\[.*\]);/)[1]).filter((name) => name !== './')];
let siteBytes = 0;
for (const name of siteFiles) siteBytes += await sent(new URL(name, server.url));
console.log(`\nthe whole site as served (${siteFiles.length} files, gzip where it helps): ${kb(siteBytes)}  (budget 110 KB)`);

const browser = await launchBrowser();
try {
  let lastStart = {};
  const firstFrame = async (url, read) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(kViewport);
    await page.goto(url);
    await page.waitForFunction(read);
    const ms = await page.evaluate(read);
    lastStart = await page.evaluate(() => {
      const times = { ...(window.Module?.brekko?.stats.start || {}) };
      for (const entry of performance.getEntriesByType('resource')) {
        times[`${entry.name.split('/').pop()} received`] = entry.responseEnd;
      }
      return times;
    });
    await context.close();
    return ms;
  };
  const editorFrames = [];
  const floorFrames = [];
  const withFilesFrames = [];
  const beforeFrames = [];
  const steps = {}; // each step of the editor's start: its times after navigation start
  for (let i = 0; i < loads; ++i) {
    editorFrames.push(await firstFrame(server.url, () => window.Module?.brekko?.stats.firstFrameMs));
    for (const [step, ms] of Object.entries(lastStart)) (steps[step] ||= []).push(ms);
    floorFrames.push(await firstFrame(`${server.url}floor/index.html`, () => window.firstFrameMs));
    withFilesFrames.push(await firstFrame(`${server.url}floor-with-files/`, () => window.firstFrameMs));
    if (siteBefore) beforeFrames.push(await firstFrame(`${server.url}before/`, () => window.Module?.brekko?.stats.firstFrameMs));
  }
  const median = (list) => {
    const sorted = [...list].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  };
  const line = (what, list) => `${what}: median ${median(list).toFixed(1)} ms, fastest `
    + `${Math.min(...list).toFixed(1)} ms, slowest ${Math.max(...list).toFixed(1)} ms`;
  console.log(`\nfirst frame after navigation start, ${loads} loads of each, alternating:`);
  console.log(`  ${line('the editor', editorFrames)}`);
  console.log(`  ${line('the floor page', floorFrames)}`);
  console.log(`  the editor against the floor: ${(median(editorFrames) / median(floorFrames)).toFixed(2)} x  (budget 1.3 x)`);
  console.log(`  ${line('the floor page with the editor\'s files, not run', withFilesFrames)}: `
    + `${(median(withFilesFrames) / median(floorFrames)).toFixed(2)} x the floor`);
  if (siteBefore) {
    console.log(`  ${line(`the site before (${siteBefore})`, beforeFrames)}`);
    console.log(`  the editor against the site before: ${(median(editorFrames) / median(beforeFrames)).toFixed(2)} x; `
      + `the site before against the floor: ${(median(beforeFrames) / median(floorFrames)).toFixed(2)} x`);
  }
  console.log('  where the editor\'s time goes (medians, ms after navigation start):');
  const order = Object.entries(steps).map(([step, list]) => [step, median(list)]).sort((a, b) => a[1] - b[1]);
  console.log(`    ${order.map(([step, ms]) => `${step} ${ms.toFixed(0)}`).join(', ')}`);

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(kViewport);
  await page.goto(server.url);
  await settle(page);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const before = await busy();
  const wakesBefore = await page.evaluate(() => Module.brekko.stats.wakes);
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const spent = (await busy()) - before;
  const wakes = (await page.evaluate(() => Module.brekko.stats.wakes)) - wakesBefore;
  console.log(`idle over ${idleSeconds} s: ${wakes} wake-ups of the editor  (budget 0); main thread `
    + `${(spent * 1000).toFixed(1)} ms busy, ${((spent / idleSeconds) * 100).toFixed(2)} % of the time  (budget 1 %)`);
  await context.close();
} finally {
  await browser.close();
  server.stop();
  rmSync(served, { recursive: true, force: true });
}
