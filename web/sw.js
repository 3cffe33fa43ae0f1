// Keeps the game's files so that it starts without a network once it has been opened. The
// cache's name carries the build's stamp (written by `make web`): a new build replaces it.
const CACHE = "cityrush-@BUILD@";
const FILES = ["./", "index.html", "shell.js", "cityrush.js", "cityrush.wasm", "cityrush.data",
               "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The network first (a fresh build shows at once), the kept copy when there is none.
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  event.respondWith(fetch(event.request)
    .then((r) => {
      if (r.ok && url.search === "") {
        const copy = r.clone();
        caches.open(CACHE).then((c) => c.put(event.request, copy));
      }
      return r;
    })
    .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
