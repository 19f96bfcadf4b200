// Share links, the track list's thumbnails and the gallery, in headless Chromium against the local
// server: links carry the grid's 900 bytes to a fresh browser profile, damaged links load nothing, and
// every picture is the one brekko-track png draws.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  missingForTests, nativeBuild, openEditor, perform, realTracksMissing, serverAndBrowserForSuite, settle,
  siteDir, startServer, tracksDir, kPaint
} from './harness.mjs';

const missing = missingForTests();


const kTerrainStart = 901;

let server;
let browser;

const gridCells = (page) => page.evaluate(() => {
  const at = Module._brekko_grid_cells();
  return Array.from(HEAPU8.slice(at, at + 900));
});
const folderFile = (page, name) => page.evaluate((n) => Array.from(brekkoFiles.read(`/tracks/${n}`)), name);
const listedNames = (page) => page.$$eval('#tracks .name', (items) => items.map((item) => item.textContent));
const statusText = (page) => page.$eval('#status', (e) => e.textContent);

async function withEditor(url, options, body) {
  const editor = await openEditor(browser, url, options);
  try {
    await body(editor);
    assert.deepEqual(editor.errors, [], 'the page raised no error');
  } finally {
    await editor.context.close();
  }
}

// Waits until the editor has a track of that name listed and has settled after loading it.
async function untilListed(page, name) {
  await page.waitForFunction((n) => [...document.querySelectorAll('#tracks .name')].some((e) => e.textContent === n),
    {}, name);
  await settle(page);
}

