// Part of clawmeadow.js (linked with --pre-js), run before the game's code.
//
// Storage: the save folder is an IndexedDB-backed file system (IDBFS). It is mounted and
// read back before main runs (the game starts only once that finished), and written back
// after every completed save (the game calls Module.clawmeadowPersist) and when the page
// is hidden or closed. One write-back runs at a time; one asked for meanwhile follows it.
//
// The fonts: the page (index.html) downloads them itself, for its loading card and for the
// game, and they are written into the game's file system here before main runs.
//
// The page contract (what tests and the page read, never pixels):
//   window.clawmeadowSavePath   the save folder ("/save")
//   window.clawmeadowState      the active screen ("loading", "menu", "run", "gameover" ...;
//                               "ended" once the game quit); every change is also a
//                               "clawmeadowstate" event on window ({state, previous})
//   window.clawmeadowScore      the score the game screen shows, in metres
//   window.clawmeadowReady      true once the main menu takes taps; document.title is then
//                               "Clawmeadow — ready"
//   window.clawmeadowSaves      how many write-backs to IndexedDB have completed
//   window.clawmeadowButtons    the active screen's buttons by name ({Play: {x, y, width,
//                               height}, Quit ...}), CSS pixels of the page
//   window.clawmeadowLayout     the run's TopBar, PauseButton and Banner while they show
//   window.clawmeadowJoystick   {x, y, radius} of the joystick's base, or null
//   window.clawmeadowSafeArea   {top, right, bottom, left}: the insets the game lays out in
//   window.clawmeadowFrames()   how many frames the game has run
var CLAWMEADOW_SAVE_FOLDER = '/save';
window.clawmeadowSavePath = CLAWMEADOW_SAVE_FOLDER;
window.clawmeadowState = 'loading';
window.clawmeadowScore = 0;
window.clawmeadowReady = false;
window.clawmeadowSaves = 0;

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var files = Module.clawmeadowFiles || {};
  Object.keys(files).forEach(function (path) {
    var slash = path.lastIndexOf('/');
    FS.createPath('/', path.slice(1, slash), true, true);
    FS.writeFile(path, files[path]);
  });
  delete Module.clawmeadowFiles;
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

  // Where the game's buttons, the run's parts and the joystick are, from screen pixels of
  // the canvas's backing store to CSS pixels of the page (a test taps them without reading
  // pixels; the phone code checks them against the notch). `names` lists the boxes in
  // order, the buttons and the layout apart ("Play,Quit;TopBar,..."); `shown` has a bit per
  // box; `boxes` points to x, y, width, height of each.
  function cssScale() {
    var canvas = Module.canvas;
    var rect = canvas ? canvas.getBoundingClientRect() : null;
    return {
      scale: rect && canvas.width > 0 ? rect.width / canvas.width : 1,
      left: rect ? rect.left : 0,
      top: rect ? rect.top : 0,
    };
  }
  Module.clawmeadowTargets = function (names, shown, boxes, stick, sx, sy, sr) {
    var c = cssScale();
    var groups = names.split(';').map(function (g) { return g.split(','); });
    var outs = [{}, {}];
    var index = 0;
    groups.forEach(function (group, g) {
      group.forEach(function (name) {
        if ((shown >>> index) & 1) {
          var at = (boxes >> 2) + 4 * index;
          outs[g][name] = {
            x: c.left + HEAPF32[at] * c.scale, y: c.top + HEAPF32[at + 1] * c.scale,
            width: HEAPF32[at + 2] * c.scale, height: HEAPF32[at + 3] * c.scale,
          };
        }
        index++;
      });
    });
    window.clawmeadowButtons = outs[0];
    window.clawmeadowLayout = outs[1];
    window.clawmeadowJoystick = stick ? { x: c.left + sx * c.scale, y: c.top + sy * c.scale, radius: sr * c.scale } : null;
  };
  Module.clawmeadowSafeArea = function (top, right, bottom, left) {
    var s = cssScale().scale;
    window.clawmeadowSafeArea = { top: top * s, right: right * s, bottom: bottom * s, left: left * s };
  };
  window.clawmeadowFrames = function () {
    return Module['_clawmeadow_frames'] ? Module['_clawmeadow_frames']() : 0;
  };

  var firstFrame = true;
  Module.clawmeadowPublish = function (state, score) {
    if (firstFrame) {
      firstFrame = false;
      if (typeof Module.onClawmeadowFirstFrame === 'function') {
        Module.onClawmeadowFirstFrame();
      }
    }
    var previous = window.clawmeadowState;
    window.clawmeadowState = state;
    window.clawmeadowScore = score;
    if (state !== previous) {
      window.dispatchEvent(new CustomEvent('clawmeadowstate', { detail: { state: state, previous: previous } }));
    }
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

  // The game quit: the page shows its own end screen (a page cannot close itself), and
  // everything of the run stops (see phone.js for the sound).
  Module.clawmeadowEnded = function () {
    var previous = window.clawmeadowState;
    window.clawmeadowState = 'ended';
    window.dispatchEvent(new CustomEvent('clawmeadowstate', { detail: { state: 'ended', previous: previous } }));
    if (typeof Module.onClawmeadowEnded === 'function') {
      Module.onClawmeadowEnded();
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
