// The page as an app on the home screen: its service worker (sw.js) keeps
// this build's files for the next visit and for play without a network. It
// is registered once every file of the game has arrived, so its copies come
// from the browser's cache instead of racing the game's own downloads.
'use strict';
if ('serviceWorker' in navigator) {
  const register = () => navigator.serviceWorker.register('sw.js')
    .catch((error) => console.log('pondaria: no offline copy: ' + error));
  window.pondaria.arrived.then(register, register);
}
