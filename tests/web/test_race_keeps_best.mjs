// The page in Chromium: from the start scene through the menus to a finished
// tap-game race by the drive API, then a reload: the best score was kept in
// IndexedDB and the next race's dialog still names it; and a page parameter
// the game cannot take stops the page, saying why.
//   node test_race_keeps_best.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame } from './harness.mjs';
import { ok, playRace, servedPage } from './scenes.mjs';

const served = servedPage();

test('a finished race keeps its best score across a reload', { timeout: 240000 }, async () => {
  const { context, page, problems } = await openGame(served.browser, served.url + '?drive&epoch=1700000000');
  assert.ok((await playRace(page, 5)).includes('You have beaten 5 frogs.\n\nThe highest is 5'));
  const saved = (await ok(page, 'files')).files.map((f) => f.path);
  assert.ok(saved.includes('save.dat'), `saved: ${saved}`);

  await page.reload();
  await page.evaluate(() => window.pondaria.ready);
  assert.deepEqual((await ok(page, 'files')).files.map((f) => f.path).sort(), saved.sort(), 'the files came back');
  assert.ok((await playRace(page, 2)).includes('You have beaten 2 frogs.\n\nThe highest is 5'), 'the best was kept');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a page parameter the game cannot take stops the page with a card and a console line', { timeout: 60000 }, async () => {
  const context = await served.browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(served.url + '?drive&epoch=soon');
  const refused = await page.evaluate(() => window.pondaria.ready.then(() => 'started', (e) => e.message));
  assert.match(refused, /epoch/);
  assert.equal(await page.locator('#card').isVisible(), true);
  assert.match(await page.locator('#card p').textContent(), /epoch/);
  assert.ok(errors.some((line) => line.startsWith('pondaria: ') && /epoch/.test(line)), errors.join('\n'));
  await context.close();
});
