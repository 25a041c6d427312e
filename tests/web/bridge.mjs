// The game's page in Chromium behind the drive protocol's own lines: each line
// on standard input is a drive command for the page's drive API, answered with
// its one line of JSON on standard output, as `pondaria --headless --drive`
// answers. The page's console goes to standard error. The end-to-end tests'
// page transport (tests/e2e/drive.py) runs it.
//   node bridge.mjs PAGE-DIR [--package NAME] [--epoch SECONDS] [--seed DIR]
//                   [--viewport WxH] [--record FILE | --replay FILE] [--featured FILE]
//                   [--leaderboard URL]
// --seed DIR: the files of DIR become the game's private files before it starts.
// --record FILE: the run is recorded (?record) into FILE when the bridge ends.
// --replay FILE: the page plays the recording FILE (?replay), then takes commands.
// --featured FILE: the page's own server answers the featured-content request with FILE.
// --leaderboard URL: the page's leaderboard-url is its own origin, whose /v1/ goes on to URL.
// `shot FILE` writes the picture into FILE, as the desktop does. Lines starting
// with "@" are the bridge's own:
//   @read NAME     a private file's bytes (or, NAME starting with "/", any file's
//                  of the page): {"ok":true,"base64":...} or ok false
// When the game leaves (its "exit"), the bridge ends after that answer with
// status 0, as the program does; so does the end of input. A page error, an
// uncaught rejection or a console error off the allow-list ends it with 3.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { launch, serve, watchConsole } from './harness.mjs';

const storage = '/pondaria';

function options(argv) {
  const o = { page: argv[0], package: 'org.pondaria.game', epoch: null, seed: null, viewport: [800, 1280],
              record: null, replay: null, featured: null };
  for (let i = 1; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) usage(`${name} needs a value`);
    if (name === '--package') o.package = value;
    else if (name === '--epoch') o.epoch = value;
    else if (name === '--seed') o.seed = value;
    else if (name === '--record') o.record = value;
    else if (name === '--replay') o.replay = value;
    else if (name === '--featured') o.featured = value;
    else if (name === '--leaderboard') o.leaderboard = value;
    else if (name === '--viewport' && /^\d+x\d+$/.test(value)) o.viewport = value.split('x').map(Number);
    else usage(`unknown option ${name} ${value}`);
  }
  if (!o.page) usage('no page folder');
  if (o.replay && (o.record || o.seed)) usage('a replay takes its files from its recording and is not recorded');
  return o;
}

function usage(why) {
  process.stderr.write(`bridge: ${why}\nusage: node bridge.mjs PAGE-DIR [--package NAME] [--epoch S] [--seed DIR] [--viewport WxH] [--record FILE | --replay FILE] [--featured FILE] [--leaderboard URL]\n`);
  process.exit(2);
}

// The page's index with `settings` (name -> value) among its own; settings named twice take the last.
function indexWith(pageDir, settings, file) {
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const block = /window\.pondariaSettings = (\{[^}]*\});/;
  if (!block.test(html)) throw new Error('the page has no settings block');
  const merged = { ...JSON.parse(html.match(block)[1]), ...settings };
  fs.writeFileSync(file, html.replace(block, `window.pondariaSettings = ${JSON.stringify(merged)};`));
}

// Started, and a replay played to its end.
async function started(page) {
  await page.evaluate(() => window.pondaria.replayed);
}

// Writes the seed files into the page's storage, keeps them in IndexedDB and
// loads the page again, so the game starts on them as on a phone's files.
async function seed(page, dir, privateDir) {
  const files = fs.readdirSync(dir).map((name) => [name, fs.readFileSync(path.join(dir, name)).toString('base64')]);
  await page.evaluate(async ({ files, privateDir }) => {
    Module.FS.mkdirTree(privateDir);
    for (const [name, base64] of files)
      Module.FS.writeFile(privateDir + '/' + name, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    await window.pondariaPage.persist();
  }, { files, privateDir });
  await page.reload();
  await started(page);
}

// One drive command; whether the game has left after it.
function drive(page, line) {
  return page.evaluate(async (command) => {
    const answer = await window.pondaria.drive(command);
    const card = document.getElementById('card');
    return { answer, left: !card.hidden && card.querySelector('h2').textContent === 'Thanks for playing' };
  }, line);
}

async function shot(page, file) {
  const { answer, left } = await drive(page, 'shot');
  const parsed = JSON.parse(answer);
  if (parsed.ok) {
    fs.writeFileSync(file, Buffer.from(parsed.url.slice(parsed.url.indexOf(',') + 1), 'base64'));
    delete parsed.url;
  }
  return { answer: JSON.stringify(parsed), left };
}

async function readFile(page, file) {
  const base64 = await page.evaluate((file) => {
    try {
      const bytes = Module.FS.readFile(file);
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      return btoa(text);
    } catch {
      return null;
    }
  }, file);
  return { answer: JSON.stringify(base64 === null ? { ok: false, error: 'no such file' } : { ok: true, base64 }), left: false };
}

// Where the game keeps its private files: a replay plays in a folder of its own.
function privateFolder(page, o) {
  if (!o.replay) return Promise.resolve(`${storage}/${o.package}`);
  return page.evaluate((packageName) => {
    const folder = Module.FS.readdir('/tmp').find((name) => name.startsWith('pondaria-replay-'));
    return `/tmp/${folder}/${packageName}`;
  }, o.package);
}

// The address that opens the game as asked.
function address(url, o) {
  if (o.replay) return url + '?replay=recording.rec&drive';
  return url + '?drive' + (o.record ? '&record' : '') + (o.epoch ? '&epoch=' + o.epoch : '');
}

async function main() {
  const o = options(process.argv.slice(2));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pondaria-bridge-'));
  const index = path.join(work, 'index.html');
  const extra = { '/': index, '/index.html': index };
  if (o.replay) extra['/recording.rec'] = path.resolve(o.replay);
  if (o.featured) extra['/more/start.php'] = path.resolve(o.featured);
  const server = await serve(o.page, { extra, api: o.leaderboard });
  const origin = server.url.slice(0, -1);
  indexWith(o.page, { package: o.package, ...(o.featured ? { 'featured-url': origin } : {}),
                      ...(o.leaderboard ? { 'leaderboard-url': origin } : {}) }, index);
  const browser = await launch();
  let status = 0;
  try {
    const context = await browser.newContext({ viewport: { width: o.viewport[0], height: o.viewport[1] }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    const problems = watchConsole(page, (line) => process.stderr.write(line + '\n'));
    await page.goto(address(server.url, o));
    await started(page);
    const privateDir = await privateFolder(page, o);
    if (o.seed) await seed(page, o.seed, privateDir);
    for await (const line of readline.createInterface({ input: process.stdin })) {
      const [word, rest] = [line.split(' ')[0], line.slice(line.indexOf(' ') + 1)];
      const { answer, left } = word === 'shot' && rest && rest !== line ? await shot(page, rest)
                             : word === '@read' ? await readFile(page, rest.startsWith('/') ? rest : `${privateDir}/${rest}`)
                             : await drive(page, line);
      if (problems.length) break;   // unanswered: the client fails on the log
      process.stdout.write(answer + '\n');
      if (left || line.trim() === 'quit') break;
    }
    if (o.record) fs.writeFileSync(o.record, await page.evaluate(() => window.pondaria.recording()));
    if (problems.length) {
      process.stderr.write(`bridge: the page went wrong:\n  ${problems.join('\n  ')}\n`);
      status = 3;
    }
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(status);
}

main().catch((error) => {
  process.stderr.write('bridge: ' + (error.stack || error) + '\n');
  process.exit(1);
});
