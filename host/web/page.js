// The page around the game: its settings and URL parameters as the game's
// flags, its files in IndexedDB, the loading bar, full screen, hiding and
// showing, the cards the game asks for, and the drive API.
'use strict';
(function () {
  const storage = '/pondaria';
  const replayFile = '/tmp/replay.rec';
  const recordFile = '/tmp/recording.rec';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const card = document.getElementById('card');
  const params = new URLSearchParams(location.search);
  let resolveReady, rejectReady;
  const ready = new Promise((resolve, reject) => { resolveReady = resolve; rejectReady = reject; });
  ready.catch(() => {});

  // The game's flags: the page's settings, then what the address asks for.
  // Addresses the game fetches or opens stay the page's own settings: a link
  // cannot point them elsewhere.
  function flags() {
    const args = ['--storage', storage, '--resources', '/Resources/'];
    for (const [name, value] of Object.entries(window.pondariaSettings || {}))
      if (value !== '') args.push('--' + name, String(value));
    if (params.has('drive')) args.push('--drive');
    if (params.has('epoch')) args.push('--epoch', params.get('epoch'));
    if (params.has('replay')) args.push('--replay', replayFile);
    if (params.has('record')) args.push('--record', recordFile);
    for (const name of params.keys())
      if (!['drive', 'epoch', 'replay', 'record'].includes(name)) console.log('pondaria: ignoring the page parameter ' + name);
    return args;
  }

  function showCard(title, text, label, action) {
    card.querySelector('h2').textContent = title;
    card.querySelector('p').textContent = text;
    const button = card.querySelector('button');
    button.textContent = label;
    button.onclick = action;
    card.hidden = false;
  }

  // Without IndexedDB the game plays on, but keeps nothing past the page.
  const keeping = Boolean(window.indexedDB);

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

  // Mounts the storage and reads it back before the game starts; fetches a replay.
  function prepare() {
    const FS = Module.FS;
    FS.mkdir(storage);
    if (keeping) {
      FS.mount(Module.IDBFS, {}, storage);
      Module.addRunDependency('storage');
      FS.syncfs(true, (error) => {
        if (error) console.warn('pondaria: storage not read: ' + error);
        Module.removeRunDependency('storage');
      });
    } else {
      console.warn('pondaria: storage not kept: this browser gives the page no IndexedDB');
    }
    if (params.has('replay')) {
      Module.addRunDependency('replay');
      const url = new URL(params.get('replay'), location.href);
      const fetched = url.origin === location.origin ? fetch(url).then((r) => r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status)))
                                                     : Promise.reject(new Error('not on this page\'s server'));
      fetched.then((bytes) => FS.writeFile(replayFile, new Uint8Array(bytes)))
             .catch((error) => page.refuse('cannot read the replay ' + url + ': ' + error.message))
             .finally(() => Module.removeRunDependency('replay'));
    }
  }

  // What the game calls (see host/web/*.cpp).
  const page = window.pondariaPage = {
    persist,
    // The game's frames wait for this copy (see host/web/main.cpp).
    persistThenResume() { persist().then(() => Module._pondaria_resume()); },
    started() { loading.hidden = true; resolveReady(); },
    refuse(error) {
      loading.hidden = true;
      console.error('pondaria: ' + error);
      showCard('The game cannot start', error, 'Reload', () => location.reload());
      rejectReady(new Error(error));
    },
    showMessage(title, text) { showCard(title, text, 'OK', () => { card.hidden = true; }); },
    showExitCard() { showCard('Thanks for playing', 'See you at the pond again soon.', 'Play again', () => location.reload()); },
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
    drive(line) {
      const run = async () => {
        await ready;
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
  // Hidden, the game pauses as on a phone sent to the background, and what it saved is kept.
  document.addEventListener('visibilitychange', () => {
    if (!Module._pondaria_background) return;
    if (document.hidden) { Module._pondaria_background(); persist(); }
    else Module._pondaria_foreground();
  });
  window.addEventListener('pagehide', () => { if (Module.FS) persist(); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
})();
