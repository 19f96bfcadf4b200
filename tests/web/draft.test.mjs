// The grid's unsaved work survives the editor's end: after a break, a closed tab or a crash the page
// offers to start again with it, and the editor then starts with that grid loaded. A quit the user
// answered, or work saved, leaves nothing to offer.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {
  canvasPixels, missingForTests, openEditor, perform, serverAndBrowserForSuite, settle, kPaint
} from './harness.mjs';

const missing = missingForTests();

let server;
let browser;


const terrain = (page) => page.evaluate(() => {
  const at = Module.brekko.stats.terrainAddress;
  return Array.from(HEAPU8.subarray(at, at + 900));
});

// The grid's part of the picture: its frame, lines and cells.
const gridPixels = async (page) => {
  const all = await canvasPixels(page);
  const out = [];
  for (let y = 24; y <= 326; ++y) out.push(...all.subarray(y * 640 + 199, y * 640 + 592));
  return out;
};

const ended = (page) => page.waitForFunction(() => Module.brekko.stats.ended);
const offered = (page) => page.$eval('#draft', (e) => !e.hidden && e.isConnected);

describe('the grid not saved, kept as a draft', {skip: missing ?? false}, () => {
  serverAndBrowserForSuite((up) => ({ server, browser } = up));

  const cases = [
    {
      name: 'a break (Ctrl+C on the screen), then "Start again" with the draft, by keyboard',
      end: async (page) => {
        await page.keyboard.down('Control');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
        await ended(page);
        assert.equal(await page.evaluate(() => Module.brekko.stats.exitCode), 255);
        return page;
      },
      restore: async (page) => {
        assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'restore');
        await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
      },
    },
    {
      name: 'a crash of the program',
      end: async (page) => {
        await page.evaluate(() => {
          try {
            abort('a test');
          } catch (error) {
            // the abort ends the program by throwing
          }
        });
        await page.waitForFunction(() => !document.getElementById('ended').hidden);
        return page;
      },
      restore: (page) => Promise.all([page.waitForNavigation(), page.click('#restore')]),
    },
    {
      name: 'a closed tab, then the next visit',
      end: async (page, context) => {
        await page.close();
        const next = await context.newPage();
        await next.setViewport({width: 1280, height: 800});
        await next.goto(server.url);
        await settle(next);
        assert.equal(
            await next.evaluate(() => Module.brekko.stats.ended), false, 'the editor starts as ever');
        return next;
      },
      restore: (page) => Promise.all([page.waitForNavigation(), page.click('#restore')]),
    },
  ];
  for (const c of cases) {
    test(`${c.name} gives back the painted grid`, async () => {
      const editor = await openEditor(browser, server.url);
      const {context} = editor;
      try {
        let page = editor.page;
        await perform(page, kPaint);
        const painted = await terrain(page);
        const paintedGrid = await gridPixels(page);
        assert.equal(painted.filter((cell) => cell !== 0).length, 3);
        page = await c.end(page, context);
        assert.equal(await offered(page), true, 'the draft is offered');
        await c.restore(page);
        await settle(page);
        assert.equal(await page.evaluate(() => Module.brekko.stats.ended), false);
        assert.deepEqual(await terrain(page), painted, 'the grid\'s cells');
        assert.deepEqual(await gridPixels(page), paintedGrid, 'the grid as it was shown');
        assert.deepEqual(
            await page.$$eval('#tracks .name', (e) => e.map((n) => n.textContent)), [],
            'the draft is no track of the folder');
        assert.equal(await offered(page), false, 'not offered while the editor shows it');
        // Saved as it is, it is kept in a track: nothing more to offer.
        await perform(page, 'key F2\ntext kept\nkey Enter');
        await page.reload();
        await settle(page);
        assert.equal(await offered(page), false, 'not offered once saved');
      } finally {
        await context.close();
      }
    });
  }

  const forgetting = [
    {name: 'a quit answered with Y', steps: `${kPaint}\nkey F3\nkey y`},
    {name: 'work saved, then a break', steps: `${kPaint}\nkey F2\ntext kept\nkey Enter`, thenBreak: true},
  ];
  for (const c of forgetting) {
    test(`${c.name} leaves nothing to offer`, async () => {
      const {page, context} = await openEditor(browser, server.url);
      try {
        await perform(page, c.steps);
        if (c.thenBreak) {
          await page.keyboard.down('Control');
          await page.keyboard.press('c');
          await page.keyboard.up('Control');
        }
        await ended(page);
        assert.equal(await offered(page), false);
      } finally {
        await context.close();
      }
    });
  }
});
