// The web build in a real browser (headless chromium on software GL): the automation scripts in
// the page, a phone's touches through the letterbox (a fingertip round small targets, the signs),
// the save and Large Text across a reload, the portrait sign, sound after the first tap, a sound
// decoded late, undecodable or missing, and offline play from the service worker's cache.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { contentToPage as toPage, launchChromium } from '../../web/chromium.mjs';
import { serve } from '../../web/serve.mjs';

const BUILD = process.env.RVH_WEB_BUILD;
const SOURCE = process.env.RVH_SOURCE_DIR;
const PHONE = { width: 844, height: 390 };

let server;
let browser;
let site;

before(async () => {
  assert.ok(BUILD && SOURCE, 'RVH_WEB_BUILD and RVH_SOURCE_DIR name the build and the sources');
  server = await serve(join(BUILD, 'dist'), { port: 0, mounts: { '/tests/': join(SOURCE, 'tests') } });
  site = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A fresh browser profile; phone-shaped with touch unless told otherwise. Console lines are kept.
// prepare(context) runs before the page opens.
async function open(url, { viewport = PHONE, touch = true, prepare = async () => {} } = {}) {
  const context = await browser.newContext({
    viewport,
    hasTouch: touch,
    isMobile: touch,
    deviceScaleFactor: 1,
  });
  await prepare(context);
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push(`page error: ${e.message}`));
  await page.goto(site + url);
  return { context, page };
}

const firstFrame = (page) =>
  page.waitForFunction(() => window.rvhFirstFrameMs !== undefined, null, { timeout: 60_000 });

const texts = (page) => page.evaluate(() => window.rvhTexts().map((t) => t.text));

async function waitForText(page, text) {
  await page.waitForFunction((t) => window.rvhTexts().some((s) => s.text === t), text, {
    timeout: 30_000,
  });
}

// The first tap lets the page make sound; it lands where the title has nothing to tap.
async function unlockAudio(page) {
  await tapAt(page, 100, 100);
  await page.waitForFunction(() => window.rvhAudioState().state === 'running', null, { timeout: 10_000 });
}

async function waitForTitleMusic(page) {
  await page.waitForFunction(
    () => window.rvhAudioState().playing.some((p) => p.channel === 1 && p.file.endsWith('/bgmusic.mp3')),
    null,
    { timeout: 10_000 },
  );
}

async function tapAt(page, x, y) {
  const p = await toPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(100); // a few frames for the game to act on it
}

async function tapText(page, text) {
  await waitForText(page, text);
  const t = (await page.evaluate(() => window.rvhTexts())).find((s) => s.text === text);
  await tapAt(page, t.x, t.y);
}

// dx shifts the tap off the object's centre, past something that stands over it.
async function tapObject(page, name, dx = 0) {
  await page.waitForFunction((n) => window.rvhObjects().some((o) => o.name === n), name, {
    timeout: 30_000,
  });
  const o = (await page.evaluate(() => window.rvhObjects())).find((s) => s.name === name);
  await tapAt(page, o.x + dx, o.y);
}

const savedGame = (page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem('rvhustle/savedData.txt')));

describe('automation scripts in the page', () => {
  for (const name of ['title_smoke', 'first_trip', 'whole_game']) {
    test(name, { timeout: 600_000 }, async () => {
      const { context, page } = await open(`index.html?script=/tests/scripts/${name}.script&seed=1`, {
        viewport: { width: 960, height: 640 },
        touch: false,
      });
      await page.waitForFunction(() => window.rvhScriptExit !== undefined, null, {
        timeout: 600_000,
        polling: 500,
      });
      const code = await page.evaluate(() => window.rvhScriptExit);
      assert.equal(code, 0, page.lines.slice(-5).join('\n'));
      // A scripted run keeps its save in the page's memory, never in the player's storage.
      assert.equal(await page.evaluate(() => localStorage.length), 0);
      await context.close();
    });
  }

  test('a script from another site is refused', async () => {
    const { context, page } = await open('index.html?script=http://example.invalid/x.script');
    await page.waitForFunction(() => window.rvhScriptExit !== undefined, null, { timeout: 60_000 });
    assert.equal(await page.evaluate(() => window.rvhScriptExit), 2);
    assert.ok(page.lines.some((l) => l.includes('from this site only')), page.lines.join('\n'));
    await context.close();
  });
});

