// The editor's web page in headless Chromium, against the local server: the picture against the
// script host's, the track folder kept in the browser, uploads, downloads, the keys the browser would
// take, and how the program's end is shown.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import http from 'node:http';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  asScript, canvasPixels, catchDownloads, decodePng, firstDifference, missingForTests, openEditor, perform,
  realTracksMissing, runScript, scratchFolder, serverAndBrowserForSuite, settle, tracksDir, kPaint
} from './harness.mjs';

const missing = missingForTests();
const noTracks = missing || realTracksMissing();


let server;
let browser;

async function uploadTracks(page, names) {
  const input = await page.$('#upload');
  await input.uploadFile(...names.map((name) => path.join(tracksDir, name)));
  await page.waitForFunction(
    (wanted) => wanted.every((name) => [...document.querySelectorAll('#tracks .name')].some((e) => e.textContent === name)),
    {}, names);
  await settle(page);
}

const listedNames = (page) => page.$$eval('#tracks .name', (items) => items.map((item) => item.textContent));

async function assertSameAsScriptHost(page, steps, tracks = [], { extended = false } = {}) {
  const scratch = scratchFolder(tracks);
  try {
    const expected = runScript(scratch.folder, asScript(steps), { extended });
    assert.equal(expected.exitCode, 124, 'the script host still waits for input at the end');
    const difference = firstDifference(await canvasPixels(page), expected.pixels);
    assert.equal(difference, null, difference);
  } finally {
    scratch.remove();
  }
}

async function withEditor(options, body) {
  const editor = await openEditor(browser, server.url, options);
  try {
    await body(editor);
    assert.deepEqual(editor.errors, [], 'the page raised no error');
  } finally {
    await editor.context.close();
  }
}

