// Writes the script part that puts the driver and font into the program's files as the page starts
// (built into the program's script after files.js), so that it needs no download and no storage:
//   node hosts/web/embed-files.js OUT FOLDER FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const [out, folder, ...files] = process.argv.slice(2);
if (!out || !folder || !files.length) {
  console.error('usage: node hosts/web/embed-files.js OUT FOLDER FILE...');
  process.exit(2);
}
const lines = ['// Made by hosts/web/embed-files.js: the built-in files.', '(() => {',
  `  brekkoFiles.makeFolders(${JSON.stringify(folder)});`];
for (const file of files) {
  const base64 = fs.readFileSync(file).toString('base64');
  lines.push(`  brekkoFiles.write(${JSON.stringify(`${folder}/${path.basename(file)}`)}, `
    + `Uint8Array.from(atob('${base64}'), (c) => c.charCodeAt(0)));`);
}
lines.push('})();', '');
fs.writeFileSync(out, lines.join('\n'));
