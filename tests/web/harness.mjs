// What the web tests and the web benchmark share: the site on a local server, headless Chromium that
// talks to nothing but this machine, the page's picture as pixels, and the same inputs run on the script
// host for the picture to compare with.
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const top = path.resolve(here, '../..');
export const siteDir = process.env.BRKO_SITE || path.join(top, 'build-web/site');
export const nativeBuild = process.env.BRKO_BUILD || path.join(top, 'build');
export const tracksDir = process.env.BRKO_TRACKS || path.join(top, '../shared/tracks');
export const kWidth = 640;
export const kHeight = 350;

export function chromiumPath() {
  const found = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' });
  return found.status === 0 ? found.stdout.trim() : null;
}

// Why the tests cannot run here, or null.
export function missingForTests() {
  if (!chromiumPath()) return 'Debian\'s chromium is not installed';
  if (!existsSync(path.join(siteDir, 'index.html'))) return `no site built in ${siteDir}`;
  if (!existsSync(path.join(nativeBuild, 'brekko-script'))) return `no brekko-script in ${nativeBuild}`;
  return null;
}

export const realTracksMissing = () =>
  existsSync(path.join(tracksDir, 'track07.trk')) ? null : `no real tracks in ${tracksDir}`;

// ---- The local server ------------------------------------------------------------------------------
export async function startServer(folder = siteDir, port = 0) {
  const server = spawn(process.execPath, [path.join(top, 'hosts/web/serve.js'), folder, String(port)], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const match = said.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) resolve(match[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}: ${said}`)));
  });
  return { url, stop: () => server.kill() };
}

// ---- The browser -----------------------------------------------------------------------------------
// Chromium's own background traffic (updates, safe browsing, fonts) goes nowhere: every host but this
// machine is unresolvable and any proxy use ends at a closed local port.
export const kChromiumFlags = [
  '--disable-background-networking',
  '--no-first-run',
  '--disable-extensions',
  '--disable-sync',
  '--disable-component-update',
  '--proxy-server=http://127.0.0.1:9',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1',
  '--autoplay-policy=user-gesture-required',
  '--mute-audio',
  '--disable-dev-shm-usage', // a container's small /dev/shm would crash the renderer
];

export async function launchBrowser() {
  const args = [...kChromiumFlags];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

// The local server and the browser a suite's tests share: started before its first test and given to
// `use`, closed after its last.
export function serverAndBrowserForSuite(use) {
  let server;
  let browser;
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    use({ server, browser });
  });
  after(async () => {
    await browser?.close();
    server?.stop();
  });
}

// Tile 6 picked with the left button and painted into two cells, then tile 13 with the right button
// into the grid's last cell.
export const kPaint = `
  move 112 99
  click left
  move 206 30
  click left
  move 401 135
  click left
  move 72 159
  click right
  move 583 321
  click right`;

export const kViewport = { width: 1280, height: 800 };

// A page in a context of its own: its own IndexedDB, so every test starts with an empty track folder.
// Dialogs are answered from `answers` (true accepts), in order; each question is kept in `questions`.
// `beforeLoad` runs in the page before any of its own scripts; `viewport` is puppeteer's (with its
// deviceScaleFactor).
export async function openEditor(browser, url, { answers = [], beforeLoad = null, viewport = kViewport } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const questions = [];
  const errors = [];
  page.on('dialog', async (dialog) => {
    questions.push(`${dialog.type()}: ${dialog.message()}`);
    // A text answers a prompt with it.
    const accept = answers.length ? answers.shift() : false;
    if (typeof accept === 'string') await dialog.accept(accept);
    else if (accept) await dialog.accept();
    else await dialog.dismiss();
  });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await settle(page);
  return { context, page, questions, errors, answers };
}

// Waits until the editor has taken in everything and waits for the user: nothing queued, nothing being
// saved, and the same wait for input seen twice, 25 ms apart, without a new picture in between.
export async function settle(page, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  let seen = null;
  for (;;) {
    const now = await page.evaluate(() => {
      const b = window.Module && Module.brekko;
      if (!b) return null;
      return { idle: b.idle(), wakes: b.stats.wakes, presents: b.stats.presents, ended: b.stats.ended };
    });
    if (now && now.ended) return;
    if (now && now.idle) {
      if (seen && seen.presents === now.presents && seen.wakes === now.wakes) return;
      seen = now;
    } else {
      seen = null;
    }
    if (Date.now() > deadline) throw new Error('the editor did not settle');
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// ---- Input -----------------------------------------------------------------------------------------
// The middle of a pixel of the picture, in the page's coordinates.
export async function pagePoint(page, x, y) {
  const box = await page.$eval('#screen', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + ((x + 0.5) * box.width) / kWidth, y: box.top + ((y + 0.5) * box.height) / kHeight };
}

let heldKeys = [];

// Runs steps of a script (the script host's text form) in the page, as a user would.
export async function perform(page, steps) {
  for (const line of steps.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'))) {
    const [word, ...rest] = line.split(' ');
    const arg = rest.join(' ');
    if (word === 'key') {
      // A function key held with a modifier, as the script host names it: "Shift+F3", "Ctrl+F1".
      const [modifier, key] = arg.length > 1 && arg.includes('+') ? arg.split('+') : [null, arg];
      const held = { Shift: 'Shift', Ctrl: 'Control', Alt: 'Alt' }[modifier];
      if (held) await page.keyboard.down(held);
      await page.keyboard.press(key === 'Esc' ? 'Escape' : key);
      if (held) await page.keyboard.up(held);
    } else if (word === 'text') {
      await page.keyboard.type(arg);
    } else if (word === 'move') {
      const at = await pagePoint(page, Number(rest[0]), Number(rest[1]));
      await page.mouse.move(at.x, at.y);
    } else if (word === 'click' || word === 'press' || word === 'release') {
      const button = { right: 'right', wheel: 'middle' }[arg] || 'left';
      if (word !== 'release') await page.mouse.down({ button });
      if (word !== 'press') await page.mouse.up({ button });
    } else if (word === 'hold') {
      // The modifier keys held from now, and no others.
      const wanted = rest.map((name) => ({ shift: 'Shift', ctrl: 'Control', alt: 'Alt' })[name]).filter(Boolean);
      for (const key of heldKeys.filter((key) => !wanted.includes(key))) await page.keyboard.up(key);
      for (const key of wanted.filter((key) => !heldKeys.includes(key))) await page.keyboard.down(key);
      heldKeys = wanted;
    } else if (word === 'wait') {
      await settle(page);
    } else {
      throw new Error(`no such step: ${line}`);
    }
  }
  await settle(page);
}

// ---- Pictures --------------------------------------------------------------------------------------
// The canvas as 0xRRGGBB a pixel.
export async function canvasPixels(page) {
  const rgba = await page.$eval('#screen', (canvas) =>
    Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data));
  return packRgb(rgba, 4);
}

function packRgb(bytes, channels) {
  const pixels = new Uint32Array(bytes.length / channels);
  for (let i = 0; i < pixels.length; ++i) {
    const at = i * channels;
    pixels[i] = (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
  }
  return pixels;
}

// A PNG of 8-bit RGB or RGBA, as libpng and browsers write them, as 0xRRGGBB a pixel.
export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], color = body[9], interlace = body[12];
      if (depth !== 8 || (color !== 2 && color !== 6) || interlace !== 0) {
        throw new Error(`a PNG of a kind not read here (depth ${depth}, color ${color})`);
      }
      channels = color === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? out[y * stride + x - channels] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? out[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      out[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, pixels: packRgb(out, channels) };
}

// Where two pictures differ, for the message of a failed comparison; null when they are the same.
export function firstDifference(actual, expected) {
  if (actual.length !== expected.length) return `${actual.length} pixels against ${expected.length}`;
  let count = 0, first = -1;
  for (let i = 0; i < actual.length; ++i) {
    if (actual[i] !== expected[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  if (count === 0) return null;
  const x = first % kWidth, y = Math.floor(first / kWidth);
  const hex = (v) => v.toString(16).padStart(6, '0');
  return `${count} pixels differ, the first at (${x},${y}): ${hex(actual[first])} instead of ${hex(expected[first])}`;
}

// ---- The script host -------------------------------------------------------------------------------
// A folder with the driver and font files, and the given tracks copied in (writable, as uploaded).
export function scratchFolder(tracks = []) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brekko-web-'));
  for (const name of ['EGAVGA.BGI', 'LITT.CHR']) copyFileSync(path.join(nativeBuild, name), path.join(folder, name));
  for (const name of tracks) {
    copyFileSync(path.join(tracksDir, name), path.join(folder, name));
    chmodSync(path.join(folder, name), 0o644);
  }
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// Runs a script on the script host in folder; gives its picture at the end, what it printed and its
// exit code (124: still waiting for input when the script ended).
export function runScript(folder, script, { extended = false } = {}) {
  const scriptFile = path.join(folder, 'steps.txt');
  const shot = path.join(folder, 'screen.png');
  rmSync(shot, { force: true });
  writeFileSync(scriptFile, script);
  const run = spawnSync(path.join(nativeBuild, 'brekko-script'), [...(extended ? ['--extended'] : []), '--screenshot', shot, scriptFile], {
    cwd: folder,
    encoding: 'latin1',
  });
  if (run.error) throw run.error;
  return { pixels: decodePng(readFileSync(shot)).pixels, printed: run.stdout, exitCode: run.status };
}

// The script host's steps for what perform() does in the page: the first after the start-up (which
// forgets what came during it), and a short wait after each, as a user's inputs come one by one.
export const asScript = (steps) =>
  'wait 200\n' + steps.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'))
    .map((l) => (/^(click|press|release|hold) /.test(l) ? `${l}\nwait 50` : l === 'wait' ? 'wait 500' : `${l}\nwait 20`))
    .join('\n') + '\n';

// ---- Downloads -------------------------------------------------------------------------------------
// Lets the context download into a fresh folder, each file under a name of its own; next() waits for
// the next finished download and gives the name the page gave it and its bytes.
export async function catchDownloads(browser, context) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brekko-downloads-'));
  const session = await browser.target().createCDPSession();
  const names = new Map();
  const finished = [];
  let waiting = null;
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state !== 'completed') return;
    finished.push({ name: names.get(event.guid), bytes: readFileSync(path.join(folder, event.guid)) });
    if (waiting) waiting();
  });
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allowAndName',
    browserContextId: context.id,
    downloadPath: folder,
    eventsEnabled: true,
  });
  return {
    async next(timeoutMs = 10000) {
      if (!finished.length) {
        await new Promise((resolve, reject) => {
          const timer = setTimeout(() => reject(new Error('no download came')), timeoutMs);
          waiting = () => {
            clearTimeout(timer);
            resolve();
          };
        });
        waiting = null;
      }
      return finished.shift();
    },
    remove: () => {
      session.detach().catch(() => {});
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
