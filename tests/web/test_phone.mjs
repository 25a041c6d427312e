// What a phone player trips over, played with real touches on a 390 x 844
// phone at scale 3: the back gesture is the game's back key and leaves the
// page only after the game's exit, a finished race's best outlives a back and
// a reload, a second tap on REPLAY and a press on a hidden frog end nothing,
// a card takes every touch until its OK, and a store link without a store
// address says so instead of opening a dead tab.
//   node test_phone.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame } from './harness.mjs';
import { BASKETS, FEATURED, GO, PLAY, PLAY_NOW, RANK, SETTING, SORT_GAME, TAP_GAME, columnKinds, dialogTexts, frogs, ok, onPage, scene,
         servedPage, walk } from './scenes.mjs';

const served = servedPage();
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const REPLAY = [580, 220], ARCADE = [546, 537];   // the defeat dialog's replay; the chooser's arcade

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

// A real touch, taken in by the next frame.
async function touchOnly(page, point) {
  const [x, y] = await onPage(page, point);
  await page.touchscreen.tap(x, y);
}

async function touch(page, point, seconds) {
  await touchOnly(page, point);
  await ok(page, `advance ${seconds}`);
}

async function shows(page, type) {
  return [...walk(await scene(page))].some((n) => n.type === type);
}

async function where(page) {
  return (await scene(page)).type;
}

// A phone's back gesture: history.back(), once its popstate has run, then `seconds` of game time.
async function back(page, seconds) {
  await page.evaluate(() => new Promise((resolve) => {
    window.addEventListener('popstate', () => setTimeout(resolve, 0), { once: true });
    history.back();
  }));
  if (seconds) await ok(page, `advance ${seconds}`);
}

// From the main menu through the chooser into the tap game's race.
async function toTapRace(page) {
  await touch(page, PLAY, 0.1);
  await touch(page, TAP_GAME, 0.6);
  await touch(page, GO, 1.1);
  assert.equal(await where(page), 'CPlayScene1');
}

// Right taps, then the race's clock runs out: its dialog's texts.
async function finishRace(page, taps) {
  for (let i = 0; i < taps; ++i) await touch(page, (await frogs(page))[0], 0.12);
  await ok(page, 'advance 31');
  return dialogTexts(page);
}

test('the back gesture is the game\'s back key everywhere, and leaves the page only after the game\'s exit', { timeout: 120000 }, () =>
  onPhone(async (page) => {
    const url = page.url();
    await back(page, 0.1);
    assert.equal(await where(page), 'CStartScene', 'the start scene only clicks');
    await touch(page, PLAY_NOW, 2);
    await touch(page, PLAY, 0.1);
    assert.equal(await where(page), 'CModeScene');
    await back(page, 0.6);
    assert.equal(await where(page), 'CMainScene', 'the mode scene goes back to the main menu');
    await touch(page, PLAY, 0.1);
    await touch(page, TAP_GAME, 0.6);
    assert.equal(await shows(page, 'CChooseDialog'), true);
    await back(page, 0.6);
    assert.deepEqual([await where(page), await shows(page, 'CChooseDialog')], ['CModeScene', false], 'a dialog closes');
    await touch(page, TAP_GAME, 0.6);
    await touch(page, GO, 1.1);
    await touch(page, (await frogs(page))[0], 0.12);
    await back(page, 0.6);
    assert.equal(await where(page), 'CModeScene', 'a race goes back to the mode scene');
    await back(page, 0.6);
    await touch(page, RANK, 0.1);
    await back(page, 0.1);
    assert.deepEqual([await where(page), await page.locator('#card').isVisible()], ['CMainScene', false], 'a card closes');
    assert.equal(page.url(), url, 'still on the page');

    await back(page);   // the main menu's back: the game's exit
    assert.equal(await page.locator('#card h2').textContent(), 'Thanks for playing');
    assert.equal(page.url(), url);
    await Promise.all([page.waitForURL((u) => u.href !== url, { timeout: 10000 }), page.evaluate(() => history.back())]);
  }));

test('a finished race\'s best outlives a back gesture and a reload', { timeout: 120000 }, () =>
  onPhone(async (page) => {
    await touch(page, PLAY_NOW, 2);
    await toTapRace(page);
    assert.ok((await finishRace(page, 3)).includes('You have beaten 3 frogs.\n\nThe highest is 3'));
    await back(page, 0.6);
    assert.equal(await where(page), 'CModeScene', 'the dialog closes to the mode scene');
    await page.reload();
    await page.evaluate(() => window.pondaria.ready);
    await ok(page, 'step 1');
    await touch(page, PLAY_NOW, 2);
    await toTapRace(page);
    assert.ok((await finishRace(page, 1)).includes('You have beaten 1 frog.\n\nThe highest is 3'), 'the best was kept');
  }));

test('a second tap on REPLAY and a press on a frog under the top bar end no game', { timeout: 120000 }, () =>
  onPhone(async (page) => {
    await touch(page, PLAY_NOW, 2);
    await toTapRace(page);
    await finishRace(page, 1);
    await touch(page, REPLAY, 0.6);   // the dialog fades out in 0.5 s: a new race
    await touch(page, REPLAY, 1);     // where REPLAY was: the new field's empty bottom row
    assert.deepEqual([await where(page), await shows(page, 'CDefeatDialog')], ['CPlayScene1', false]);

    await back(page, 0.6);
    await touch(page, SORT_GAME, 0.6);
    await touch(page, ARCADE, 0.1);
    await touch(page, GO, 0.6);
    assert.equal(await where(page), 'CPlayScene2');
    // All in one frame, the column still: five right presses, then both
    // baskets while the one frog left stands wholly under the top bar.
    for (const kind of (await columnKinds(page)).slice(0, 5)) await touchOnly(page, BASKETS[kind]);
    await touchOnly(page, BASKETS.color);
    await touchOnly(page, BASKETS.gray);
    await ok(page, 'step 1');
    assert.equal(await shows(page, 'CDefeatDialog'), false);
    assert.equal([...walk(await scene(page))].find((n) => n.type === 'CLabel').text, '5');
  }));

test('every button of every scene takes touches over a thumb, inside the screen', { timeout: 120000 }, () =>
  onPhone(async (page) => {
    const OK = [400, 360], THUMB = 96;
    const checkButtons = async (where) => {
      const buttons = [...walk(await scene(page))].filter((n) => n.touch);
      assert.ok(buttons.length, `${where}: buttons`);
      for (const { touch: t } of buttons) {
        assert.ok(t.w >= THUMB && t.h >= THUMB, `${where}: ${JSON.stringify(t)}`);
        assert.ok(t.x >= 0 && t.y >= 0 && t.x + t.w <= 800 && t.y + t.h <= 1280, `${where}: ${JSON.stringify(t)}`);
      }
    };
    await checkButtons('start scene');
    for (const [point, seconds, where] of [[PLAY_NOW, 2, 'main menu'], [SETTING, 0.6, 'options'], [OK, 0.6, null],
                                           [PLAY, 0.1, 'mode scene'], [TAP_GAME, 0.6, 'chooser'], [GO, 1.1, 'tap race']]) {
      await touch(page, point, seconds);
      if (where) await checkButtons(where);
    }
    await finishRace(page, 1);
    await checkButtons('defeat dialog');
  }));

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
