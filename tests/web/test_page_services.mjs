// The page's side of the game's services in Chromium: a message box is a card
// with OK, the store address opens in a new tab, and leaving shows the
// "Thanks for playing" card, whose button starts the game anew.
//   node test_page_services.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { drive, openGame } from './harness.mjs';
import { ok, servedPage } from './scenes.mjs';

const served = servedPage();

test('the game\'s message box, store page and leaving reach the page', { timeout: 60000 }, async () => {
  const { context, page, problems } = await openGame(served.browser, served.url + '?drive');
  await ok(page, 'step 1');
  const tab = context.waitForEvent('page', { timeout: 10000 });
  await ok(page, 'outgoing @cmd@ openstore\u0001\u0002org.example.frog');
  await (await tab).close();   // the store address, unreachable here
  await ok(page, 'outgoing Hello there, pond');
  assert.equal(await page.locator('#card h2').textContent(), 'Hello');
  assert.equal(await page.locator('#card p').textContent(), 'there, pond');
  await page.locator('#card button').click();
  assert.equal(await page.locator('#card').isVisible(), false, 'OK closes the card');

  await ok(page, 'outgoing @cmd@ exit');
  assert.equal(await page.locator('#card h2').textContent(), 'Thanks for playing');
  assert.deepEqual(await drive(page, 'step 1'), { ok: false, error: 'the game has ended' });
  await page.locator('#card button').click();   // play again
  await page.waitForLoadState('load');
  await page.evaluate(() => window.pondaria.ready);
  await ok(page, 'step 1');
  assert.deepEqual(problems, []);
  await context.close();
});
