// The service worker of the browser build: it keeps this build's files in a cache of its
// own version, so the game starts offline after the first visit, from wherever the build
// is served (its scope is the folder of this file).
//
// A new build comes with a new version here, which makes the browser install this worker
// again: it caches the new files, takes over at once, drops every older version's cache and
// tells the open pages (they tell the player once). The saves live in IndexedDB, which no
// cache change touches.
'use strict';
var VERSION = '@CLAWMEADOW_VERSION@';
var CACHE = 'clawmeadow-' + VERSION;
var FILES = @CLAWMEADOW_CACHED_FILES@;

function scoped(file) {
  return new URL(file, self.registration.scope).href;
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // A first visit's page already put what it downloaded here; only the rest is fetched,
    // past the browser's HTTP cache.
    return Promise.all(FILES.map(function (file) {
      var url = scoped(file);
      return cache.match(url).then(function (found) {
        if (found) {
          return null;
        }
        return fetch(url, { cache: 'no-cache' }).then(function (response) {
          if (!response.ok) {
            throw new Error(file + ': HTTP ' + response.status);
          }
          return cache.put(url, response);
        });
      });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    var old = names.filter(function (name) { return name.indexOf('clawmeadow-') === 0 && name !== CACHE; });
    return Promise.all(old.map(function (name) { return caches.delete(name); })).then(function () {
      return self.clients.claim();
    }).then(function () {
      if (old.length === 0) {
        return null; // the first install: nothing was updated
      }
      return self.clients.matchAll({ type: 'window' }).then(function (pages) {
        pages.forEach(function (page) { page.postMessage({ type: 'clawmeadow-updated', version: VERSION }); });
      });
    });
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) {
    return; // not ours (an ad server, another page of the site)
  }
  var file = url.pathname.slice(scope.pathname.length);
  // The page itself, with whatever flags its address carries.
  if (request.mode === 'navigate' || file === '' || file === 'index.html') {
    file = 'index.html';
  } else if (FILES.indexOf(file) < 0) {
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(scoped(file)).then(function (found) {
      return found || fetch(request);
    });
  }));
});