describe('on a phone in landscape', () => {
  test('touches play a trip; a reload continues it with the saved money', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    assert.equal(await page.locator('#loader').isVisible(), false);
    assert.equal(await page.locator('#rotate').isVisible(), false);
    const shot = await page.screenshot();
    assert.ok(shot.length > 30_000, `the title's screenshot is ${shot.length} bytes: blank?`);

    await tapText(page, 'NEW GAME');
    await waitForText(page, '$500');
    for (let i = 0; i < 3; ++i) await tapText(page, 'Next');
    await tapObject(page, 'radio', 45); // the player stands over the Trade spot's left part
    await waitForText(page, 'Supplies');
    await tapObject(page, 'card1');
    await tapObject(page, 'dealerConfirm');
    await tapObject(page, 'storeBack');
    await tapObject(page, 'nav');
    await tapObject(page, 'loc2');
    await tapText(page, "Let's go!");
    // On a loaded machine the popup may still stand over the nav button a frame or two later.
    await page.waitForFunction(() => !window.rvhTexts().some((t) => t.text === "Let's go!"), null, {
      timeout: 10_000,
    });
    await tapObject(page, 'nav');
    await tapText(page, 'Use Shortcut Gem? (∞ left)');
    await tapObject(page, 'activityBack');
    await waitForText(page, 'Welcome to Palmera!');

    const saved = await savedGame(page);
    assert.ok(saved.money < 500, `the dealer sold goods: money ${saved.money}`);
    assert.equal(saved.currentLoc.name, 'Palmera');
    await page.reload();
    await firstFrame(page);
    await tapText(page, 'CONTINUE GAME');
    await waitForText(page, 'Welcome Back!');
    assert.ok((await texts(page)).includes(`$${Math.floor(saved.money)}`));
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), []);
    await context.close();
  });

  test('on a small phone, the edge of a fingertip round the X closes a popup, and a sign opens its screen', async () => {
    const { context, page } = await open('', { viewport: { width: 740, height: 360 } });
    await firstFrame(page);
    await tapText(page, 'NEW GAME');
    for (let i = 0; i < 3; ++i) await tapText(page, 'Next');
    await tapObject(page, 'settings');
    await waitForText(page, 'Sound On');
    const close = (await page.evaluate(() => window.rvhObjects())).find((o) => o.name === 'popupClose');
    assert.ok(close.w >= 72 && close.h >= 72, `the X takes touches on ${close.w} x ${close.h}`);
    // Near the left edge of its area, past the picture of the X.
    await tapAt(page, close.x - close.w / 2 + 3, close.y);
    await page.waitForFunction(() => !window.rvhTexts().some((t) => t.text === 'Sound On'), null, {
      timeout: 10_000,
    });
    await tapText(page, 'Trade'); // the sign's label, well above its spot
    await waitForText(page, 'Supplies');
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), []);
    await context.close();
  });

  test('a damaged save is kept aside and the title offers a new game', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    await page.evaluate(() => localStorage.setItem('rvhustle/savedData.txt', '{"money": 12'));
    await page.reload();
    await firstFrame(page);
    await waitForText(page, 'NEW GAME');
    assert.ok(!(await texts(page)).includes('CONTINUE GAME'));
    const kept = await page.evaluate(() => localStorage.getItem('rvhustle/savedData.txt.corrupt'));
    assert.equal(kept, '{"money": 12');
    assert.ok(page.lines.some((l) => l.includes('savedData.txt.corrupt')), page.lines.join('\n'));
    assert.equal((await savedGame(page)).money, 500);
    await context.close();
  });

  test('Large Text from Settings is kept in its own storage across a reload', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    await tapText(page, 'NEW GAME');
    for (let i = 0; i < 3; ++i) await tapText(page, 'Next');
    await tapObject(page, 'settings');
    await tapText(page, 'Large Text: Off');
    await waitForText(page, 'Large Text: On');
    const drawn = async (prefix) =>
      (await page.evaluate(() => window.rvhTexts())).find((t) => t.text.startsWith(prefix)).h;
    assert.equal(await drawn('Debt: $'), 20);
    const stored = () => page.evaluate(() => localStorage.getItem('rvhustle/preferences.txt'));
    assert.deepEqual(JSON.parse(await stored()), { largeText: true });
    assert.ok(!('largeText' in (await savedGame(page))));
    await page.reload();
    await firstFrame(page);
    await waitForText(page, 'NEW GAME');
    assert.equal(await drawn('Made by'), 20);
    await page.evaluate(() => localStorage.setItem('rvhustle/preferences.txt', '{"largeText": 1'));
    await page.reload();
    await firstFrame(page);
    await waitForText(page, 'NEW GAME');
    assert.equal(await drawn('Made by'), 18);
    assert.ok(page.lines.some((l) => l.includes('not a preferences document')), page.lines.join('\n'));
    await context.close();
  });

  test('the first tap lets the title music play', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    await unlockAudio(page);
    await waitForTitleMusic(page);
    await context.close();
  });

  test('turned to portrait, a sign asks to turn back and the world waits', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    await tapText(page, 'NEW GAME');
    for (let i = 0; i < 3; ++i) await tapText(page, 'Next');
    const debt = async () => (await texts(page)).find((t) => t.startsWith('Debt: '));
    await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
    await page.waitForTimeout(200);
    assert.equal(await page.locator('#rotate').isVisible(), true);
    assert.match(await page.locator('#rotate').innerText(), /Turn your phone/);
    const before = await debt();
    await page.waitForTimeout(1500); // 90 frames: the loan would grow if the world ran
    assert.equal(await debt(), before);
    await page.setViewportSize(PHONE);
    await page.waitForFunction((d) => !window.rvhTexts().some((t) => t.text === d), before, {
      timeout: 10_000,
    });
    assert.equal(await page.locator('#rotate').isVisible(), false);
    await context.close();
  });

  test('a lost GL context comes back with every picture', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    const before = (await page.screenshot()).length;
    await page.evaluate(async () => {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
      const lose = gl.getExtension('WEBGL_lose_context');
      lose.loseContext();
      await new Promise((done) => setTimeout(done, 200));
      lose.restoreContext();
      await new Promise((done) => setTimeout(done, 500));
    });
    const after = (await page.screenshot()).length;
    // The falling goods move, so the pictures differ a little, but none is missing.
    assert.ok(after > before * 0.9, `${after} bytes of screenshot after, ${before} before`);
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), []);
    await context.close();
  });

  test('once installed, the game starts offline', async () => {
    const { context, page } = await open('');
    await firstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    await waitForText(page, 'NEW GAME');
    await context.close();
  });
});

