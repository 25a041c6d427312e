// What the page keeps and plays beside the game: a damaged IndexedDB entry
// reads as that file damaged (defaults for it, every other file kept), and
// music and sound follow the options dialog once a gesture let WebAudio start.
//   node test_page_storage_sound.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame } from './harness.mjs';
import { GO, PLAY, PLAY_NOW, TAP_GAME, ok, scene, servedPage, tap, walk } from './scenes.mjs';

const served = servedPage();
const PACKAGE = 'org.pondaria.game';
const PRIVATE = `/pondaria/${PACKAGE}`;
const SETTING = [490, 113], OPTIONS_AT = [40, 440];
const MUSIC = [OPTIONS_AT[0] + 539, OPTIONS_AT[1] + 235], SOUND = [OPTIONS_AT[0] + 539, OPTIONS_AT[1] + 125];
const OK = [OPTIONS_AT[0] + 360, OPTIONS_AT[1] - 80];
const DIALOG_FADE = 0.5;

// A save.dat as the game writes it (header, best scores, statistics) with the
// tap game's first-play hint seen; options.dat with music off, sound on.
function saveFile() {
  const bytes = Buffer.alloc(8 + 1032 + 1032);
  bytes.writeUInt32LE(1, 0);
  bytes.writeUInt32LE(0x93e170a2, 4);
  bytes.writeInt32LE(1, 8 + 1032 + 20);
  return bytes;
}
const GOOD = { 'save.dat': saveFile(), 'options.dat': Buffer.from([0, 1]) };

// A context whose pages play the game's package, the one the seeded files are under.
async function packagedContext() {
  const context = await served.browser.newContext({ viewport: { width: 800, height: 1280 }, deviceScaleFactor: 1 });
  await context.addInitScript((mine) => {
    let value;
    Object.defineProperty(window, 'pondariaSettings', { get: () => value, set: (v) => { value = { ...v, ...mine }; } });
  }, { package: PACKAGE });
  return context;
}

async function toMainMenu(page) {
  await ok(page, 'step 1');
  await tap(page, PLAY_NOW, 2);
  assert.equal((await scene(page)).type, 'CMainScene');
}

// The kinds of audio requests (and their files) since the last `audio`.
async function audio(page) {
  return (await ok(page, 'audio')).requests.map((r) => (r.file ? `${r.op} ${r.file}` : r.op));
}

async function readPrivate(page, name) {
  return page.evaluate((file) => {
    try {
      return Array.from(Module.FS.readFile(file));
    } catch {
      return null;
    }
  }, `${PRIVATE}/${name}`);
}

// Writes `files` into the page's storage and keeps them in IndexedDB.
async function seed(page, files) {
  await page.evaluate(async ({ dir, files }) => {
    Module.FS.mkdirTree(dir);
    for (const [name, bytes] of Object.entries(files)) Module.FS.writeFile(`${dir}/${name}`, Uint8Array.from(bytes));
    await window.pondariaPage.persist();
  }, { dir: PRIVATE, files: Object.fromEntries(Object.entries(files).map(([n, b]) => [n, Array.from(b)])) });
}

// Rewrites the IndexedDB record of `file` as a failing disk or another program
// might leave it: `garbage` bytes, `no bytes` at all, or `not a file`.
async function damageRecord(page, file, damage) {
  await page.evaluate(async ({ key, damage }) => {
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/pondaria');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    const record = await new Promise((resolve) => { store.get(key).onsuccess = (e) => resolve(e.target.result); });
    if (!record) throw new Error('no record of ' + key);
    const damaged = damage === 'garbage' ? { ...record, contents: new Uint8Array([0x93, 0xe1, 7, 7, 7]), timestamp: new Date() }
                  : damage === 'no bytes' ? { timestamp: record.timestamp, mode: record.mode }
                  : 'not a file';
    await new Promise((resolve, reject) => {
      const put = store.put(damaged, key);
      put.onsuccess = resolve;
      put.onerror = () => reject(put.error);
    });
    db.close();
  }, { key: `${PRIVATE}/${file}`, damage });
}

// Whether the tap game shows its first-play hint: a save that reads as none does.
async function tapGameHints(page) {
  await tap(page, PLAY, 0.1);
  await tap(page, TAP_GAME, 0.6);
  await tap(page, GO, 0.6);
  const play = await scene(page);
  assert.equal(play.type, 'CPlayScene1');
  return [...walk(play)].some((n) => n.type === 'CFinger');
}

for (const [damaged, kept] of [['save.dat', 'options.dat'], ['options.dat', 'save.dat']]) {
  test(`a damaged IndexedDB record of ${damaged} reads as a damaged ${damaged}; ${kept} is kept`, { timeout: 120000 }, async () => {
    for (const what of ['garbage', 'no bytes', 'not a file']) {
      const context = await packagedContext();
      const { page, problems } = await openGame(served.browser, served.url + '?drive&epoch=1700000000', { context });
      await seed(page, GOOD);
      await damageRecord(page, damaged, what);
      await page.reload();
      await page.evaluate(() => window.pondaria.ready);

      assert.deepEqual(await readPrivate(page, kept), Array.from(GOOD[kept]), `${what}: ${kept} came back whole`);
      await audio(page);
      await toMainMenu(page);
      const music = (await audio(page)).includes('music background.mp3');
      assert.equal(music, damaged === 'options.dat', `${what}: music follows ${damaged === 'options.dat' ? 'the defaults' : 'the kept options'}`);
      assert.equal(await tapGameHints(page), damaged === 'save.dat', `${what}: the hint follows ${damaged === 'save.dat' ? 'the defaults' : 'the kept save'}`);
      assert.deepEqual(problems, [], what);
      await context.close();
    }
  });
}

test('after the first gesture music and sound follow the options dialog, and WebAudio plays', { timeout: 60000 }, async () => {
  const context = await packagedContext();
  const { page, problems } = await openGame(served.browser, served.url + '?drive&epoch=1700000000', { context });
  await page.mouse.click(790, 10);   // the page's first gesture, on an empty corner of the start scene
  await toMainMenu(page);
  assert.ok((await audio(page)).includes('music background.mp3'), 'music starts with its default');
  await tap(page, SETTING, DIALOG_FADE);
  const steps = [
    // point, what the game asks of the mixer
    [MUSIC, ['effect ButtonClick.wav', 'stop_music']],
    [MUSIC, ['effect ButtonClick.wav', 'music background.mp3']],
    [SOUND, ['effect ButtonClick.wav']],   // the click comes before the switch
    [SOUND, []],                           // effects off: turning them on is silent
  ];
  for (const [point, asked] of steps) {
    await audio(page);
    await ok(page, `tap ${point[0]} ${point[1]}`);
    assert.deepEqual((await audio(page)).filter((r) => !r.startsWith('preload')), asked, `tap at ${point}`);
  }
  await tap(page, OK, DIALOG_FADE + 0.1);
  assert.deepEqual(await readPrivate(page, 'options.dat'), [1, 1], 'music and sound on, kept');
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'running', 'WebAudio plays');
  assert.deepEqual(problems, []);
  await context.close();
});
