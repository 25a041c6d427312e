// The page on a phone, a phone turned on its side, a tablet and a desktop:
// real touch events (or the mouse and the keys) play a tap race and a
// sorting race to their dialogs; the page never scrolls or zooms; the canvas
// fills the viewport, sharp at the device's pixel ratio, and the picture keeps
// the game's shape between black bars. The page is opened with ?drive, so its
// time moves only by the drive API's steps, which also take the events in.
//   node test_screens.mjs PAGE-DIR
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame } from './harness.mjs';
import { BASKETS, DESIGN, GO, PLAY, PLAY_NOW, SORT_GAME, TAP_GAME, boxes, dialogTexts, frogs, lowestKind, ok, onPage, scene,
         servedPage } from './scenes.mjs';

const served = servedPage();

// How a device touches a design point: the touch screen, or the mouse.
const touch = (page, x, y) => page.touchscreen.tap(x, y);
const click = (page, x, y) => page.mouse.click(x, y);

async function press(page, device, point, seconds) {
  const [x, y] = await onPage(page, point);
  await device.input(page, x, y);
  await ok(page, `advance ${seconds}`);
}

async function toModes(page, device) {
  await ok(page, 'step 1');
  await press(page, device, PLAY_NOW, 2);
  assert.equal((await scene(page)).type, 'CMainScene', 'Play Now was pressed');
  await press(page, device, PLAY, 0.1);
  assert.equal((await scene(page)).type, 'CModeScene');
}

// Three right taps (the column keys on a desktop), then the race's clock runs out.
async function tapRace(page, device) {
  await press(page, device, TAP_GAME, 0.6);
  await press(page, device, GO, 0.6);
  assert.equal((await scene(page)).type, 'CPlayScene1');
  for (let i = 0; i < 3; ++i) {
    const [lowest] = await frogs(page);
    if (device.keys) {
      await page.keyboard.press('DFJK'[Math.floor(lowest[0] / 200)]);
      await ok(page, 'advance 0.12');
    } else {
      await press(page, device, lowest, 0.12);
    }
  }
  await ok(page, 'advance 31');
  assert.ok((await dialogTexts(page)).some((t) => t.startsWith('You have beaten 3 frogs.')), 'three taps counted once each');
}

// Three right presses (Left and Right on a desktop), then the race's clock runs out.
async function sortingRace(page, device) {
  await press(page, device, SORT_GAME, 0.6);
  await press(page, device, GO, 0.6);
  assert.equal((await scene(page)).type, 'CPlayScene2');
  for (let i = 0; i < 3; ++i) {
    const kind = await lowestKind(page);
    if (device.keys) {
      await page.keyboard.press(kind === 'color' ? 'ArrowLeft' : 'ArrowRight');
      await ok(page, 'advance 0.1');
    } else {
      await press(page, device, BASKETS[kind], 0.1);
    }
  }
  await ok(page, 'advance 31');
  assert.ok((await dialogTexts(page)).some((t) => t.startsWith('You have beaten 3 frogs.')), 'three presses counted once each');
}

// The page did not move or zoom, the canvas fills the viewport at the device's
// pixels, and the picture shows between black bars in the game's shape.
async function assertFitted(page, viewport, scale) {
  const view = await page.evaluate(() => ({
    scrollX: window.scrollX, scrollY: window.scrollY, zoom: window.visualViewport.scale,
    scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
    pixels: [document.getElementById('canvas').width, document.getElementById('canvas').height],
  }));
  assert.deepEqual([view.scrollX, view.scrollY, view.zoom], [0, 0, 1], 'no scrolling, no zoom');
  assert.ok(view.scrollWidth <= viewport.width && view.scrollHeight <= viewport.height, 'nothing to scroll to');
  const { canvas, picture } = await boxes(page);
  assert.deepEqual(canvas, { x: 0, y: 0, ...viewport }, 'the canvas fills the viewport');
  assert.deepEqual(view.pixels, [viewport.width * scale, viewport.height * scale], 'sharp: a canvas pixel per device pixel');
  assert.ok(Math.abs(picture.width / picture.height - DESIGN.width / DESIGN.height) < 1e-9);
  await assertBlackBars(page, picture, viewport);
}

// The screenshot is black outside the picture and not inside.
async function assertBlackBars(page, picture, viewport) {
  const shot = await page.screenshot({ type: 'png', scale: 'css', animations: 'disabled' });
  const dark = await page.evaluate(async ({ bytes, probes }) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
    c.drawImage(image, 0, 0);
    return probes.map(([x, y]) => { const d = c.getImageData(x, y, 1, 1).data; return d[0] + d[1] + d[2] < 30; });
  }, { bytes: [...shot], probes: barProbes(picture, viewport) });
  assert.deepEqual(dark, barProbes(picture, viewport).map((p) => p[2]), 'black bars around the picture, not over it');
}

// Points beside the picture (true: should be black) and inside it (false).
function barProbes(p, viewport) {
  const probes = [[Math.floor(p.x + p.width / 2), Math.floor(p.y + p.height / 2), false]];
  if (p.x >= 2) probes.push([Math.floor(p.x / 2), Math.floor(viewport.height / 2), true],
                            [Math.floor(p.x + p.width + (viewport.width - p.x - p.width) / 2), Math.floor(viewport.height / 2), true]);
  if (p.y >= 2) probes.push([Math.floor(viewport.width / 2), Math.floor(p.y / 2), true],
                            [Math.floor(viewport.width / 2), Math.floor(p.y + p.height + (viewport.height - p.y - p.height) / 2), true]);
  return probes;
}

const phone = { hasTouch: true, isMobile: true, deviceScaleFactor: 3, input: touch };
const devices = [
  { name: 'a phone', viewport: { width: 390, height: 844 }, ...phone },
  { name: 'a phone on its side', viewport: { width: 844, height: 390 }, ...phone },
  { name: 'a tablet', viewport: { width: 768, height: 1024 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2, input: touch },
  { name: 'a desktop', viewport: { width: 1366, height: 768 }, hasTouch: false, isMobile: false, deviceScaleFactor: 1, input: click, keys: true },
];

for (const device of devices) {
  test(`${device.name}: both races played to their dialogs, the picture fitted`, { timeout: 120000 }, async () => {
    const { viewport, hasTouch, isMobile, deviceScaleFactor } = device;
    const context = await served.browser.newContext({ viewport, hasTouch, isMobile, deviceScaleFactor });
    try {
      const { page, problems } = await openGame(served.browser, served.url + '?drive&epoch=1700000000', { context });
      await ok(page, 'step 1');
      await assertFitted(page, viewport, deviceScaleFactor);
      await toModes(page, device);
      await tapRace(page, device);
      await ok(page, 'key back');
      await ok(page, 'advance 0.6');
      await sortingRace(page, device);
      await assertFitted(page, viewport, deviceScaleFactor);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}
