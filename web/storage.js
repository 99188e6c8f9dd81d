// The data folder in IndexedDB (Emscripten's IDBFS), for BrowserStorage.cpp.
mergeInto(LibraryManager.library, {
  $archeryStorage: {syncing: false, dirty: false},

  archery_storage_open__deps: ['$FS', '$IDBFS', '$callUserCallback', 'archery_storage_write_back'],
  archery_storage_open: function(folder, ready) {
    var path = UTF8ToString(folder);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
      if (error) err('warning: saved data cannot be loaded from the browser\'s storage: ' + error);
      // A page being closed or put away may never run again: what it saved is
      // copied while it still can be.
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') _archery_storage_write_back(true);
      });
      callUserCallback(function() { {{{ makeDynCall('v', 'ready') }}}(); });
    });
  },

  // Copies run after the frame that changed the files, when every write of
  // it is whole and no temporary is left, one at a time; changes made while
  // one runs are taken by the next. IDBFS reads the files only once it has
  // read the stored list, so a file removed in between fails a copy: it is
  // tried again, and reported only when that fails too.
  archery_storage_write_back__deps: ['$FS', '$archeryStorage'],
  archery_storage_write_back: function(now) {
    var state = archeryStorage;
    state.dirty = true;
    Module['storageIdle'] = false;
    if (state.syncing) return;
    state.syncing = true;
    var failures = 0;
    function copy() {
      state.dirty = false;
      FS.syncfs(false, function(error) {
        failures = error ? failures + 1 : 0;
        if (failures === 2) {
          err('error: saved data cannot be written to the browser\'s storage: ' + error);
          failures = 0;
        } else if (failures === 1) {
          state.dirty = true;
        }
        if (state.dirty) {
          setTimeout(copy, 0);
          return;
        }
        state.syncing = false;
        // Tests wait for this before they reload.
        Module['storageIdle'] = true;
      });
    }
    if (now) copy();
    else setTimeout(copy, 0);
  },
});

