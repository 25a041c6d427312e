// The game's files beyond what its start needs (the build packs them into
// pondaria-content.data, with an index) stream in once the game has started,
// while the player looks at the start scene, each file there as soon as its
// bytes are; until they all are, the game's loads of one still missing wait
// (Module.pondariaContentArriving), so the splash's bar follows them. A
// driven, replayed or recorded run has them before it starts, and runs as on
// the desktop.
'use strict';
(function () {
  // In double quotes: the build puts the names it gives them by their content there.
  const data = "pondaria-content.data", index = "pondaria-content.json";
  // The parameters under which the page's clock is exact (see page.js's flags).
  const params = new URLSearchParams(location.search);
  const exact = ['drive', 'replay', 'record'].some((name) => params.has(name));

  async function fetched(file) {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    return response;
  }

  // Every file of the package into the game's resources, in the package's
  // order, each once its last byte has arrived.
  async function unpack() {
    const [files, body] = await Promise.all([fetched(index).then((r) => r.json()), fetched(data).then((r) => r.body)]);
    const bytes = new Uint8Array(files.length ? files[files.length - 1].end : 0);
    let arrived = 0, written = 0;
    for (const reader = body.getReader(); ;) {
      const { done, value } = await reader.read();
      if (done) break;
      bytes.set(value, arrived);
      arrived += value.length;
      for (; written < files.length && files[written].end <= arrived; ++written)
        Module.FS.writeFile('/Resources/' + files[written].name, bytes.subarray(files[written].start, files[written].end));
    }
    if (written < files.length) throw new Error(`${data}: cut short at ${files[written].name}`);
  }

  function failed(error) {
    window.pondariaPage.refuse('a file of the game did not arrive: ' + error.message);
    throw error;
  }

  // window.pondaria.arrived: resolves once every file is there.
  if (exact) {
    window.pondaria.arrived = new Promise((resolve, reject) => Module.preRun.push(() => {
      Module.addRunDependency('content');
      unpack().then(() => Module.removeRunDependency('content'), failed).then(resolve, reject);
    }));
  } else {
    Module.pondariaContentArriving = true;
    window.pondaria.arrived = window.pondaria.ready.then(() => unpack().then(() => {
      Module.pondariaContentArriving = false;
    }, failed));
  }
  window.pondaria.arrived.catch(() => {});
})();
