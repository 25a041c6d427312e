// The page's side of the game's services in Chromium: a message box is a card
// with OK, the store address opens in a new tab, and leaving shows the
// "Thanks for playing" card, whose button starts the game anew.
//   node test_page_services.mjs PAGE-DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { drive, openGame } from './harness.mjs';
import { ok, servedPage } from './scenes.mjs';

// The page as a site with a store sets it up: the same page, a store address in its settings.
const withStore = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-store-')), 'index.html');
const index = fs.readFileSync(path.join(process.argv[2] || '.', 'index.html'), 'utf8');
fs.writeFileSync(withStore, index.replace('"store-url": ""', '"store-url": "https://shop.test/app/{id}"'));
process.on('exit', () => fs.rmSync(path.dirname(withStore), { recursive: true, force: true }));
const served = servedPage({ '/with-store.html': withStore });

test('the game\'s message box, store page and leaving reach the page', { timeout: 60000 }, async () => {
  const log = [];
  const { context, page, problems } = await openGame(served.browser, served.url + 'with-store.html?drive', { log });
  await ok(page, 'step 1');
  const tab = context.waitForEvent('page', { timeout: 10000 });
  await ok(page, 'outgoing @cmd@ openstore\u0001\u0002org.example.frog');
  assert.ok(log.some((line) => line.includes('openstore: https://shop.test/app/org.example.frog')), log.join('\n'));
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
