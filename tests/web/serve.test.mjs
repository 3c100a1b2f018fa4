// The static server hands out only files inside its folder (or a mount's), picks the build's
// brotli or gzip copy by the browser's Accept-Encoding, and says how long each answer keeps.
// Requests go through raw http.request so that no client tidies the path first.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { CONTENT_SECURITY_POLICY, serve } from '../../web/serve.mjs';

const SERVE = join(dirname(fileURLToPath(import.meta.url)), '../../web/serve.mjs');
const HASH = '0123456789abcdef';
const SCRIPT = `console.log(${JSON.stringify('the page '.repeat(200))});\n`;
const SECRET = 'outside the served folder\n';

const top = mkdtempSync(join(tmpdir(), 'rvh-serve-'));
const root = join(top, 'dist');
const mount = join(top, 'tests');
const files = {
  x: SECRET,
  'outside/secret.txt': SECRET,
  'dist/index.html': '<title>RV Hustle</title>\n',
  'dist/sw.js': 'self;\n',
  [`dist/page.${HASH}.js`]: SCRIPT,
  [`dist/page.${HASH}.js.br`]: brotliCompressSync(SCRIPT),
  [`dist/page.${HASH}.js.gz`]: gzipSync(SCRIPT),
  [`dist/page.${HASH}.css`]: 'body {}\n',
  [`dist/page.${HASH}.css.gz`]: gzipSync('body {}\n'),
  [`dist/icons/icon-192.${HASH}.png`]: 'png',
  'dist/near.0123456789abcde.js': 'self;\n',
  'dist/sub/index.html': '<p>sub</p>\n',
  'dist/sub/plain.txt': 'plain\n',
  'dist/%41.txt': 'named with a percent sign\n',
  'dist/copy-out.txt': 'the copy beside this one leads outside\n',
  'tests/hello.script': 'wait 1\n',
};
const links = {
  'dist/link-file': '../x',
  'dist/link-dir': '../outside',
  'dist/link-inside': 'sub/plain.txt',
  'dist/loop-a': 'loop-b',
  'dist/loop-b': 'loop-a',
  'dist/copy-out.txt.br': '../x',
  'tests/link-out': '../x',
  'tests/link-dist': '../dist/index.html',
};
for (const [name, bytes] of Object.entries(files)) {
  mkdirSync(dirname(join(top, name)), { recursive: true });
  writeFileSync(join(top, name), bytes);
}
for (const [name, target] of Object.entries(links)) symlinkSync(target, join(top, name));

let server;
before(async () => {
  server = await serve(root, { port: 0, mounts: { '/tests/': mount } });
});
after(() => {
  server.close();
  rmSync(top, { recursive: true, force: true });
});

function get(path, { method = 'GET', headers = {} } = {}) {
  return new Promise((done, failed) => {
    const port = server.address().port;
    const req = request({ host: '127.0.0.1', port, path, method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () =>
        done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }),
      );
    });
    req.on('error', failed);
    req.end();
  });
}

test('paths that leave the folder or a mount, or are no plain name, answer 404', async () => {
  const refused = [
    '/../x',
    '/%2e%2e/x',
    '/%2E%2E/x',
    '/.%2e/x',
    '/%2e%2e%2fx',
    '/..%2f..%2fx',
    '/..%5cx',
    '/%252e%252e/x',
    '/%252e%252e%252fx',
    '/sub/../../x',
    '/sub/%2e%2e/%2e%2e/x',
    '/./../x',
    '/..\\x',
    '/sub\\..\\..\\x',
    '//x',
    '/%00',
    '/index.html%00.js',
    '/%c0%ae%c0%ae/x',
    '/%zz',
    '/link-file',
    '/link-dir/',
    '/link-dir/secret.txt',
    '/loop-a',
    '/tests/../x',
    '/tests/%2e%2e/x',
    '/tests/..%5cx',
    '/tests/%252e%252e/x',
    '/tests/link-out',
    '/tests/link-dist',
    '/tests/../dist/index.html',
    // These would stay inside, but no browser sends them: a file has one name only.
    '/sub/../sub/plain.txt',
    '/sub/%2e%2e/index.html',
    '/sub//plain.txt',
  ];
  for (const path of refused) {
    const { status, body } = await get(path);
    assert.equal(status, 404, path);
    assert.ok(!body.includes(SECRET), path);
  }
});

