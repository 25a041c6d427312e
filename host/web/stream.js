// The game's files beyond what its start needs (the build packs them into
// pondaria-content.data, with an index) stream in once the game has started,
// while the player looks at the start scene; until they are there the game's
// loads of them wait (Module.pondariaContentArriving), so the splash's bar
// follows them. A driven, replayed or recorded run has them before it starts,
// and runs as on the desktop.
'use strict';
(function () {
  // In double quotes: the build puts the names it gives them by their content there.
  const data = "pondaria-content.data", index = "pondaria-content.json";
  // The parameters under which the page's clock is exact (see page.js's flags).
  const params = new URLSearchParams(location.search);
  const exact = ['drive', 'replay', 'record'].some((name) => params.has(name));

  async function fetched(file, as) {
    const response = await fetch(file);
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    return response[as]();
  }

  // Every file of the package into the game's resources.
  async function unpack() {
    const [files, bytes] = await Promise.all([fetched(index, 'json'), fetched(data, 'arrayBuffer')]);
    for (const file of files)
      Module.FS.writeFile('/Resources/' + file.name, new Uint8Array(bytes, file.start, file.end - file.start));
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
