// The page's world boards in Chromium, with a leaderboard server of the test's
// own on the page's origin: a short run played in the page is sent and
// ranked, RANK's card shows the board with the player's name and the run's
// verified score, and its row's link watches the run at the pace it was
// played; without the server the card says so and shows the local boards.
//   node test_world_rank.mjs PAGE-DIR SERVER-PROGRAM
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openGame, serve } from './harness.mjs';
import { PLAY_NOW, RANK, dialogTexts, frogs, ok, scene, tap, toTapRace, walk } from './scenes.mjs';

const BOARD = 'example.leaderboard.tap';
const START_MS = 60000, RANKED_MS = 60000, STOP_MS = 20000;

// The page as a site with world boards sets it up: its own origin's, and the player's name.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-world-rank-'));
const withWorld = path.join(dir, 'index.html');
const index = fs.readFileSync(path.join(process.argv[2] || '.', 'index.html'), 'utf8');
fs.writeFileSync(withWorld, index.replace('"leaderboard-url": ""', '"leaderboard-url": "/"')
  .replace('"player-name": ""', '"player-name": "Ana Frog"'));
process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));

// pondaria-server on a free port of 127.0.0.1, its data in the test's folder; close() stops it.
async function startServer(program) {
  const child = spawn(program, ['--port', '0', '--data', path.join(dir, 'server-data')],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server did not start:\n' + log)), START_MS);
    const take = (chunk) => {
      log += chunk;
      const listening = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(log);
      if (listening) {
        clearTimeout(timer);
        resolve(listening[1]);
      }
    };
    child.stdout.on('data', take);
    child.stderr.on('data', take);
    child.once('exit', () => reject(new Error('the server ended:\n' + log)));
  });
  const close = () => new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null) return done();
    const kill = setTimeout(() => child.kill('SIGKILL'), STOP_MS);
    child.once('exit', () => { clearTimeout(kill); done(); });
    child.kill('SIGTERM');
  });
  return { url, close, log: () => log };
}

const shared = {};
before(async () => {
  assert.ok(process.argv[3], `usage: node ${process.argv[1]} PAGE-DIR SERVER-PROGRAM`);
  shared.server = await startServer(process.argv[3]);
  shared.page = await serve(process.argv[2], { extra: { '/with-world.html': withWorld }, api: shared.server.url });
  // Nobody answers there: the page's /v1/ gets no answer at all.
  shared.away = await serve(process.argv[2], { extra: { '/with-world.html': withWorld }, api: 'http://127.0.0.1:9/' });
  shared.browser = await launch();
});
after(async () => {
  await shared.browser?.close();
  await shared.away?.close();
  await shared.page?.close();
  await shared.server?.close();
});

// From the start scene through a tap race with one right tap and then a wrong one: a run of a few seconds.
async function playShortRun(page) {
  await toTapRace(page);
  const [lowest] = await frogs(page);
  await tap(page, lowest, 0.6);
  const [next] = await frogs(page);
  const empty = [...walk(await scene(page))].find((n) => n.frame === 'frog-failed.png' &&
                                                         Math.abs(n.y + n.h / 2 - next[1]) < 1);
  assert.ok(empty, 'an empty tile beside the next frog');
  await tap(page, [empty.x + empty.w / 2, empty.y + empty.h / 2], 1.5);
  assert.match((await dialogTexts(page))[0], /^You have beaten 1 frog\./);
}

async function rankedRows() {
  for (const deadline = Date.now() + RANKED_MS; Date.now() < deadline;) {
    const board = await (await fetch(`${shared.server.url}v1/boards/${BOARD}`)).json();
    if (board.top.length) return board.top;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('no run reached the server:\n' + shared.server.log());
}

// The card's boards: each heading with the cells of its rows.
function cardBoards(page) {
  return page.locator('#card section').evaluateAll((sections) => sections.map((section) => [
    section.querySelector('h3').textContent,
    [...section.querySelectorAll('tr')].map((row) => [...row.cells].map((cell) => cell.textContent)),
    [...section.querySelectorAll('p')].map((p) => p.textContent)]));
}

async function openRank(page) {
  await ok(page, 'step 1');
  await tap(page, PLAY_NOW, 2);
  await tap(page, RANK, 0.1);
}

test('RANK shows the world board, and a row\'s link watches its run at its own pace', { timeout: 240000 }, async () => {
  const { context, page, problems } = await openGame(shared.browser, shared.page.url + 'with-world.html?drive');
  await playShortRun(page);
  const [row, ...others] = await rankedRows();
  assert.deepEqual([others.length, row.rank, row.score, row.name], [0, 1, 1, 'Ana Frog']);

  await page.reload();
  await page.evaluate(() => window.pondaria.ready);
  await openRank(page);
  await page.locator('#card section').first().waitFor({ timeout: RANKED_MS });
  assert.equal(await page.locator('#card h2').textContent(), 'World boards');
  assert.deepEqual(await cardBoards(page), [
    ['Tap game', [['1.', 'Ana Frog (you)', '1', 'Watch']], []],
    ['Sorting game, race', [], ['Nobody is on this board yet.']],
    ['Sorting game, arcade', [], ['Nobody is on this board yet.']],
  ]);
  const watch = page.locator('#card a');
  assert.equal(await watch.getAttribute('href'), '?watch=' + row.run);

  const clicked = Date.now();
  await watch.click();
  await page.waitForURL(/\?watch=/);
  await page.evaluate(() => window.pondaria.replayed);
  const seconds = (Date.now() - clicked) / 1000;
  const frames = await page.evaluate(() => Module._pondaria_frames());
  assert.ok(seconds >= 0.9 * frames / 60, `${frames} frames watched in ${seconds} s: faster than they were played`);
  assert.match((await dialogTexts(page))[0], /^You have beaten 1 frog\./, 'the watched run ends where it was played');
  assert.equal(await page.locator('#card h2').textContent(), 'The run is over');
  assert.deepEqual(problems, []);
  await context.close();
});

test('RANK without the server says so and shows the local boards', { timeout: 60000 }, async () => {
  const { context, page } = await openGame(shared.browser, shared.away.url + 'with-world.html?drive');
  await openRank(page);
  const text = page.locator('#card p');
  await page.waitForFunction(() => !document.querySelector('#card p').textContent.startsWith('Fetching'),
                             null, { timeout: RANKED_MS });
  assert.equal(await text.textContent(),
               'The world boards cannot be read now (no answer from the server).\n\nYour own best scores here:\nNo scores yet.');
  await page.locator('#card button').click();
  assert.equal(await page.locator('#card').isVisible(), false, 'OK closes the card');
  await context.close();
});