test('names are decoded once, links inside are followed, a folder needs its slash', async () => {
  const served = {
    '/': 'dist/index.html',
    '/index.html?v=1': 'dist/index.html',
    '/sub/': 'dist/sub/index.html',
    '/sub/plain.txt': 'dist/sub/plain.txt',
    '/link-inside': 'dist/sub/plain.txt',
    '/%2541.txt': 'dist/%41.txt',
    '/tests/hello.script': 'tests/hello.script',
    '/tests/%68ello.script': 'tests/hello.script',
  };
  for (const [path, file] of Object.entries(served)) {
    const { status, body } = await get(path);
    assert.equal(status, 200, path);
    assert.equal(body.toString(), files[file], path);
  }
  for (const path of ['/sub', '/icons/', '/icons', '/%41.txt', '/tests', '/tests/', '/nothing'])
    assert.equal((await get(path)).status, 404, path);
});

test('the copy sent follows Accept-Encoding and unpacks to the file', async () => {
  const unpack = { br: brotliDecompressSync, gzip: gunzipSync, identity: (bytes) => bytes };
  const cases = [
    ['br', 'br'],
    ['gzip, deflate, br', 'br'],
    ['BR;Q=0.5', 'br'],
    ['*', 'br'],
    ['gzip', 'gzip'],
    ['x-gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['br;q=0, *', 'gzip'],
    ['br;q=2, gzip', 'gzip'],
    ['br;q=0.000, gzip;q=0', 'identity'],
    ['*;q=0', 'identity'],
    ['identity;q=0', 'identity'],
    ['deflate', 'identity'],
    [undefined, 'identity'],
  ];
  for (const [accept, coding] of cases) {
    const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
    const { status, headers: got, body } = await get(`/page.${HASH}.js`, { headers });
    assert.equal(status, 200, accept);
    assert.equal(got['content-encoding'], coding === 'identity' ? undefined : coding, accept);
    assert.equal(got['content-type'], 'text/javascript; charset=utf-8', accept);
    assert.equal(got.vary, 'Accept-Encoding', accept);
    assert.equal(Number(got['content-length']), body.length, accept);
    assert.equal(unpack[coding](body).toString(), SCRIPT, accept);
  }
});

test('a copy is sent only where one lies inside the folder', async () => {
  const cases = [
    // [path, Accept-Encoding, Content-Encoding, Vary]
    [`/page.${HASH}.css`, 'br, gzip', 'gzip', 'Accept-Encoding'],
    [`/page.${HASH}.css`, 'br', undefined, 'Accept-Encoding'],
    ['/sub/plain.txt', 'br, gzip', undefined, undefined],
    ['/copy-out.txt', 'br, gzip', undefined, undefined],
  ];
  for (const [path, accept, coding, vary] of cases) {
    const { status, headers } = await get(path, { headers: { 'Accept-Encoding': accept } });
    assert.equal(status, 200, path);
    assert.equal(headers['content-encoding'], coding, `${path} ${accept}`);
    assert.equal(headers.vary, vary, path);
  }
});

test('every answer carries the security headers; 405 says what is allowed', async () => {
  const answers = [
    ['/', 'GET', 200],
    ['/nothing', 'GET', 404],
    ['/../x', 'HEAD', 404],
    ['/', 'POST', 405],
    ['/nothing', 'PUT', 405],
    ['*', 'OPTIONS', 405],
  ];
  for (const [path, method, status] of answers) {
    const { status: got, headers } = await get(path, { method });
    assert.equal(got, status, `${method} ${path}`);
    assert.equal(headers['x-content-type-options'], 'nosniff');
    assert.equal(headers['content-security-policy'], CONTENT_SECURITY_POLICY);
    assert.equal(headers['referrer-policy'], 'no-referrer');
    assert.equal(headers['cache-control'], 'no-cache');
    if (status === 405) assert.equal(headers.allow, 'GET, HEAD');
  }
  assert.match(CONTENT_SECURITY_POLICY, /script-src 'self' 'wasm-unsafe-eval';/);
  assert.match(CONTENT_SECURITY_POLICY, /frame-ancestors 'none'$/);
});

test('hashed names are kept for good, everything else is asked again', async () => {
  const forGood = 'public, max-age=31536000, immutable';
  const cases = {
    [`/page.${HASH}.js`]: forGood,
    [`/icons/icon-192.${HASH}.png`]: forGood,
    '/': 'no-cache',
    '/index.html': 'no-cache',
    '/sw.js': 'no-cache',
    '/near.0123456789abcde.js': 'no-cache',
    '/tests/hello.script': 'no-cache',
  };
  for (const [path, cache] of Object.entries(cases)) {
    const { status, headers } = await get(path, { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(status, 200, path);
    assert.equal(headers['cache-control'], cache, path);
  }
});

test('each copy has its own strong ETag, answered with 304, new when the file is', async () => {
  const path = `/page.${HASH}.js`;
  const tags = {};
  for (const accept of ['br', 'gzip', 'identity']) {
    const headers = { 'Accept-Encoding': accept };
    tags[accept] = (await get(path, { headers })).headers.etag;
    assert.match(tags[accept], /^"[^"]+"$/);
    for (const match of [tags[accept], `W/${tags[accept]}`, `"other", ${tags[accept]}`, '*']) {
      const again = await get(path, { headers: { ...headers, 'If-None-Match': match } });
      assert.equal(again.status, 304, `${accept} ${match}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, tags[accept]);
      assert.equal(again.headers.vary, 'Accept-Encoding');
      assert.equal(again.headers['cache-control'], 'public, max-age=31536000, immutable');
    }
  }
  assert.equal(new Set(Object.values(tags)).size, 3);
  const stale = { 'Accept-Encoding': 'gzip', 'If-None-Match': tags.br };
  assert.equal((await get(path, { headers: stale })).status, 200);

  const before = (await get('/sw.js')).headers.etag;
  writeFileSync(join(root, 'sw.js'), 'self.skipWaiting();\n');
  const changed = await get('/sw.js', { headers: { 'If-None-Match': before } });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, before);
  assert.equal(changed.body.toString(), 'self.skipWaiting();\n');
});

test('HEAD sends the headers GET would, and no body', async () => {
  for (const [path, accept] of [[`/page.${HASH}.js`, 'br'], ['/', 'gzip'], ['/nothing', 'br']]) {
    const headers = { 'Accept-Encoding': accept };
    const full = await get(path, { headers });
    const head = await get(path, { method: 'HEAD', headers });
    assert.equal(head.status, full.status, path);
    assert.equal(head.body.length, 0, path);
    for (const name of ['content-length', 'content-type', 'content-encoding', 'etag', 'vary'])
      assert.equal(head.headers[name], full.headers[name], `${path} ${name}`);
  }
});

test('the command line says why it cannot serve', async () => {
  const run = (...args) => spawnSync(process.execPath, [SERVE, ...args], { encoding: 'utf8' });
  const unbuilt = run(join(top, 'outside'), '--port', '1');
  assert.equal(unbuilt.status, 2);
  assert.match(unbuilt.stderr, /holds no index\.html; build the web build first/);
  const taken = run(root, '--port', String(server.address().port));
  assert.equal(taken.status, 1);
  assert.match(taken.stderr, /cannot listen on port \d+/);
});
