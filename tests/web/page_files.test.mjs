// The page, its manifest and its service worker name only files that the web build holds, and
// the service worker caches every file the page loads.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

const BUILD = process.env.RVH_WEB_BUILD;
const read = (file) => readFileSync(join(BUILD, file), 'utf8');
const local = (ref) => !/^[a-z]+:/i.test(ref) && !ref.startsWith('//') && !ref.startsWith('#');
const exists = (ref) => existsSync(join(BUILD, ref.split(/[?#]/)[0] || 'index.html'));

const html = read('index.html');
const pageRefs = [...html.matchAll(/\b(?:src|href)="([^"]+)"/g)].map((m) => m[1]).filter(local);
const manifest = JSON.parse(read('manifest.webmanifest'));
const sw = read('sw.js');
const cached = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1]);

test('the page names only files of the build', () => {
  assert.ok(pageRefs.includes('manifest.webmanifest') && pageRefs.includes('index.js'), pageRefs);
  for (const ref of pageRefs) assert.ok(exists(ref), `index.html names ${ref}`);
  assert.ok(html.includes('sw.js') && exists('sw.js'));
});

test('the manifest names only files of the build and installs full screen in landscape', () => {
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
  for (const icon of manifest.icons) assert.ok(exists(icon.src), `the manifest names ${icon.src}`);
  assert.ok(exists(manifest.start_url));
});

test('the service worker caches every file the page loads, and only files that exist', () => {
  for (const file of cached) assert.ok(exists(file), `sw.js caches ${file}`);
  const loaded = [...pageRefs, 'index.wasm', 'index.data', ...manifest.icons.map((i) => i.src)];
  for (const file of loaded) assert.ok(cached.includes(file), `sw.js does not cache ${file}`);
  // The script finds its wasm and packed resources by these names.
  const js = read('index.js');
  assert.ok(js.includes('"index.wasm"') && js.includes('"index.data"'));
});
