// What the browser tests share: the page served from 127.0.0.1 only, and
// Debian's Chromium launched through playwright-core with the network's
// background traffic off. Everything started here is ended by close().
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.rec': 'text/plain; charset=utf-8',
};

/// Serves the files of `root` (and of `extra`: URL path -> file) on 127.0.0.1
/// at `port` (0: any free one); `routes` (URL path -> function(request,
/// response)) answer their paths themselves, and requests under /v1/ go on to
/// `api` when it is given (a server beside the page, on the page's origin).
/// Resolves to { url, close }.
export function serve(root, { port = 0, extra = {}, routes = {}, api = null } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (routes[urlPath]) {
      routes[urlPath](request, response);
      return;
    }
    if (api && urlPath.startsWith('/v1/')) {
      const onward = http.request(new URL(request.url, api), { method: request.method, headers: request.headers },
        (answer) => { response.writeHead(answer.statusCode, answer.headers); answer.pipe(response); });
      // Nobody there: no answer at all, as from the server's own address.
      onward.on('error', () => request.socket.destroy());
      request.pipe(onward);
      return;
    }
    const file = extra[urlPath] || path.join(base, urlPath === '/' ? 'index.html' : urlPath);
    if (!extra[urlPath] && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const address = server.address();
      resolve({ url: `http://127.0.0.1:${address.port}/`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

/// Serves `folder` as a host does, through host/web/serve.py (compressed
/// copies, caching headers) on 127.0.0.1 at `port` (0: any free one).
/// Resolves to { url, port, close }.
export async function serveAsHost(folder, port = 0) {
  const script = fileURLToPath(new URL('../../host/web/serve.py', import.meta.url));
  const server = spawn('python3', [script, folder, '--port', String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await readline.createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  if (line.done) throw new Error(`serve.py did not serve ${folder}`);
  const url = line.value.trim();
  return { url, port: Number(new URL(url).port), close: () => new Promise((done) => {
    if (server.exitCode !== null) done();
    else { server.once('exit', done); server.kill(); }
  }) };
}

/// Debian's Chromium: PONDARIA_CHROMIUM when set, else chromium on PATH.
export function chromiumPath() {
  if (process.env.PONDARIA_CHROMIUM) return process.env.PONDARIA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install it (scripts/setup-web) or set PONDARIA_CHROMIUM');
}

// The machine reaches no network: Chromium is kept from trying.
const quietFlags = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                    '--no-first-run', '--disable-quic'];

/// A headless Chromium; its close() ends every process it started.
export function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: quietFlags, timeout: 60000 });
}

/// A headless Chromium whose profile is kept in `dir`, as service workers and
/// installability need (a plain context is incognito); close() ends it.
export function launchProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), headless: true, args: quietFlags,
                                                 timeout: 60000, ...options });
}

/// Opens `url` in a new page of `browser` and waits for the game to start.
/// Every console line goes to `log` (an array) when one is given; `problems`
/// lists what went wrong there (see watchConsole).
export async function openGame(browser, url, { viewport = { width: 800, height: 1280 }, log, context } = {}) {
  const ctx = context || await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const page = await ctx.newPage();
  const problems = watchConsole(page, log ? (line) => log.push(line) : undefined);
  await page.goto(url);
  await page.evaluate(() => window.pondaria.ready);
  return { context: ctx, page, problems };
}

/// Sends one drive-protocol line to the page and returns its answer, parsed.
export async function drive(page, line) {
  const text = await page.evaluate((command) => window.pondaria.drive(command), line);
  return JSON.parse(text);
}

// Console errors a sound page may print, each with why it is harmless.
const allowedErrors = [
  // A store or share page opened in a new tab finds no network here.
  /^Failed to load resource: net::ERR_/,
];

/// Sends every console line of `page` to `echo` and returns the list of what
/// went wrong there: page errors (a wasm trap among them), uncaught promise
/// rejections and console errors off the allow-list.
export function watchConsole(page, echo = () => {}) {
  const problems = [];
  page.on('console', (message) => {
    const text = message.text();
    echo(message.type() === 'log' ? text : `${message.type()}: ${text}`);
    if (message.type() === 'error' && !allowedErrors.some((allowed) => allowed.test(text)))
      problems.push('console error: ' + text);
  });
  page.on('pageerror', (error) => {
    echo('page error: ' + error.message);
    problems.push('page error: ' + error.message);
  });
  return problems;
}
