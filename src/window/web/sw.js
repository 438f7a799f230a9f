// The offline copy of the game: this version's files, cached at install, answer the page's own
// requests; everything else (the cloud backup's records, a test's script) goes to the network.
// The build writes the version, made from the files' contents, into the cache's name: a new
// build is a new service worker, which fetches its files afresh and then waits. It takes over only
// when a page starts and asks it to (index.html), before that page loads any of the game's files,
// so no page ever runs files of two versions; then it drops the older caches.
'use strict';
var CACHE = 'rimguard-@VERSION@';
var FILES = ['./', 'index.html', 'rimguard.js', 'rimguard.wasm', 'rimguard.data', 'manifest.webmanifest',
             'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('rimguard-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || './';
  if (FILES.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name);
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});