// The browser's decoder, failing every sound or holding each decode until the page releases it:
// rvhHeldDecodes holds their releases in the order they were asked for.
function decoder(mode) {
  return (context) =>
    context.addInitScript((failing) => {
      const decode = BaseAudioContext.prototype.decodeAudioData;
      const held = (window.rvhHeldDecodes = []);
      BaseAudioContext.prototype.decodeAudioData = function (bytes, ok, fail) {
        const decoded = failing
          ? Promise.reject(new DOMException('not audio', 'EncodingError'))
          : new Promise((release) => held.push(release)).then(() => decode.call(this, bytes));
        decoded.then(ok, fail);
        return decoded;
      };
    }, mode === 'failing');
}

const audioState = (page) => page.evaluate(() => window.rvhAudioState());

describe('sounds', () => {
  // The settings button asks for its effect while the title music's decode is held, which holds
  // back the background decodes too. The effect's own decode, released this long after, plays
  // it within 100 ms or drops it. The title music, released last, starts however late.
  for (const { releaseMs, outcome } of [
    { releaseMs: 0, outcome: 'started' },
    { releaseMs: 400, outcome: 'dropped' },
  ]) {
    test(`an effect decoded ${releaseMs} ms after it was asked for is ${outcome}`, async () => {
      const { context, page } = await open('', { prepare: decoder('held') });
      await firstFrame(page);
      await unlockAudio(page);
      await tapText(page, 'NEW GAME');
      for (let i = 0; i < 3; ++i) await tapText(page, 'Next');
      await page.waitForFunction(() => window.rvhObjects().some((o) => o.name === 'settings'));
      const button = (await page.evaluate(() => window.rvhObjects())).find((o) => o.name === 'settings');
      const at = await toPage(page, button.x, button.y);
      await page.touchscreen.tap(at.x, at.y);
      await page.waitForFunction(
        (ms) => {
          if (!window.rvhAudioState().waiting.some((w) => w.file.endsWith('/menuOpen.mp3'))) return false;
          setTimeout(window.rvhHeldDecodes.at(-1), ms);
          return true;
        },
        releaseMs,
        { timeout: 10_000 },
      );
      await page.waitForFunction(() => window.rvhAudioState().plays.some((p) => p.file.endsWith('/menuOpen.mp3')));
      const effect = (await audioState(page)).plays.find((p) => p.file.endsWith('/menuOpen.mp3'));
      assert.equal(effect.outcome, outcome, JSON.stringify(effect));
      assert.equal(effect.lateMs > 100, outcome === 'dropped', JSON.stringify(effect));
      assert.ok(!(await audioState(page)).playing.some((p) => p.file.endsWith('/bgmusic.mp3')));
      await page.evaluate(() => window.rvhHeldDecodes.forEach((release) => release()));
      await waitForTitleMusic(page);
      await context.close();
    });
  }

  test('a sound the browser cannot decode is one line on the console, and silence', async () => {
    const { context, page } = await open('', { prepare: decoder('failing') });
    await firstFrame(page);
    await unlockAudio(page);
    await tapText(page, 'NEW GAME');
    await waitForText(page, '$500');
    await page.waitForFunction(() => window.rvhAudioState().plays.some((p) => p.file.endsWith('/select.mp3')));
    const undecodable = (file) => page.lines.filter((l) => l.includes(`cannot decode sound /resources/audio/${file}`));
    assert.equal(undecodable('bgmusic.mp3').length, 1, page.lines.join('\n'));
    assert.equal(undecodable('select.mp3').length, 1, page.lines.join('\n'));
    const state = await audioState(page);
    assert.deepEqual(state.playing, []);
    assert.equal(state.plays.find((p) => p.file.endsWith('/select.mp3')).outcome, 'silent');
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), []);
    await context.close();
  });

  test('a sound missing from the packed files is one line on the console; the game plays on', async () => {
    // The build's listing loses the effect that "NEW GAME" plays.
    const missing = (context) =>
      context.route(site, async (route) => {
        const response = await route.fetch();
        const body = (await response.text()).replace('"audio/select.mp3"', '"audio/gone.mp3"');
        await route.fulfill({ response, body });
      });
    const { context, page } = await open('', { prepare: missing });
    await firstFrame(page);
    await unlockAudio(page);
    await tapText(page, 'NEW GAME');
    await waitForText(page, '$500');
    const lines = page.lines.filter((l) => l.includes('audio/select.mp3'));
    assert.equal(lines.length, 1, page.lines.join('\n'));
    assert.match(lines[0], /sound audio\/select\.mp3 refused: .*; it plays silently/);
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), []);
    await context.close();
  });
});

