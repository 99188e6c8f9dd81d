// Keeps the game's files so that it starts with no network. Every build has
// its own cache, named after a hash of its files: a new build is installed
// beside the old one and takes over only when no page of the old one is
// open (the next start), so a page never mixes files of two builds.
'use strict';
const build = '@ARCHERY_BUILD@';
const cacheName = `archery-${build}`;
const files = [
    './', 'index.html', 'archery.js', 'archery.wasm', 'archery.data', 'manifest.webmanifest', 'icon.svg',
    'icon-192.png', 'icon-512.png'
];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then(
        (names) => Promise.all(
            names.filter((n) => n.startsWith('archery-') && n !== cacheName).map((n) => caches.delete(n)))));
});

// From this build's cache first; anything else from the network.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.open(cacheName).then(
        (cache) => cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});
