// Serves a folder as any static web server would serve the site, to this machine by default:
//   node hosts/web/serve.js FOLDER [PORT] [--host ADDR]     prints the address once it listens
//   node hosts/web/serve.js --check [PORT] [--host ADDR]    only tells whether the port can be listened on
// Text, scripts and wasm go gzip-compressed to browsers that take it; every answer carries an ETag and
// Last-Modified, and a request that names the copy it has is answered 304 Not Modified.
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const kCompressed = new Set(['.html', '.js', '.wasm', '.webmanifest']);

function fail(message, code) {
  console.error(`serve.js: ${message}`);
  process.exit(code);
}

const words = [];
let host = '127.0.0.1';
let check = false;
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg === '--host') {
    if (i + 1 >= process.argv.length) fail('--host needs an address', 2);
    host = process.argv[++i];
  } else if (arg === '--check') {
    check = true;
  } else {
    words.push(arg);
  }
}
const portText = check ? words[0] : words[1];
const port = Number(portText || 8080);
if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`not a port: ${portText}`, 2);
const root = path.resolve(check ? '.' : words[0] || '.');
const shownHost = host.includes(':') ? `[${host}]` : host;

// The file's bytes, plain and compressed, with their validators, kept while the file stays the same.
const kept = new Map();
function contentOf(file, stat, callback) {
  const known = kept.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) {
    callback(null, known);
    return;
  }
  fs.readFile(file, (error, bytes) => {
    if (error) {
      callback(error);
      return;
    }
    const tag = crypto.createHash('sha256').update(bytes).digest('base64url').slice(0, 27);
    const content = {
      mtimeMs: stat.mtimeMs,
      size: stat.size,
      bytes,
      tag,
      gzip: kCompressed.has(path.extname(file)) ? zlib.gzipSync(bytes, { level: 9 }) : null,
      modified: new Date(Math.floor(stat.mtimeMs / 1000) * 1000),
    };
    kept.set(file, content);
    callback(null, content);
  });
}

const acceptsGzip = (request) => /\bgzip\b/.test(request.headers['accept-encoding'] || '');

function notModified(request, etag, modified) {
  const names = request.headers['if-none-match'];
  if (names) return names.split(',').map((name) => name.trim()).some((name) => name === etag || name === '*');
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && modified.getTime() <= since;
}

const server = http.createServer((request, response) => {
  let file;
  try {
    const wanted = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    file = path.join(root, path.normalize(wanted.endsWith('/') ? `${wanted}index.html` : wanted));
  } catch (error) {
    response.writeHead(400).end();
    return;
  }
  // Nothing outside the folder, whatever the request's path says.
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
      return;
    }
    contentOf(file, stat, (readError, content) => {
      if (readError) {
        response.writeHead(500, { 'Content-Type': 'text/plain' }).end('Cannot be read\n');
        return;
      }
      const gzip = content.gzip && acceptsGzip(request);
      const etag = `"${content.tag}${gzip ? '-gz' : ''}"`;
      const headers = {
        'Cache-Control': 'no-cache', // always asked again, answered 304 while it is the same
        ETag: etag,
        'Last-Modified': content.modified.toUTCString(),
      };
      if (content.gzip) headers.Vary = 'Accept-Encoding';
      if (notModified(request, etag, content.modified)) {
        response.writeHead(304, headers).end();
        return;
      }
      const body = gzip ? content.gzip : content.bytes;
      headers['Content-Type'] = kTypes[path.extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = body.length;
      if (gzip) headers['Content-Encoding'] = 'gzip';
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
});

server.on('error', (error) => {
  const why = error.code === 'EADDRINUSE' ? `port ${port} on ${host} is in use (try --port N)`
    : error.code === 'EADDRNOTAVAIL' ? `${host} is not an address of this machine` : error.message;
  fail(why, 1);
});
server.listen(port, host, () => {
  if (check) {
    server.close();
    return;
  }
  console.log(`Serving ${root} at http://${shownHost}:${server.address().port}/`);
});
