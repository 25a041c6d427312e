#!/usr/bin/env node
// The page's frames and heap, beside the desktop's heap. In headless Chromium
// on 127.0.0.1, at the page's own pace (no ?drive): the animation-frame
// callbacks a second, how many of them drew (a WebGL draw call since the
// last one) and the milliseconds the game spends in each, on the idle main
// menu and during a tap race. Then, with ?drive, the C++ heap in use (the
// drive protocol's `memory`) after each scene of one walk, with the page's
// whole WebAssembly memory, beside `pondaria --headless --drive` on the same
// walk.
//   bench/bench_web_frames.mjs [--build DIR] [--native DIR] [--seconds S]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { drive, launch, serve } from '../tests/web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const build = path.resolve(option('--build', path.join(here, '..', 'build-web')));
const native = path.resolve(option('--native', path.join(here, '..', 'build')));
const seconds = Number(option('--seconds', '5'));

// The walk: a design point to tap (or a command) and the seconds to wait, then the scene's name.
const WALK = [
  [null, 0.1, 'start'], [[510, 810], 2, 'main'], [[400, 625], 0.1, 'mode'], [[275, 700], 0.6, null],
  [[400, 260], 0.6, 'tap-race'], ['key back', 0.6, null], [[525, 700], 0.6, null], [[400, 260], 0.6, 'sorting-race'],
  ['key back', 0.6, null], ['key back', 0.6, 'main-again'],
];

// Counts, from before the page's script runs, animation-frame callbacks, the
// frames among them with a WebGL draw call, and the time the page's own
// callbacks take (the game's frame work).
function countFrames() {
  window.frameCount = { callbacks: 0, drawn: 0, busy: 0 };
  let drew = false;
  for (const gl of [WebGLRenderingContext, WebGL2RenderingContext])
    for (const call of ['drawArrays', 'drawElements']) {
      const original = gl.prototype[call];
      gl.prototype[call] = function (...a) { drew = true; return original.apply(this, a); };
    }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((at) => {
    const start = performance.now();
    try { callback(at); } finally { window.frameCount.busy += performance.now() - start; }
  });
  const tick = () => {
    window.frameCount.callbacks += 1;
    if (drew) window.frameCount.drawn += 1;
    drew = false;
    request(tick);
  };
  request(tick);
}

async function rates(page) {
  const start = await page.evaluate(() => ({ ...window.frameCount, at: performance.now() }));
  await page.waitForTimeout(seconds * 1000);
  const end = await page.evaluate(() => ({ ...window.frameCount, at: performance.now() }));
  const span = (end.at - start.at) / 1000;
  const callbacks = end.callbacks - start.callbacks;
  return { callbacks: callbacks / span, drawn: (end.drawn - start.drawn) / span, busy: (end.busy - start.busy) / callbacks };
}

async function clickDesign(page, [x, y]) {
  const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  const scale = Math.min(box.width / 800, box.height / 1280);
  await page.mouse.click(box.x + (box.width - 800 * scale) / 2 + x * scale, box.y + (box.height - 1280 * scale) / 2 + (1280 - y) * scale);
}

async function frames(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  await context.addInitScript(countFrames);
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(() => window.pondaria.ready);
  await clickDesign(page, [510, 810]);   // "Play Now", through the splash to the main menu
  await page.waitForTimeout(3000);
  const idle = await rates(page);
  for (const point of [[400, 625], [275, 700], [400, 260]]) {   // Play, the tap game, GO
    await clickDesign(page, point);
    await page.waitForTimeout(800);
  }
  // The first race takes only its hinted frog: one of the column keys starts the clock.
  for (const key of 'DFJK') await page.keyboard.press(key);
  const race = await rates(page);
  await context.close();
  return { idle, race };
}

// Heap after each scene of the walk, through `send(line)` answering the drive protocol.
async function heaps(send) {
  const out = {};
  await send('step 1');
  for (const [action, wait, name] of WALK) {
    if (action) await send(typeof action === 'string' ? action : `tap ${action[0]} ${action[1]}`);
    await send(`advance ${wait}`);
    if (name) out[name] = (await send('memory')).heap;
  }
  return out;
}

function desktopGame(storage) {
  const game = spawn(path.join(native, 'host', 'desktop', 'pondaria'),
                     ['--headless', '--drive', '--storage', storage, '--epoch', '1700000000'],
                     { stdio: ['pipe', 'pipe', 'ignore'] });
  const answers = readline.createInterface({ input: game.stdout })[Symbol.asyncIterator]();
  const send = async (line) => {
    game.stdin.write(line + '\n');
    return JSON.parse((await answers.next()).value);
  };
  return { send, close: () => { game.stdin.end(); return new Promise((done) => game.on('exit', done)); } };
}

const server = await serve(path.join(build, 'page'));
const browser = await launch();
try {
  const { idle, race } = await frames(browser, server.url);
  for (const [name, r] of Object.entries({ idle, race }))
    console.log(`BM_WebFrames/${name}`.padEnd(28), `callbacks_per_s=${r.callbacks.toFixed(1)}`.padEnd(24), `drawn_per_s=${r.drawn.toFixed(1)}`.padEnd(20),
                `busy_ms_per_callback=${r.busy.toFixed(3)}`);

  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const page = await context.newPage();
  await page.goto(server.url + '?drive&epoch=1700000000');
  await page.evaluate(() => window.pondaria.ready);
  const pageHeap = await heaps((line) => drive(page, line));
  const wasm = await page.evaluate(() => Module.HEAP8.length);
  await context.close();
  const storage = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-bench-'));
  const desktop = desktopGame(storage);
  const desktopHeap = await heaps(desktop.send);
  await desktop.close();
  fs.rmSync(storage, { recursive: true, force: true });
  for (const name of Object.keys(pageHeap))
    console.log(`BM_Heap/${name}`.padEnd(28), `page_kb=${(pageHeap[name] / 1024).toFixed(0)}`.padEnd(24),
                `desktop_kb=${(desktopHeap[name] / 1024).toFixed(0)}`);
  console.log('BM_Heap/page_wasm_memory'.padEnd(28), `kb=${(wasm / 1024).toFixed(0)}`);
} finally {
  await browser.close();
  await server.close();
}
