// The floor the web page's first frame is measured against: a page that fills a 640 x 350 canvas from a
// tiny wasm module (one function writing every pixel), with nothing else. Written into a folder beside
// the site's files, so that the same server serves both. Beside it, the same page with the editor's two
// files loaded as the editor's page loads them but never run: what the files alone cost.
import {copyFileSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

const kPixels = 640 * 350;
const kPages = Math.ceil((kPixels * 4) / 65536);

// Unsigned and signed LEB128, as wasm writes its numbers.
function unsigned(value) {
  const out = [];
  do {
    let byte = value & 0x7f;
    value >>>= 7;
    if (value) byte |= 0x80;
    out.push(byte);
  } while (value);
  return out;
}
function signed(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40)) return [...out, byte];
    out.push(byte | 0x80);
  }
}
const section = (id, body) => [id, ...unsigned(body.length), ...body];
const name = (text) => [...unsigned(text.length), ...Buffer.from(text)];

// (module (memory (export "memory") N) (func (export "fill") (local i32)
//   (loop (i32.store (local.get 0) (i32.const 0xff0000aa))   ;; red 0xaa, opaque
//     (br_if 0 (i32.lt_u (local.tee 0 (i32.add (local.get 0) (i32.const 4))) (i32.const BYTES))))))
export function floorWasm() {
  const body = [
    0x01, 0x01,
    0x7f,        // one local i32
    0x03, 0x40,  // loop
    0x20, 0x00,
    0x41, ...signed(0xff0000aa | 0),
    0x36, 0x02,
    0x00,  // i32.store
    0x20, 0x00,
    0x41, 0x04,
    0x6a, 0x22,
    0x00,  // local.tee (i + 4)
    0x41, ...signed(kPixels * 4),
    0x49, 0x0d,
    0x00,  // br_if i < bytes
    0x0b, 0x0b,
  ];
  return Uint8Array.from([
    0x00,
    0x61,
    0x73,
    0x6d,
    0x01,
    0x00,
    0x00,
    0x00,
    ...section(1, [0x01, 0x60, 0x00, 0x00]),
    ...section(3, [0x01, 0x00]),
    ...section(5, [0x01, 0x00, ...unsigned(kPages)]),
    ...section(7, [0x02, ...name('memory'), 0x02, 0x00, ...name('fill'), 0x00, 0x00]),
    ...section(10, [0x01, ...unsigned(body.length), ...body]),
  ]);
}

const kFill = `
    instance.exports.fill();
    const pixels = new Uint8ClampedArray(instance.exports.memory.buffer, 0, ${kPixels * 4});
    document.getElementById('screen').getContext('2d').putImageData(new ImageData(pixels, 640, 350), 0, 0);
    window.firstFrameMs = performance.now();`;

const kPage = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Floor</title><link rel="icon" href="data:,"></head>
<body style="margin: 0; background: #000">
<canvas id="screen" width="640" height="350"></canvas>
<script>
  WebAssembly.instantiateStreaming(fetch('floor.wasm')).then(({ instance }) => {${kFill}
  });
</script>
</body>
</html>
`;

// The editor's wasm compiled as it streams in, from the head, and its script at the end of the body,
// compiled as the site's is (its first line, the compile hint, kept first) but held in a function never
// called; the canvas is filled once both are ready.
const kPageWithFiles = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Floor with the editor's files</title><link rel="icon" href="data:,">
<script>window.editorProgram = WebAssembly.compileStreaming(fetch('brekko-terrain.wasm'));</script>
</head>
<body style="margin: 0; background: #000">
<canvas id="screen" width="640" height="350"></canvas>
<script src="never-run.js"></script>
<script>
  Promise.all([WebAssembly.instantiateStreaming(fetch('floor.wasm')), window.editorProgram]).then(([{ instance }]) => {${kFill}
  });
</script>
</body>
</html>
`;

// Writes floor/ (index.html, floor.wasm) into folder, and floor-with-files/ made from the built site in
// site.
export function writeFloorPage(folder, site) {
  const floor = path.join(folder, 'floor');
  mkdirSync(floor, {recursive: true});
  writeFileSync(path.join(floor, 'index.html'), kPage);
  writeFileSync(path.join(floor, 'floor.wasm'), floorWasm());

  const withFiles = path.join(folder, 'floor-with-files');
  mkdirSync(withFiles, {recursive: true});
  writeFileSync(path.join(withFiles, 'index.html'), kPageWithFiles);
  writeFileSync(path.join(withFiles, 'floor.wasm'), floorWasm());
  copyFileSync(path.join(site, 'brekko-terrain.wasm'), path.join(withFiles, 'brekko-terrain.wasm'));
  const script = readFileSync(path.join(site, 'brekko-terrain.js'), 'utf8');
  const hintEnd = script.startsWith('//#') ? script.indexOf('\n') + 1 : 0;
  writeFileSync(path.join(withFiles, 'never-run.js'),
    `${script.slice(0, hintEnd)}function neverRun() {\n${script.slice(hintEnd)}\n}\n`);
}
