// Writes DIR/sw.js from web/sw.js: the list of the build's files and a version made of their
// bytes. Usage: node web/make-sw.mjs DIR FILE...  (FILE relative to DIR)
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [dir, ...files] = process.argv.slice(2);
if (!dir || files.length === 0) {
  console.error('usage: node web/make-sw.mjs DIR FILE...');
  process.exit(2);
}
const hash = createHash('sha256');
for (const file of files) {
  hash.update(file);
  hash.update(readFileSync(join(dir, file)));
}
const template = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'sw.js'), 'utf8');
// "./" stands for the page itself, which a visit asks for by the folder's name.
const list = JSON.stringify(['./', ...files]);
writeFileSync(
  join(dir, 'sw.js'),
  template.replace('@VERSION@', hash.digest('hex').slice(0, 16)).replace('@FILES@', list),
);
