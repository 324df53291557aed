// The page around the program: where it draws, where its preferences live,
// when its sound may start, and what a test can read back.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  'use strict';
  // The preference store's folder: kept in the browser's IndexedDB, read in
  // before the program starts and written back after every change.
  var PREFS_DIR = '/keycard';
  var statusBox = document.getElementById('status');

  function showStatus(text, detail, failed) {
    if (!statusBox) return;
    statusBox.textContent = text;
    if (detail) {
      var small = document.createElement('small');
      small.textContent = detail;
      statusBox.appendChild(small);
    }
    statusBox.className = failed ? 'failed' : '';
    statusBox.style.display = '';
  }

  // SDL sizes the canvas's drawing buffer at its CSS size times the
  // device's pixel ratio. Phones at three device pixels a CSS pixel would
  // shade 2.25 times the pixels they do at two, for a picture barely sharper
  // at arm's length: the program is told two at most.
  var MAX_PIXEL_RATIO = 2;
  var ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
      Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  if (ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true, enumerable: true,
      get: function () { return Math.min(MAX_PIXEL_RATIO, ratio.get.call(window)); },
    });
  }

  Module.canvas = document.getElementById('canvas');
  Module.arguments = ['--prefs', PREFS_DIR + '/prefs.json'];
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.error(text); };
  Module.setStatus = function (text) {
    // "Downloading data... (x/y)" while the data file comes in.
    var m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) showStatus('KEYCARD', 'loading… ' + Math.round(100 * m[1] / m[2]) + '%');
  };
  Module.onFirstFrame = function () {
    Module.keycardFirstFrameMs = performance.now();
    if (statusBox) statusBox.style.display = 'none';
    console.log('keycard: first frame after ' + Math.round(Module.keycardFirstFrameMs) + ' ms');
  };
  Module.onAbort = function (what) {
    showStatus('KEYCARD', 'stopped: ' + what, true);
  };

  // Writes of the store are coalesced: one write-back at a time, and one
  // more after it when the store changed again meanwhile.
  var syncing = false, again = false;
  Module.keycardPersist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('keycard: preferences were not written to the browser\'s storage: ' + err);
      if (again) { again = false; Module.keycardPersist(); }
    });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(PREFS_DIR);
    try {
      FS.mount(IDBFS, {}, PREFS_DIR);
    } catch (e) {
      console.error('keycard: no browser storage (' + e + '); progress is kept for this visit only');
      return;
    }
    addRunDependency('keycard-prefs');
    FS.syncfs(true, function (err) {
      if (err) console.error('keycard: the browser\'s storage could not be read (' + err + '); starting from defaults');
      removeRunDependency('keycard-prefs');
    });
  });

  // Browsers let a page make sound only after a gesture: the first touch,
  // click or key starts the audio the program opened.
  function startAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state !== 'suspended') {
      ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (t) {
        window.removeEventListener(t, startAudio, true);
      });
    }
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (t) {
    window.addEventListener(t, startAudio, true);
  });

  // No page gestures: a pinch or a double tap would zoom the page, a drag
  // would scroll it.
  ['gesturestart', 'gesturechange', 'dblclick'].forEach(function (t) {
    document.addEventListener(t, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  // The game's state as its scripts see it (screen, popup, ...), for tests
  // and the benchmark.
  Module.keycardState = function () {
    if (!Module._keycard_state) return null;
    var p = Module._keycard_state();
    return p ? JSON.parse(UTF8ToString(p)) : null;
  };
  // An `expect ...` line of a scenario script: '' when it holds, else why not.
  Module.keycardCheck = function (line) {
    if (!Module._keycard_check) return 'the program has not started';
    var n = lengthBytesUTF8(line) + 1, p = _malloc(n);
    stringToUTF8(line, p, n);
    var why = UTF8ToString(Module._keycard_check(p));
    _free(p);
    return why;
  };
  // A `goto`, `look` or `lookat` line, run between two frames: '' when it
  // ran, else why not.
  Module.keycardRun = function (line) {
    if (!Module._keycard_run) return 'the program has not started';
    var n = lengthBytesUTF8(line) + 1, p = _malloc(n);
    stringToUTF8(line, p, n);
    var why = UTF8ToString(Module._keycard_run(p));
    _free(p);
    return why;
  };
})();
