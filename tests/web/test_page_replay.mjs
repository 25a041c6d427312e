// ?replay= as hostile input: a replay never reaches the player's IndexedDB
// files whatever its recording names; each refusal (an HTTP status, the size
// cap, a line, a redirect off the page's server) is a card and a console line
// naming why; a replay that runs for a day of frames leaves the page responsive,
// and hiding the tab meanwhile hands the game no pause of its own.
//   node test_page_replay.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { drive, launch, serve, watchConsole } from './harness.mjs';

const PACKAGE = 'org.pondaria.game';
const LIMIT = 64 << 20;   // the largest recording the game replays
const FAR_END = 24 * 60 * 60 * 60;   // a day of frames, the most a recording may last
const LATE = 300000, PLAY_NOW = '510 810';   // a tap on "Play Now" late enough to come after the page's own events

function recording({ packageName = PACKAGE, lines = [], end = 3 } = {}) {
  return ['pondaria-recording 1', 'screen 800x1280', `package ${packageName}`, 'user web', 'resources /Resources/',
          'store-url https://store.invalid/app/{id}', 'epoch 1700000000', ...lines, `end ${end}`, ''].join('\n');
}
const hex = (text) => Buffer.from(text).toString('hex');

const text = (body, headers = {}) => (request, response) => {
  response.writeHead(200, { 'Content-Type': 'text/plain', ...headers }).end(body);
};
const redirect = (location) => (request, response) => response.writeHead(302, { Location: location() }).end();
// More than the cap of recording-like lines, said up front or only streamed.
const oversized = (sayLength) => (request, response) => {
  const chunk = Buffer.alloc(1 << 20, '@1 background\n');
  response.on('error', () => {});   // the page hangs up early
  response.writeHead(200, { 'Content-Type': 'text/plain', ...(sayLength ? { 'Content-Length': 65 * chunk.length } : {}) });
  for (let i = 0; i < 65; ++i) response.write(chunk);
  response.end();
};

let browser, pageServer, otherServer;
let hostile = '';   // the hostile recording, once the test knows the player's folder
before(async () => {
  assert.ok(process.argv[2], `usage: node ${process.argv[1]} PAGE-DIR`);
  // Another origin, which lets any page read what it serves.
  otherServer = await serve(process.argv[2], {
    routes: { '/plain.rec': text(recording(), { 'Access-Control-Allow-Origin': '*' }) } });
  pageServer = await serve(process.argv[2], {
    routes: {
      '/plain.rec': text(recording()),
      '/blank.html': text('', { 'Content-Type': 'text/html' }),   // the origin without the game
      '/hostile.rec': (request, response) => text(hostile)(request, response),
      '/unreadable.rec': text(recording({ lines: ['volume 11'] })),
      '/unplayable.rec': text(recording({ lines: ['@2 juggle 3'] })),
      '/far.rec': text(recording({ end: FAR_END })),
      '/late.rec': text(recording({ end: LATE + 300, lines: [`@${LATE} touch 0 0 ${PLAY_NOW}`, `@${LATE} touch 2 0 ${PLAY_NOW}`] })),
      '/sized.rec': oversized(true),
      '/streamed.rec': oversized(false),
      '/here.rec': redirect(() => '/plain.rec'),
      '/away.rec': redirect(() => otherServer.url + 'plain.rec'),
    },
  });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await pageServer?.close();
  await otherServer?.close();
});

// Opens `query` on the page's server; resolves once a replay has ended or been
// refused, with what the card and the console then say.
async function openReplay(context, query) {
  const page = await context.newPage();
  const log = [];
  const problems = watchConsole(page, (line) => log.push(line));
  await page.goto(pageServer.url + query);
  const refusal = await page.evaluate(() => window.pondaria.replayed.then(() => null, (error) => error.message));
  const card = await page.evaluate(() => {
    const card = document.getElementById('card');
    return card.hidden ? null : { title: card.querySelector('h2').textContent, text: card.querySelector('p').textContent };
  });
  return { page, log, problems, refusal, card };
}

// Every entry of the page's IndexedDB store: its mode, time and bytes.
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/pondaria');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result, files = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const entry = cursor.result;
        if (!entry) {
          db.close();
          resolve(files);
          return;
        }
        const { mode, timestamp, contents } = entry.value;
        files[entry.key] = [mode, timestamp.getTime(), contents ? [...contents] : null];
        entry.continue();
      };
    };
  }));
}

