// Offline play. A version is installed only once every file of its list is here and is the one
// the build names (by its SHA-256); until then, and whenever that fails (a deploy caught
// halfway, a file cut short), the version before goes on serving, online and offline.
const CACHE = 'rvhustle-@VERSION@';
const FILES = @FILES@; // [url relative to the worker, sha256]

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The bytes the page already fetched (it keeps them under this version), else those of the
// browser's cache, else the network's; each only if it is the file named.
async function fetchChecked(cache, url, hash) {
  const kept = await cache.match(url);
  if (kept) {
    const bytes = await kept.arrayBuffer();
    if ((await sha256(bytes)) === hash) return bytes;
  }
  for (const mode of ['force-cache', 'reload']) {
    const response = await fetch(url, { cache: mode });
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    const bytes = await response.arrayBuffer();
    if ((await sha256(bytes)) === hash) return bytes;
  }
  throw new Error(`${url} is not the file this version names`);
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const typeOf = (url) => TYPES[(/\.[a-z]+$/.exec(url.endsWith('/') ? 'x.html' : url) || [''])[0]] || 'application/octet-stream';

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      try {
        const checked = await Promise.all(
          FILES.map(async ([url, hash]) => [new URL(url, self.location).href, await fetchChecked(cache, url, hash)]),
        );
        for (const [url, bytes] of checked) {
          const keep = (key) => cache.put(key, new Response(bytes, { headers: { 'Content-Type': typeOf(key) } }));
          await keep(url);
          // The page is asked for by its folder's name or by its own.
          if (url.endsWith('/')) await keep(url + 'index.html');
        }
      } catch (e) {
        await caches.delete(CACHE);
        throw e;
      }
    })(),
  );
});

// An update waits for the page to ask (the title offers the reload), so no game is cut short.
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The build's own files come from the cache (the page whatever its query); the rest, such as
// the scripts a test run loads, and whatever the page asks for past every cache, from the
// network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.cache === 'reload' || request.cache === 'no-store') return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
      .then((hit) => hit || fetch(request)),
  );
});
