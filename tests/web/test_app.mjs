// The page as an app, served as a host serves it (host/web/serve.py), in a
// profile kept on disk as service workers and installability need: Chromium
// finds nothing against installing it; after one visit a reload without a
// network plays a race to its end and keeps the best; and another build
// served while the page is open is taken whole at the next start, never
// within the open page.
//   node test_app.mjs PAGE-DIR LINKED-DIR PAGE-FILE...
// LINKED-DIR and the PAGE-FILEs are what host/web/stage.py made PAGE-DIR
// from; the test makes the other build from them the same way.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchProfile, serveAsHost, watchConsole } from './harness.mjs';
import { ok, playRace } from './scenes.mjs';

const [pageDir, linked, ...pageFiles] = process.argv.slice(2);
const stage = fileURLToPath(new URL('../../host/web/stage.py', import.meta.url));
const shared = {};

before(async () => {
  assert.ok(pageFiles.length, `usage: node ${process.argv[1]} PAGE-DIR LINKED-DIR PAGE-FILE...`);
  shared.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-app-'));
  shared.server = await serveAsHost(pageDir);
  shared.context = await launchProfile(path.join(shared.dir, 'profile'), { viewport: { width: 800, height: 1280 } });
});
after(async () => {
  await shared.context?.close();
  await shared.server?.close();
  fs.rmSync(shared.dir, { recursive: true, force: true });
});

// A page of the profile at `query`, started, with its problems and every
// response it had: [file, from the service worker].
async function open(query = '?drive&epoch=1700000000') {
  const page = await shared.context.newPage();
  const problems = watchConsole(page);
  const responses = [];
  page.on('response', (r) => responses.push([new URL(r.url()).pathname.slice(1) || 'index.html', r.fromServiceWorker()]));
  await page.goto(shared.server.url + query);
  await page.evaluate(() => window.pondaria.ready);
  return { page, problems, responses };
}

// The build's digest and program, as its page names them.
function build(folder) {
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const index = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  return { cache: 'pondaria-' + /const BUILD = "([0-9a-f]+)"/.exec(worker)[1],
           program: /src="(pondaria\.[0-9a-f]+\.js)"/.exec(index)[1] };
}

// Waits until the service worker of the build whose cache is `cache` is the
// active one: it takes over once no page of the old build is open.
async function activated(cache) {
  let worker;
  for (const w of shared.context.serviceWorkers())
    if (await w.evaluate(() => CACHE).catch(() => null) === cache) worker = w;
  assert.ok(worker, `a service worker of ${cache}`);
  await worker.evaluate(() => new Promise((resolve) => {
    const check = () => (self.registration.active && !self.registration.waiting ? resolve() : setTimeout(check, 10));
    check();
  }));
}

test('Chromium finds nothing against installing the page', { timeout: 120000 }, async () => {
  const { page, problems } = await open('');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await shared.context.newCDPSession(page);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  assert.equal(JSON.parse(manifest.data).orientation, 'portrait');
  assert.deepEqual(problems, []);
  await page.close();
});

test('after one visit a reload without a network plays a race to its end and keeps the best', { timeout: 240000 }, async () => {
  const { page, problems, responses } = await open();
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.ok((await playRace(page, 5)).includes('You have beaten 5 frogs.\n\nThe highest is 5'));
  await shared.context.setOffline(true);
  try {
    responses.length = 0;
    await page.reload();
    await page.evaluate(() => window.pondaria.ready);
    assert.ok((await playRace(page, 2)).includes('You have beaten 2 frogs.\n\nThe highest is 5'), 'the best was kept');
    const fromNetwork = responses.filter(([, kept]) => !kept).map(([file]) => file);
    assert.deepEqual(fromNetwork, [], 'every file came from the service worker');
  } finally {
    await shared.context.setOffline(false);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('another build served while the page is open is taken whole at the next start', { timeout: 240000 }, async () => {
  const old = build(pageDir);
  const { page, responses } = await open();
  assert.ok(responses.every(([, kept]) => kept), 'the page came from the service worker');

  // The other build: the same program but for a line, staged as the build stages it.
  const otherLinked = path.join(shared.dir, 'linked');
  const otherPage = path.join(shared.dir, 'page');
  fs.cpSync(linked, otherLinked, { recursive: true });
  fs.appendFileSync(path.join(otherLinked, 'pondaria.js'), '\n// another build\n');
  execFileSync('python3', [stage, otherLinked, otherPage, 'pondaria', ...pageFiles]);
  const next = build(otherPage);
  assert.notEqual(next.program, old.program);
  const port = shared.server.port;
  await shared.server.close();
  shared.server = await serveAsHost(otherPage, port);

  // The open page finds the update; it waits, fetched whole, while the page plays on.
  const waiting = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (worker && worker.state !== 'installed')
      await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state !== 'installing' && resolve()));
    return Boolean(registration.waiting);
  });
  assert.ok(waiting, 'the other build waits for the next start');
  await ok(page, 'step 1');
  assert.deepEqual(await page.evaluate(() => [...document.scripts].map((s) => s.getAttribute('src')).filter((s) => s && s.startsWith('pondaria.'))),
                   [old.program], 'the open page keeps its own program');
  await page.close();
  await activated(next.cache);

  // The next start is the other build's, every file from its own cache, the old cache gone.
  const started = await open();
  assert.deepEqual(await started.page.evaluate(() => [...document.scripts].map((s) => s.getAttribute('src')).filter((s) => s && s.startsWith('pondaria.'))),
                   [next.program]);
  assert.deepEqual(started.responses.filter(([, kept]) => !kept).map(([file]) => file), []);
  assert.deepEqual(await started.page.evaluate(() => caches.keys()), [next.cache]);
  assert.deepEqual(started.problems, []);
  await started.page.close();
});
