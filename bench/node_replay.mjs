// The whole-game replay under node against the desktop build: the best of three runs of each,
// and whether the two print the same bytes. The web build is meant to replay it in at most twice
// the desktop's time.
// Usage: node bench/node_replay.mjs [BUILD_DIR] [WEB_BUILD_DIR]   (default build, build-web)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';

const SOURCE = resolve(new URL('..', import.meta.url).pathname);
const BUILD = resolve(process.argv[2] || join(SOURCE, 'build'));
const WEB_BUILD = resolve(process.argv[3] || join(SOURCE, 'build-web'));
const SCRIPT = join(SOURCE, 'tests/scripts/whole_game.script');
const RUNS = 3;
const TARGET = 2;

// One run's wall time and what it printed; a run that fails ends the benchmark.
function run(what, command, args, cwd) {
  const start = performance.now();
  const r = spawnSync(command, args, { cwd, maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'pipe'] });
  const ms = performance.now() - start;
  if (r.error || r.status !== 0) {
    console.error(`node_replay: the ${what} run failed (${r.error ? r.error.message : 'status ' + r.status})`);
    process.stderr.write(r.stderr || '');
    process.exit(1);
  }
  return { ms, out: r.stdout };
}

// Each desktop run gets a documents folder of its own, as the page's memory is new each run.
function native() {
  const docs = mkdtempSync(join(tmpdir(), 'rvh-node-replay-'));
  try {
    const args = ['--headless', '--script', SCRIPT, '--seed', '1', '--documents', docs];
    return run('desktop', join(BUILD, 'rvhustle'), args, SOURCE);
  } finally {
    rmSync(docs, { recursive: true, force: true });
  }
}

// The packed resources are found from the web build's own folder.
function web() {
  const args = ['--no-experimental-fetch', 'index.js', '--headless', '--script', SCRIPT, '--seed', '1'];
  return run('node', process.execPath, args, WEB_BUILD);
}

function best(runner) {
  const runs = Array.from({ length: RUNS }, runner);
  return { ms: Math.min(...runs.map((r) => r.ms)), outs: runs.map((r) => r.out) };
}

const desktop = best(native);
const node = best(web);
const reference = desktop.outs[0];
const differs = [...desktop.outs, ...node.outs].some((out) => !out.equals(reference));
console.log(`desktop ${desktop.ms.toFixed(0)} ms, node ${node.ms.toFixed(0)} ms (best of ${RUNS})`);
console.log(`node replay ${(node.ms / desktop.ms).toFixed(2)} x native (target at most ${TARGET}x)`);
if (differs) {
  console.error('node_replay: the runs do not all print the same bytes');
  process.exit(1);
}