// What brekko-track png writes for these track bytes.
function toolPng(bytes) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brekko-thumb-'));
  try {
    writeFileSync(path.join(folder, 'a.trk'), Buffer.from(bytes));
    const run = spawnSync(path.join(nativeBuild, 'brekko-track'), ['png', 'a.trk', 'a.png'], { cwd: folder });
    assert.equal(run.status, 0, String(run.stderr));
    return readFileSync(path.join(folder, 'a.png'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The pixels of an <img> of the page and of a PNG, both as the browser decodes them, compared there.
async function sameImage(page, selector, png) {
  return page.$eval(selector, async (img, base64) => {
    await img.decode();
    const other = new Image();
    other.src = `data:image/png;base64,${base64}`;
    await other.decode();
    const pixels = (picture) => {
      const canvas = document.createElement('canvas');
      canvas.width = picture.naturalWidth;
      canvas.height = picture.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(picture, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height).data;
    };
    if (img.naturalWidth !== other.naturalWidth || img.naturalHeight !== other.naturalHeight)
      return `${img.naturalWidth} x ${img.naturalHeight} against ${other.naturalWidth} x ${other.naturalHeight}`;
    const a = pixels(img), b = pixels(other);
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `they differ at byte ${i}`;
    return null;
  }, png.toString('base64'));
}

describe('share links, thumbnails and the gallery', { skip: missing ?? false }, () => {
  serverAndBrowserForSuite((up) => ({ server, browser } = up));

  test('a link from Share, opened in a fresh profile, saves the grid\'s 900 bytes under the name asked '
    + 'and loads them', async () => {
    let link, painted;
    await withEditor(server.url, {}, async ({ page }) => {
      await perform(page, kPaint);
      painted = await gridCells(page);
      await page.click('#share');
      await page.waitForFunction(() => document.querySelector('#share-link').value !== '');
      link = await page.$eval('#share-link', (e) => e.value);
    });
    assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/#t1\.[A-Za-z0-9_-]+$/);
    await withEditor(link, { answers: ['my shared'] }, async ({ page, questions }) => {
      await untilListed(page, 'myshared.trk');
      assert.equal(questions.length, 1, questions.join('\n'));
      assert.match(questions[0], /^prompt: Save the shared track/);
      const saved = await folderFile(page, 'myshared.trk');
      assert.equal(saved.length, 1802);
      assert.deepEqual(saved.slice(kTerrainStart, kTerrainStart + 900), painted, 'saved');
      assert.deepEqual(await gridCells(page), painted, 'loaded');
      assert.equal(new URL(page.url()).hash, '', 'the link is not taken again on a reload');
    });
  });

  test('a name already in the folder is replaced only when the player agrees', async () => {
    const blank = `${server.url}#t1.eNpjYBgFo2AUDCQAAAOEAAE.taken.trk`; // 900 zero bytes
    await withEditor(server.url, {}, async ({ page }) => {
      await perform(page, `${kPaint}\nkey F2\ntext taken\nkey Enter`);
      const before = await folderFile(page, 'taken.trk');
      const answers = ['taken', false, 'fresh'];
      page.removeAllListeners('dialog');
      const questions = [];
      page.on('dialog', async (dialog) => {
        questions.push(dialog.message());
        const answer = answers.shift();
        if (typeof answer === 'string') await dialog.accept(answer);
        else await dialog.dismiss();
      });
      await page.goto(blank);
      await untilListed(page, 'fresh.trk');
      assert.equal(questions.length, 3, questions.join('\n'));
      assert.match(questions[1], /taken\.trk is already in the folder/);
      assert.deepEqual(await folderFile(page, 'taken.trk'), before, 'the refused name kept its track');
      assert.deepEqual(await gridCells(page), new Array(900).fill(0), 'the shared grid loaded');
    });
  });

  describe('a damaged link says so and loads nothing', () => {
    const good = 'eNpjYBgFo2AUDCQAAAOEAAE';
    const cases = [
      { name: 'its data cut short', fragment: `t1.${good.slice(0, 12)}` },
      { name: 'a letter of it changed', fragment: `t1.${good.slice(0, 14)}A${good.slice(15)}` },
      { name: 'signs base64url has not', fragment: 't1.eNpj+YBgFo2A/UDCQAAAOEAAE' },
      { name: 'a form not known', fragment: `t7.${good}` },
      { name: 'not 900 bytes', fragment: 't1.eNpjYBgFo2AUDCAAAAODAAE' },
    ];
    for (const c of cases) {
      test(c.name, () => withEditor(`${server.url}#${c.fragment}`, {}, async ({ page, questions }) => {
        await page.waitForFunction(() => /damaged/.test(document.querySelector('#status').textContent));
        assert.match(await statusText(page), /nothing was loaded/);
        assert.deepEqual(questions, []);
        assert.deepEqual(await listedNames(page), []);
        assert.deepEqual(await gridCells(page), new Array(900).fill(0));
      }));
    }
  });

  test('each listed track shows the picture brekko-track png draws, and a click on its name loads it, '
    + 'asking first when the grid has unsaved changes', () => withEditor(server.url, { answers: [true] },
    async ({ page, questions }) => {
      await perform(page, `${kPaint}\nkey F2\ntext painted\nkey Enter\nwait\nkey F4\nwait\nkey Y\n${kPaint.split('\n').slice(0, 5).join('\n')}`);
      await page.waitForFunction(() => document.querySelector('#tracks img.thumb')?.complete
        && document.querySelector('#tracks img.thumb').naturalWidth > 0);
      const file = await folderFile(page, 'painted.trk');
      assert.equal(await sameImage(page, '#tracks img.thumb', toolPng(file)), null);
      assert.notDeepEqual(await gridCells(page), file.slice(kTerrainStart, kTerrainStart + 900));
      await page.click('#tracks .name button');
      await settle(page);
      assert.equal(questions.length, 1);
      assert.match(questions[0], /^confirm: The grid has changes that are not saved/);
      assert.deepEqual(await gridCells(page), file.slice(kTerrainStart, kTerrainStart + 900));
    }));

  test('the gallery of the players\' tracks shows each with the picture brekko-track png draws, and each '
    + 'link opens the editor with that terrain', { skip: (realTracksMissing() ?? false) }, async () => {
    const site = mkdtempSync(path.join(tmpdir(), 'brekko-gallery-'));
    let gallery;
    try {
      cpSync(siteDir, site, { recursive: true });
      const made = spawnSync(path.join(nativeBuild, 'brekko-track'), ['gallery', tracksDir, path.join(site, 'gallery')],
        { encoding: 'utf8' });
      assert.equal(made.status, 0, made.stderr);
      gallery = await startServer(site);
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(`${gallery.url}gallery/`);
        const entries = await page.$$eval('li', (items) => items.map((item) => ({
          name: item.querySelector('a').textContent,
          link: item.querySelector('a').href,
          thumb: item.querySelector('img').src,
          lazy: item.querySelector('img').loading,
        })));
        assert.equal(entries.length, 19);
        for (const entry of entries) {
          const track = readFileSync(path.join(tracksDir, entry.name));
          const thumb = Buffer.from(await (await fetch(entry.thumb)).arrayBuffer());
          assert.ok(thumb.equals(toolPng(track)), `the thumbnail of ${entry.name}`);
          assert.equal(entry.lazy, 'lazy');
        }
        const answers = entries.map((entry) => entry.name);
        page.on('dialog', (dialog) => dialog.accept(answers.shift()));
        for (const entry of entries) {
          await page.goto(entry.link);
          await untilListed(page, entry.name);
          const track = [...readFileSync(path.join(tracksDir, entry.name))];
          await page.waitForFunction((want) => {
            const at = Module._brekko_grid_cells();
            return HEAPU8.slice(at, at + 900).every((cell, i) => cell === want[i]);
          }, {}, track.slice(kTerrainStart, kTerrainStart + 900));
        }
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    } finally {
      gallery?.stop();
      rmSync(site, { recursive: true, force: true });
    }
  });
});
