// Writes the page as the site serves it: index.html without its comments and indentation, which are for
// its readers, not for every browser that downloads it.
//   node hosts/web/shrink-page.js SOURCE OUT
// Only lines that are wholly a script comment, and style comments, are taken out; nothing within a line
// of script is touched (a "//" there may be in a string).
'use strict';
const fs = require('fs');

const [source, out] = process.argv.slice(2);
if (!source || !out) {
  console.error('usage: node hosts/web/shrink-page.js SOURCE OUT');
  process.exit(2);
}
let inScript = false;
const kept = [];
for (const line of fs.readFileSync(source, 'utf8').split('\n')) {
  const text = line.trim();
  if (/^<script\b/.test(text) && !/<\/script>/.test(text)) inScript = true;
  if (/^<\/script>/.test(text)) inScript = false;
  if (inScript && text.startsWith('//')) continue;
  if (text !== '') kept.push(text);
}
let page = kept.join('\n');
// Style comments: only within the style element.
page = page.replace(/<style>[\s\S]*?<\/style>/, (style) => style.replace(/\/\*[\s\S]*?\*\/\n?/g, ''));
fs.writeFileSync(out, `${page}\n`);
