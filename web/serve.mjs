// A plain static server for the web build: node web/serve.mjs DIR [--port N] [--lan]
// Serves only the files inside DIR, on 127.0.0.1 unless --lan asks for every interface.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
  '.script': 'text/plain; charset=utf-8',
};

// The file a request path names inside root, or null for anything outside it.
export function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const file = resolve(root, '.' + (path.endsWith('/') ? path + 'index.html' : path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

// Starts serving; resolves to the server once it listens. mounts maps a path prefix to another
// folder (tests serve their scripts beside the build this way).
export function serve(dir, { port = 8080, host = '127.0.0.1', mounts = {} } = {}) {
  const root = resolve(dir);
  const server = createServer((request, response) => {
    let base = root;
    let path = request.url;
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (path.startsWith(prefix)) {
        base = resolve(folder);
        path = path.slice(prefix.length - 1);
      }
    }
    const file = fileFor(base, path);
    let size = -1;
    try {
      const info = file && statSync(file);
      if (info && info.isFile()) size = info.size;
    } catch {}
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    if (size < 0) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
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
