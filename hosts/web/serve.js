// Serves a folder to this machine only (127.0.0.1), as any static web server would serve the site:
//   node hosts/web/serve.js FOLDER [PORT]
// Prints the address once it listens.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve.js: not a port: ${process.argv[3]}`);
  process.exit(2);
}

const server = http.createServer((request, response) => {
  let file;
  try {
    const wanted = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    file = path.join(root, path.normalize(wanted === '/' ? '/index.html' : wanted));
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
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(file).pipe(response);
  });
});

server.on('error', (error) => {
  console.error(`serve.js: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/`);
});
