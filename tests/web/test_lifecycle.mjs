// The page's life and storage: a hidden tab pauses the game and showing it
// resumes; a reload keeps the best scores, the options and the review counter;
// two tabs of the page never tear a file; with IndexedDB refused or full the
// game plays on with a console warning; another tab holding the storage at
// another version gets a card asking to close it.
//   node test_lifecycle.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame, watchConsole } from './harness.mjs';
import { BASKETS, GO, PLAY, PLAY_NOW, SORT_GAME, TAP_GAME, dialogTexts, frogs, lowestKind, ok, scene, servedPage, tap, toTapRace, walk } from './scenes.mjs';

const SETTING = [490, 113], MUSIC = [579, 675], OK = [400, 360];
// save.dat: a header, the best scores, the statistics.
const MAGIC = 0x93E170A2, BEST_SORTING_RACE_AT = 16, REVIEW_COUNT_AT = 1040, PLAY_TIME_AT = 1044, TIPS_SEEN_AT = 1060;

function saveFile({ playTime }) {
  const bytes = Buffer.alloc(8 + 1032 + 1032);
  bytes.writeUInt32LE(1, 0);
  bytes.writeUInt32LE(MAGIC, 4);
  bytes.writeInt32LE(playTime, PLAY_TIME_AT);
  bytes.writeInt32LE(1, TIPS_SEEN_AT);
  return bytes;
}
const served = servedPage();
const address = () => served.url + '?drive&epoch=1700000000';

// A tap race with `taps` right taps, to its dialog.
async function race(page, taps) {
  await toTapRace(page);
  for (let i = 0; i < taps; ++i) await tap(page, (await frogs(page))[0], 0.12);
  await ok(page, 'advance 31');
  return dialogTexts(page);
}

// The race's clock: the width of its bar's fill.
async function clockFill(page) {
  return [...walk(await scene(page))].find((n) => n.type === 'CProgressBar').children[0].w;
}

// The page's private file `name`, as bytes, or null; in the page's one storage folder.
function readFile(page, name) {
  return page.evaluate((name) => {
    const folder = Module.FS.readdir('/pondaria').find((n) => !n.startsWith('.'));
    const path = `/pondaria/${folder}/${name}`;
    return Module.FS.analyzePath(path).exists ? [...Module.FS.readFile(path)] : null;
  }, name);
}

// Writes the page's private file `name` and keeps it in IndexedDB.
function writeFile(page, name, bytes) {
  return page.evaluate(async ({ name, bytes }) => {
    const folder = Module.FS.readdir('/pondaria').find((n) => !n.startsWith('.'));
    Module.FS.writeFile(`/pondaria/${folder}/${name}`, Uint8Array.from(bytes));
    await window.pondariaPage.persist();
  }, { name, bytes: [...bytes] });
}

const word = (bytes, at) => Buffer.from(bytes).readInt32LE(at);

async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden tab holds the race clock and showing it again goes on', { timeout: 60000 }, async () => {
  const { context, page, problems } = await openGame(served.browser, address());
  await toTapRace(page);
  await tap(page, (await frogs(page))[0], 0.5);   // the first tap starts the clock
  const before = await clockFill(page);
  await setHidden(page, true);
  await ok(page, 'advance 3');
  assert.equal(await clockFill(page), before, 'no game time passes while hidden');
  await setHidden(page, false);
  await ok(page, 'advance 3');
  assert.ok(await clockFill(page) < before, 'the clock runs again');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a reload keeps the best score, the options and the review counter', { timeout: 120000 }, async () => {
  const { context, page, problems } = await openGame(served.browser, address());
  // Twenty minutes of play so far: the next tap game brings the review prompt, which counts it.
  await writeFile(page, 'save.dat', saveFile({ playTime: 1200 }));
  await page.reload();
  await page.evaluate(() => window.pondaria.ready);
  await ok(page, 'step 1');
  await tap(page, PLAY_NOW, 2);
  await tap(page, SETTING, 0.5);
  await tap(page, MUSIC, 0.1);
  await tap(page, OK, 0.6);
  await tap(page, PLAY, 0.1);
  await tap(page, SORT_GAME, 0.6);
  await tap(page, GO, 0.6);
  for (let i = 0; i < 3; ++i) await tap(page, BASKETS[await lowestKind(page)], 0.1);
  await ok(page, 'advance 31');
  assert.ok((await dialogTexts(page)).includes('You have beaten 3 frogs.\n\nThe highest is 3'));
  await ok(page, 'key back');
  await ok(page, 'advance 0.6');
  await tap(page, TAP_GAME, 0.6);
  await tap(page, GO, 0.6);
  assert.ok([...walk(await scene(page))].some((n) => n.frame === 'REVIEW1.png'), 'the review prompt');
  const save = await readFile(page, 'save.dat'), options = await readFile(page, 'options.dat');
  assert.deepEqual([word(save, BEST_SORTING_RACE_AT), word(save, REVIEW_COUNT_AT)], [3, 1]);
  assert.deepEqual(options, [0, 1], 'music off, sound on');

  await page.reload();
  await page.evaluate(() => window.pondaria.ready);
  assert.deepEqual(await readFile(page, 'save.dat'), save);
  assert.deepEqual(await readFile(page, 'options.dat'), options);
  assert.deepEqual(problems, []);
  await context.close();
});

