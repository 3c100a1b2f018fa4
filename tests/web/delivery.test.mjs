// How the game reaches a phone, in a real browser: a first visit downloads each file once; a
// version caught halfway through a deploy is refused and the one before plays on, online and
// offline; a failed start says so and offers to try again; a new version is offered on the
// title.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, request as forward } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { contentToPage, launchChromium } from '../../web/chromium.mjs';
import { makeDist, titleListIn } from '../../web/make-dist.mjs';
import { serve } from '../../web/serve.mjs';

const BUILD = process.env.RVH_WEB_BUILD;
const SOURCE = process.env.RVH_SOURCE_DIR;
const DIST = join(BUILD, 'dist');
const PHONE = { width: 844, height: 390 };

let scratch;
let site; // the folder served, whose files a test swaps as a deploy would
let other; // a build of the same code whose credit line differs
let server;
let proxy;
let address;
let browser;
const answers = []; // {path, status, bytes} of every answer through the proxy

// The same build with one table changed: every file that holds it gets a new name.
function changedBuild() {
  const resources = join(scratch, 'resources');
  cpSync(join(BUILD, 'resources'), resources, { recursive: true });
  const texts = join(resources, 'data/texts.json');
  writeFileSync(texts, readFileSync(texts, 'utf8').replace('"Made by Vorla Games"', '"Made by Vorla Games, again"'));
  const out = join(scratch, 'other');
  makeDist(BUILD, resources, out, titleListIn(join(SOURCE, 'web/title-resources.txt')));
  return out;
}

function deploy(...folders) {
  for (const name of readdirSync(site)) rmSync(join(site, name), { recursive: true, force: true });
  for (const folder of folders) cpSync(folder, site, { recursive: true });
}

