// Runs before the game starts: the data folder on IndexedDB, read back in before
// main, and written back after each change the store commits. The page (index.html)
// says whether this tab owns the save (Module.phonerunStorage: 'own', or 'shared'
// when the game is open in another tab) and shows the one-line notices.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/save';
  ENV.PHONERUN_DATA_DIR = dir;
  // The game's language follows the browser's.
  if (typeof navigator !== 'undefined' && navigator.language) ENV.LANG = String(navigator.language);
  // A developer's own collector and its timings (the browser test sets these before
  // the page loads, as PHONERUN_ANALYTICS_* in the environment do natively). Only
  // script already running in this page can set them, and it could send anything anyway.
  var dev = typeof window !== 'undefined' ? window.PHONERUN_DEV_ENV : null;
  if (dev && typeof dev === 'object')
    ['PHONERUN_ANALYTICS_URL', 'PHONERUN_ANALYTICS_FLUSH', 'PHONERUN_ANALYTICS_RETRY'].forEach(function (k) {
      if (typeof dev[k] === 'string') ENV[k] = dev[k];
    });
  FS.mkdir(dir);
  var notice = Module.phonerunNotice || function (key, detail) { console.warn('[Web] ' + detail); };
  // Until the save is known to be readable and this tab's to write, nothing is written.
  var writes = false;
  Module.phonerunSaveWritten = function () {};

  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    idb = null;  // some browsers throw on the mere read when storage is blocked
  }
  if (!idb) {
    notice('noStorage', '[Store] this browser has no IndexedDB: the game plays on without saving');
    return;
  }
  FS.mount(IDBFS, {}, dir);
  addRunDependency('phonerun-save');
  FS.syncfs(true, function (err) {
    if (err) {
      // A save that could not be read is never written over: it may still be whole.
      try {
        FS.unmount(dir);
      } catch (e) {}
      notice('storageFull', '[Store] the saved game could not be read from the browser (' + err + '): ' +
                            'this visit plays without saving');
    } else if (Module.phonerunStorage === 'shared') {
      notice('otherTab', '[Store] the game is open in another tab: this tab does not save');
    } else {
      writes = true;
    }
    if (writes) Module.phonerunSaveWritten = written;
    removeRunDependency('phonerun-save');
  });

  // One write-back at a time; requests during one fold into a single next one.
  // A write-back can fail because a file it listed went away before it was read
  // (a delivered analytics batch removed meanwhile): it is redone once at once, and
  // only a second failure in a row is told.
  var running = false, again = false, warned = false, failures = 0;
  function sync() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        if (++failures === 1) again = true;
        else if (!warned) {
          warned = true;
          notice('storageFull', '[Store] progress could not be written to the browser\'s storage (' + err + ')');
        }
      } else {
        failures = 0;
        warned = false;
      }
      if (again) sync();
    });
  }
  function written() {
    if (running) again = true;
    else sync();
  }
  // Ask the browser not to evict the save under storage pressure.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
});
