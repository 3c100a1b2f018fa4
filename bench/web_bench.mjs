// The web build's figures in a real browser (headless chromium, software GL, a 844 x 390 phone
// screen at pixel ratio 1): time from navigation to the first title frame, and what a frame
// costs the page (the game's frames and the draw, by performance.now) while driving and during
// a mob-car attack on the weapons screen, against the 16.67 ms budget, with the buffer uploads
// and draw calls those frames make; then the whole-game replay in the page with the CPU at full
// speed and slowed four times, its slowest frames with what was on screen, and the frames that
// kept the one before on screen while pictures went in. A scripted page runs its game frames in
// slices of 12 ms a display frame and draws each (unseen but the last), and it reports each game
// frame's own step and draw: what that frame would cost a player.
// Usage: node bench/web_bench.mjs [BUILD_DIR]   (default build-web); the README's figures come from
// chromium held to two cores (taskset -c N,M): the page's own, and one for the software GL and the
// browser's other processes, as a phone's GPU works beside its CPU.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { contentToPage, launchChromium } from '../web/chromium.mjs';
import { serve } from '../web/serve.mjs';

const SOURCE = resolve(new URL('..', import.meta.url).pathname);
const BUILD = resolve(process.argv[2] || join(SOURCE, 'build-web'));
const BUDGET_MS = 1000 / 60;
const SAMPLES = 300;

// Scripts that bring the game where it is measured; the page plays on when they end.
const scripts = mkdtempSync(join(tmpdir(), 'rvh-web-bench-'));
const wholeGame = readFileSync(join(SOURCE, 'tests/scripts/whole_game.script'), 'utf8').split('\n');
const firstFight = wholeGame.findIndex((l) => l === 'tap-name weaponStation');
writeFileSync(
  join(scripts, 'driving.script'),
  'frames 5\ntap "NEW GAME"\ntap "Next"\ntap "Next"\ntap "Next"\n' +
    'tap-name nav\ntap-name loc2\ntap "Let\'s go!"\nframes 60\n',
);
writeFileSync(join(scripts, 'attack.script'), wholeGame.slice(0, firstFight + 1).join('\n') + '\n');
writeFileSync(join(scripts, 'whole_game.script'), wholeGame.join('\n'));

const server = await serve(join(BUILD, 'dist'), { port: 0, mounts: { '/bench/': scripts } });
const site = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();

async function phonePage(url) {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 },
    hasTouch: true,
    isMobile: true,
    deviceScaleFactor: 1,
  });
  // Counts the page's buffer uploads and draw calls.
  await context.addInitScript(() => {
    const calls = (window.rvhGlCalls = { uploads: 0, draws: 0 });
    for (const gl of [WebGLRenderingContext, WebGL2RenderingContext]) {
      for (const [name, kind] of [['bufferData', 'uploads'], ['bufferSubData', 'uploads'], ['drawElements', 'draws']]) {
        const call = gl.prototype[name];
        gl.prototype[name] = function (...args) {
          ++calls[kind];
          return call.apply(this, args);
        };
      }
    }
  });
  const page = await context.newPage();
  await page.goto(site + url);
  await page.waitForFunction(() => window.rvhFirstFrameMs !== undefined, null, { timeout: 60_000 });
  return { context, page };
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

// Frame costs of the next SAMPLES display frames, and their uploads and draws a frame; act runs
// meanwhile (taps, for a fight).
async function frameCosts(page, act = async () => {}) {
  await page.evaluate(() => {
    window.rvhFrameCosts.length = 0;
    window.rvhGlCalls.uploads = window.rvhGlCalls.draws = 0;
  });
  while ((await page.evaluate(() => window.rvhFrameCosts.length)) < SAMPLES) await act();
  const { costs, calls } = await page.evaluate(() => ({
    costs: window.rvhFrameCosts.slice(),
    calls: { ...window.rvhGlCalls },
  }));
  costs.sort((a, b) => a - b);
  return {
    median: percentile(costs, 0.5),
    p95: percentile(costs, 0.95),
    uploads: calls.uploads / costs.length,
    draws: calls.draws / costs.length,
  };
}

const row = (what, figure, target) => console.log(`${what.padEnd(44)} ${figure.padStart(20)}   target ${target}`);
const ms = (v) => `${v.toFixed(2)} ms`;
// One vertex and one index upload a frame, whatever the number of draws.
const glRow = (f) => ['  buffer uploads / draw calls a frame', `${f.uploads.toFixed(1)} / ${f.draws.toFixed(1)}`, '2 uploads'];

