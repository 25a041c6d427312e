// The page around the game: its settings and URL parameters as the game's
// flags, its files in IndexedDB, the recording a replay or a watched run
// fetches, the loading bar, full screen, hiding and showing, the cards the
// game asks for (RANK's world boards among them), the browser's back, and the drive API.
'use strict';
(function () {
  const storage = '/pondaria';
  const replayFile = '/tmp/replay.rec';
  const recordFile = '/tmp/recording.rec';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const card = document.getElementById('card');
  const params = new URLSearchParams(location.search);
  const watching = params.has('watch');
  const replaying = params.has('replay') || watching;
  let resolveReady, rejectReady, resolveReplayed, rejectReplayed;
  const ready = new Promise((resolve, reject) => { resolveReady = resolve; rejectReady = reject; });
  // A replay's end: the drive API's commands wait for it.
  const replayed = new Promise((resolve, reject) => { resolveReplayed = resolve; rejectReplayed = reject; });
  ready.catch(() => {});
  replayed.catch(() => {});

  // The game's flags: the page's settings, then what the address asks for.
  // Addresses the game fetches or opens stay the page's own settings: a link
  // cannot point them elsewhere.
  function flags() {
    const args = ['--storage', storage, '--resources', '/Resources/'];
    for (const [name, value] of Object.entries(window.pondariaSettings || {}))
      if (value !== '') args.push('--' + name, String(value));
    if (params.has('drive')) args.push('--drive');
    if (params.has('epoch')) args.push('--epoch', params.get('epoch'));
    if (replaying) args.push('--replay', replayFile);
    if (params.has('record')) args.push('--record', recordFile);
    for (const name of params.keys())
      if (!['drive', 'epoch', 'replay', 'watch', 'record'].includes(name)) console.log('pondaria: ignoring the page parameter ' + name);
    return args;
  }

  const otherTab = 'The game is open in another tab';
  // A card over the game, with `more` (elements) below its text; the number it is shown as.
  let cardsShown = 0;
  function showCard(title, text, label, action, more = []) {
    card.querySelector('h2').textContent = title;
    card.querySelector('p').textContent = text;
    card.querySelector('.more').replaceChildren(...more);
    const button = card.querySelector('button');
    button.textContent = label;
    button.onclick = action;
    card.hidden = false;
    return ++cardsShown;
  }
  const closeCard = () => { card.hidden = true; };

  // The browser's back (a phone's back gesture or button) is the game's back
  // key, as on a phone: it closes a card or goes where the game's back goes,
  // and the page stays, on one history entry of its own taken again at each
  // back. Once the game has ended (its main menu's exit) a back leaves the page,
  // as it does from a replay, which takes no input of the player's.
  let ended = false;
  function keepBackInThePage() {
    if (replaying) return;
    if (!(history.state && history.state.pondaria)) history.pushState({ pondaria: true }, '');
    window.addEventListener('popstate', () => {
      if (ended) return;
      if (!card.hidden) card.hidden = true;
      else Module._pondaria_back();
      if (Module._pondaria_take_committed()) persist();
      if (!ended) history.pushState({ pondaria: true }, '');
    });
  }

  // Without IndexedDB the game plays on, but keeps nothing past the page. A
  // replay never touches the player's store: it plays in the page's memory,
  // dropped with the page, whatever its recording names.
  let keeping = Boolean(window.indexedDB) && !replaying;

  // Copies the storage folder to IndexedDB; resolves when it is there. One
  // copy runs at a time: a second waits for the first.
  let persisting = Promise.resolve();
  function persist() {
    if (!keeping) return persisting;
    persisting = persisting.then(() => new Promise((resolve) => Module.FS.syncfs(false, (error) => {
      if (error) console.warn('pondaria: storage not saved: ' + error);
      resolve();
    })));
    return persisting;
  }

  // Opens the game's database for the storage (which then uses this
  // connection), so that another tab holding it at another version shows a
  // card instead of an endless "Loading". Resolves to false when the storage
  // is not kept; rejects when the game must not start.
  function openDatabase() {
    const { IDBFS } = Module;
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(storage, IDBFS.DB_VERSION);
      let blocked = false;
      request.onupgradeneeded = () => {   // as the storage makes it
        const files = request.result.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
          ? request.transaction.objectStore(IDBFS.DB_STORE_NAME) : request.result.createObjectStore(IDBFS.DB_STORE_NAME);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onblocked = () => {
        blocked = true;
        console.warn('pondaria: another tab holds the game\'s storage open: waiting for it to close');
        loading.hidden = true;
        showCard(otherTab, 'Close the other tab to play here.', 'Reload', () => location.reload());
      };
      request.onsuccess = () => {
        if (blocked) {
          card.hidden = true;
          loading.hidden = false;
        }
        IDBFS.dbs[storage] = request.result;
        resolve(true);
      };
      request.onerror = (event) => {
        event.preventDefault();
        if (request.error.name === 'VersionError') {
          reject(Object.assign(new Error('another tab holds the game\'s storage at a newer version: close it, then reload this page'),
                               { title: otherTab }));
          return;
        }
        console.warn('pondaria: storage not kept: ' + request.error);
        resolve(false);
      };
    });
  }

  // Reads the storage back before the game starts.
  async function readStorage() {
    const FS = Module.FS;
    FS.mkdir(storage);
    if (!keeping) {
      if (!replaying) console.warn('pondaria: storage not kept: this browser gives the page no IndexedDB');
      return;
    }
    keeping = await openDatabase();
    if (!keeping) return;
    FS.mount(Module.IDBFS, {}, storage);
    await new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) console.warn('pondaria: storage not read: ' + error);
      resolve();
    }));
  }

  // The world leaderboard server of the page's settings, or null.
  function worldServer() {
    const server = (window.pondariaSettings || {})['leaderboard-url'];
    return server ? new URL(server.endsWith('/') ? server : server + '/', location.href) : null;
  }

  // What a replay plays: the recording ?replay= names, from the page's own
  // server only, or the run ?watch= names, from the world leaderboard server.
  const replayName = watching ? 'the run ' + params.get('watch') : params.get('replay');
  function recordingSource() {
    if (!watching) return { url: new URL(params.get('replay'), location.href), origin: location.origin, server: 'this page\'s server' };
    const server = worldServer();
    if (!server) throw new Error('this page has no world boards');
    return { url: new URL('v1/runs/' + encodeURIComponent(params.get('watch')) + '/recording', server),
             origin: server.origin, server: 'the world boards\' server' };
  }

  // The recording to replay: from its server only (a redirect off it is
  // refused too) and no larger than the game replays, kept in one copy.
  async function fetchRecording(limit) {
    const { url, origin, server } = recordingSource();
    if (url.origin !== origin) throw new Error('it is not on ' + server);
    const response = await fetch(url);
    const refuse = (why) => {
      response.body?.cancel();
      throw new Error(why);
    };
    if (new URL(response.url).origin !== origin) refuse(`it redirects off ${server} to ${response.url}`);
    if (!response.ok) refuse(`HTTP ${response.status} ${response.statusText}`.trim());
    const tooLarge = `it is larger than the game replays (${limit} bytes)`;
    if (!response.headers.has('Content-Encoding') && Number(response.headers.get('Content-Length')) > limit) refuse(tooLarge);
    const chunks = [];
    let size = 0;
    for (const reader = response.body.getReader(); ;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel();
        throw new Error(tooLarge);
      }
      chunks.push(value);
    }
    if (chunks.length === 1) return chunks[0];
    const bytes = new Uint8Array(size);
    chunks.reduce((at, chunk) => (bytes.set(chunk, at), at + chunk.length), 0);
    return bytes;
  }

  // The game starts once its storage is read and a replay's recording is in
  // its file; it never starts when either is refused.
  function prepare() {
    Module.addRunDependency('prepare');
    const recording = replaying && fetchRecording(Module._pondaria_max_recording_bytes()).then(
      (bytes) => Module.FS.writeFile(replayFile, bytes, { canOwn: true }),
      (error) => { throw new Error(`cannot replay ${replayName}: ${error.message}`); });
    Promise.all([readStorage(), recording])
      .then(() => Module.removeRunDependency('prepare'))
      .catch((error) => page.refuse(error.message, error.title));
  }

  // RANK's card: the boards the game names, read from the world leaderboard
  // server, each row with a link that watches its run (?watch=RUN). The card
  // says so while they are on their way, and why when they cannot be read.
  const boardTimeoutMs = 10000;
  const isRow = (row) => row && Number.isInteger(row.rank) && Number.isInteger(row.score) &&
    typeof row.name === 'string' && typeof row.run === 'string' && typeof row.player === 'string';

  async function fetchBoard(url) {
    const response = await fetch(url, { signal: AbortSignal.timeout(boardTimeoutMs) });
    if (!response.ok) throw new Error('the server answers ' + response.status);
    const board = await response.json().catch(() => null);
    const around = board?.around ?? [];
    if (!Array.isArray(board?.top) || !Array.isArray(around) || ![...board.top, ...around].every(isRow))
      throw new Error('the server\'s answer is not a board');
    return { top: board.top, around };
  }

  // The top, then the player's place with its neighbours where they follow
  // it; null where ranks are left out.
  function shownRows({ top, around }) {
    const rows = [...top];
    let last = top.length ? top[top.length - 1].rank : 0;
    for (const row of around.filter((r) => r.rank > last)) {
      if (row.rank > last + 1) rows.push(null);
      rows.push(row);
      last = row.rank;
    }
    return rows;
  }

  function element(tag, text) {
    const made = document.createElement(tag);
    made.textContent = text;
    return made;
  }

  function boardSection(name, board, { player, empty, notOn }) {
    const section = document.createElement('section');
    section.append(element('h3', name));
    if (!board.top.length) {
      section.append(element('p', empty));
      return section;
    }
    const table = document.createElement('table');
    for (const row of shownRows(board)) {
      const line = table.insertRow();
      if (!row) {
        line.insertCell().textContent = '\u2026';
        continue;
      }
      if (row.player === player) line.className = 'you';
      line.insertCell().textContent = row.rank + '.';
      line.insertCell().textContent = row.name + (row.player === player ? ' (you)' : '');
      line.insertCell().textContent = String(row.score);
      const watch = element('a', 'Watch');
      watch.href = '?watch=' + encodeURIComponent(row.run);
      line.insertCell().append(watch);
    }
    section.append(table);
    if (!board.around.length) section.append(element('p', notOn));
    return section;
  }

  async function showWorldBoards(ask) {
    const { boards, title, fetching, unreachable } = ask;
    const shown = showCard(title, fetching, 'OK', closeCard);
    const stillShown = () => !card.hidden && cardsShown === shown;
    try {
      const read = await Promise.all(boards.map((board) => fetchBoard(board.url)));
      if (stillShown()) showCard(title, '', 'OK', closeCard, read.map((board, i) => boardSection(boards[i].name, board, ask)));
    } catch (error) {
      const why = error.name === 'TimeoutError' ? 'no answer in time'
        : error instanceof TypeError ? 'no answer from the server' : error.message;
      if (stillShown()) showCard(title, unreachable.replace('{why}', why), 'OK', closeCard);
    }
  }

  // What the game calls (see host/web/*.cpp), each name kept for it in externs.js.
  const page = window.pondariaPage = {
    persist,
    // The game's frames wait for this copy (see host/web/main.cpp).
    persistThenResume() { persist().then(() => Module._pondaria_resume()); },
    started() {
      loading.hidden = true;
      Object.assign(document.querySelector('link[rel=icon]'), { type: 'image/png', href: 'icon-192.png' });
      keepBackInThePage();
      resolveReady();
      if (!replaying) resolveReplayed();
    },
    // A watched run plays at its own pace, and says when it is over.
    watching,
    replayed() {
      resolveReplayed();
      if (watching) showCard('The run is over', 'That was ' + replayName + ', as the world boards ranked it.', 'Play',
                             () => location.assign(location.pathname));
    },
    // The game's errors name the recording by the page's copy of it.
    refuse(error, title = 'The game cannot start') {
      ended = true;
      if (replaying) error = error.replaceAll(replayFile, replayName);
      loading.hidden = true;
      console.error('pondaria: ' + error);
      showCard(title, error, 'Reload', () => location.reload());
      rejectReady(new Error(error));
      rejectReplayed(new Error(error));
    },
    showMessage(title, text) { showCard(title, text, 'OK', closeCard); },
    showWorldBoards,
    showExitCard() {
      ended = true;
      showCard('Thanks for playing', 'See you at the pond again soon.', 'Play again', () => location.reload());
    },
    copy(text) {
      if (navigator.clipboard) navigator.clipboard.writeText(text).catch((e) => console.log('pondaria: clipboard: ' + e));
    },
    share(text) {
      if (navigator.share) navigator.share({ text }).catch((e) => console.log('pondaria: share: ' + e));
      else page.copy(text);
    },
    openTab(url) { window.open(url, '_blank', 'noopener'); },
  };

  // window.pondaria.drive(line): one drive-protocol command, answered with the
  // desktop's JSON text once what it saved has reached IndexedDB. Commands run in turn.
  let turn = Promise.resolve();
  window.pondaria = {
    ready,
    replayed,
    drive(line) {
      const run = async () => {
        await replayed;
        const answer = Module.ccall('pondaria_drive', 'string', ['string'], [String(line)]);
        if (Module._pondaria_take_committed()) await persist();
        return answer;
      };
      const result = turn.then(run);
      turn = result.catch(() => {});
      return result;
    },
    // With ?record: the run's recording so far, which `pondaria --replay` plays.
    async recording() {
      await ready;
      if (!params.has('record')) throw new Error('the page was not opened with ?record');
      return Module.FS.readFile(recordFile, { encoding: 'utf8' }) + 'end ' + Module._pondaria_frames() + '\n';
    },
  };

  const bar = loading.querySelector('.bar');
  const status = loading.querySelector('.status');
  window.Module = {
    canvas,
    arguments: flags(),
    preRun: [prepare],
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    // "Downloading data... (loaded/total)" while the game's data arrives.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
      status.textContent = m ? 'Loading' : (text || 'Starting');
    },
    onAbort(what) { page.refuse('the game stopped: ' + what); },
  };

  // A file of the game that does not arrive (the data's request throws where
  // nothing catches it) stops the page with a card, not a picture that never moves.
  window.addEventListener('error', (event) => {
    if (!loading.hidden) page.refuse('a file of the game did not arrive: ' + event.message);
  });

  // ?record offers the recording as a download.
  const saveRecording = document.getElementById('save-recording');
  saveRecording.hidden = !params.has('record');
  saveRecording.onclick = async () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([await window.pondaria.recording()], { type: 'text/plain' }));
    link.download = 'pondaria.rec';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  };
  document.getElementById('fullscreen').onclick = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  };
  // Hidden, the game pauses as on a phone sent to the background, and what it
  // saved is kept. A page going for good only keeps what was saved: none of
  // the game runs again, and its pause would first open the sound device.
  let leaving = false;
  document.addEventListener('visibilitychange', () => {
    if (!Module._pondaria_background) return;
    if (document.hidden) { if (!leaving) Module._pondaria_background(); persist(); }
    else Module._pondaria_foreground();
  });
  window.addEventListener('pagehide', (event) => {
    leaving = !event.persisted;
    if (Module.FS) persist();
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
})();
