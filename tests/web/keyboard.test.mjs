// The page with a keyboard: Ctrl+C copies what is selected and ends nothing, Tab reaches every control
// and leaves the editor alone, Enter and Space work the focused control, and the controls and the
// screen have names a reader of the page can say.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {
  asScript, canvasPixels, catchDownloads, firstDifference, missingForTests, openEditor, perform, runScript,
  scratchFolder, serverAndBrowserForSuite, settle
} from './harness.mjs';

const missing = missingForTests();

let server;
let browser;

const withCtrl = async (page, key) => {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
};

// The focused element, as a reader of the page would name it.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e === document.body ? 'body' : e.id || e.getAttribute('aria-label') || e.textContent;
});

// A track file put into the page's folder, listed with its buttons.
async function addTrack(page, name) {
  await page.evaluate((n) => {
    brekkoFiles.write(`/tracks/${n}`, new Uint8Array(1802));
    Module.brekko.filesChanged();
  }, name);
  await page.waitForFunction((n) => document.querySelector('#tracks .name')?.textContent === n, {}, name);
  await settle(page);
}

describe('the page with a keyboard', {skip: missing ?? false}, () => {
  serverAndBrowserForSuite((up) => ({ server, browser } = up));

  test('Ctrl+C with text of the panel selected copies it, and the editor runs on with its grid', async () => {
    const {page, context, errors} = await openEditor(browser, server.url);
    try {
      await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-sanitized-write']);
      await perform(page, 'move 112 99\nclick left\nmove 206 30\nclick left');
      const painted = await canvasPixels(page);
      const heading = await page.$('aside h1');
      await heading.click({clickCount: 3});  // selects the heading's text, as a user would
      const selected = await page.evaluate(() => getSelection().toString().trim());
      assert.equal(selected, 'Brekko Terrain Editor');
      await withCtrl(page, 'c');
      await settle(page);
      assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false, 'the editor runs on');
      assert.equal((await page.evaluate(() => navigator.clipboard.readText())).trim(), selected);
      assert.equal(firstDifference(await canvasPixels(page), painted), null, 'the grid is as it was');
      // Back on the screen, Ctrl+C is the editor's break again.
      await perform(page, 'move 300 200\nclick left');
      await withCtrl(page, 'c');
      await page.waitForFunction(() => Module.brekko.stats.ended);
      assert.equal(await page.evaluate(() => Module.brekko.stats.exitCode), 255);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test(
      'Tab and Shift+Tab reach every control, the editor takes no Tab, and Enter and Space work each ' +
          'control',
      async () => {
        const {page, context, errors, questions, answers} = await openEditor(browser, server.url);
        const downloads = await catchDownloads(browser, context);
        try {
          await addTrack(page, 'loop.trk');
          assert.equal(await focused(page), 'screen', 'the editor\'s screen has the focus at the start');
          const visited = [];
          for (let i = 0; i < 11; ++i) {
            await page.keyboard.press('Tab');
            visited.push(await focused(page));
          }
          const controls = [
            'fullscreen', 'extended', 'loop.trk', 'Download loop.trk', 'Delete loop.trk', 'upload', 'share',
            'share-link'];
          assert.deepEqual(visited.slice(0, controls.length), controls, `in order: ${visited}`);
          assert.ok(visited.includes('screen'), `back round to the screen: ${visited}`);
          await page.keyboard.down('Shift');
          await page.keyboard.press('Tab');
          await page.keyboard.up('Shift');
          assert.equal(await focused(page), visited.at(-2), 'Shift+Tab goes back');
          await settle(page);
          const scratch = scratchFolder();
          try {
            const start = runScript(scratch.folder, asScript(''));
            assert.equal(
                firstDifference(await canvasPixels(page), start.pixels), null, 'the editor saw no Tab');
          } finally {
            scratch.remove();
          }

          const focusOn = (selector) => page.$eval(selector, (e) => e.focus());
          const tabTo = async (name) => {
            for (let i = 0; i < 11 && (await focused(page)) !== name; ++i) await page.keyboard.press('Tab');
            assert.equal(await focused(page), name);
          };
          // Enter and Space on each control, reached by Tab: what a click would do.
          for (const key of ['Enter', 'Space']) {
            await focusOn('#screen');
            await tabTo('fullscreen');
            await page.keyboard.press(key === 'Space' ? ' ' : key);
            await page.waitForFunction(() => document.fullscreenElement?.id === 'monitor');
            await page.evaluate(() => document.exitFullscreen());
            await page.waitForFunction(() => document.fullscreenElement === null);

            await tabTo('Download loop.trk');
            await page.keyboard.press(key === 'Space' ? ' ' : key);
            const file = await downloads.next();
            assert.equal(file.name, 'loop.trk');
            assert.equal(file.bytes.length, 1802);

            answers.push(false);
            const asked = questions.length;
            await tabTo('Delete loop.trk');
            await page.keyboard.press(key === 'Space' ? ' ' : key);
            for (let i = 0; i < 200 && questions.length === asked; ++i)
              await new Promise((r) => setTimeout(r, 25));
            assert.equal(questions.length, asked + 1, 'Delete asks');
            assert.match(questions.at(-1), /Delete loop\.trk/);

            await tabTo('upload');
            const choosing = page.waitForFileChooser({timeout: 5000});
            await new Promise((resolve) => setTimeout(resolve, 100));  // the browser told to hand it over
            await page.keyboard.press(key === 'Space' ? ' ' : key);
            await (await choosing).cancel();
            await settle(page);

            await page.$eval('#share-link', (e) => { e.value = ''; });
            await tabTo('share');
            await page.keyboard.press(key === 'Space' ? ' ' : key);
            await page.waitForFunction(() => document.querySelector('#share-link').value.includes('#t1.'));
          }
          // On the screen, Enter is the editor's: F1, then Enter on the empty name, cancels the question.
          await focusOn('#screen');
          await perform(page, 'key F1\nkey Enter');
          const scratch2 = scratchFolder();
          try {
            const expected = runScript(scratch2.folder, asScript('key F1\nkey Enter'));
            assert.equal(firstDifference(await canvasPixels(page), expected.pixels), null);
          } finally {
            scratch2.remove();
          }
          assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false);
          assert.deepEqual(errors, []);
        } finally {
          downloads.remove();
          await context.close();
        }
      });

  test('a control the focus was moved to while the page started keeps it', async () => {
    // Moved to a button of the panel (shown for it: the page holds the panel back while the program
    // starts) as the first picture is put, before the screen would take the focus: the page's only
    // animation frame is the one asked for then.
    const moveEarly = () => {
      const request = window.requestAnimationFrame;
      window.requestAnimationFrame = (callback) => {
        window.requestAnimationFrame = request;
        document.documentElement.classList.remove('starting');
        document.getElementById('fullscreen').focus();
        return request.call(window, callback);
      };
    };
    const {page, context, errors} = await openEditor(browser, server.url, {beforeLoad: moveEarly});
    try {
      assert.equal(await focused(page), 'fullscreen');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('keys typed while the page still reads its track folder reach the editor once it is read, in order',
      async () => {
    // The folder's claim, the first step of its reading, held back until the test lets it go.
    const holdFolder = () => {
      const request = navigator.locks.request.bind(navigator.locks);
      let release;
      const released = new Promise((resolve) => { release = resolve; });
      window.releaseFolder = release;
      navigator.locks.request = (name, options, callback) =>
        request(name, options, (lock) => released.then(() => callback(lock)));
    };
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.evaluateOnNewDocument(holdFolder);
      await page.goto(server.url);
      await page.waitForFunction(() => Module.brekko.stats.firstFrameMs !== null);
      await page.keyboard.press('F2');
      await page.keyboard.type('early');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => 'folderRead' in Module.brekko.stats.start), false,
          'typed before the folder was read');
      await page.evaluate(() => window.releaseFolder());
      await settle(page);
      assert.equal(await page.evaluate(() => brekkoFiles.exists('/tracks/early.trk')), true);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the screen and every control have a name that says what they are', async () => {
    const {page, context} = await openEditor(browser, server.url);
    try {
      await addTrack(page, 'hill.trk');
      const names = [];
      const walk = (node) => {
        if (node.role && node.name) names.push(`${node.role}: ${node.name}`);
        for (const child of node.children || []) walk(child);
      };
      walk(await page.accessibility.snapshot());
      assert.ok(names.some((n) => /^application: The editor's screen/.test(n)), names.join('\n'));
      for (const wanted of ['button: Full screen', 'button: Download hill.trk', 'button: Delete hill.trk']) {
        assert.ok(names.includes(wanted), `${wanted} in:\n${names.join('\n')}`);
      }
    } finally {
      await context.close();
    }
  });
});
