// The web page's budgets, in headless Chromium against the local server:
//   node bench/web_bench.mjs [IDLE_SECONDS] [LOADS]
// - the download: brekko-terrain.wasm and brekko-terrain.js, each as is and compressed with gzip -9, and
//   the whole site as the local server sends it to a browser that takes gzip (budget 110 KB);
// - the first frame: from the moment the page starts loading (navigation start) to the first picture
//   put on the canvas, over LOADS loads (default 10), each in a fresh context (nothing cached);
// - idle: the main thread's busy time (Chromium's TaskDuration) while the editor waits for the user,
//   over IDLE_SECONDS (default 10), as a share of that time.
import { readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  kViewport, launchBrowser, missingForTests, settle, siteDir, startServer,
} from '../tests/web/harness.mjs';

const idleSeconds = Number(process.argv[2] || 10);
const loads = Number(process.argv[3] || 10);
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

const server = await startServer();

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
  const firstFrames = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(kViewport);
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module?.brekko?.stats.firstFrameMs != null);
    firstFrames.push(await page.evaluate(() => Module.brekko.stats.firstFrameMs));
    await context.close();
  }
  firstFrames.sort((a, b) => a - b);
  const median = firstFrames[Math.floor(firstFrames.length / 2)];
  console.log(`\nfirst frame after navigation start, ${loads} loads: median ${median.toFixed(1)} ms, `
    + `fastest ${firstFrames[0].toFixed(1)} ms, slowest ${firstFrames.at(-1).toFixed(1)} ms  (budget 200 ms)`);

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
  const wakesBefore = await page.evaluate(() => Module.brekko.stats.inputWaits);
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const spent = (await busy()) - before;
  const wakes = (await page.evaluate(() => Module.brekko.stats.inputWaits)) - wakesBefore;
  console.log(`idle main thread over ${idleSeconds} s: ${(spent * 1000).toFixed(1)} ms busy, `
    + `${((spent / idleSeconds) * 100).toFixed(2)} % of the time, ${wakes} waits  (budget 1 %)`);
  await context.close();
} finally {
  await browser.close();
  server.stop();
}
