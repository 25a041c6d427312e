// What a phone player trips over, played with real touches on a 390 x 844
// phone at scale 3: a card takes every touch until its OK, and a store link
// without a store address says so instead of opening a dead tab.
//   node test_phone.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame } from './harness.mjs';
import { FEATURED, PLAY_NOW, RANK, SETTING, ok, onPage, scene, servedPage, walk } from './scenes.mjs';

const served = servedPage();
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

async function onPhone(run) {
  const context = await served.browser.newContext(PHONE);
  try {
    const log = [];
    const { page, problems } = await openGame(served.browser, served.url + '?drive&epoch=1700000000', { context, log });
    await ok(page, 'step 1');
    await run(page, context, log);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
}

async function touch(page, point, seconds) {
  const [x, y] = await onPage(page, point);
  await page.touchscreen.tap(x, y);
  await ok(page, `advance ${seconds}`);
}

async function shows(page, type) {
  return [...walk(await scene(page))].some((n) => n.type === type);
}

test('a card over the main menu takes every touch until its OK, which is thumb-sized', { timeout: 60000 }, () =>
  onPhone(async (page) => {
    await touch(page, PLAY_NOW, 2);
    await touch(page, RANK, 0.1);
    const card = page.locator('#card');
    assert.equal(await card.isVisible(), true);
    assert.equal(await page.locator('#card h2').textContent(), 'Leaderboards');
    assert.equal(await page.locator('#card p').textContent(), 'No scores yet.');
    const button = await page.locator('#card button').boundingBox();
    assert.ok(button.width >= 44 && button.height >= 44, JSON.stringify(button));

    await touch(page, SETTING, 0.6);   // under the card
    assert.equal(await shows(page, 'COptionDialog'), false, 'the card kept the touch');
    assert.equal(await card.isVisible(), true);
    await page.locator('#card button').tap();
    assert.equal(await card.isVisible(), false);
    await touch(page, SETTING, 0.6);
    assert.equal(await shows(page, 'COptionDialog'), true, 'the game has its touches back');
  }));

test('without a store address the featured card says so and opens no tab', { timeout: 60000 }, () =>
  onPhone(async (page, context, log) => {
    let tabs = 0;
    context.on('page', () => { tabs += 1; });
    await touch(page, FEATURED, 0.1);
    assert.equal(await page.locator('#card h2').textContent(), 'Store');
    await ok(page, 'outgoing @cmd@ show_ad');
    assert.equal(tabs, 0);
    assert.ok(log.some((line) => line.includes('show_ad (no ads in the page)')), 'the console names the page');
  }));