console.log(`web build ${BUILD}, chromium ${browser.version()}, software GL, 844 x 390 at ratio 1`);
const starts = [];
for (let i = 0; i < 9; ++i) {
  const { context, page } = await phonePage('');
  starts.push(await page.evaluate(() => window.rvhFirstFrameMs));
  await context.close();
}
starts.sort((a, b) => a - b);
row('navigation to the first title frame (median)', ms(percentile(starts, 0.5)), '<= 1000.00 ms');

const driving = await phonePage('index.html?script=/bench/driving.script&seed=1');
await driving.page.waitForFunction(() => window.rvhScriptExit === 0, null, { timeout: 60_000 });
const drive = await frameCosts(driving.page);
row('frame while driving, median / 95th', `${ms(drive.median)} / ${ms(drive.p95)}`, `<= ${ms(BUDGET_MS)}`);
row(...glRow(drive));
await driving.context.close();

const fight = await phonePage('index.html?script=/bench/attack.script&seed=1');
await fight.page.waitForFunction(() => window.rvhScriptExit === 0, null, { timeout: 120_000 });
// Taps on the mob car, as a player fires: bullets, hits and in time the explosion.
const target = await contentToPage(fight.page, 672, 328);
const attack = await frameCosts(fight.page, () => fight.page.touchscreen.tap(target.x, target.y));
row('frame in a fight on the weapons screen, median / 95th', `${ms(attack.median)} / ${ms(attack.p95)}`, `<= ${ms(BUDGET_MS)}`);
row(...glRow(attack));
await fight.context.close();

// Every frame cost the page reports, as it reports it: the slowest few with the first text on
// screen then (the popup or screen in front), and the frames over budget by that text.
const SLOWEST = 10;
async function replayInPage(rate) {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 },
    hasTouch: true,
    isMobile: true,
    deviceScaleFactor: 1,
  });
  await context.addInitScript(
    ({ budget, slowest }) => {
      const seen = (window.rvhWholeGame = { frames: 0, over: 0, slowest: [], overBy: {} });
      const screen = () => {
        const texts = window.rvhTexts ? window.rvhTexts() : [];
        return texts.length ? String(texts[0].text) : '';
      };
      let costs = [];
      Object.defineProperty(window, 'rvhFrameCosts', {
        configurable: true,
        get: () => costs,
        set: (value) => {
          costs = value;
          const ms = value[value.length - 1];
          ++seen.frames;
          if (ms > budget) {
            ++seen.over;
            const on = screen();
            seen.overBy[on] = (seen.overBy[on] || 0) + 1;
          }
          const list = seen.slowest;
          if (list.length === slowest && ms <= list[list.length - 1].ms) return;
          list.push({ ms, frame: seen.frames, screen: screen() });
          list.sort((a, b) => b.ms - a.ms);
          list.length = Math.min(list.length, slowest);
        },
      });
    },
    { budget: BUDGET_MS, slowest: SLOWEST },
  );
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.goto(site + 'index.html?script=/bench/whole_game.script&seed=1');
  await page.waitForFunction(() => window.rvhScriptExit !== undefined, null, { timeout: 3_600_000, polling: 1000 });
  const result = await page.evaluate(() => ({
    exit: window.rvhScriptExit,
    held: window.rvhHeldFrames || { frames: 0, longest: 0 },
    ...window.rvhWholeGame,
  }));
  await context.close();
  return result;
}

for (const rate of [1, 4]) {
  const g = await replayInPage(rate);
  const worst = g.slowest[0];
  const missed = worst.ms > BUDGET_MS ? '  MISSED' : '';
  row(`whole game in the page, CPU ${rate}x: worst frame`, ms(worst.ms), `<= ${ms(BUDGET_MS)}${missed}`);
  row('  frames over budget', `${g.over} of ${g.frames}`, '0');
  // A frame whose pictures are still going in leaves the one before on screen, the game waiting.
  row('  frames that kept the one before / longest wait', `${g.held.frames} / ${g.held.longest}`, '(none set)');
  console.log(`  script exit ${g.exit}; the slowest, by game frame, with what was on screen:`);
  for (const f of g.slowest) console.log(`    ${ms(f.ms).padStart(10)}  frame ${String(f.frame).padStart(6)}  "${f.screen}"`);
  const by = Object.entries(g.overBy).sort((a, b) => b[1] - a[1]);
  if (by.length) console.log(`  over budget, by what was on screen: ${by.map(([s, n]) => `"${s}" ${n}`).join(', ')}`);
}

await browser.close();
server.close();
rmSync(scripts, { recursive: true });
