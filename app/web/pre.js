// Runs before the game starts: the data folder on IndexedDB, read back in before
// main, and written back after each change the store commits.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/save';
  ENV.PHONERUN_DATA_DIR = dir;
  // The game's language follows the browser's.
  if (typeof navigator !== 'undefined' && navigator.language) ENV.LANG = String(navigator.language);
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('phonerun-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('[Store] the saved game could not be read from the browser (' + err + '); starting fresh');
    removeRunDependency('phonerun-save');
  });

  // One write-back at a time; requests during one fold into a single next one.
  var running = false, again = false, warned = false;
  function sync() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      running = false;
      if (err && !warned) {
        warned = true;
        console.warn('[Store] progress could not be written to the browser\'s storage (' + err + ')');
      } else if (!err) {
        warned = false;
      }
      if (again) sync();
    });
  }
  Module.phonerunSaveWritten = function () {
    if (running) again = true;
    else sync();
  };
  // Ask the browser not to evict the save under storage pressure.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
});
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  document.getElementById('loading').style.display = 'none';
});
