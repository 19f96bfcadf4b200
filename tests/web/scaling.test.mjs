// The picture's shape on the page at several window sizes and device pixel ratios: a 4:3 box as large as
// the room allows, the picture in it by whole multiples (every source pixel as wide as the next), and a
// press at every device pixel along the grid's edges acting on the source pixel under that device
// pixel's centre.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {missingForTests, openEditor, serverAndBrowserForSuite, settle} from './harness.mjs';

const missing = missingForTests();

let server;
let browser;

// Everything measured in the page: the room, the box shown, the view's pixels against the screen's.
const measure = (page) => page.evaluate(() => {
  const nearDevicePixel = (v) => (Math.abs(v - Math.round(v)) < 0.05 ? Math.round(v) : v);
  const ratio = window.devicePixelRatio;
  const rect = (id) => document.getElementById(id).getBoundingClientRect();
  const room = rect('monitor');
  const shown = rect('view');
  const screen = document.getElementById('screen');
  const view = document.getElementById('view');
  const kx = view.width / screen.width;
  const ky = view.height / screen.height;
  // What the view shows: the screen's pixels with the arrow's over them.
  const source = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
  const arrow =
      document.getElementById('arrow').getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
  for (let i = 0; i < source.length; i += 4) {
    if (arrow[i + 3] === 255) source.set(arrow.subarray(i, i + 4), i);
  }
  const scaled = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
  let unlike = 0;
  for (let y = 0; y < view.height && unlike === 0; ++y) {
    const from = Math.floor(y / ky) * screen.width;
    for (let x = 0; x < view.width; ++x) {
      const a = (y * view.width + x) * 4, b = (from + Math.floor(x / kx)) * 4;
      if (scaled[a] !== source[b] || scaled[a + 1] !== source[b + 1] || scaled[a + 2] !== source[b + 2])
        ++unlike;
    }
  }
  return {
    ratio,
    room: {
      left: nearDevicePixel(room.left * ratio),
      top: nearDevicePixel(room.top * ratio),
      width: nearDevicePixel(room.width * ratio),
      height: nearDevicePixel(room.height * ratio),
    },
    // Layout keeps 1/64 of a CSS pixel: a third of one is as near as it comes.
    box: {
      left: nearDevicePixel(shown.left * ratio),
      top: nearDevicePixel(shown.top * ratio),
      width: nearDevicePixel(shown.width * ratio),
      height: nearDevicePixel(shown.height * ratio),
    },
    screenBox: rect('screen').toJSON(),
    shownBox: shown.toJSON(),
    kx,
    ky,
    viewWidth: view.width,
    viewHeight: view.height,
    unlike,
  };
});
// The cell a press at a source pixel paints: the hit rectangles of the 30 x 30 cells take the grid line
// right of and below each cell, so they tile x 201..590 and y 26..325; the lines x = 200 and y = 25
// belong to none.
const kCellFor = `(sx, sy) => (sx >= 201 && sx <= 590 && sy >= 26 && sy <= 325
  ? Math.floor((sy - 26) / 10) * 30 + Math.floor((sx - 201) / 13) : -1)`;