before(async () => {
  assert.ok(BUILD && SOURCE, 'RVH_WEB_BUILD and RVH_SOURCE_DIR name the build and the sources');
  scratch = mkdtempSync(join(tmpdir(), 'rvh-delivery-'));
  site = join(scratch, 'site');
  other = changedBuild();
  cpSync(DIST, site, { recursive: true });
  server = await serve(site, { port: 0 });
  // Counts what crosses the link, as a phone's network would carry it.
  proxy = createServer((inbound, outbound) => {
    const upstream = forward(
      { host: '127.0.0.1', port: server.address().port, path: inbound.url, method: inbound.method, headers: inbound.headers },
      (answer) => {
        const record = { path: inbound.url.split('?')[0], status: answer.statusCode, bytes: 0 };
        answers.push(record);
        answer.on('data', (chunk) => (record.bytes += chunk.length));
        outbound.writeHead(answer.statusCode, answer.headers);
        answer.pipe(outbound);
      },
    );
    inbound.pipe(upstream);
  });
  await new Promise((done) => proxy.listen(0, '127.0.0.1', done));
  address = `http://127.0.0.1:${proxy.address().port}/`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  proxy?.close();
  server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function open(url = '', { prepare = async () => {} } = {}) {
  const context = await browser.newContext({ viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await prepare(context);
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push(`page error: ${e.message}`));
  await page.goto(address + url);
  return { context, page };
}

const firstFrame = (page) => page.waitForFunction(() => window.rvhFirstFrameMs !== undefined, null, { timeout: 60_000 });
const credit = (page) =>
  page.evaluate(() => window.rvhTexts().find((t) => t.text.startsWith('Made by'))?.text);

// Everything has arrived and the worker that keeps it for offline play runs this page.
async function installed(page) {
  await page.waitForFunction(() => Module.rvhArriving && Module.rvhArriving.size === 0, null, { timeout: 60_000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30_000 });
}

// The current build, played once and kept for offline play.
async function installedGame() {
  deploy(DIST);
  const game = await open();
  await firstFrame(game.page);
  await installed(game.page);
  return game;
}

const titlePackIn = (folder) => readdirSync(folder).find((f) => /^title\..*\.pack$/.test(f));

// The worker's look for a new version, to its end: installed and waiting, or refused.
const lookForUpdate = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    await registration.update().catch(() => {});
    const worker = registration.installing;
    if (worker) {
      await new Promise((done) => {
        const settled = () => worker.state === 'installed' || worker.state === 'redundant';
        if (settled()) return done();
        worker.addEventListener('statechange', () => settled() && done());
      });
    }
    return registration.waiting !== null;
  });

async function tapText(page, text) {
  await page.waitForFunction((t) => window.rvhTexts().some((s) => s.text === t), text, { timeout: 30_000 });
  const target = (await page.evaluate(() => window.rvhTexts())).find((s) => s.text === text);
  const at = await contentToPage(page, target.x, target.y);
  await page.touchscreen.tap(at.x, at.y);
}

describe('delivery', () => {
  test('a first visit downloads each file once, and then plays offline', async () => {
    deploy(DIST);
    answers.length = 0;
    const { context, page } = await open();
    await firstFrame(page);
    await installed(page);
    const downloads = answers.filter((a) => a.status === 200);
    const byPath = {};
    for (const a of downloads) (byPath[a.path] ??= []).push(a);
    const twice = Object.entries(byPath).filter(([, list]) => list.length > 1).map(([path]) => path);
    assert.deepEqual(twice, [], `downloaded more than once: ${twice.join(', ')}`);
    const cached = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(DIST, 'sw.js'), 'utf8'))[1]);
    for (const [file] of cached) {
      if (!file.startsWith('icons/') && !file.endsWith('.webmanifest')) assert.ok(byPath[file === './' ? '/' : `/${file}`], `${file} came`);
    }
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    assert.equal(await credit(page), 'Made by Vorla Games');
    await context.close();
  });

  test('a version caught halfway through its deploy is refused; the one before plays on, online and offline', async () => {
    const { context, page } = await installedGame();
    // The new page and worker are up, but one pack still holds the old version's bytes.
    deploy(DIST, other);
    const title = titlePackIn(other);
    const oldTitle = titlePackIn(DIST);
    for (const suffix of ['', '.br', '.gz']) cpSync(join(DIST, oldTitle + suffix), join(site, title + suffix));
    assert.equal(await lookForUpdate(page), false, 'no version waits');
    for (const offline of [false, true]) {
      await context.setOffline(offline);
      await page.reload();
      await firstFrame(page);
      assert.equal(await credit(page), 'Made by Vorla Games', offline ? 'offline' : 'online');
    }
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), []);
    await context.close();
  });

  test('a new version is offered on the title, and its button starts it', async () => {
    const { context, page } = await installedGame();
    deploy(other);
    assert.equal(await lookForUpdate(page), true, 'the new version waits');
    await tapText(page, 'Reload');
    await page.waitForFunction(() => window.rvhTexts?.().some((t) => t.text === 'Made by Vorla Games, again'), null, {
      timeout: 60_000,
    });
    await context.close();
  });

  // A start that fails says so in a line the player reads, and its "Try again" starts the game
  // once the cause has gone.
  for (const { name, url = '', prepare = () => {}, says, why, mend } of [
    {
      name: 'the code blocked',
      prepare: (context, state) => context.route('**/*.wasm', (route) => (state.blocked ? route.abort() : route.continue())),
      says: 'RV Hustle could not download its files.',
      mend: (state) => (state.blocked = false),
    },
    {
      name: 'a deploy caught halfway on a first visit',
      prepare: () => {
        deploy(DIST, other);
        const title = titlePackIn(other);
        writeFileSync(join(site, title), 'cut short');
        for (const suffix of ['.br', '.gz']) rmSync(join(site, title + suffix));
      },
      says: 'RV Hustle is being updated.',
      mend: () => deploy(other),
    },
    { name: 'a bad seed in the address', url: 'index.html?seed=soon', says: 'RV Hustle could not start.', why: /--seed needs a whole number/ },
  ]) {
    test(`${name}: the loading bar gives way to a message and "Try again"`, async () => {
      deploy(DIST);
      const state = { blocked: true };
      const { context, page } = await open(url, { prepare: (context) => prepare(context, state) });
      const failed = page.locator('#failed');
      await failed.waitFor({ state: 'visible', timeout: 30_000 });
      assert.equal(await page.locator('#failed-text').textContent(), says);
      assert.ok(await page.locator('#loader').isHidden());
      if (why) assert.match(await page.locator('#failed-detail').textContent(), why);
      assert.ok(page.lines.some((l) => l.startsWith('rvhustle: ')), page.lines.join('\n'));
      if (mend) {
        mend(state);
        await page.locator('#failed button').click();
        await firstFrame(page);
      }
      await context.close();
    });
  }
});
