// What a player downloads: the page, its manifest and its service worker name only files of the
// folder, every file but the page and the worker carries its content's hash in its name, the
// worker lists every file with the hash it must have, and the packs hold every resource once.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { test } from 'node:test';

import { hashedName, sha256 } from '../../web/make-dist.mjs';

const DIST = join(process.env.RVH_WEB_BUILD, 'dist');
const RESOURCES = join(process.env.RVH_WEB_BUILD, 'resources');
const bytes = (file) => readFileSync(join(DIST, file));
const html = bytes('index.html').toString();
const build = JSON.parse(/<script type="application\/json" id="rvh-build">(.*?)<\/script>/s.exec(html)[1]);
const sw = bytes('sw.js').toString();
const cached = new Map(JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1]));

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((e) => e.isFile())
    .map((e) => relative(dir, join(e.parentPath ?? e.path, e.name)));
}
const served = filesUnder(DIST).filter((f) => !f.endsWith('.br') && !f.endsWith('.gz'));

test('every file but the page and the worker is named by its hash, with compressed copies', () => {
  for (const file of served) {
    if (file !== 'index.html' && file !== 'sw.js') {
      const plain = file.replace(/\.[0-9a-f]{16}(\.[a-z]+)$/, '$1');
      assert.equal(file, hashedName(plain, bytes(file)), `${file} is named by its bytes`);
    }
    assert.ok(existsSync(join(DIST, `${file}.br`)) && existsSync(join(DIST, `${file}.gz`)), file);
  }
});

test('the page and the manifest name only files of the folder, and scripts only its own', () => {
  const refs = [...html.matchAll(/\b(?:src|href)="([^"]+)"/g)].map((m) => m[1]);
  assert.ok(refs.length >= 4, refs.join(' '));
  for (const ref of refs) assert.ok(served.includes(ref), `index.html names ${ref}`);
  assert.equal([...html.matchAll(/<script>/g)].length, 0, 'no inline script');
  const manifestRef = refs.find((r) => r.endsWith('.webmanifest'));
  const manifest = JSON.parse(bytes(manifestRef));
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
  for (const icon of manifest.icons) assert.ok(served.includes(icon.src), `the manifest names ${icon.src}`);
  for (const file of [build.js, build.wasm, ...build.packs]) {
    assert.equal(sha256(bytes(file.url)), file.sha256, file.url);
    assert.equal(bytes(file.url).length, file.size, file.url);
  }
});

test('the worker caches every file with its hash, the page among them', () => {
  assert.deepEqual([...cached.keys()].sort(), ['./', ...served.filter((f) => f !== 'index.html' && f !== 'sw.js')].sort());
  for (const [file, hash] of cached) assert.equal(sha256(bytes(file === './' ? 'index.html' : file)), hash, file);
});

test('the packs hold every resource once, the title first and the music last', () => {
  const packed = build.packs.flatMap((p) => p.files.map(([name]) => name));
  const resources = filesUnder(RESOURCES).filter((f) => !f.startsWith('icons/') && !f.startsWith('.'));
  assert.deepEqual([...packed].sort(), resources.sort());
  assert.deepEqual(
    build.packs.map((p) => p.name),
    ['title', 'pictures', 'sounds', 'music'],
  );
  const title = build.packs[0].files.map(([name]) => name);
  assert.ok(title.some((f) => f.startsWith('fonts/')) && title.some((f) => f.startsWith('data/')));
  assert.ok(!title.includes('audio/bgmusic.mp3'), 'the title music does not hold up the title');
  for (const pack of build.packs) {
    let at = 0;
    const contents = bytes(pack.url);
    for (const [name, size] of pack.files) {
      assert.ok(contents.subarray(at, at + size).equals(readFileSync(join(RESOURCES, name))), name);
      at += size;
    }
    assert.equal(at, contents.length, pack.url);
  }
});