test('a replay naming the player\'s folder leaves the player\'s stored files byte for byte the same', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const player = await context.newPage();
  await player.goto(pageServer.url + '?drive&epoch=1700000000');
  await player.evaluate(async (folder) => {
    await window.pondaria.ready;
    Module.FS.writeFile(`${folder}/save.dat`, Uint8Array.from({ length: 2072 }, (_, i) => i % 251));
    Module.FS.writeFile(`${folder}/options.dat`, Uint8Array.from([0, 1]));
    await window.pondariaPage.persist();
  }, `/pondaria/${PACKAGE}`);
  await player.close();   // the game saves again as it is hidden: read what is stored once it has gone
  const reader = await context.newPage();
  await reader.goto(pageServer.url + 'blank.html');
  const before = await storedFiles(reader);
  assert.ok(before[`/pondaria/${PACKAGE}/save.dat`], 'the player\'s save is stored');

  hostile = recording({ packageName: `../../pondaria/${PACKAGE}`, end: 120,
                        lines: ['file save.dat 00000000', `file planted.txt ${hex('planted')}`,
                                `@1 put More/planted.txt ${hex('planted')}`] });
  const replay = await openReplay(context, '?replay=hostile.rec&drive');
  // Once played (it may be refused for its package), a command copies what it wrote, were that the player's store.
  if (!replay.refusal) assert.equal((await drive(replay.page, 'step 1')).ok, true);
  await replay.page.close();

  assert.deepEqual(await storedFiles(reader), before);
  await context.close();
});

const refusals = [
  { name: 'a recording the server has not', query: 'missing.rec', says: /^cannot replay missing\.rec: HTTP 404 Not Found$/ },
  { name: 'a recording larger than the cap, its length said up front', query: 'sized.rec',
    says: new RegExp(`^cannot replay sized\\.rec: it is larger than the game replays \\(${LIMIT} bytes\\)$`) },
  { name: 'a recording larger than the cap, streamed without a length', query: 'streamed.rec',
    says: new RegExp(`^cannot replay streamed\\.rec: it is larger than the game replays \\(${LIMIT} bytes\\)$`) },
  { name: 'a same-origin address redirecting to another origin', query: 'away.rec',
    says: /^cannot replay away\.rec: it redirects off this page's server to http:\/\/127\.0\.0\.1:\d+\/plain\.rec$/ },
  { name: 'a recording on another origin', query: () => otherServer.url + 'plain.rec',
    says: /^cannot replay http:\/\/127\.0\.0\.1:\d+\/plain\.rec: it is not on this page's server$/ },
  { name: 'a line no recorder writes', query: 'unreadable.rec',
    says: /^cannot replay the recording: unreadable\.rec:8: cannot read 'volume 11'$/ },
  { name: 'an input the game has not, refused before the replay runs', query: 'unplayable.rec',
    says: /^cannot replay the recording: unplayable\.rec:8: not an input a recording may hold: 'juggle 3'$/ },
];

for (const { name, query, says } of refusals) {
  test(`${name}: refused with a card and a console line saying why`, { timeout: 60000 }, async () => {
    const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
    const address = typeof query === 'function' ? query() : query;
    const { page, log, refusal, card } = await openReplay(context, `?replay=${encodeURIComponent(address)}&drive`);
    assert.match(refusal, says);
    assert.deepEqual(card, { title: 'The game cannot start', text: refusal });
    assert.ok(log.includes(`error: pondaria: ${refusal}`), log.join('\n'));
    // A refused download never reaches the game's memory.
    if (/larger/.test(refusal)) assert.ok(await page.evaluate(() => Module.HEAP8.length) < LIMIT);
    await context.close();
  });
}

test('a same-origin redirect plays', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const { page, refusal, card, problems } = await openReplay(context, '?replay=here.rec&drive');
  assert.deepEqual([refusal, card, problems], [null, null, []]);
  assert.equal(await page.evaluate(() => Module._pondaria_frames()), 3);
  await context.close();
});

test('a replay that lasts a day of frames leaves the page ready and responsive while it plays', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const page = await context.newPage();
  const problems = watchConsole(page);
  await page.goto(pageServer.url + '?replay=far.rec&drive');
  const frames = await page.evaluate(async () => {
    await window.pondaria.ready;
    const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const seen = [];
    for (let i = 0; i < 3; ++i) {
      await nextFrame();
      seen.push(Module._pondaria_frames());
    }
    return seen;
  });
  assert.ok(frames[0] < frames[1] && frames[1] < frames[2], `the replay goes on between animation frames: ${frames}`);
  assert.ok(frames[2] < FAR_END, 'and is far from its end');
  assert.deepEqual(problems, []);
  await context.close();
});

test('hiding the tab during a replay hands the game no pause its recording has not', { timeout: 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 1280 } });
  const page = await context.newPage();
  const problems = watchConsole(page);
  await page.goto(pageServer.url + '?replay=late.rec&drive');
  const hiddenAt = await page.evaluate(async () => {
    await window.pondaria.ready;
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    const frames = Module._pondaria_frames();
    await window.pondaria.replayed;
    return frames;
  });
  assert.ok(hiddenAt < LATE, `hidden at frame ${hiddenAt}, before the tap`);
  assert.equal((await drive(page, 'tree')).scene?.type, 'CMainScene', 'the recorded tap led on to the menu');
  assert.deepEqual(problems, []);
  await context.close();
});
