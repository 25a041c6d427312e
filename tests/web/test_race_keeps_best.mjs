// The page in Chromium: from the start scene through the menus to a finished
// tap-game race by the drive API, then a reload: the best score was kept in
// IndexedDB and the next race's dialog still names it; and a page parameter
// the game cannot take stops the page, saying why.
//   node test_race_keeps_best.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { drive, launch, openGame, serve } from './harness.mjs';

const PLAY_NOW = [510, 810], PLAY = [400, 625], TAP_GAME = [150, 980], GO = [400, 260];
const FIELD_BOTTOM = 160, FIELD_TOP = 1070;   // where the tap game's frogs are tapped
const pageDir = process.argv[2];
let server, browser;

before(async () => {
  assert.ok(pageDir, 'usage: node test_race_keeps_best.mjs PAGE-DIR');
  server = await serve(pageDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

function* walk(node) {
  yield node;
  for (const child of node.children) yield* walk(child);
}

async function ok(page, line) {
  const answer = await drive(page, line);
  assert.equal(answer.ok, true, `${line}: ${JSON.stringify(answer)}`);
  return answer;
}

async function scene(page) {
  return (await ok(page, 'tree')).scene;
}

async function tap(page, [x, y], seconds) {
  await ok(page, `tap ${x} ${y}`);
  await ok(page, `advance ${seconds}`);
}

// Centres of the untapped frogs, lowest first.
async function frogs(page) {
  const found = [];
  for (const n of walk(await scene(page))) {
    const frame = n.frame || '';
    const y = n.y + n.h / 2;
    if (n.type === 'Sprite' && /^frog\d/.test(frame) && !frame.endsWith('-.png') && y > FIELD_BOTTOM && y < FIELD_TOP)
      found.push([n.x + n.w / 2, y]);
  }
  return found.sort((a, b) => a[1] - b[1]);
}

// From the start scene to the end of a race with `taps` right taps; the dialog's text.
async function playRace(page, taps) {
  await ok(page, 'step 1');
  assert.equal((await scene(page)).type, 'CStartScene');
  await tap(page, PLAY_NOW, 2);
  assert.equal((await scene(page)).type, 'CMainScene');
  await tap(page, PLAY, 0.1);
  await tap(page, TAP_GAME, 0.6);
  await tap(page, GO, 0.6);
  assert.equal((await scene(page)).type, 'CPlayScene1');
  for (let i = 0; i < taps; ++i) {
    const [lowest] = await frogs(page);
    assert.ok(lowest, `a frog to tap (tap ${i + 1})`);
    await tap(page, lowest, 0.12);
  }
  await ok(page, 'advance 31');   // the race's 30 seconds run out, then its dialog fades in
  const dialog = [...walk(await scene(page))].find((n) => n.type === 'CDefeatDialog');
  assert.ok(dialog, 'the race ended with its dialog');
  return [...walk(dialog)].filter((n) => n.text).map((n) => n.text);
}

test('a finished race keeps its best score across a reload', { timeout: 240000 }, async () => {
  const log = [];
  const { context, page } = await openGame(browser, server.url + '?drive&epoch=1700000000', { log });
  assert.ok((await playRace(page, 5)).includes('You have beaten 5 frogs.\n\nThe highest is 5'));
  const saved = (await ok(page, 'files')).files.map((f) => f.path);
  assert.ok(saved.includes('save.dat'), `saved: ${saved}`);

  await page.reload();
  await page.evaluate(() => window.pondaria.ready);
  assert.deepEqual((await ok(page, 'files')).files.map((f) => f.path).sort(), saved.sort(), 'the files came back');
  assert.ok((await playRace(page, 2)).includes('You have beaten 2 frogs.\n\nThe highest is 5'), 'the best was kept');
  assert.deepEqual(log.filter((line) => /page error|Aborted/.test(line)), []);
  await context.close();
});

test('a page parameter the game cannot take stops the page with a card and a console line', { timeout: 60000 }, async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(server.url + '?drive&epoch=soon');
  const refused = await page.evaluate(() => window.pondaria.ready.then(() => 'started', (e) => e.message));
  assert.match(refused, /epoch/);
  assert.equal(await page.locator('#card').isVisible(), true);
  assert.match(await page.locator('#card p').textContent(), /epoch/);
  assert.ok(errors.some((line) => line.startsWith('pondaria: ') && /epoch/.test(line)), errors.join('\n'));
  await context.close();
});
