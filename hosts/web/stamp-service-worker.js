// Writes the site's service worker from its source: the list of the site's files and, as the version,
// a hash of all of them, so that any change of the built site is a new version for the browsers.
//   node hosts/web/stamp-service-worker.js SITE_DIR SOURCE
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [site, source] = process.argv.slice(2);
if (!site || !source) {
  console.error('usage: node hosts/web/stamp-service-worker.js SITE_DIR SOURCE');
  process.exit(2);
}
const kWorker = 'service-worker.js';

// Every file of the site but the worker, its own folders included, by path from the site's top.
function filesIn(folder, prefix = '') {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const name = prefix + entry.name;
    if (entry.isDirectory()) return filesIn(path.join(folder, entry.name), `${name}/`);
    return entry.isFile() && name !== kWorker && !entry.name.startsWith('.') ? [name] : [];
  }).sort();
}

// The gallery, or any page put beside the editor later, is not the editor's.
const files = filesIn(site).filter((name) => !name.includes('/') || name.startsWith('icons/'));
const hash = crypto.createHash('sha256');
for (const name of files) hash.update(name).update('\0').update(fs.readFileSync(path.join(site, name)));
const version = hash.digest('hex').slice(0, 16);
const listed = ['./', ...files.filter((name) => name !== 'index.html')];
const text = fs.readFileSync(source, 'utf8')
  .replace("'SITE-VERSION'", JSON.stringify(version))
  .replace("['SITE-FILES']", JSON.stringify(listed));
const out = path.join(site, kWorker);
fs.writeFileSync(`${out}.writing`, text);
fs.renameSync(`${out}.writing`, out);