// Until the game is under way with its world running, so that every frame changes the save.
async function playNewGame(page) {
  await firstFrame(page);
  await tapText(page, 'NEW GAME');
  for (let i = 0; i < 3; ++i) await tapText(page, 'Next');
}

// The save's debt, which grows on every frame of play that is saved.
const savedDebt = async (page) => (await savedGame(page)).debtMoney;

// Measured on the tab in front: a tab behind others is drawn no frames.
async function savesOn(page, still) {
  await page.bringToFront();
  const before = await savedDebt(page);
  await page.waitForTimeout(500);
  const after = await savedDebt(page);
  if (still) assert.equal(after, before, 'nothing saved meanwhile');
  else assert.ok(after > before, `the save moves on: ${before} then ${after}`);
}

const FULL = "Your progress can't be saved in this browser: storage is full";

describe('the save', () => {
  test('a second tab waits behind a notice; after "Play here" only it saves, and back', async () => {
    const { context, page: first } = await open('', { viewport: { width: 740, height: 360 } });
    await playNewGame(first);
    const second = await context.newPage();
    second.lines = [];
    second.on('pageerror', (e) => second.lines.push(`page error: ${e.message}`));
    await second.goto(site);
    const notice = (page) => page.locator('#elsewhere');
    await notice(second).waitFor({ state: 'visible', timeout: 10_000 });
    assert.equal(await second.locator('#elsewhere-text').textContent(), 'RV Hustle is open in another tab');
    const button = await second.locator('#elsewhere button').boundingBox();
    assert.ok(button.width >= 44 && button.height >= 44, `"Play here" is ${button.width} x ${button.height}`);
    assert.equal(await second.evaluate(() => window.rvhFirstFrameMs), undefined, 'the game waits');
    await savesOn(first, false);

    await second.locator('#elsewhere button').tap();
    await firstFrame(second);
    await notice(first).waitFor({ state: 'visible', timeout: 10_000 });
    assert.equal(await notice(second).isVisible(), false);
    await savesOn(first, true); // the first tab plays on behind its notice, unsaved
    await playNewGame(second);
    await savesOn(second, false);

    // The first takes it back with a reload, since the save has moved on without it.
    await first.locator('#elsewhere button').tap();
    await notice(second).waitFor({ state: 'visible', timeout: 10_000 });
    await firstFrame(first);
    assert.equal(await notice(first).isVisible(), false);
    await savesOn(second, true);
    assert.deepEqual(second.lines, []);
    await context.close();
  });

  test('storage that refuses writes is said on the title and the HUD, and so is its end', async () => {
    const { context, page } = await open('', {
      prepare: (c) =>
        c.addInitScript(() => {
          const setItem = Storage.prototype.setItem;
          Storage.prototype.setItem = function () {
            throw new DOMException('the quota is reached', 'QuotaExceededError');
          };
          window.rvhStorageWorks = () => {
            Storage.prototype.setItem = setItem;
          };
        }),
    });
    await firstFrame(page);
    await waitForText(page, FULL);
    await tapText(page, 'NEW GAME');
    await waitForText(page, FULL); // the HUD's message line
    assert.equal(await page.evaluate(() => localStorage.getItem('rvhustle/savedData.txt')), null);
    await page.evaluate(() => window.rvhStorageWorks());
    await waitForText(page, 'Your progress is saved again');
    assert.equal((await savedGame(page)).newGame, true);
    await context.close();
  });

  // Settings and "Restore Save", with the file the player picks.
  async function restore(page, buffer) {
    await tapObject(page, 'settings');
    const chooser = page.waitForEvent('filechooser');
    await tapText(page, 'Restore Save');
    await (await chooser).setFiles({ name: 'rvhustle-savedData.txt', mimeType: 'text/plain', buffer });
  }

  test('a backup downloads the save, and restoring it brings it back', async () => {
    const { context, page } = await open('');
    await playNewGame(page);
    await tapObject(page, 'settings');
    const download = page.waitForEvent('download');
    await tapText(page, 'Back Up Save');
    const file = await download;
    assert.equal(file.suggestedFilename(), 'rvhustle-savedData.txt');
    const backup = await readFile(await file.path());
    assert.equal(backup.toString('latin1'), await page.evaluate(() => localStorage.getItem('rvhustle/savedData.txt')));
    await tapObject(page, 'notificationBack');
    await savesOn(page, false);

    await restore(page, backup);
    await waitForText(page, 'NEW GAME'); // back at the title
    assert.equal(await savedDebt(page), JSON.parse(backup).debtMoney);
    const replaced = await page.evaluate(() => JSON.parse(localStorage.getItem('rvhustle/savedData.txt.replaced')));
    assert.ok(replaced.debtMoney > JSON.parse(backup).debtMoney, 'the save it replaced is kept aside');
    await context.close();
  });

  test('a damaged file is refused and the current save kept', async () => {
    const { context, page } = await open('');
    await playNewGame(page);
    await restore(page, Buffer.from('{"money": 12'));
    await waitForText(page, 'That file is not an RV Hustle save');
    assert.ok((await texts(page)).includes('Restore Save'), 'still in the game');
    assert.equal(await page.evaluate(() => localStorage.getItem('rvhustle/savedData.txt.replaced')), null);
    await tapObject(page, 'notificationBack');
    await savesOn(page, false);
    await context.close();
  });
});
