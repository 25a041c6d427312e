// The names the program's script shares with the page's scripts (page.js,
// stream.js) and the browser tests, which the compiler that makes the
// script small must leave as they are: it renames every other one.
/** @externs */

// The page's services the program calls (page.js).
var pondariaPage = {};
pondariaPage.copy;
pondariaPage.openTab;
pondariaPage.persistThenResume;
pondariaPage.refuse;
pondariaPage.replayed;
pondariaPage.share;
pondariaPage.showExitCard;
pondariaPage.showMessage;
pondariaPage.showWorldBoards;
pondariaPage.started;
pondariaPage.watching;

// What the page sets on Module and the program reads (stream.js).
var pondariaModule = {};
pondariaModule.pondariaContentArriving;

// The file system's calls the page and the tests make, their options and answers.
var pondariaFileSystem = {};
pondariaFileSystem.analyzePath;
pondariaFileSystem.canOwn;
pondariaFileSystem.encoding;
pondariaFileSystem.exists;
pondariaFileSystem.mkdir;
pondariaFileSystem.mkdirTree;
pondariaFileSystem.mount;
pondariaFileSystem.readFile;
pondariaFileSystem.readdir;
pondariaFileSystem.syncfs;
pondariaFileSystem.writeFile;

// The storage's database, which the page opens for it (page.js).
var pondariaStorage = {};
pondariaStorage.DB_STORE_NAME;
pondariaStorage.DB_VERSION;
pondariaStorage.dbs;

// The sound's state, which the tests read (Module.SDL2).
var pondariaSound = {};
pondariaSound.audioContext;
