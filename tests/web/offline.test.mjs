// The page as an installable, offline app, in headless Chromium against the local server: its manifest
// and icons, and after one visit it starts
// with the server gone and keeps its tracks, and a new version of the site is taken on the visit after
// the one that finds it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  launchBrowser, missingForTests, openEditor, perform, settle, siteDir, startServer, top,
} from './harness.mjs';

const missing = missingForTests();
let browser;
let copy;

const listedNames = (page) => page.$$eval('#tracks .name', (items) => items.map((item) => item.textContent));

// The site in a folder of the test's own, so that a new version of it can be made.
function stamp() {
  const run = spawnSync(process.execPath, [path.join(top, 'hosts/web/stamp-service-worker.js'), copy,
    path.join(top, 'hosts/web/service-worker.js')], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
}

before(async () => {
  if (missing) return;
  copy = mkdtempSync(path.join(tmpdir(), 'brekko-site-'));
  cpSync(siteDir, copy, { recursive: true });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  if (copy) rmSync(copy, { recursive: true, force: true });
});

test('after one visit the page starts with the server gone and lists the track saved before; a new '
  + 'version of the site is taken on the visit after the one that finds it', { skip: missing ?? false },
async () => {
  let server = await startServer(copy);
  const port = new URL(server.url).port;
  const { page, context, errors } = await openEditor(browser, server.url);
  try {
    // Installable: the manifest the page names, with icons of the sizes it says and a .trk handler.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const body = await (await fetch(link.href)).json();
      const icons = await Promise.all(body.icons.map(async (icon) => {
        const img = new Image();
        img.src = new URL(icon.src, link.href).href;
        await img.decode();
        return `${img.naturalWidth}x${img.naturalHeight}` === icon.sizes;
      }));
      return { name: body.name, icons, handles: body.file_handlers.flatMap((h) => Object.values(h.accept).flat()) };
    });
    assert.deepEqual(manifest, { name: 'Brekko Terrain Editor', icons: [true, true], handles: ['.trk'] });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await perform(page, 'move 112 99\nclick left\nmove 206 30\nclick left\nkey F2\ntext kept\nkey Enter');
    assert.deepEqual(await listedNames(page), ['kept.trk']);

    server.stop();
    await page.reload();
    await settle(page);
    assert.deepEqual(await listedNames(page), ['kept.trk'], 'listed with the server gone');
    assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false, 'the editor runs');

    // A new version: a changed page, and its worker stamped again.
    const index = path.join(copy, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('</title>', '</title>\n<meta name="version" content="2">'));
    stamp();
    server = await startServer(copy, Number(port));
    const newVersion = () => page.evaluate(() => document.querySelector('meta[name="version"]') !== null);
    await page.reload();
    await settle(page);
    assert.equal(await newVersion(), false, 'the visit that finds the new version still shows the old');
    await page.waitForFunction(async () => (await caches.keys()).length === 1
      && (await (await caches.open((await caches.keys())[0])).match('./')).text().then((t) => t.includes('name="version"')));
    await page.reload();
    await settle(page);
    assert.equal(await newVersion(), true, 'the next visit shows the new version');
    assert.deepEqual(await listedNames(page), ['kept.trk'], 'the folder outlives the versions');
    assert.deepEqual(errors, []);
  } finally {
    server.stop();
    await context.close();
  }
});
