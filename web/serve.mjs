// A static server for the web build: node web/serve.mjs DIR [--port N] [--lan]
// Serves only the files inside DIR, on 127.0.0.1 unless --lan asks for every interface, and the
// build's brotli and gzip copies to the browsers that take them.
import { constants, statSync } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, sep } from 'node:path';
import { pipeline } from 'node:stream';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pack': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
  '.script': 'text/plain; charset=utf-8',
};

export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self'",
  "img-src 'self' data: blob:",
  "media-src 'self' data: blob:",
  "connect-src 'self'",
  "worker-src 'self'",
  "manifest-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

const EVERY_ANSWER = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': CONTENT_SECURITY_POLICY,
  'Referrer-Policy': 'no-referrer',
  'Cache-Control': 'no-cache',
};

// The build names a file by its content's hash, so its bytes never change under that name.
const HASHED = /\.[0-9a-f]{16}\./;
const FOR_GOOD = 'public, max-age=31536000, immutable';

// Brotli first: its copies come out smaller.
const COPIES = [
  ['br', '.br'],
  ['gzip', '.gz'],
];

// How much an Accept-Encoding header wants a coding (0: not at all); a coding it does not name
// gets what "*" gets. An entry with a malformed q-value counts as absent.
function acceptance(header = '') {
  const wanted = new Map();
  for (const entry of header.toLowerCase().split(',')) {
    const [coding, ...params] = entry.split(';').map((part) => part.trim());
    if (!coding) continue;
    let q = 1;
    for (const param of params) {
      const value = /^q\s*=\s*(.*)$/.exec(param);
      if (value) q = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(value[1]) ? Number(value[1]) : NaN;
    }
    if (!Number.isNaN(q)) wanted.set(coding === 'x-gzip' ? 'gzip' : coding, q);
  }
  return (coding) => wanted.get(coding) ?? wanted.get('*') ?? 0;
}

// The names a request path walks through, each decoded exactly once (so "%252e" stays the name
// "%2e"), or null when one could leave its folder or is no plain name. A last empty name asks
// for the folder's index.html.
function namesOf(url) {
  const path = url.split(/[?#]/, 1)[0];
  if (!path.startsWith('/')) return null;
  const names = [];
  for (const part of path.slice(1).split('/')) {
    let name;
    try {
      name = decodeURIComponent(part);
    } catch {
      return null;
    }
    if (name === '.' || name === '..' || /[/\\\0]/.test(name)) return null;
    if (names.length && names.at(-1) === '') return null;
    names.push(name);
  }
  return names;
}

// The folder a request is served from and the names inside it: the longest mount it starts with,
// else the served folder.
function placeOf(names, root, mounts) {
  let place = { folder: root, names };
  let longest = 0;
  for (const [prefix, folder] of mounts) {
    if (
      prefix.length >= longest &&
      names.length > prefix.length &&
      prefix.every((name, i) => names[i] === name)
    ) {
      longest = prefix.length;
      place = { folder, names: names.slice(prefix.length) };
    }
  }
  return place;
}

// The file those names lead to with every link followed, opened, or null when it is missing, no
// plain file, or lies outside the folder.
async function openInside(folder, names) {
  let handle;
  try {
    const top = await realpath(folder);
    const real = await realpath(join(top, ...names));
    if (!real.startsWith(top.endsWith(sep) ? top : top + sep)) return null;
    // Non-blocking, or a FIFO in the folder would hold the open for ever.
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK);
    const info = await handle.stat({ bigint: true });
    if (info.isFile()) return { handle, info };
  } catch {}
  await handle?.close();
  return null;
}

function fails(response, status, message, headers = {}) {
  response.writeHead(status, {
    ...EVERY_ANSWER,
    ...headers,
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(message),
  });
  response.end(message);
}

function etagMatches(header, etag) {
  if (!header) return false;
  return header.split(',').some((tag) => {
    const trimmed = tag.trim();
    return trimmed === '*' || trimmed.replace(/^W\//, '') === etag;
  });
}

async function answer(request, response, root, mounts) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    fails(response, 405, 'method not allowed\n', { Allow: 'GET, HEAD' });
    return;
  }
  const asked = namesOf(request.url);
  const { folder, names } = asked ? placeOf(asked, root, mounts) : {};
  if (names?.at(-1) === '') names[names.length - 1] = 'index.html';
  const original = names && (await openInside(folder, names));
  if (!original) {
    fails(response, 404, 'not found\n');
    return;
  }
  const name = names.at(-1);
  const accepts = acceptance(request.headers['accept-encoding']);
  let sent = original;
  let coding = null;
  let copied = false;
  for (const [copyCoding, suffix] of COPIES) {
    const copy = await openInside(folder, [...names.slice(0, -1), name + suffix]);
    if (!copy) continue;
    copied = true;
    if (!coding && accepts(copyCoding) > 0) {
      sent = copy;
      coding = copyCoding;
    } else await copy.handle.close();
  }
  if (sent !== original) await original.handle.close();

  const { size, mtimeNs } = sent.info;
  const etag = `"${size.toString(16)}-${mtimeNs.toString(16)}-${coding ?? 'identity'}"`;
  const headers = {
    ...EVERY_ANSWER,
    'Cache-Control': HASHED.test(name) ? FOR_GOOD : 'no-cache',
    ETag: etag,
    ...(copied && { Vary: 'Accept-Encoding' }),
  };
  if (etagMatches(request.headers['if-none-match'], etag)) {
    await sent.handle.close();
    response.writeHead(304, headers).end();
    return;
  }
  response.writeHead(200, {
    ...headers,
    'Content-Type': TYPES[extname(name)] || 'application/octet-stream',
    'Content-Length': String(size),
    ...(coding && { 'Content-Encoding': coding }),
  });
  if (request.method === 'HEAD') {
    await sent.handle.close();
    response.end();
  } else pipeline(sent.handle.createReadStream(), response, () => {});
}

// Starts serving; resolves to the server once it listens. mounts maps a path prefix to another
// folder (tests serve their scripts beside the build this way), confined to it the same way.
export function serve(dir, { port = 8080, host = '127.0.0.1', mounts = {} } = {}) {
  const mounted = Object.entries(mounts).map(([prefix, folder]) => [
    namesOf(prefix).filter((name) => name !== ''),
    folder,
  ]);
  const server = createServer((request, response) => {
    answer(request, response, dir, mounted).catch(() => response.destroy());
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const dir = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port');
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const lan = args.includes('--lan');
  if (!dir || !Number.isInteger(port) || port <= 0 || port > 65535) {
    console.error('usage: node web/serve.mjs DIR [--port N] [--lan]');
    process.exit(2);
  }
  try {
    statSync(join(dir, 'index.html'));
  } catch {
    console.error(`serve: ${dir} holds no index.html; build the web build first`);
    process.exit(2);
  }
  const server = await serve(dir, { port, host: lan ? '0.0.0.0' : '127.0.0.1' }).catch((e) => {
    console.error(`serve: cannot listen on port ${port}: ${e.message}`);
    process.exit(1);
  });
  console.log(`RV Hustle is served on http://127.0.0.1:${server.address().port}/`);
  if (lan) {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === 'IPv4' && !a.internal)
          console.log(`  on this network: http://${a.address}:${server.address().port}/`);
    console.log('  (installing and offline play need HTTPS or localhost; over plain http on the');
    console.log('   network the game plays but does not install)');
  }
  console.log('Ctrl+C stops it.');
}
