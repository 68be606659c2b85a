// Part of clawmeadow.js (linked with --pre-js after pre.js): what a phone's browser needs of
// the page beyond the game itself.
//
// - The safe area: the page runs under the notch, the rounded corners and the home
//   indicator (viewport-fit=cover); the insets env(safe-area-inset-*) says are passed to the
//   game, again after every rotation or resize, and the game lays out inside them.
// - A screen wake lock while a run is played, released on pause, game over and when the
//   page is hidden (where the browser has none, nothing else changes).
// - Sound from the first touch: browsers start a page's audio only inside a user gesture,
//   so the game's sound output opens in the first touch, click or key handler, and every
//   audio context is resumed there later (iOS Safari also wants a sound started there).
// - Full screen: the first tap on the main menu asks for it, once; not in an installed app
//   (standalone already) and never again after the player left it.
// - The back gesture during a run: a history entry stands for the run, so a back gesture
//   is the game's back key (the pause screen) instead of leaving the page.
//
// For tests: window.clawmeadowPageInsets (what the page measured, CSS pixels),
// window.clawmeadowWakeLock ("held", "released", "refused", "unavailable"),
// window.clawmeadowAudioState() (the first audio context's state, "none" before one),
// window.clawmeadowFullscreenRequests and window.clawmeadowBackPresses (counts).
(function () {
  'use strict';
  function state() {
    return window.clawmeadowState;
  }
  function onState(handler) {
    window.addEventListener('clawmeadowstate', function (e) { handler(e.detail.state, e.detail.previous); });
  }

  // --- the safe area -------------------------------------------------------------------

  var probe = null;
  var sent = '';
  var started = false;
  function measureSafeArea() {
    if (!document.body) {
      return;
    }
    if (!probe) {
      probe = document.createElement('div');
      probe.setAttribute('aria-hidden', 'true');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left);';
      document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    var v = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function (text) {
      var n = parseFloat(text);
      return isFinite(n) && n > 0 ? Math.min(n, 10000) : 0;
    });
    window.clawmeadowPageInsets = { top: v[0], right: v[1], bottom: v[2], left: v[3] };
    var key = v.join(',');
    if (started && key !== sent && Module['_clawmeadow_safe_area']) {
      sent = key;
      Module['_clawmeadow_safe_area'](v[0], v[1], v[2], v[3]);
    }
  }
  // Some browsers report the new insets a moment after the rotation's events.
  var again = null;
  function insetsMayHaveChanged() {
    measureSafeArea();
    clearTimeout(again);
    again = setTimeout(measureSafeArea, 300);
  }
  ['resize', 'orientationchange'].forEach(function (name) {
    window.addEventListener(name, insetsMayHaveChanged);
  });
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', insetsMayHaveChanged);
  }
  document.addEventListener('fullscreenchange', insetsMayHaveChanged);

  // The game can take them once its code runs, before its first frame.
  var runtimeReady = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    started = true;
    measureSafeArea();
    // A tap while the game was still loading already counts.
    if (navigator.userActivation && navigator.userActivation.hasBeenActive && Module['_clawmeadow_audio_allowed']) {
      Module['_clawmeadow_audio_allowed']();
    }
    if (runtimeReady) {
      runtimeReady();
    }
  };

  // --- awake during a run --------------------------------------------------------------

  var lock = null;
  var asking = false;
  window.clawmeadowWakeLock = navigator.wakeLock ? 'released' : 'unavailable';
  function wanted() {
    return state() === 'run' && document.visibilityState === 'visible';
  }
  function updateWakeLock() {
    if (!navigator.wakeLock) {
      return;
    }
    if (wanted() && !lock && !asking) {
      asking = true;
      navigator.wakeLock.request('screen').then(function (held) {
        asking = false;
        if (!wanted()) {
          held.release().catch(function () {});
          return;
        }
        lock = held;
        window.clawmeadowWakeLock = 'held';
        // The browser lets go by itself when the page is hidden.
        held.addEventListener('release', function () {
          if (lock === held) {
            lock = null;
            window.clawmeadowWakeLock = 'released';
          }
        });
      }, function () {
        asking = false;
        window.clawmeadowWakeLock = 'refused'; // asked again at the next run
      });
    } else if (!wanted() && lock) {
      var held = lock;
      lock = null;
      window.clawmeadowWakeLock = 'released';
      held.release().catch(function () {});
    }
  }
  onState(updateWakeLock);
  document.addEventListener('visibilitychange', updateWakeLock);

  // --- sound from the first touch ------------------------------------------------------

  // The game opens no sound output before the first gesture (a context made earlier would
  // stay mute, and the console would say so on every launch): the first tap, click or key
  // lets it, inside that event's handler, where every browser (iOS Safari too) lets a page
  // start its sound. Each audio context the game's audio makes is kept track of, so one
  // that is suspended later (an interruption such as a phone call on iOS) starts again at
  // the next gesture.
  var contexts = [];
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Native = window[name];
    if (typeof Native !== 'function') {
      return;
    }
    var Tracked = function (options) {
      var context = arguments.length ? new Native(options) : new Native();
      contexts.push(context);
      return context;
    };
    Tracked.prototype = Native.prototype;
    Object.setPrototypeOf(Tracked, Native);
    window[name] = Tracked;
  });
  var silenced = false;
  function gestureGoesOn() {
    // touchstart, and a pointer's down with a finger, are no gesture that may start sound.
    return !navigator.userActivation || navigator.userActivation.isActive;
  }
  function startAudio() {
    if (silenced || !started || !gestureGoesOn()) {
      return;
    }
    if (Module['_clawmeadow_audio_allowed']) {
      Module['_clawmeadow_audio_allowed'](); // the first time: the output opens here
    }
    contexts.forEach(function (context) {
      if (context.state === 'running' || context.state === 'closed') {
        return;
      }
      var resumed = context.resume();
      if (resumed && resumed.catch) {
        resumed.catch(function () {});
      }
      // iOS Safari starts the output only once a sound was started inside a gesture.
      try {
        var source = context.createBufferSource();
        source.buffer = context.createBuffer(1, 1, context.sampleRate || 44100);
        source.connect(context.destination);
        source.start(0);
      } catch (e) {
        // an old context without these: resume() alone
      }
    });
  }
  ['touchend', 'pointerdown', 'pointerup', 'mousedown', 'click', 'keydown'].forEach(function (name) {
    window.addEventListener(name, startAudio, { capture: true, passive: true });
  });
  window.clawmeadowAudioState = function () {
    return contexts.length ? contexts[0].state : 'none';
  };
  // The game quit: nothing plays on under the end screen.
  onState(function (now) {
    if (now === 'ended') {
      silenced = true;
      contexts.forEach(function (context) {
        if (context.state === 'running') {
          context.suspend().catch(function () {});
        }
      });
    }
  });

  // --- full screen ---------------------------------------------------------------------

  var fullscreenAsked = false;
  window.clawmeadowFullscreenRequests = 0;
  function standalone() {
    if (navigator.standalone === true) {
      return true; // iOS, from the home screen
    }
    return ['standalone', 'fullscreen', 'minimal-ui'].some(function (mode) {
      return window.matchMedia && window.matchMedia('(display-mode: ' + mode + ')').matches;
    });
  }
  window.addEventListener('touchend', function () {
    if (fullscreenAsked || state() !== 'menu') {
      return;
    }
    fullscreenAsked = true; // once, whatever comes of it
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (standalone() || document.fullscreenElement || document.webkitFullscreenElement || !request) {
      return;
    }
    window.clawmeadowFullscreenRequests++;
    try {
      var asked = request.call(root, { navigationUI: 'hide' });
      if (asked && asked.catch) {
        asked.catch(function () {});
      }
    } catch (e) {
      // refused at once: the page stays as it is
    }
  }, true);

  // --- the back gesture during a run ---------------------------------------------------

  // A run begins with Play (the run or its tutorial) and ends back on the menu or at Quit.
  // While it lasts, one history entry of ours lies on top: a back gesture pops it, which is
  // the game's back key (the pause screen, as the phone's back key), and it is laid again.
  // Once the run is over the entry is taken away, so the next back leaves the page.
  var ENTRY = 'run';
  var inRun = false;
  var armed = !!(history.state && history.state.clawmeadow === ENTRY); // a reload mid-run
  var dropping = false;
  window.clawmeadowBackPresses = 0;
  function arm() {
    if (!armed) {
      history.pushState({ clawmeadow: ENTRY }, '');
      armed = true;
    }
  }
  onState(function (now) {
    if (now === 'run' || now === 'tutorial') {
      inRun = true;
    } else if (now === 'menu' || now === 'ended' || now === 'privacy') {
      inRun = false;
    }
    if (inRun) {
      arm();
    } else if (armed) {
      armed = false;
      dropping = true;
      history.back();
    }
  });
  window.addEventListener('popstate', function () {
    if (dropping) {
      dropping = false;
      return;
    }
    if (!armed) {
      return;
    }
    armed = false;
    if (inRun && Module['_clawmeadow_back']) {
      window.clawmeadowBackPresses++;
      Module['_clawmeadow_back']();
      arm();
    }
  });
})();
