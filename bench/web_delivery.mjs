// How fast the game reaches a mid-range phone: chromium with the CPU slowed 4x and the network
// of a phone (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up) through the DevTools protocol,
// a fresh profile for each cold visit. Prints the first title frame cold, on a second visit and
// offline, and the bytes that crossed the link before the title and until offline play was
// possible, each beside its target.
// Usage: node bench/web_delivery.mjs [BUILD_DIR]   (default build-web; serves BUILD_DIR/dist)
import { createServer, request as forward } from 'node:http';
import { join, resolve } from 'node:path';

import { launchChromium } from '../web/chromium.mjs';
import { serve } from '../web/serve.mjs';

const SOURCE = resolve(new URL('..', import.meta.url).pathname);
const BUILD = resolve(process.argv[2] || join(SOURCE, 'build-web'));
const COLD_RUNS = 3;
const PHONE = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const server = await serve(join(BUILD, 'dist'), { port: 0 });
// Every chunk that crosses the link, with when it did, so that the bytes before a moment can be
// told.
let chunks = [];
const proxy = createServer((inbound, outbound) => {
  const upstream = forward(
    { host: '127.0.0.1', port: server.address().port, path: inbound.url, method: inbound.method, headers: inbound.headers },
    (answer) => {
      outbound.writeHead(answer.statusCode, answer.headers);
      answer.on('data', (chunk) => chunks.push({ at: Date.now(), bytes: chunk.length }));
      answer.pipe(outbound);
    },
  );
  inbound.pipe(upstream);
});
await new Promise((done) => proxy.listen(0, '127.0.0.1', done));
const site = `http://127.0.0.1:${proxy.address().port}/`;
const browser = await launchChromium();

async function phone(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, ...PHONE });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return page;
}

// Milliseconds from navigation to the first title frame, and that moment on this machine's clock.
async function visit(page) {
  await page.goto(site);
  await page.waitForFunction(() => window.rvhFirstFrameMs !== undefined, null, { timeout: 120_000, polling: 50 });
  const { ms, origin } = await page.evaluate(() => ({ ms: window.rvhFirstFrameMs, origin: performance.timeOrigin }));
  return { ms, at: origin + ms };
}
const bytesUntil = (at) => chunks.filter((c) => c.at <= at).reduce((sum, c) => sum + c.bytes, 0);

const cold = [];
let second;
let offline;
for (let run = 0; run < COLD_RUNS; ++run) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true });
  chunks = [];
  const page = await phone(context);
  const first = await visit(page);
  // Offline play is possible once everything has arrived and the worker runs the page.
  await page.waitForFunction(() => Module.rvhArriving && Module.rvhArriving.size === 0, null, { timeout: 120_000, polling: 100 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60_000, polling: 100 });
  const ready = await page.evaluate(() => performance.timeOrigin + performance.now());
  cold.push({ ms: first.ms, before: bytesUntil(first.at), offlineMs: ready - (first.at - first.ms), all: bytesUntil(ready) });
  if (run === 0) {
    second = (await visit(page)).ms;
    await context.setOffline(true);
    offline = (await visit(page)).ms;
  }
  await context.close();
}
cold.sort((a, b) => a.ms - b.ms);
const median = cold[Math.floor(cold.length / 2)];

const row = (what, figure, target, met) =>
  console.log(`${what.padEnd(46)} ${figure.padStart(12)}   target ${target}${met ? '' : '   MISSED'}`);
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
const kb = (bytes) => `${Math.round(bytes / 1000)} KB`;
console.log(`phone profile: CPU 4x slower, 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up; chromium ${browser.version()}`);
row(`first title frame, cold (median of ${COLD_RUNS})`, s(median.ms), 'at most 3 s', median.ms <= 3000);
row('first title frame, second visit', s(second), 'at most 1 s', second <= 1000);
row('first title frame, offline', s(offline), 'at most 1 s', offline <= 1000);
row('bytes over the network before the title', kb(median.before), 'at most 600 KB', median.before <= 600e3);
row('bytes until offline play is possible', kb(median.all), 'at most 1.5 MB', median.all <= 1.5e6);
row('  time until offline play is possible', s(median.offlineMs), '(none set)', true);

await browser.close();
proxy.close();
server.close();
