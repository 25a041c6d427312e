#!/usr/bin/env node
// What a recording at the size cap costs to replay, in the page beside the
// desktop program: a recording of 64 MiB of short input lines, and a tiny one
// for the game's own memory. The page's figure is its WebAssembly memory once
// the replay has ended (that memory only grows, so it is the peak) and the heap
// still in use then; the program's is its peak resident size. x_size is the
// big replay's peak over the tiny one's, divided by the recording's size.
//   bench/bench_web_replay.mjs [--build DIR] [--native DIR]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve } from '../tests/web/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.resolve(option('--build', path.join(root, 'build-web')));
const native = path.resolve(option('--native', path.join(root, 'build')));
const LIMIT = 64 << 20;   // the largest recording the game replays

// A recording of `size` bytes at most: the header, then key releases at frame 1.
function recording(size) {
  const head = ['pondaria-recording 1', 'screen 800x1280', 'package org.pondaria.game', 'user bench',
                'resources /Resources/', 'store-url https://store.invalid/app/{id}', 'epoch 1700000000', ''].join('\n');
  const line = '@1 key 0 0\n', tail = 'end 2\n';
  const count = Math.max(0, Math.floor((size - head.length - tail.length) / line.length));
  return head + line.repeat(count) + tail;
}

// The page's WebAssembly memory and heap in use once the replay of `name` has ended.
async function pageCost(browser, url, name) {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const page = await context.newPage();
  page.setDefaultTimeout(600000);
  await page.goto(`${url}?replay=${name}&drive`);
  const cost = await page.evaluate(async () => {
    await window.pondaria.replayed;
    const heap = JSON.parse(await window.pondaria.drive('memory')).heap;
    return { memory: Module.HEAP8.length, heap };
  });
  await context.close();
  return cost;
}

// The program's peak resident size replaying `file` headless, in bytes.
function nativeCost(file, storage) {
  const run = spawnSync('/usr/bin/time', ['-f', '%M', path.join(native, 'host', 'desktop', 'pondaria'),
                                          '--headless', '--replay', file, '--storage', storage], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`the replay of ${file} failed:\n${run.stderr}`);
  return 1024 * Number(run.stderr.trim().split('\n').pop());
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-bench-replay-'));
const files = { big: path.join(work, 'big.rec'), tiny: path.join(work, 'tiny.rec') };
fs.writeFileSync(files.big, recording(LIMIT));
fs.writeFileSync(files.tiny, recording(0));
const size = fs.statSync(files.big).size;
const server = await serve(path.join(build, 'page'), { extra: { '/big.rec': files.big, '/tiny.rec': files.tiny } });
const browser = await launch();
const mib = (bytes) => `${(bytes / (1 << 20)).toFixed(0)} MiB`;
try {
  const tiny = await pageCost(browser, server.url, 'tiny.rec'), big = await pageCost(browser, server.url, 'big.rec');
  console.log('BM_WebReplayMemory/page'.padEnd(30), `recording=${mib(size)}`.padEnd(18), `wasm=${mib(big.memory)}`.padEnd(14),
              `game=${mib(tiny.memory)}`.padEnd(14), `heap_after=${mib(big.heap)}`.padEnd(18),
              `x_size=${((big.memory - tiny.memory) / size).toFixed(2)}`);
  const peaks = { tiny: nativeCost(files.tiny, path.join(work, 'tiny')), big: nativeCost(files.big, path.join(work, 'big')) };
  console.log('BM_WebReplayMemory/native'.padEnd(30), `recording=${mib(size)}`.padEnd(18), `rss=${mib(peaks.big)}`.padEnd(14),
              `game=${mib(peaks.tiny)}`.padEnd(14), ''.padEnd(18), `x_size=${((peaks.big - peaks.tiny) / size).toFixed(2)}`);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
