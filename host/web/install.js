// The page as an app on the home screen: its manifest, and its service worker
// (sw.js), which keeps this build's files for the next visit and for play
// without a network. Both come once every file of the game has arrived: the
// manifest's icons do not take the network from the start, and the worker's
// copies come from the browser's cache instead of racing the game's own
// downloads.
'use strict';
(function () {
  function becomeApp() {
    document.head.append(Object.assign(document.createElement('link'), { rel: 'manifest', href: 'manifest.webmanifest' }));
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('sw.js').catch((error) => console.log('pondaria: no offline copy: ' + error));
  }
  window.pondaria.arrived.then(becomeApp, becomeApp);
})();
