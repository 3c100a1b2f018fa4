// What a web build costs a phone to download: each file raw, gzipped and brotli-compressed.
// Usage: node tools/payload.mjs DIR. In a web build (DIR/sw.js) the files are those the service
// worker caches, and itself; in any other folder, every file under it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const TARGET_BYTES = 2 * 1024 * 1024;  // 2 MiB

function filesUnder(dir) {
  const found = [];
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      found.push(...filesUnder(full));
    } else if (entry.isFile() || (entry.isSymbolicLink() && fs.statSync(full).isFile())) {
      found.push(full);
    }
  }
  return found;
}

function sizes(bytes) {
  const {constants} = zlib;
  const params = {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  };
  const gzip = zlib.gzipSync(bytes, {level: 9}).length;
  return {raw: bytes.length, gzip, brotli: zlib.brotliCompressSync(bytes, {params}).length};
}

const number = (n) => n.toLocaleString('en-US');

function verdict(name, total) {
  const share = ((100 * total) / TARGET_BYTES).toFixed(1);
  const gap = TARGET_BYTES - total;
  const fits = gap >= 0 ? `fits, ${number(gap)} to spare` : `over by ${number(-gap)}`;
  return `${name} ${number(total)} (${share} %) ${fits}`;
}

function problemWith(args) {
  if (args.length !== 1) return 'give exactly one folder';
  if (!fs.existsSync(args[0])) return `${args[0]} does not exist`;
  if (!fs.statSync(args[0]).isDirectory()) return `${args[0]} is not a folder`;
  return null;
}

const problem = problemWith(process.argv.slice(2));
if (problem) {
  process.stderr.write(`payload: ${problem}\nusage: node tools/payload.mjs DIR\n`);
  process.exit(2);
}
const dir = process.argv[2];

// The worker lists each file with its hash; "./" is the page.
function downloaded(dir) {
  const worker = path.join(dir, 'sw.js');
  if (!fs.existsSync(worker)) return filesUnder(dir);
  const cached = JSON.parse(/const FILES = (\[.*\]);/.exec(fs.readFileSync(worker, 'utf8'))[1]);
  return ['sw.js', ...cached.map(([f]) => (f === './' ? 'index.html' : f))].map((f) => path.join(dir, f));
}

const byName = (a, b) => (a.name < b.name ? -1 : 1);
const rows = downloaded(dir).map((file) => {
  const name = path.relative(dir, file).split(path.sep).join('/');
  return {name, ...sizes(fs.readFileSync(file))};
});
rows.sort(byName);
const total = rows.reduce(
    (sum, r) => ({raw: sum.raw + r.raw, gzip: sum.gzip + r.gzip, brotli: sum.brotli + r.brotli}),
    {raw: 0, gzip: 0, brotli: 0});
const label = `total (${rows.length} files)`;

const width = Math.max(4, label.length, ...rows.map((r) => r.name.length));
const column = Math.max(10, number(total.raw).length);
const line = (name, raw, gzip, brotli) => name.padEnd(width) + '  ' +
    [raw, gzip, brotli].map((v) => String(v).padStart(column)).join('  ');
console.log(line('file', 'raw', 'gzip -9', 'brotli 11'));
for (const r of rows) console.log(line(r.name, number(r.raw), number(r.gzip), number(r.brotli)));
console.log(line(label, number(total.raw), number(total.gzip), number(total.brotli)));
console.log(
    `target <= 2 MiB compressed (2 MiB = ${number(TARGET_BYTES)} bytes): ` +
    `${verdict('brotli', total.brotli)}; ${verdict('gzip', total.gzip)}`);