describe('the web page', { skip: missing ?? false }, () => {
  serverAndBrowserForSuite((up) => ({ server, browser } = up));

  describe('shows on its canvas, pixel for pixel, what the script host shows for the same inputs', () => {
    const cases = [
      { name: 'as it starts', steps: '' },
      { name: 'after selecting tiles and painting cells', steps: kPaint },
      { name: 'after F1 of a real track', steps: 'key F1\ntext track07\nkey Enter', tracks: ['track07.trk'] },
      { name: 'after painting, then F4 and Y', steps: `${kPaint}\nkey F4\nkey Y` },
    ];
    for (const c of cases) {
      test(c.name, { skip: (c.tracks && noTracks) ?? false }, () => withEditor({}, async ({ page }) => {
        if (c.tracks) await uploadTracks(page, c.tracks);
        await perform(page, c.steps);
        await assertSameAsScriptHost(page, c.steps, c.tracks);
      }));
    }
  });

  describe('with the Extended editing box ticked, does what the script host does in extended editing', () => {
    // Tile 1, a diagonal drag with the positions 100 pixels apart.
    const kDrag = 'move 112 69\nclick left\nmove 212 40\npress left\nmove 312 140\nmove 412 240\nrelease left';
    const cases = [
      { name: 'as it starts', steps: '' },
      { name: 'a drag paints every cell on its way', steps: kDrag },
      { name: 'Ctrl+Z takes the stroke back', steps: `${kDrag}\nkey Ctrl+Z` },
      { name: 'Ctrl+Y puts it forward again', steps: `${kDrag}\nkey Ctrl+Z\nkey Ctrl+Y` },
      { name: 'Shift+press fills', steps: `${kDrag}\nmove 152 69\nclick left\nhold shift\nmove 584 30\nclick left\nhold none` },
      { name: 'the middle button picks a tile', steps: `${kDrag}\nmove 72 159\nclick left\nmove 312 140\nclick wheel\nmove 240 300\nclick left` },
      { name: 'a Ctrl+drag rectangle, its outline shown on the way',
        steps: 'move 72 159\nclick left\nhold ctrl\nmove 532 310\npress left\nmove 441 220' },
    ];
    const extended = { beforeLoad: () => localStorage.setItem('brekko-terrain.editing', 'extended') };
    for (const c of cases) {
      test(c.name, () => withEditor(extended, async ({ page }) => {
        assert.equal(await page.$eval('#extended', (box) => box.checked), true);
        await perform(page, c.steps);
        await assertSameAsScriptHost(page, c.steps, [], { extended: true });
        await perform(page, 'hold none');
      }));
    }
  });

  test('the Extended editing box is remembered and starts the editor again, asking first when the grid has '
    + 'changes not saved', () => withEditor({}, async ({ page, questions, answers }) => {
      const kHeld = 'move 112 69\nclick left\nmove 212 40\npress left\nmove 312 140\nrelease left';
      await perform(page, kHeld);
      answers.push(false);
      await page.click('#extended');
      assert.equal(questions.length, 1, 'asked, with the painting not saved');
      assert.match(questions[0], /^confirm: .*not saved/);
      assert.equal(await page.$eval('#extended', (box) => box.checked), false, '"no" leaves the box as it was');
      await assertSameAsScriptHost(page, kHeld);  // still the original: the held drag painted one cell
      answers.push(true);
      await Promise.all([page.waitForNavigation(), page.click('#extended')]);
      await settle(page);
      assert.equal(questions.length, 2, 'asked once, and not again as the page reloads');
      assert.equal(await page.$eval('#extended', (box) => box.checked), true);
      await perform(page, kHeld);
      await assertSameAsScriptHost(page, kHeld, [], { extended: true });
      // Saved, nothing is asked: the box is unticked and the original comes back.
      await perform(page, 'key F2\ntext kept\nkey Enter');
      await Promise.all([page.waitForNavigation(), page.click('#extended')]);
      await settle(page);
      assert.equal(questions.length, 2);
      await assertSameAsScriptHost(page, '');
    }));

  // The program starts before the folder is read from the browser's storage: keys that come before it
  // is (typed here as the program starts) wait for it.
  const typeEarly = () => {
    if (!sessionStorage.getItem('typeEarly')) return;
    window.Module = { onRuntimeInitialized: () => {
      window.typedBeforeRead = !('folderRead' in Module.brekko.stats.start);
      for (const name of ['F1', ...'mynewtrack', 'Enter']) Module.brekkoPage.queueEvent({ kind: Module.brekkoPage.kKey, name });
    } };
  };
  test('F2 to a new name keeps the file in the browser: after a reload it is listed, F1 typed as the page '
    + 'starts loads it, and it downloads as the 1802 bytes the desktop makes',
  () => withEditor({ beforeLoad: typeEarly }, async ({ page, context }) => {
    const save = `${kPaint}\nkey F2\ntext my new track\nkey Enter`;
    await perform(page, save);
    assert.deepEqual(await listedNames(page), ['mynewtrack.trk']);

    await page.evaluate(() => sessionStorage.setItem('typeEarly', 'yes'));
    await page.reload();
    await settle(page);
    assert.equal(await page.evaluate(() => window.typedBeforeRead), true, 'typed before the folder was read');
    assert.deepEqual(await listedNames(page), ['mynewtrack.trk'], 'listed after the reload');
    const load = 'key F1\ntext mynewtrack\nkey Enter';

    const scratch = scratchFolder();
    const downloads = await catchDownloads(browser, context);
    try {
      runScript(scratch.folder, asScript(save));
      const desktopBytes = readFileSync(path.join(scratch.folder, 'mynewtrack.trk'));
      assert.equal(desktopBytes.length, 1802);
      const loaded = runScript(scratch.folder, asScript(load));
      assert.equal(firstDifference(await canvasPixels(page), loaded.pixels), null, 'F1 after the reload');

      await page.click('#tracks li:first-child .download');
      const file = await downloads.next();
      assert.equal(file.name, 'mynewtrack.trk');
      assert.ok(file.bytes.equals(desktopBytes), 'the downloaded bytes are the desktop\'s');
    } finally {
      scratch.remove();
      downloads.remove();
    }
  }));

  test('the browser\'s storage holds the track folder as earlier versions of the page kept it: their records '
    + 'are read, and a save writes and removes records of the same form', () => withEditor({ answers: [true] },
    async ({ page }) => {
      // A record of an earlier version: its path, its time, its mode (a file, rw-rw-rw-) and its bytes.
      const kOld = { path: '/tracks/OLD.TRK', time: Date.UTC(2020, 0, 2), mode: 0o100666 };
      const database = (call) => `new Promise((resolve, reject) => {
        const open = indexedDB.open('/tracks');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const done = open.result.transaction(['FILE_DATA'], 'readwrite');
          const store = done.objectStore('FILE_DATA');
          const result = (${call})(store);
          done.oncomplete = () => { open.result.close(); resolve(result.result ?? null); };
          done.onerror = () => reject(done.error);
        };
      })`;
      await page.evaluate(`${database(`(store) => store.put({ timestamp: new Date(${kOld.time}), mode: ${kOld.mode},
        contents: Uint8Array.from({ length: 1802 }, (_, i) => i % 251) }, '${kOld.path}')`)}`);
      await page.reload();
      await settle(page);
      assert.deepEqual(await listedNames(page), ['OLD.TRK']);
      assert.deepEqual(await page.evaluate(() => Array.from(brekkoFiles.read('/tracks/OLD.TRK')).slice(0, 300)),
        Array.from({ length: 300 }, (_, i) => i % 251), 'its bytes');

      await perform(page, `${kPaint}\nkey F2\ntext fresh\nkey Enter`);
      const record = await page.evaluate(`${database('(store) => store.get(\'/tracks/fresh.trk\')')}
        .then((kept) => ({ date: kept.timestamp instanceof Date, mode: kept.mode, bytes: Array.from(kept.contents),
          same: kept.contents.every((b, i) => b === brekkoFiles.read('/tracks/fresh.trk')[i]) }))`);
      assert.deepEqual({ ...record, bytes: record.bytes.length },
        { date: true, mode: kOld.mode, bytes: 1802, same: true }, 'the saved track\'s record');

      await page.click('#tracks li:first-child .delete');
      await settle(page);
      assert.equal(await page.evaluate(database(`(store) => store.get('${kOld.path}')`)), null, 'removed');
    }));

  test('a hidden file a save left in the browser\'s folder (a tab closed while it saved) is never listed, '
    + 'and the next save of that track removes it from the store', () => withEditor({}, async ({ page }) => {
    await page.evaluate(() => {
      const hidden = '/tracks/.loop.trk.saving-new-abc123';
      brekkoFiles.write(hidden, new Uint8Array(1802));
      const aMinuteAgo = Date.now() - 60000;
      brekkoFiles.setModified(hidden, aMinuteAgo);
      Module.brekko.filesChanged();
    });
    assert.deepEqual(await listedNames(page), []);
    await perform(page, 'key F2\ntext loop\nkey Enter');
    const hiddenNames = () => page.evaluate(() => brekkoFiles.list('/tracks').filter((n) => n.startsWith('.') && n.length > 2));
    assert.deepEqual(await hiddenNames(), []);
    assert.deepEqual(await listedNames(page), ['loop.trk']);
    await page.reload();
    await settle(page);
    assert.deepEqual(await hiddenNames(), [], 'gone from the store too');
  }));

  test('damaged copies of the driver and font in the browser\'s folder (earlier versions of the page kept '
    + 'copies there) do not keep the editor from starting on its own', () => withEditor({
    // The program's start held back until the folder could long have been read.
    beforeLoad: () => {
      if (!sessionStorage.getItem('slowStart')) return;
      window.Module = { preRun: [() => {
        addRunDependency('slow start');
        setTimeout(() => removeRunDependency('slow start'), 300);
      }] };
    },
  }, async ({ page }) => {
    await page.evaluate(() => {
      for (const [name, magic] of [['EGAVGA.BGI', 'BRKOBGI\x1A'], ['LITT.CHR', 'BRKOCHR\x1A']]) {
        brekkoFiles.write(`/tracks/${name}`, Uint8Array.from(`${magic}damaged`, (c) => c.charCodeAt(0)));
      }
      Module.brekko.filesChanged();
      sessionStorage.setItem('slowStart', 'yes');
    });
    await settle(page);
    await page.reload();
    await settle(page);
    assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false, 'the editor runs');
    assert.equal(await page.evaluate(() => brekkoFiles.read('/tracks/EGAVGA.BGI').length), 15, 'the copy is kept');
    await assertSameAsScriptHost(page, '');
  }));

  test('an uploaded real track loads with F1 and saves back with F2 byte for byte; painted and saved '
    + 'again, it is after a reload what the desktop makes of it', { skip: noTracks ?? false },
  () => withEditor({}, async ({ page, context }) => {
    await uploadTracks(page, ['track03.trk']);
    const original = readFileSync(path.join(tracksDir, 'track03.trk'));
    const downloads = await catchDownloads(browser, context);
    const scratch = scratchFolder(['track03.trk']);
    try {
      await perform(page, 'key F1\ntext track03\nkey Enter\nkey F2\ntext track03\nkey Enter\nkey y');
      await page.click('#tracks li:first-child .download');
      assert.ok((await downloads.next()).bytes.equals(original), 'saved back as it was');

      const paintAndSave = `key F1\ntext track03\nkey Enter\n${kPaint}\nkey F2\ntext track03\nkey Enter\nkey y`;
      await perform(page, paintAndSave);
      await page.reload();
      await settle(page);
      await page.click('#tracks li:first-child .download');
      const saved = (await downloads.next()).bytes;
      runScript(scratch.folder, asScript(paintAndSave));
      const desktop = readFileSync(path.join(scratch.folder, 'track03.trk'));
      assert.ok(!desktop.equals(original), 'the painting changed the track');
      assert.ok(saved.equals(desktop), 'the rewritten track was kept as the desktop writes it');
    } finally {
      downloads.remove();
      scratch.remove();
    }
  }));

  test('F1, F3, F5, Backspace and Esc, and function keys held with Shift, Ctrl or Alt, do only what the '
    + 'editor does with them', () => withEditor({}, async ({ page }) => {
    await page.evaluate(() => {
      window.stillTheSamePage = true;
      window.leftToTheBrowser = [];
      window.addEventListener('keydown', (event) => {
        const modifier = ['Shift', 'Control', 'Alt'].includes(event.key);  // nothing of their own
        if (!event.defaultPrevented && !modifier) window.leftToTheBrowser.push(event.key);
      });
    });
    const pagesBefore = (await browser.pages()).length;
    const url = page.url();
    // F5 and the held function keys do nothing, F3 asks and N says no, F1 asks for a name, Backspace
    // takes back the b and Esc is refused.
    const steps = 'key F5\nkey Shift+F3\nkey Ctrl+F1\nkey Alt+F2\nkey F3\nkey n\nkey F1\ntext ab\nkey Backspace\nkey Esc';
    await perform(page, steps);
    assert.equal(await page.evaluate(() => window.stillTheSamePage), true, 'F5 reloaded nothing');
    assert.deepEqual(await page.evaluate(() => window.leftToTheBrowser), []);
    assert.equal((await browser.pages()).length, pagesBefore, 'no help page opened');
    assert.equal(page.url(), url, 'Backspace went nowhere');
    await assertSameAsScriptHost(page, steps);
  }));

  describe('shows how the program ended, as text with a button that starts it again', () => {
    const ctrlC = async (page) => {
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
    };
    const cases = [
      { name: 'F3 and Y: the six closing lines', steps: 'key F3\nkey Y', exitCode: 0, lines: 6 },
      // Asked to clear, the editor waits for a key: Ctrl+C ends it there, without a word.
      { name: 'Ctrl+C: nothing, as after Ctrl+Break', steps: 'key F4', then: ctrlC, exitCode: 255, lines: 0 },
      // The driver file taken out once, right before the program starts (the built-in one: the folder
      // is read only after the start).
      { name: 'a start without the driver file: its one line', steps: '', exitCode: 1, lines: 1,
        withoutDriver: true, beforeLoad: () => {
          if (sessionStorage.getItem('driverTaken')) return;
          sessionStorage.setItem('driverTaken', 'yes');
          window.Module = { onRuntimeInitialized: () => brekkoFiles.remove('/editor/EGAVGA.BGI') };
        } },
    ];
    for (const c of cases) {
      test(c.name, () => withEditor({ beforeLoad: c.beforeLoad }, async ({ page }) => {
        await perform(page, c.steps);
        if (c.then) await c.then(page);
        await page.waitForFunction(() => Module.brekko.stats.ended);
        assert.equal(await page.evaluate(() => Module.brekko.stats.exitCode), c.exitCode);
        const shown = await page.$eval('#console', (e) => e.textContent);
        if (c.lines) {
          const scratch = scratchFolder();
          try {
            if (c.withoutDriver) rmSync(path.join(scratch.folder, 'EGAVGA.BGI'));
            const desktop = runScript(scratch.folder, asScript(c.steps));
            assert.equal(desktop.exitCode, c.exitCode);
            assert.equal(shown, desktop.printed);
          } finally {
            scratch.remove();
          }
        }
        assert.equal(shown.split('\n').length - 1, c.lines);
        assert.equal(await page.$eval('#screen', (e) => e.hidden), true, 'the picture is gone');
        await Promise.all([page.waitForNavigation(), page.click('#restart')]);
        await settle(page);
        assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false, 'running again');
        await assertSameAsScriptHost(page, '');
      }));
    }
  });

  test('the local server gives the site\'s files with their types, and nothing from outside the site', async () => {
    const get = (rawPath) => new Promise((resolve, reject) => {
      const { port } = new URL(server.url);
      http.get({ host: '127.0.0.1', port, path: rawPath }, (response) => {
        let body = '';
        response.on('data', (chunk) => { body += chunk; });
        response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body }));
      }).on('error', reject);
    });
    const cases = [
      { path: '/', status: 200, type: /^text\/html/ },
      { path: '/brekko-terrain.wasm', status: 200, type: /^application\/wasm$/ },
      { path: '/brekko-terrain.js', status: 200, type: /^text\/javascript/ },
      { path: '/../hosts/web/serve.js', status: 404 },
      { path: '/%2e%2e/%2e%2e/hosts/web/serve.js', status: 404 },
      { path: '/..%2f..%2fhosts%2fweb%2fserve.js', status: 404 },
      { path: '/%zz', status: 400 },
    ];
    for (const c of cases) {
      const answer = await get(c.path);
      assert.equal(answer.status, c.status, c.path);
      if (c.type) assert.match(answer.type, c.type, c.path);
      assert.ok(!answer.body.includes('Serves a folder'), `${c.path} reached the server's own source`);
    }
  });

  test('a program that cannot be loaded is said so, with the button to try again', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (request.url().endsWith('.wasm')) request.respond({ status: 404, body: 'gone' });
        else request.continue();
      });
      await page.goto(server.url);
      await page.waitForFunction(() => !document.querySelector('#ended').hidden);
      assert.match(await page.$eval('#console', (e) => e.textContent), /could not/);
      assert.equal(await page.$eval('#restart', (e) => e.textContent), 'Start again');
    } finally {
      await context.close();
    }
  });

  test('files added by upload or drop: a clash asks first, names the editor cannot open are refused, '
    + 'delete asks and removes', () => withEditor({ answers: [] }, async ({ page, questions, answers }) => {
    const drop = (files) => page.evaluate((list) => {
      const transfer = new DataTransfer();
      for (const file of list) transfer.items.add(new File([new Uint8Array(file.bytes)], file.name));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, files);
    const folderBytes = (name) => page.evaluate((n) => Array.from(brekkoFiles.read(`/tracks/${n}`)), name);
    const until = async (check) => {
      await page.waitForFunction(check);
      await settle(page);
    };

    await drop([{ name: 'Hill Climb.TRK', bytes: [1, 2, 3] }, { name: 'notes.txt', bytes: [4] },
      { name: '.trk', bytes: [5] }, { name: `${'x'.repeat(76)}.trk`, bytes: [6] }]);
    await until(() => document.querySelector('#status').textContent.includes('Not a track file'));
    assert.deepEqual(await listedNames(page), ['HillClimb.trk'], 'kept under the name F1 makes of it');
    const status = await page.$eval('#status', (e) => e.textContent);
    for (const refused of ['notes.txt', '.trk', 'x'.repeat(76)]) assert.ok(status.includes(refused), status);

    answers.push(false);
    await drop([{ name: 'HillClimb.trk', bytes: [9, 9] }]);
    await until(() => document.querySelector('#status').textContent === '');
    assert.deepEqual(await folderBytes('HillClimb.trk'), [1, 2, 3], 'kept when the answer is no');
    answers.push(true);
    await drop([{ name: 'HillClimb.trk', bytes: [9, 9] }]);
    await until(() => document.querySelector('#status').textContent.startsWith('Added'));
    assert.deepEqual(await folderBytes('HillClimb.trk'), [9, 9], 'replaced when the answer is yes');
    assert.equal(questions.length, 2);
    assert.match(questions[0], /HillClimb\.trk.*Replace/);

    answers.push(false);
    await page.click('#tracks li:first-child .delete');
    assert.deepEqual(await listedNames(page), ['HillClimb.trk'], 'kept when the answer is no');
    answers.push(true);
    await page.click('#tracks li:first-child .delete');
    await settle(page);
    await page.reload();
    await settle(page);
    assert.deepEqual(await listedNames(page), [], 'gone, also after a reload');
    assert.match(questions[3], /Delete HillClimb\.trk/);
  }));

  test('the mouse driver\'s arrow is drawn over the picture where the mouse is, never into it',
    () => withEditor({}, async ({ page }) => {
      // Where the arrow's canvas has paint: the box of its opaque pixels, and how many are white.
      const arrowDrawn = () => page.$eval('#arrow', (canvas) => {
        const { data, width } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        const box = { left: Infinity, top: Infinity, right: -1, bottom: -1, white: 0, black: 0 };
        for (let i = 0; i < data.length; i += 4) {
          if (data[i + 3] === 0) continue;
          const x = (i / 4) % width, y = Math.floor(i / 4 / width);
          Object.assign(box, { left: Math.min(box.left, x), top: Math.min(box.top, y),
            right: Math.max(box.right, x), bottom: Math.max(box.bottom, y) });
          if (data[i] === 255) box.white++;
          else box.black++;
        }
        return box;
      });
      const cases = [
        { at: [300, 200], box: { left: 300, top: 200, right: 310, bottom: 215 } },
        { at: [635, 345], box: { left: 635, top: 345, right: 639, bottom: 349 } }, // clipped at the edge
      ];
      for (const c of cases) {
        await perform(page, `move ${c.at[0]} ${c.at[1]}`);
        const drawn = await arrowDrawn();
        for (const side of ['left', 'top']) assert.equal(drawn[side], c.box[side], `${side} at ${c.at}`);
        for (const side of ['right', 'bottom']) assert.ok(drawn[side] <= c.box[side], `${side} at ${c.at}`);
        assert.ok(drawn.white > 0 && drawn.black > 0, 'a white arrow outlined in black');
      }
      await assertSameAsScriptHost(page, 'move 635 345');
    }));

  test('the picture is a 4:3 box as large as the window allows, pixels crisp, no system cursor over it; '
    + 'the button and Alt+Enter go full screen and back', () => withEditor({}, async ({ page }) => {
    const boxes = () => page.evaluate(() => {
      const size = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { width: r.width, height: r.height };
      };
      return { picture: size('screen'), room: size('monitor') };
    });
    for (const viewport of [{ width: 1280, height: 800 }, { width: 700, height: 900 }, { width: 1900, height: 500 }]) {
      await page.setViewport(viewport);
      const { picture, room } = await boxes();
      assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, `4:3 at ${JSON.stringify(viewport)}`);
      const fills = Math.abs(picture.width - room.width) <= 1 || Math.abs(picture.height - room.height) <= 1;
      assert.ok(fills && picture.width <= room.width + 1 && picture.height <= room.height + 1,
        `as large as fits: ${JSON.stringify({ picture, room })}`);
    }
    const style = await page.$eval('#screen', (e) => [getComputedStyle(e).imageRendering, getComputedStyle(e).cursor]);
    assert.deepEqual(style, ['pixelated', 'none']);

    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'monitor');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await assertSameAsScriptHost(page, '');  // Alt+Enter reached the page, not the editor
  }));

  test('the speaker sounds through Web Audio, from the first key the user types: a refused name beeps '
    + 'at 220 Hz', () => withEditor({
    beforeLoad: () => {
      window.heard = { contexts: 0, hz: [], levels: [] };
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...options) {
          super(...options);
          window.heard.contexts++;
        }
        createOscillator() {
          const oscillator = super.createOscillator();
          const set = oscillator.frequency.setValueAtTime.bind(oscillator.frequency);
          oscillator.frequency.setValueAtTime = (hz, at) => window.heard.hz.push(hz) && set(hz, at);
          return oscillator;
        }
        createGain() {
          const gain = super.createGain();
          const set = gain.gain.setValueAtTime.bind(gain.gain);
          gain.gain.setValueAtTime = (level, at) => window.heard.levels.push(level) && set(level, at);
          return gain;
        }
      };
    },
  }, async ({ page }) => {
    assert.equal(await page.evaluate(() => window.heard.contexts), 0, 'no sound before a gesture');
    await perform(page, 'key F1\ntext nosuchtrack\nkey Enter');
    const heard = await page.evaluate(() => window.heard);
    assert.equal(heard.contexts, 1);
    assert.deepEqual(heard.hz, [220]);
    assert.ok(heard.levels.length >= 2 && heard.levels.at(-2) > 0 && heard.levels.at(-1) === 0,
      `on, then off: ${heard.levels}`);
  }));

  test('a second page of the same browser does not start over the same track folder, and starts once '
    + 'the first is closed', () => withEditor({}, async ({ page, context }) => {
    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => window.Module?.brekko?.stats.ended);
    assert.match(await second.$eval('#console', (e) => e.textContent), /already open in another tab/);
    await page.close();
    await Promise.all([second.waitForNavigation(), second.click('#restart')]);
    await settle(second);
    assert.equal(await second.evaluate(() => Module.brekko.stats.ended), false);
  }));

  test('a file added in a second page, which has no track folder, is refused with a message, and the '
    + 'folder of the first is as it was', () => withEditor({}, async ({ page, context }) => {
    const second = await context.newPage();
    const secondErrors = [];
    second.on('pageerror', (error) => secondErrors.push(error.message));
    await second.goto(server.url);
    await second.waitForFunction(() => window.Module?.brekko?.stats.ended);
    const input = await second.$('#upload');
    const file = path.join(tmpdir(), `brekko-upload-${process.pid}.trk`);
    writeFileSync(file, new Uint8Array(1802));
    try {
      await input.uploadFile(file);
      await second.waitForFunction(() => document.querySelector('#status').textContent !== '');
    } finally {
      rmSync(file, { force: true });
    }
    assert.match(await second.$eval('#status', (e) => e.textContent),
      /^Not added: brekko-upload-\d+\.trk\. The track folder is open in another tab/);
    assert.deepEqual(secondErrors, [], 'no uncaught error');
    assert.deepEqual(await listedNames(page), [], 'nothing half-added to the first page\'s folder');
    await second.close();
  }));

  describe('without the browser\'s storage the editor still runs, and says that its tracks are not kept', () => {
    const cases = [
      { name: 'when the page gets no storage at all', beforeLoad: () => {
        IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
      }, said: /keeps no files for this page/ },
      { name: 'when saving fails, until a save goes through', later: () => {
        window.realPut = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
      }, said: /could not be kept/, mended: () => {
        IDBObjectStore.prototype.put = window.realPut;
      } },
    ];
    for (const c of cases) {
      test(c.name, () => withEditor({ beforeLoad: c.beforeLoad }, async ({ page }) => {
        if (c.later) await page.evaluate(c.later);
        await perform(page, 'key F2\ntext kept\nkey Enter');
        assert.deepEqual(await listedNames(page), ['kept.trk'], 'saved for the page\'s life');
        assert.match(await page.$eval('#status', (e) => e.textContent), c.said);
        if (c.mended) {
          await page.evaluate(c.mended);
          await perform(page, 'key F2\ntext kept\nkey Enter\nkey y');
          assert.match(await page.$eval('#status', (e) => e.textContent), /kept again/);
          await page.reload();
          await settle(page);
          assert.deepEqual(await listedNames(page), ['kept.trk'], 'kept by the save that went through');
        }
      }));
    }
  });

  test('leaving the page while the grid has changes not saved asks first, as closing the window does',
    () => withEditor({}, async ({ page, questions, answers }) => {
      const leave = async () => {
        const asked = questions.length;
        await page.close({ runBeforeUnload: true });
        const deadline = Date.now() + 5000;
        while (!page.isClosed() && questions.length === asked && Date.now() < deadline) {
          await new Promise((resolve) => setTimeout(resolve, 25));
        }
        return questions.length > asked;
      };
      await perform(page, kPaint);
      answers.push(false);
      assert.equal(await leave(), true, 'asked with the painting not saved');
      assert.equal(page.isClosed(), false, 'the answer "stay" keeps the page');
      await perform(page, 'key F2\ntext kept\nkey Enter');
      assert.equal(await leave(), false, 'nothing asked once it is saved');
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.equal(page.isClosed(), true);
      assert.match(questions[0], /^beforeunload/);
    }));

  test('PrintScreen and Ctrl+F5 download the picture of the screen', () => withEditor({}, async ({ page, context }) => {
    await perform(page, kPaint);
    const downloads = await catchDownloads(browser, context);
    try {
      const canvas = await canvasPixels(page);
      await page.keyboard.press('PrintScreen');
      await page.keyboard.down('Control');
      await page.keyboard.press('F5');
      await page.keyboard.up('Control');
      const shots = [await downloads.next(), await downloads.next()];
      assert.deepEqual(shots.map((s) => s.name).sort(), ['shot0001.png', 'shot0002.png']);
      for (const shot of shots) {
        const picture = decodePng(shot.bytes);
        assert.equal(firstDifference(picture.pixels, canvas), null, shot.name);
      }
      assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false, 'Ctrl+F5 reloaded nothing');
    } finally {
      downloads.remove();
    }
  }));
});
