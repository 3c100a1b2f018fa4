// Writes the folder a player downloads: node web/make-dist.mjs BUILD RESOURCES OUT
// BUILD holds the compiled index.js and index.wasm, RESOURCES what the game loads. OUT gets
// index.html and sw.js, every other file under a name with its content hash (so a host or a
// browser can never mix two builds' files under one name), and a brotli and a gzip copy of each.
// The resources go in packs, in the order the game needs them: the title's first, then the
// other pictures, then the sounds, then the music.
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const WEB = dirname(fileURLToPath(import.meta.url));
// Sounds this large are music: they come last, so that the effects are not held up behind them.
const MUSIC_BYTES = 64 * 1024;

export const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

export function hashedName(name, bytes) {
  const ext = extname(name);
  return `${name.slice(0, name.length - ext.length)}.${sha256(bytes).slice(0, 16)}${ext}`;
}

function filesUnder(dir, base = dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = join(dir, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(full, base));
    else if (entry.isFile() && !entry.name.startsWith('.')) found.push(relative(base, full));
  }
  return found.sort();
}

// The packs' names and resource paths (relative to RESOURCES), in the order they are fetched.
export function packsOf(resources, titleList) {
  const all = filesUnder(resources).filter((f) => !f.startsWith('icons/'));
  const title = new Set(titleList);
  for (const name of title) {
    if (!all.includes(name)) throw new Error(`title-resources.txt names ${name}, which the build has not`);
  }
  const packs = { title: [], pictures: [], sounds: [], music: [] };
  for (const name of all) {
    if (title.has(name) || name.startsWith('fonts/') || name.startsWith('data/') || !name.includes('/')) {
      packs.title.push(name);
    } else if (name.startsWith('audio/')) {
      packs[statSync(join(resources, name)).size >= MUSIC_BYTES ? 'music' : 'sounds'].push(name);
    } else {
      packs.pictures.push(name);
    }
  }
  return Object.entries(packs).filter(([, files]) => files.length > 0);
}

// A pack is its files' bytes one after the other; the page learns their names and sizes from
// the build's listing in index.html.
export function pack(resources, names) {
  const parts = names.map((name) => readFileSync(join(resources, name)));
  return { bytes: Buffer.concat(parts), files: names.map((name, i) => [name, parts[i].length]) };
}

function compressed(bytes) {
  const { constants } = zlib;
  return {
    br: zlib.brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
    gz: zlib.gzipSync(bytes, { level: 9 }),
  };
}

export function makeDist(build, resources, out, titleList) {
  const files = new Map(); // name in OUT -> bytes
  const entry = (name, bytes) => {
    const url = hashedName(name, bytes);
    files.set(url, bytes);
    return { url, sha256: sha256(bytes), size: bytes.length };
  };
  // A script is checked by the browser itself, against the hash in its element.
  const integrity = (file) => ({ ...file, integrity: `sha256-${Buffer.from(file.sha256, 'hex').toString('base64')}` });
  const template = (name) => readFileSync(join(WEB, name), 'utf8');

  const icons = {};
  for (const size of [192, 512]) {
    const name = `icons/icon-${size}.png`;
    icons[size] = entry(name, readFileSync(join(resources, name))).url;
  }
  const manifest = JSON.parse(template('manifest.webmanifest'));
  for (const icon of manifest.icons) icon.src = icons[icon.sizes.split('x')[0]];
  const parts = {
    js: integrity(entry('index.js', readFileSync(join(build, 'index.js')))),
    wasm: entry('index.wasm', readFileSync(join(build, 'index.wasm'))),
    packs: packsOf(resources, titleList).map(([name, names]) => {
      const { bytes, files: listing } = pack(resources, names);
      return { name, ...entry(`${name}.pack`, bytes), files: listing };
    }),
  };
  const css = entry('page.css', Buffer.from(template('page.css')));
  const page = entry('page.js', Buffer.from(template('page.js')));
  const manifestFile = entry('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));
  const unversioned = template('index.html')
    .replace('@CSS@', () => css.url)
    .replace('@PAGE@', () => page.url)
    .replace('@MANIFEST@', () => manifestFile.url)
    .replace('@WASM@', () => parts.wasm.url)
    .replace('@TITLE@', () => parts.packs[0].url)
    .replace('@JS@', () => parts.js.url)
    .replace('@JS_INTEGRITY@', () => parts.js.integrity)
    .replaceAll('@ICON@', () => icons[192])
    // The listing sits in the page as data, never as script, so the page runs only its files.
    .replace('@BUILD@', () => JSON.stringify({ version: '@VERSION@', ...parts }).replaceAll('<', '\\u003c'));
  // The version names the whole set, the page included, so that two builds never share a cache.
  const version = sha256([...[...files.keys()].sort(), unversioned].join('\n')).slice(0, 16);
  const html = unversioned.replace('@VERSION@', () => version);
  files.set('index.html', Buffer.from(html));
  const cached = [['./', sha256(files.get('index.html'))]];
  for (const [name, bytes] of files) if (name !== 'index.html') cached.push([name, sha256(bytes)]);
  const worker = template('sw.js').replace('@VERSION@', () => version).replace('@FILES@', () => JSON.stringify(cached));
  files.set('sw.js', Buffer.from(worker));

  // Written aside and put in place whole, so a server running meanwhile never serves half.
  const temporary = `${out}.tmp`;
  rmSync(temporary, { recursive: true, force: true });
  for (const [name, bytes] of files) {
    const path = join(temporary, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, bytes);
    const { br, gz } = compressed(bytes);
    writeFileSync(`${path}.br`, br);
    writeFileSync(`${path}.gz`, gz);
  }
  rmSync(out, { recursive: true, force: true });
  renameSync(temporary, out);
  return { version, files };
}

export function titleListIn(file) {
  return readFileSync(file, 'utf8')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line && !line.startsWith('#'));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [build, resources, out] = process.argv.slice(2);
  if (!build || !resources || !out) {
    console.error('usage: node web/make-dist.mjs BUILD RESOURCES OUT');
    process.exit(2);
  }
  const { version, files } = makeDist(build, resources, out, titleListIn(join(WEB, 'title-resources.txt')));
  console.log(`${basename(out)}: version ${version}, ${files.size} files`);
}