// Presses at device pixels of the box, each taken in by the editor before the next; gives those whose
// painted cell was not the one their source pixel belongs to. Batched in the page: one round trip.
const pressAll = (page, presses) => page.evaluate(async (list, cellForText) => {
  const cellFor = eval(cellForText);  // eslint-disable-line no-eval
  const screen = document.getElementById('screen');
  const ratio = window.devicePixelRatio;
  const rect = screen.getBoundingClientRect();
  const left = Math.round(rect.left * ratio), top = Math.round(rect.top * ratio);
  const width = Math.round(rect.width * ratio), height = Math.round(rect.height * ratio);
  const channel = new MessageChannel();
  const tick = () => new Promise((resolve) => {
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  });
  const address = Module.brekko.stats.terrainAddress;
  const press = async (dx, dy) => {
    const at =
        {clientX: (left + dx + 0.5) / ratio, clientY: (top + dy + 0.5) / ratio, pointerId: 1, bubbles: true};
    screen.dispatchEvent(new PointerEvent('pointerdown', {...at, buttons: 1, button: 0}));
    screen.dispatchEvent(new PointerEvent('pointerup', {...at, buttons: 0, button: 0}));
    while (!Module.brekko.idle()) await tick();
  };
  const wrong = [];
  for (const [dx, dy] of list) {
    HEAPU8.fill(0, address, address + 900);
    await press(dx, dy);
    const sx = Math.floor(((dx + 0.5) * 640) / width), sy = Math.floor(((dy + 0.5) * 350) / height);
    const expected = cellFor(sx, sy);
    const painted = [];
    for (let i = 0; i < 900; ++i)
      if (HEAPU8[address + i] !== 0) painted.push(i);
    const fine = expected < 0 ? painted.length === 0 : painted.length === 1 && painted[0] === expected;
    if (!fine) wrong.push({dx, dy, sx, sy, expected, painted});
  }
  return {wrong, width, height};
}, presses, kCellFor);

// The box shown, measured in the page: 4:3 in whole device pixels, as large as the room allows,
// centred, the view exactly over the screen canvas and holding its pixels by whole multiples.
async function assertBoxFits(page, where) {
  const m = await measure(page);
  const {box, room} = m;
  assert.ok(
      Number.isInteger(box.width) && Number.isInteger(box.height),
      `${where}: whole device pixels: ${JSON.stringify(box)}`);
  assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 2, `4:3: ${box.width} x ${box.height}`);
  assert.ok(box.width >= 640 && box.height >= 350, 'never under 640 x 350 device pixels');
  if (room.width < 640) {
    // A screen narrower than the smallest box (a phone's, full screen) shows the smallest box.
    assert.deepEqual([box.width, box.height], [640, 480], `${where}: the smallest box`);
  } else {
    assert.ok(
        box.width <= room.width && box.height <= room.height,
        `${where}: inside the room: ${JSON.stringify(m)}`);
    assert.ok(
        box.width + 4 > room.width || box.height + 3 > room.height,
        `${where}: as large as fits: ${JSON.stringify(m)}`);
    const gaps = [box.left - room.left, room.left + room.width - box.left - box.width];
    assert.ok(Math.abs(gaps[0] - gaps[1]) <= 1, `${where}: centred across: ${gaps}`);
    const above = box.top - room.top, below = room.top + room.height - box.top - box.height;
    assert.ok(Math.abs(above - below) <= 1, `${where}: centred down: ${[above, below]}`);
  }
  assert.deepEqual(m.shownBox, m.screenBox, 'the screen canvas lies exactly under the view');
  assert.deepEqual(
      [m.kx, m.ky], [Math.floor(box.width / 640), Math.floor(box.height / 350)],
      'the nearest step is the largest whole multiple on each axis');
  assert.equal(m.unlike, 0, `${where}: the view is the picture with each pixel repeated kx x ky times`);

  return m;
}

// The device pixels across the source band [from, to] of a box `size` device pixels wide showing `source`.
const deviceSpan = (from, to, size, source) => {
  const out = [];
  for (let d = Math.floor((from * size) / source) - 2; d <= Math.ceil(((to + 1) * size) / source) + 2; ++d) {
    if (d >= 0 && d < size) out.push(d);
  }
  return out;
};