test('two tabs of the page leave each file whole, as one of them wrote it', { timeout: 120000 }, async () => {
  const context = await served.browser.newContext({ viewport: { width: 800, height: 1280 } });
  const first = await openGame(served.browser, address(), { context });
  const second = await openGame(served.browser, address(), { context });
  await race(first.page, 3);
  await race(second.page, 2);
  const written = [await readFile(first.page, 'save.dat'), await readFile(second.page, 'save.dat')];
  const third = await openGame(served.browser, address(), { context });
  const kept = await readFile(third.page, 'save.dat');
  assert.ok(written.some((bytes) => JSON.stringify(bytes) === JSON.stringify(kept)), 'the last writer\'s whole file');
  assert.ok((await race(third.page, 1)).some((t) => /The highest is [23]$/.test(t)), 'and the game reads it');
  for (const tab of [first, second, third]) assert.deepEqual(tab.problems, []);
  await context.close();
});

// What breaks the page's IndexedDB before its script runs.
const brokenStorage = {
  'IndexedDB unavailable': () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); },
  'storage quota exhausted': () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('the quota is exhausted', 'QuotaExceededError'); };
  },
};

for (const [name, breakIt] of Object.entries(brokenStorage)) {
  test(`${name}: the game plays on, with a console warning`, { timeout: 60000 }, async () => {
    const context = await served.browser.newContext({ viewport: { width: 800, height: 1280 } });
    await context.addInitScript(breakIt);
    const log = [];
    const { page, problems } = await openGame(served.browser, address(), { context, log });
    assert.ok((await race(page, 2)).includes('You have beaten 2 frogs.\n\nThe highest is 2'));
    assert.deepEqual(problems, []);
    assert.ok(log.some((line) => line.startsWith('warning: pondaria: storage')), log.join('\n'));
    await context.close();
  });
}

// Another tab of the origin holding the game's database open at `version`,
// never closing it for another's upgrade; close() lets it go.
async function otherTab(context, version) {
  const tab = await context.newPage();
  await tab.goto(served.url + 'icon-192.png');   // any document of the origin
  await tab.evaluate((version) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/pondaria', version);
    request.onsuccess = () => { window.held = request.result; resolve(); };
    request.onerror = () => reject(request.error);
  }), version);
  return { close: () => tab.evaluate(() => window.held.close()) };
}

// The game's card, once there is one.
async function cardOf(page) {
  await page.waitForFunction(() => !document.getElementById('card').hidden, null, { timeout: 30000 });
  return page.evaluate(() => ['h2', 'p'].map((part) => document.querySelector(`#card ${part}`).textContent));
}

test('another tab holding the storage at a newer version: a card asks to close it', { timeout: 60000 }, async () => {
  const context = await served.browser.newContext({ viewport: { width: 800, height: 1280 } });
  await otherTab(context, 1000);
  const page = await context.newPage();
  const log = [];
  watchConsole(page, (line) => log.push(line));
  await page.goto(address());
  const [title, text] = await cardOf(page);
  assert.equal(title, 'The game is open in another tab');
  assert.match(await page.evaluate(() => window.pondaria.ready.catch((error) => error.message)), /another tab.*newer version/);
  assert.ok(log.includes(`error: pondaria: ${text}`), log.join('\n'));
  assert.ok(await page.evaluate(() => document.getElementById('loading').hidden), 'no endless "Loading"');
  await context.close();
});

test('another tab holding the storage open at an older version: a card asks to close it, then the game starts', { timeout: 60000 }, async () => {
  const context = await served.browser.newContext({ viewport: { width: 800, height: 1280 } });
  const other = await otherTab(context, 1);
  const page = await context.newPage();
  const log = [];
  const problems = watchConsole(page, (line) => log.push(line));
  await page.goto(address());
  assert.deepEqual(await cardOf(page), ['The game is open in another tab', 'Close the other tab to play here.']);
  assert.ok(log.some((line) => line.startsWith('warning: pondaria: another tab holds the game\'s storage open')), log.join('\n'));
  await other.close();
  await page.evaluate(() => window.pondaria.ready);
  assert.equal(await page.evaluate(() => document.getElementById('card').hidden), true);
  assert.deepEqual(await race(page, 1), ['You have beaten 1 frog.\n\nThe highest is 1'], 'and the game plays');
  assert.deepEqual(problems, []);
  await context.close();
});
