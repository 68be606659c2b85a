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

  // The on-screen keyboard: a phone's browser shows one only for a focused element of the
  // page, so a text field of the game focuses this hidden input. What arrives there goes to
  // the game one code point at a time (-1 Backspace, -2 Return); the input itself keeps a
  // single placeholder character, so a Backspace always has something to delete and shows
  // as a shortened value. Key events stay inside it: the game sees each character once.
  var keyboardInput = null;
  var KEYBOARD_FILL = '\u00a0';
  function typed(codePoint) {
    if (Module['_clawmeadow_keyboard_typed']) {
      Module['_clawmeadow_keyboard_typed'](codePoint);
    }
  }
  function refill(input) {
    input.value = KEYBOARD_FILL;
    try {
      input.setSelectionRange(1, 1);
    } catch (e) {
      // number inputs have no selection; ours is a text input
    }
  }
  function keyboardElement() {
    if (keyboardInput) {
      return keyboardInput;
    }
    var input = document.createElement('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('aria-hidden', 'true');
    // On the page but not seen: a zero-size element is not focusable in some browsers.
    input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
      'border:0;padding:0;margin:0;font-size:16px;pointer-events:none;';
    ['keydown', 'keypress', 'keyup'].forEach(function (name) {
      input.addEventListener(name, function (e) {
        e.stopPropagation();
        if (name === 'keydown' && e.key === 'Enter') {
          e.preventDefault();
          typed(-2);
        }
      });
    });
    input.addEventListener('input', function () {
      var value = input.value;
      if (value.length === 0) {
        typed(-1);
      } else {
        var text = value.indexOf(KEYBOARD_FILL) === 0 ? value.slice(1) : value.replace(KEYBOARD_FILL, '');
        for (var ch of text) {
          typed(ch.codePointAt(0));
        }
      }
      refill(input);
    });
    document.body.appendChild(input);
    keyboardInput = input;
    return input;
  }
  // The game's text fields on the screen (screen pixels of the canvas's backing store: x,
  // y, width, height, number pad). A phone's browser opens its keyboard only for a focus
  // given while a tap is being handled, and the game sees the tap only at its next frame:
  // so a touch that ends over a field focuses the input here, at once.
  var fields = [];
  Module.clawmeadowFields = function (count, pointer) {
    fields = [];
    var canvas = Module.canvas;
    var rect = canvas ? canvas.getBoundingClientRect() : null;
    var scale = rect && canvas.width > 0 ? rect.width / canvas.width : 1;
    window.clawmeadowFields = [];
    for (var i = 0; i < count; i++) {
      var at = (pointer >> 2) + 5 * i;
      var f = HEAPF32.subarray(at, at + 5).slice();
      fields.push(f);
      window.clawmeadowFields.push({
        x: (rect ? rect.left : 0) + f[0] * scale, y: (rect ? rect.top : 0) + f[1] * scale,
        width: f[2] * scale, height: f[3] * scale, number: f[4] > 0.5,
      });
    }
  };
  function fieldAt(clientX, clientY) {
    var canvas = Module.canvas;
    if (!canvas || fields.length === 0) {
      return null;
    }
    var rect = canvas.getBoundingClientRect();
    var scale = rect.width > 0 ? canvas.width / rect.width : 1;
    var x = (clientX - rect.left) * scale;
    var y = (clientY - rect.top) * scale;
    for (var i = 0; i < fields.length; i++) {
      var f = fields[i];
      if (x >= f[0] && x <= f[0] + f[2] && y >= f[1] && y <= f[1] + f[3]) {
        return f;
      }
    }
    return null;
  }
  window.addEventListener('touchend', function (e) {
    var touch = e.changedTouches && e.changedTouches[0];
    var field = touch ? fieldAt(touch.clientX, touch.clientY) : null;
    if (field) {
      Module.clawmeadowKeyboard(1, field[4] > 0.5 ? 1 : 0);
    }
  }, true);

  // Going from one field to the next hides the keyboard and shows it again in one frame:
  // the blur waits until the frame is over, so the keyboard stays up (a focus given outside
  // a tap could not bring it back on every phone).
  var pendingBlur = null;
  Module.clawmeadowKeyboard = function (show, number) {
    if (!show) {
      if (keyboardInput && pendingBlur === null) {
        pendingBlur = setTimeout(function () {
          pendingBlur = null;
          keyboardInput.blur();
        }, 0);
      }
      return;
    }
    if (pendingBlur !== null) {
      clearTimeout(pendingBlur);
      pendingBlur = null;
    }
    var input = keyboardElement();
    input.setAttribute('inputmode', number ? 'numeric' : 'text');
    input.setAttribute('enterkeyhint', 'done');
    refill(input);
    input.focus({ preventScroll: true });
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
