// What the browser tests know of the game, read from the drive API's tree:
// the design points they tap and the scenes' nodes; and the page and Chromium
// a test file shares.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { drive, launch, serve } from './harness.mjs';

export const PLAY_NOW = [510, 810], PLAY = [400, 625], TAP_GAME = [275, 700], SORT_GAME = [525, 700], GO = [400, 260];
export const RANK = [310, 113], SETTING = [490, 113], FEATURED = [400, 515];
export const BASKETS = { color: [150, 250], gray: [650, 250] };   // the sorting game's
const FIELD_BOTTOM = 160, FIELD_TOP = 1070;   // where the tap game's frogs are tapped
export const DESIGN = { width: 800, height: 1280 };

/// The page folder named on the command line, served from 127.0.0.1 (with
/// `extra` files: URL path -> file), and one Chromium, for every test of the
/// file: { url, browser } once they start.
export function servedPage(extra = {}) {
  const shared = {};
  before(async () => {
    assert.ok(process.argv[2], `usage: node ${process.argv[1]} PAGE-DIR`);
    shared.server = await serve(process.argv[2], { extra });
    shared.url = shared.server.url;
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

export function* walk(node) {
  yield node;
  for (const child of node.children) yield* walk(child);
}

/// Sends a drive command that must succeed; its answer.
export async function ok(page, line) {
  const answer = await drive(page, line);
  assert.equal(answer.ok, true, `${line}: ${JSON.stringify(answer)}`);
  return answer;
}

/// A tap at the design point, then `seconds` of game time.
export async function tap(page, [x, y], seconds) {
  await ok(page, `tap ${x} ${y}`);
  await ok(page, `advance ${seconds}`);
}

export async function scene(page) {
  return (await ok(page, 'tree')).scene;
}

/// Centres of the tap game's untapped frogs, lowest first.
export async function frogs(page) {
  const found = [];
  for (const n of walk(await scene(page))) {
    const frame = n.frame || '';
    const y = n.y + n.h / 2;
    if (n.type === 'Sprite' && /^frog\d/.test(frame) && !frame.endsWith('-.png') && y > FIELD_BOTTOM && y < FIELD_TOP)
      found.push([n.x + n.w / 2, y]);
  }
  return found.sort((a, b) => a[1] - b[1]);
}

/// The sorting game's frogs in sight, lowest first: grey or coloured.
export async function columnKinds(page) {
  const column = [...walk(await scene(page))].filter((n) => n.type === 'CFrog').sort((a, b) => a.y - b.y);
  return column.map((frog) => (frog.frame === 'frog-.png' ? 'gray' : 'color'));
}

/// The sorting game's lowest frog: grey or coloured.
export async function lowestKind(page) {
  return (await columnKinds(page))[0];
}

/// The texts of the defeat dialog on the scene, which must be there.
export async function dialogTexts(page) {
  const dialog = [...walk(await scene(page))].find((n) => n.type === 'CDefeatDialog');
  assert.ok(dialog, 'the race ended with its dialog');
  return [...walk(dialog)].filter((n) => n.text).map((n) => n.text);
}

/// The canvas's box in the page and the picture's box inside it (CSS pixels).
export async function boxes(page) {
  return page.evaluate(({ width, height }) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const scale = Math.min(r.width / width, r.height / height);
    const picture = { x: r.left + (r.width - width * scale) / 2, y: r.top + (r.height - height * scale) / 2,
                      width: width * scale, height: height * scale };
    return { canvas: { x: r.left, y: r.top, width: r.width, height: r.height }, picture, scale };
  }, DESIGN);
}

/// Where design point (x, y) (origin lower left) lies on the page.
export async function onPage(page, [x, y]) {
  const { picture, scale } = await boxes(page);
  return [picture.x + x * scale, picture.y + (DESIGN.height - y) * scale];
}

/// From the start scene through the menus to a tap-game race.
export async function toTapRace(page) {
  await ok(page, 'step 1');
  assert.equal((await scene(page)).type, 'CStartScene');
  await tap(page, PLAY_NOW, 2);
  assert.equal((await scene(page)).type, 'CMainScene');
  await tap(page, PLAY, 0.1);
  await tap(page, TAP_GAME, 0.6);
  await tap(page, GO, 0.6);
  assert.equal((await scene(page)).type, 'CPlayScene1');
}

/// From the start scene to the end of a tap-game race with `taps` right taps;
/// the texts of its dialog.
export async function playRace(page, taps) {
  await toTapRace(page);
  for (let i = 0; i < taps; ++i) {
    const [lowest] = await frogs(page);
    assert.ok(lowest, `a frog to tap (tap ${i + 1})`);
    await tap(page, lowest, 0.12);
  }
  await ok(page, 'advance 31');   // the race's 30 seconds run out, then its dialog fades in
  return dialogTexts(page);
}
