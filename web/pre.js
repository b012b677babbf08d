// Part of tanks.js (emcc --pre-js), so it sees the module's FS: the profile folder lives in IndexedDB, is
// loaded while the code compiles and starts, and written back after every change the game makes; and the
// page learns how main ended (a refused command line returns 2 and leaves nothing running).
(function () {
  var dir = '/tank-battle-profile';
  var syncing = false;
  var again = false;
  var waiting = [];

  // preInit, not preRun: the runtime calls preRun only once the code is instantiated. Nothing waits for it
  // but the game's profile step (Module.tanksProfileLoaded, then Module.tanksOnProfileLoaded), so the code
  // compiles, main runs and the canvas starts while the database opens. It needs only the file system,
  // which exists by then.
  Module.preInit = Module.preInit || [];
  Module.preInit.push(function () {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function (err) {
      // Without IndexedDB (some private modes) the game still plays; its profile lasts the visit only.
      if (err) console.warn('tanks: the saved profile could not be loaded: ' + err);
      Module.tanksProfileLoaded = true;
      if (Module.tanksOnProfileLoaded) Module.tanksOnProfileLoaded();
    });
  });

  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (Module.tanksStarted) Module.tanksStarted(EXITSTATUS | 0);
  });

  // One sync at a time; writes that land during one are carried by the next, started as soon as it ends.
  Module.tanksSyncProfile = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('tanks: the profile could not be saved: ' + err);
      syncing = false;
      if (again) {
        again = false;
        Module.tanksSyncProfile();
        return;
      }
      var done = waiting;
      waiting = [];
      done.forEach(function (f) { f(); });
    });
  };

  // Resolves once every write so far has reached IndexedDB.
  Module.tanksProfileSaved = function () {
    if (!syncing) return Promise.resolve();
    return new Promise(function (resolve) { waiting.push(resolve); });
  };
})();
