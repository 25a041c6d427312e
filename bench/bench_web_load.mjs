#!/usr/bin/env node
// The page's load on a phone's network, beside the bare SDL page of
// bench/web/ in the same run, both served as a host serves them
// (host/web/serve.py: compressed copies, caching headers). Headless Chromium
// on a 390 x 844 phone (scale 3, touch) with Lighthouse's mobile profiles:
// Slow 4G (150 ms, 1.6 Mbit/s) and Fast 4G (40 ms, 9 Mbit/s), the CPU slowed
// 4 times. For each, the median of the runs, each in a fresh profile:
//   first visit: milliseconds to the first picture painted (paint_ms: the
//     first contentful paint) and to the first frame drawn after the program
//     started (ms: the start scene, which answers a tap from then on), the
//     bytes on the wire by then, and the bytes of the whole visit once the
//     page and its service worker are done;
//   second visit (a reload in that profile): the same, with the bytes that
//     did not come from the service worker;
// then the first visit's bytes on the wire per file, and x_peer lines (the
// game's figure over the peer's).
//   bench/bench_web_load.mjs [--build DIR] [--runs N]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchProfile, serveAsHost } from '../tests/web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const build = path.resolve(option('--build', path.join(here, '..', 'build-web')));
const runs = Number(option('--runs', '5'));
const pages = { game: path.join(build, 'page'), peer: path.join(build, 'bench', 'page') };
const networks = {
  slow4g: { offline: false, latency: 150, downloadThroughput: 1638.4 * 1024 / 8, uploadThroughput: 750 * 1024 / 8 },
  fast4g: { offline: false, latency: 40, downloadThroughput: 9 * 1024 * 1024 / 8, uploadThroughput: 9 * 1024 * 1024 / 8 },
};
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Every response of the page's session: its file, bytes on the wire, and
// whether the service worker answered it.
function watchNetwork(cdp) {
  const responses = new Map();
  cdp.on('Network.responseReceived', (e) => e.response.url.startsWith('http') && responses.set(e.requestId, {
    file: new URL(e.response.url).pathname.split('/').pop() || 'index.html',
    fromWorker: e.response.fromServiceWorker, bytes: 0 }));
  cdp.on('Network.loadingFinished', (e) => {
    const response = responses.get(e.requestId);
    if (response) response.bytes = e.encodedDataLength;
  });
  const wire = () => [...responses.values()].filter((r) => !r.fromWorker);
  return {
    bytes: () => wire().reduce((sum, r) => sum + r.bytes, 0),
    files: () => wire().map((r) => [r.file, r.bytes]),
    clear: () => responses.clear(),
  };
}

// Milliseconds from navigation to the first picture painted, and to the
// first frame after the program started.
async function started(page, url) {
  const navigated = Date.now();
  await page.goto(url);
  await page.evaluate(() => window.pondaria.ready.then(() => new Promise((resolve) => requestAnimationFrame(resolve))));
  const ms = Date.now() - navigated;
  const paint = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime);
  return { ms, paint_ms: Math.round(paint ?? ms) };
}

// One first visit and its reload, in a profile of their own.
async function visit(url, network) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-load-'));
  const context = await launchProfile(profile, phone);
  try {
    const page = context.pages()[0] || await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const net = watchNetwork(cdp);
    const first = { ...await started(page, url), bytes: net.bytes() };
    // The rest of the visit: the files that stream in after the start, and
    // the app's service worker keeping its copy (its requests revalidate what
    // the page fetched, and are not counted).
    await page.waitForFunction(() => !window.Module.pondariaContentArriving, null, { timeout: 120000 });
    await page.evaluate(() => document.querySelector('link[rel=manifest]') && navigator.serviceWorker.ready);
    await page.waitForTimeout(1000);
    first.whole = net.bytes();
    first.files = net.files();
    net.clear();
    const second = { ...await started(page, url), bytes: net.bytes() };
    return { first, second };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const servers = {};
try {
  for (const [kind, folder] of Object.entries(pages)) servers[kind] = await serveAsHost(folder);
  for (const [name, network] of Object.entries(networks)) {
    const results = { game: [], peer: [] };
    for (let i = 0; i < runs; ++i)
      for (const kind of ['game', 'peer']) results[kind].push(await visit(servers[kind].url, network));
    const figures = {};
    for (const [kind, list] of Object.entries(results)) {
      const f = figures[kind] = {
        paint_ms: median(list.map((r) => r.first.paint_ms)),
        first_ms: median(list.map((r) => r.first.ms)), first_bytes: median(list.map((r) => r.first.bytes)),
        visit_bytes: median(list.map((r) => r.first.whole)),
        second_ms: median(list.map((r) => r.second.ms)), second_bytes: median(list.map((r) => r.second.bytes)),
      };
      console.log(`BM_WebLoad/${name}/${kind}/first`.padEnd(32), `paint_ms=${f.paint_ms}`.padEnd(15),
                  `ms=${f.first_ms}`.padEnd(12), `bytes=${f.first_bytes}`.padEnd(18), `visit_bytes=${f.visit_bytes}`);
      console.log(`BM_WebLoad/${name}/${kind}/second`.padEnd(32), `ms=${f.second_ms}`.padEnd(12), `bytes=${f.second_bytes}`);
      if (name === 'slow4g')
        for (const [file, bytes] of list[0].first.files)
          console.log(`BM_WebLoadFile/${kind}/${file}`.padEnd(52), `bytes=${bytes}`);
    }
    for (const figure of ['paint', 'first', 'second'])
      console.log(`BM_WebLoad/${name}/${figure}`.padEnd(32),
                  `x_peer=${(figures.game[`${figure}_ms`] / figures.peer[`${figure}_ms`]).toFixed(2)}`);
  }
} finally {
  for (const server of Object.values(servers)) await server.close();
}
