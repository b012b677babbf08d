// The offline worker (make web puts BUILD above this line: the build's version and every address the page
// loads). It keeps them in one cache per build, so the installed game starts with no network; the page
// itself is asked of the network first, so a new build shows on the next visit, and comes from the cache
// when the network is away or too slow.
'use strict';

const CACHE = 'tanks-' + BUILD.version;
const PAGE = new URL('./', self.registration.scope).href;
const SLOW_MS = 4000;  // a page that has not answered by then is served from the cache

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(BUILD.files))
      .then(() => self.skipWaiting()),
  );
});

// Every file is loaded at start, so an older build's cache has nothing a running page still needs.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => names.filter((n) => n.startsWith('tanks-') && n !== CACHE))
      .then((old) => Promise.all(old.map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

function fromCache(request) {
  return caches
    .open(CACHE)
    .then((cache) => cache.match(request))
    .then((hit) => hit || Promise.reject(new Error('not kept')));
}

// The page, whatever its query: the network's answer when it comes in time (and kept for next time), else
// the kept copy.
function page(request) {
  const network = fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(PAGE, copy));
    }
    return response;
  });
  const kept = caches.open(CACHE).then((cache) => cache.match(PAGE));
  const late = new Promise((resolve) => setTimeout(resolve, SLOW_MS)).then(() => kept);
  return Promise.race([network, late.then((hit) => hit || network)]).catch(() =>
    kept.then((hit) => hit || network),
  );
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  // Versioned files never change: the cache first, the network for anything not kept (and then kept).
  event.respondWith(
    fromCache(request).catch(() =>
      fetch(request).then((response) => {
        if (response.ok && new URL(request.url).searchParams.has('v')) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      }),
    ),
  );
});