describe('the picture at several sizes', {skip: missing ?? false}, () => {
  serverAndBrowserForSuite((up) => ({ server, browser } = up));

  const sizes = [];
  for (const [width, height] of [[800, 600], [1280, 800], [1920, 1080]]) {
    for (const deviceScaleFactor of [1, 2]) sizes.push({width, height, deviceScaleFactor});
  }
  // A phone: at ratio 3 the box fits its width; at ratio 1 it is the smallest box, and the page scrolls.
  sizes.push(
      {width: 390, height: 844, deviceScaleFactor: 3}, {width: 390, height: 844, deviceScaleFactor: 1});
  for (const size of sizes) {
    test(`${size.width} x ${size.height} at ratio ${size.deviceScaleFactor}`, async () => {
      const editor = await openEditor(browser, server.url, {viewport: size});
      const {page} = editor;
      try {
        const {box} = await assertBoxFits(page, 'in the window');
        if (size.width * size.deviceScaleFactor < 640) {
          assert.deepEqual([box.width, box.height], [640, 480], 'the smallest box');
          assert.ok(
              await page.evaluate(() => document.documentElement.scrollWidth >= 640),
              'the page scrolls across');
        }

        // Tile 6 selected, then presses across each of the grid's four edges, at a row or column through
        // its first, middle and last cell, and along its whole length just inside it.
        const {width: W, height: H} = box;
        const columns = (from, to) => deviceSpan(from, to, W, 640);
        const rows = (from, to) => deviceSpan(from, to, H, 350);
        const middleOf = (span) => span[Math.floor(span.length / 2)];
        const alongX = [206, 396, 584].map((sx) => middleOf(columns(sx, sx)));
        const alongY = [30, 175, 320].map((sy) => middleOf(rows(sy, sy)));
        const presses = [[middleOf(columns(112, 112)), middleOf(rows(99, 99))]];  // the palette's tile 6
        for (const dy of alongY)
          for (const dx of [...columns(199, 202), ...columns(589, 592)]) presses.push([dx, dy]);
        for (const dx of alongX)
          for (const dy of [...rows(24, 27), ...rows(324, 327)]) presses.push([dx, dy]);
        // The first device pixel showing a source pixel: the one whose centre falls on it.
        const firstShowing = (s, size, source) => Math.ceil((s * size) / source - 0.5);
        const inside = {x: firstShowing(201, W, 640), y: firstShowing(26, H, 350)};
        for (const dy of rows(24, 327)) presses.push([inside.x, dy]);
        for (const dx of columns(199, 592)) presses.push([dx, inside.y]);
        const result = await pressAll(page, presses);
        assert.deepEqual([result.width, result.height], [W, H]);
        const {wrong} = result;
        assert.deepEqual(
            wrong.slice(0, 5), [], `${wrong.length} of ${presses.length} presses acted elsewhere`);

        // The browser's own pointer, through the mouse the test drives: across the grid's right edge.
        const atRow = middleOf(rows(175, 175));
        // On a page that scrolls, the edge scrolled into the window first: the mouse reaches only that.
        await page.evaluate(
            () => document.getElementById('screen').scrollIntoView({inline: 'end', block: 'center'}));
        const shown = await page.evaluate(() => brekkoScaling.box());
        for (const dx of columns(589, 592)) {
          await page.evaluate(() => {
            const at = Module.brekko.stats.terrainAddress;
            HEAPU8.fill(0, at, at + 900);
          });
          await page.mouse.click(
              (shown.left + dx + 0.5) / size.deviceScaleFactor,
              (shown.top + atRow + 0.5) / size.deviceScaleFactor);
          await settle(page);
          const painted = await page.evaluate(() => {
            const at = Module.brekko.stats.terrainAddress;
            return [...HEAPU8.subarray(at, at + 900).keys()].filter((i) => HEAPU8[at + i] !== 0);
          });
          const sx = Math.floor(((dx + 0.5) * 640) / W), sy = Math.floor(((atRow + 0.5) * 350) / H);
          const cell = sx <= 590 ? Math.floor((sy - 26) / 10) * 30 + 29 : -1;
          assert.deepEqual(painted, cell < 0 ? [] : [cell], `the mouse at device pixel ${dx} (source ${sx})`);
        }

        // Full screen: the same rules over the whole screen.
        await page.click('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement?.id === 'monitor');
        await page.waitForFunction(
            () => brekkoScaling.multiples().x === Math.floor(brekkoScaling.box().width / 640));
        const full = await assertBoxFits(page, 'full screen');
        assert.deepEqual(
            [full.room.width, full.room.height],
            [size.width * size.deviceScaleFactor, size.height * size.deviceScaleFactor],
            'the room is the whole screen');
        assert.deepEqual(editor.errors, []);
      } finally {
        await editor.context.close();
      }
    });
  }
});
