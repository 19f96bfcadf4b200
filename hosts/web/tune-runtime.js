// Tunes the built program's script for the page's start, in place:
//   node hosts/web/tune-runtime.js SCRIPT
// - It is marked for compiling whole as it downloads: nearly all of it runs as the page starts, and a
//   browser that knows the hint (Chromium) compiles every function on its background thread while the
//   script streams in, rather than each one on the page's thread at its first call (4 ms of the start,
//   measured by bench/web_bench.mjs).
// - The runtime's end of main, when the program's first wait has given the page its thread back (the
//   program is not over), returns rather than throwing to unwind a stack that is already unwound: a
//   throw collects the script's source positions while developer tools are attached (2 ms of the start
//   under the benchmark and the tests).
'use strict';
const fs = require('fs');

const [script] = process.argv.slice(2);
if (!script) {
  console.error('usage: node hosts/web/tune-runtime.js SCRIPT');
  process.exit(2);
}
let text = fs.readFileSync(script, 'utf8');
const kCompileWhole = '//# allFunctionsCalledOnLoad\n';
if (!text.startsWith(kCompileWhole)) text = kCompileWhole + text;

const kExit = 'function exit(status,implicit){EXITSTATUS=status;';
const kReturnWhileAlive = 'if(implicit&&keepRuntimeAlive())return;';
if (!text.includes(kExit + kReturnWhileAlive)) {
  if (!text.includes(kExit)) {
    console.error(`tune-runtime.js: the runtime's exit is not as expected (${kExit}) in ${script}`);
    process.exit(1);
  }
  text = text.replace(kExit, kExit + kReturnWhileAlive);
}
fs.writeFileSync(script, text);
