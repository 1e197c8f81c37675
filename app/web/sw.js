// The page's service worker: it keeps one version of the game (the page and every
// file it loads, all named by their content's hash) in a cache of its own, so a
// second visit opens with no network at all. A new version is fetched whole into a
// new cache before it takes over, and only then is the old one dropped: a page
// always comes with the files of its own version.
'use strict';
var VERSION = /*PHONERUN_VERSION*/'dev'/*PHONERUN_VERSION_END*/;
var CACHED = /*PHONERUN_CACHED*/['index.html']/*PHONERUN_CACHED_END*/;
var CACHE = 'phonerun-' + VERSION;

self.addEventListener('install', function (event) {
  // Every file comes down (the hashed ones straight from the browser's cache when the
  // page has just loaded them) and is checked before any is stored: a page fetched
  // while a newer version was going up would name other files than this list does.
  event.waitUntil(Promise.all(CACHED.map(function (f) {
    var hashed = /\.[0-9a-f]{16}\.[a-z]+$/.test(f);
    return fetch(new Request(f, { cache: hashed ? 'default' : 'no-cache' })).then(function (res) {
      if (!res.ok) throw new Error('HTTP ' + res.status + ' for ' + f);
      return res;
    });
  })).then(function (answers) {
    return answers[0].clone().text().then(function (page) {
      CACHED.forEach(function (f) {
        if (/^phonerun\./.test(f) && page.indexOf(f) < 0) throw new Error('the page is not of version ' + VERSION);
      });
      return caches.open(CACHE);
    }).then(function (cache) {
      return Promise.all(answers.map(function (res, i) { return cache.put(CACHED[i], res); }));
    });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return /^phonerun-/.test(k) && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The scope's own path: files are looked up by their name under it.
var SCOPE = new URL(self.registration.scope).pathname;

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  if (url.origin !== self.location.origin || url.pathname.indexOf(SCOPE) !== 0) return;
  var name = url.pathname.slice(SCOPE.length) || 'index.html';
  if (CACHED.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
