// The page's service worker: it keeps every file of one build, so a second
// visit and play without a network need nothing from the server. A new
// build's worker fetches all of its files into a cache of its own while the
// old one goes on serving, and takes over only at the next start, when no
// page of the old build is open: a page never mixes files of two builds.
// Whatever else the page fetches (the featured content, a replay) goes to
// the network as before.
'use strict';
// stage.py writes the build's digest and its files here.
const BUILD = '@BUILD@';
const FILES = ['@FILES@'];
const CACHE = 'pondaria-' + BUILD;
const scope = new URL(self.registration.scope).pathname;

self.addEventListener('install', (event) => {
  // Every file from the server itself, never an older copy the browser holds.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('pondaria-') && name !== CACHE).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin || !url.pathname.startsWith(scope)) return;
  const file = url.pathname.slice(scope.length) || 'index.html';
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(file)).then((kept) => kept || fetch(event.request)));
});
