#!/usr/bin/env node
// The browser version's weight and start-up, beside a bare SDL page built the
// same way (build-web/bench/page/: one picture drawn). Prints the size of the
// page's program, its WebAssembly and its data, raw and gzipped, and the time
// from navigation to the first frame on 127.0.0.1 in headless Chromium (the
// median of the runs, game and peer in turn); x_peer is the game's over the peer's.
//   bench/bench_web.mjs [--build DIR] [--runs N]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { launch, serve } from '../tests/web/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const build = path.resolve(option('--build', path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build-web')));
const runs = Number(option('--runs', '5'));
const pages = { game: [path.join(build, 'page'), 'pondaria'], peer: [path.join(build, 'bench', 'page'), 'page_peer'] };

// The program's files, named NAME.DIGEST.EXT by the build.
function sizes(dir, name) {
  const out = {};
  for (const ext of ['js', 'wasm', 'data']) {
    const file = fs.readdirSync(dir).find((f) => f.startsWith(name + '.') && f.endsWith('.' + ext));
    if (!file) continue;
    const bytes = fs.readFileSync(path.join(dir, file));
    out[ext] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  return out;
}

// Milliseconds from navigation to the first animation frame after the page said it drew.
async function firstFrame(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const page = await context.newPage();
  await page.goto(url);
  const ms = await page.evaluate(() => window.pondaria.ready.then(
    () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())))));
  await context.close();
  return ms;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const servers = {};
const browser = await launch();
try {
  for (const [kind, [dir]] of Object.entries(pages)) servers[kind] = await serve(dir);
  const times = { game: [], peer: [] };
  for (let i = 0; i < runs; ++i)
    for (const kind of ['game', 'peer']) times[kind].push(await firstFrame(browser, servers[kind].url));
  for (const [kind, [dir, name]] of Object.entries(pages))
    for (const [ext, size] of Object.entries(sizes(dir, name)))
      console.log(`BM_WebSize/${kind}/${ext}`.padEnd(28), `raw=${size.raw}`.padEnd(16), `gzip=${size.gzip}`);
  const game = median(times.game), peer = median(times.peer);
  console.log('BM_WebFirstFrame/game'.padEnd(28), `${game.toFixed(0)} ms`);
  console.log('BM_WebFirstFrame/peer'.padEnd(28), `${peer.toFixed(0)} ms`);
  console.log('BM_WebFirstFrame'.padEnd(28), `x_peer=${(game / peer).toFixed(2)}`);
} finally {
  await browser.close();
  for (const server of Object.values(servers)) await server.close();
}
