// The page's service worker: keeps the page's files so that the page runs offline. On
// install it stores every file of this version of the page; a request for one of them is
// answered from that store, anything else from the network. A new version of the page
// (tools/page-files writes the names and the version in at build time) stores its files
// afresh and removes the stores of older versions of the same page.
'use strict';

const files = PLAXEN_PAGE_FILES;
const prefix = `plaxen ${self.registration.scope} `;
const store = prefix + PLAXEN_PAGE_VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(store).then((cache) => cache.addAll(['./', ...files]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(prefix) && name !== store)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(store)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept ?? fetch(event.request)));
});
