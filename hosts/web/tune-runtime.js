// Marks the built program's script for compiling whole as it downloads, in place:
//   node hosts/web/tune-runtime.js SCRIPT
// Nearly all of the script runs as the page starts: a browser that knows the hint (Chromium) compiles
// every function on its background thread while the script streams in, rather than each one on the
// page's thread at its first call (4 ms of the start, measured by bench/web_bench.mjs).
'use strict';
const fs = require('fs');

const [script] = process.argv.slice(2);
if (!script) {
  console.error('usage: node hosts/web/tune-runtime.js SCRIPT');
  process.exit(2);
}
const text = fs.readFileSync(script, 'utf8');
const kCompileWhole = '//# allFunctionsCalledOnLoad\n';
if (!text.startsWith(kCompileWhole)) fs.writeFileSync(script, kCompileWhole + text);
