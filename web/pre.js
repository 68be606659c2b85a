// Part of clawmeadow.js (linked with --pre-js), run before the game's code.
//
// Storage: the save folder is an IndexedDB-backed file system (IDBFS). It is mounted and
// read back before main runs (the game starts only once that finished), and written back
// after every completed save (the game calls Module.clawmeadowPersist) and when the page
// is hidden or closed. One write-back runs at a time; one asked for meanwhile follows it.
//
// The page contract (what tests and the page read, never pixels):
//   window.clawmeadowSavePath   the save folder ("/save")
//   window.clawmeadowState      the active screen ("loading", "menu", "run", "gameover" ...;
//                               "ended" once the game quit)
//   window.clawmeadowScore      the score the game screen shows, in metres
//   window.clawmeadowReady      true once the main menu takes taps; document.title is then
//                               "Clawmeadow — ready"
//   window.clawmeadowSaves      how many write-backs to IndexedDB have completed
var CLAWMEADOW_SAVE_FOLDER = '/save';
window.clawmeadowSavePath = CLAWMEADOW_SAVE_FOLDER;
window.clawmeadowState = 'loading';
window.clawmeadowScore = 0;
window.clawmeadowReady = false;
window.clawmeadowSaves = 0;

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdir(CLAWMEADOW_SAVE_FOLDER);
  FS.mount(IDBFS, {}, CLAWMEADOW_SAVE_FOLDER);
  addRunDependency('clawmeadow-saves');
  FS.syncfs(true, function (err) {
    if (err) {
      // No IndexedDB (a private window may refuse it): the game plays and saves in memory.
      console.warn('clawmeadow: saves cannot be read back from IndexedDB:', err);
    }
    removeRunDependency('clawmeadow-saves');
  });
});

(function () {
  var syncing = false;
  var again = false;
  Module.clawmeadowPersist = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('clawmeadow: saves not written to IndexedDB:', err);
      } else {
        window.clawmeadowSaves++;
      }
      if (again) {
        again = false;
        Module.clawmeadowPersist();
      }
    });
  };

  // Where the game's Play button and joystick are, from screen pixels of the canvas's
  // backing store to CSS pixels of the page (a test taps them without reading pixels).
  Module.clawmeadowTargets = function (play, px, py, pw, ph, stick, sx, sy, sr) {
    var canvas = Module.canvas;
    var rect = canvas ? canvas.getBoundingClientRect() : null;
    var scale = rect && canvas.width > 0 ? rect.width / canvas.width : 1;
    var left = rect ? rect.left : 0;
    var top = rect ? rect.top : 0;
    window.clawmeadowButtons = play
      ? { Play: { x: left + px * scale, y: top + py * scale, width: pw * scale, height: ph * scale } }
      : {};
    window.clawmeadowJoystick = stick ? { x: left + sx * scale, y: top + sy * scale, radius: sr * scale } : null;
  };

  Module.clawmeadowPublish = function (state, score) {
    window.clawmeadowState = state;
    window.clawmeadowScore = score;
    if (state === 'menu' && !window.clawmeadowReady) {
      window.clawmeadowReady = true;
      document.title = 'Clawmeadow \u2014 ready';
      if (typeof Module.onClawmeadowReady === 'function') {
        Module.onClawmeadowReady();
      }
    }
  };

  Module.clawmeadowEnded = function () {
    window.clawmeadowState = 'ended';
    var line = document.getElementById('status');
    if (line) {
      line.textContent = 'Thanks for playing. Reload the page to play again.';
      line.style.display = '';
    }
  };

  var hidden = false;
  function visibility(nowHidden) {
    if (nowHidden === hidden || !runtimeInitialized || !Module['_clawmeadow_page_visibility']) {
      return;
    }
    hidden = nowHidden;
    Module['_clawmeadow_page_visibility'](nowHidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () {
    visibility(document.visibilityState === 'hidden');
  });
  window.addEventListener('pagehide', function () {
    visibility(true);
  });
  window.addEventListener('pageshow', function () {
    visibility(document.visibilityState === 'hidden');
  });
})();
