// The page's start on a slow network, served as a host serves it
// (host/web/serve.py): the start scene's picture shows before the program has
// arrived, the WebAssembly and the data are asked for before the program
// ends arriving, and the game starts, the tab's icon asked for only then; the
// start scene plays while the rest of the game's files stream in, the splash
// waiting for them; and a file of the game that does not arrive stops the
// page with a card saying so, never a page that stays still.
//   node test_load.mjs PAGE-DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, serveAsHost } from './harness.mjs';

const pageDir = process.argv[2];
const slow4g = { offline: false, latency: 150, downloadThroughput: 1638.4 * 1024 / 8, uploadThroughput: 750 * 1024 / 8 };
const shared = {};

before(async () => {
  assert.ok(pageDir, `usage: node ${process.argv[1]} PAGE-DIR`);
  shared.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-load-'));
  shared.browser = await launch();
});
after(async () => {
  await shared.browser?.close();
  fs.rmSync(shared.dir, { recursive: true, force: true });
});

// A copy of the page, each file as `change(name, bytes)` gives it (null: left out).
function pageCopy(change) {
  const folder = fs.mkdtempSync(path.join(shared.dir, 'page-'));
  for (const name of fs.readdirSync(pageDir)) {
    const bytes = change(name, fs.readFileSync(path.join(pageDir, name)));
    if (bytes) fs.writeFileSync(path.join(folder, name), bytes);
  }
  return folder;
}

// A copy of the page without the file whose name ends with `ending`.
const pageWithout = (ending) => pageCopy((name, bytes) => (name.replace(/\.(br|gz)$/, '').endsWith(ending) ? null : bytes));

// A phone's page on `folder` served on Slow 4G, with when each request started and ended.
async function openSlow(folder) {
  const server = await serveAsHost(folder);
  const context = await shared.browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', slow4g);
  const requests = {};
  cdp.on('Network.requestWillBeSent', (e) => { requests[e.requestId] = { url: e.request.url, sent: e.timestamp }; });
  cdp.on('Network.loadingFinished', (e) => { if (requests[e.requestId]) requests[e.requestId].done = e.timestamp; });
  await page.goto(server.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.pondaria);   // page.js, before the program
  const close = async () => { await context.close(); await server.close(); };
  return { page, close, request: (file) => Object.values(requests).find((r) => file.test(r.url)) };
}

test('on a slow network the start scene shows at once and the game starts', { timeout: 120000 }, async () => {
  const { page, close, request } = await openSlow(pageDir);
  try {
    await page.waitForSelector('#loading', { state: 'visible' });
    const picture = await page.evaluate(() => getComputedStyle(document.getElementById('loading')).backgroundImage);
    assert.match(picture, /^url\("data:image\/jpeg;base64,/, 'the picture is in the page itself');
    assert.equal(await page.evaluate(() => typeof window.Module.calledRun), 'undefined', 'before the program ran');
    await page.evaluate(() => window.pondaria.ready);
    const [program, wasm, data] = ['js', 'wasm', 'data'].map((kind) => request(new RegExp(`/pondaria\\.[0-9a-f]{16}\\.${kind}$`)));
    assert.ok(wasm.sent < program.done && data.sent < program.done, 'the WebAssembly and data were asked for while the program arrived');
    const icon = request(/\/icon-192\.png$/);
    assert.ok(!icon || icon.sent >= Math.max(wasm.done, data.done), 'the tab\'s icon waited for the start\'s files');
    assert.match(await page.evaluate(() => document.querySelector('link[rel=icon]').href), /\/icon-192\.png$/, 'the tab has its icon');
    assert.equal(await page.locator('#loading').isVisible(), false);
    assert.equal(await page.locator('#card').isVisible(), false);
  } finally {
    await close();
  }
});

// The colour of the screen's pixel at (x, y).
async function pixel(page, [x, y]) {
  const shot = await page.screenshot({ type: 'png', scale: 'css' });
  return page.evaluate(async ({ bytes, x, y }) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
    c.drawImage(image, 0, 0);
    return [...c.getImageData(x, y, 1, 1).data.slice(0, 3)];
  }, { bytes: [...shot], x, y });
}

// Takes the screen's pixel at `point` until `wanted` holds for its colour.
async function until(page, point, wanted) {
  while (!wanted(await pixel(page, point)));
}

test('the start scene plays while the rest streams in, and the splash waits for it', { timeout: 120000 }, async () => {
  const { page, close } = await openSlow(pageDir);
  try {
    await page.evaluate(() => window.pondaria.ready);
    assert.equal(await page.evaluate(() => Module.pondariaContentArriving), true, 'started before the rest arrived');
    // The phone shows the 800 x 1280 picture at 0.4875, 110 pixels from the top.
    const scale = 390 / 800, top = (844 - 1280 * scale) / 2;
    await page.touchscreen.tap(510 * scale, top + (1280 - 810) * scale);   // "Play Now"
    const sky = [200, top + 20];   // the splash's white, the main menu's sky
    const white = ([r, g, b]) => r > 245 && g > 245 && b > 245;
    await until(page, sky, white);
    assert.equal(await page.evaluate(() => Module.pondariaContentArriving), true, 'the splash shows while the rest arrives');
    // Each file is there once its bytes are: the splash's own first, the sheets its bar waits for last.
    const there = (file) => Module.FS.analyzePath('/Resources/' + file).exists;
    await page.waitForFunction(there, 'company.png.cpt', { timeout: 60000 });
    assert.equal(await page.evaluate(there, 'game2.png.cpt'), false, 'the splash\'s picture came before the sheets');
    await page.waitForFunction(() => !Module.pondariaContentArriving, null, { timeout: 60000 });
    await until(page, sky, (colour) => !white(colour));   // the main menu, once the splash's loads are done
    assert.equal(await page.locator('#card').isVisible(), false);
  } finally {
    await close();
  }
});

test('streamed files cut short show a card naming the first one missing', { timeout: 120000 }, async () => {
  const streamed = /^pondaria-content\.[0-9a-f]+\.data/;
  const { page, close } = await openSlow(pageCopy((name, bytes) =>
    (!streamed.test(name) ? bytes : /\.(br|gz)$/.test(name) ? null : bytes.subarray(0, bytes.length >> 1))));
  try {
    await page.locator('#card').waitFor({ state: 'visible', timeout: 60000 });
    assert.match(await page.locator('#card p').textContent(), /did not arrive: pondaria-content\.[0-9a-f]+\.data: cut short at /);
  } finally {
    await close();
  }
});

test('a file of the game that does not arrive shows a card saying so', { timeout: 180000 }, async () => {
  // The start's data and WebAssembly stop the start; the streamed files' index, the streaming.
  for (const [ending, says] of [['.data', /did not arrive: .*pondaria\.[0-9a-f]+\.data/], ['.wasm', /wasm/],
                                 ['.json', /did not arrive: pondaria-content\.[0-9a-f]+\.json: HTTP 404/]]) {
    const { page, close } = await openSlow(pageWithout(ending));
    try {
      await page.locator('#card').waitFor({ state: 'visible', timeout: 60000 });
      assert.match(await page.locator('#card p').textContent(), says, ending);
      assert.equal(await page.locator('#loading').isVisible(), false, ending);
    } finally {
      await close();
    }
  }
});
