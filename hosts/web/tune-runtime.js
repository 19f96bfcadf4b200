// Mends the start of Emscripten's runtime in the built program's script, in place:
//   node hosts/web/tune-runtime.js SCRIPT
// Each change names the exact text it replaces; a runtime without it (another Emscripten) stops the
// build with the change's name, so that it is looked at again rather than silently left out. Then the
// script is marked for compiling whole as it downloads.
'use strict';
const fs = require('fs');

const kChanges = [
  {
    // The file system's error type took a whole Error as its prototype. Making an Error records where
    // it was made, and with the browser's developer tools attached (as under the benchmark and the
    // tests) that means reparsing the whole 120 KB script for its source positions: 4 ms of the start.
    // The prototype needs only Error's methods; later Emscriptens make it the same way.
    name: 'the file system error type made without an Error',
    from: 'FS.ErrnoError.prototype=new Error;',
    to: 'FS.ErrnoError.prototype=Object.create(Error.prototype);',
  },
];

const [script] = process.argv.slice(2);
if (!script) {
  console.error('usage: node hosts/web/tune-runtime.js SCRIPT');
  process.exit(2);
}
let text = fs.readFileSync(script, 'utf8');
for (const change of kChanges) {
  const count = text.split(change.from).length - 1;
  if (count !== 1) {
    console.error(`tune-runtime.js: ${script}: "${change.name}" expects its text once, found it ${count} times`);
    process.exit(1);
  }
  text = text.replace(change.from, change.to);
}
// Nearly all of the script runs as the page starts: a browser that knows the hint (Chromium) compiles
// every function on its background thread while the script streams in, rather than each one on the page's
// thread at its first call (4 ms of the start, measured by bench/web_bench.mjs).
const kCompileWhole = '//# allFunctionsCalledOnLoad\n';
if (!text.startsWith(kCompileWhole)) text = kCompileWhole + text;
fs.writeFileSync(script, text);
