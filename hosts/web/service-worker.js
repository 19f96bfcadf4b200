// The site's service worker: this version's files kept in a cache of their own, so that after the
// first visit the page loads and works with the network gone. The build writes the version (a hash of
// the built files) and their list in place of the two markers below. A new version is fetched whole
// when the browser next checks this script (on a visit), replaces the old one at once, and serves the
// visit after that; the page in use keeps what it has loaded.
'use strict';
const kVersion = 'SITE-VERSION';
const kFiles = ['SITE-FILES'];
const kCachePrefix = 'brekko-terrain-site-';
const kCache = kCachePrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(kCachePrefix) && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache; anything else (a gallery beside it, say) from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const scope = new URL(self.registration.scope);
    const url = new URL(request.url);
    if (request.mode === 'navigate' && (url.pathname === scope.pathname
      || url.pathname === `${scope.pathname}index.html`)) {
      const page = await cache.match('./');
      if (page) return page;
    }
    return fetch(request);
  })());
});
