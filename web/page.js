// The page around the game: its command line from the address's query, one loading bar for all that must
// arrive and start, a clear message when the start fails, the "turn your phone" notice, full screen, the
// screen kept awake, the offline worker, and the few functions a test or the console uses to look inside
// (window.tanks*).
'use strict';

(function () {
  var body = document.body;
  var bar = document.querySelector('#loading .bar');
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');
  var action = document.getElementById('loading-action');

  // Where tanks.wasm and tanks.data are (versioned addresses) and their unpacked sizes: make web writes them.
  var parts = {};
  try {
    parts = JSON.parse(document.getElementById('tanks-parts').textContent);
  } catch (e) {
    // A page from a bare copy of web/: plain names, no sizes.
  }

  var firstFrameAt = null;
  var soundsReadyAt = null;  // every sound rendered (after the first frame, a part a frame)
  var failed = false;

  // refused: the game turned down its command line, so the plain address is the way on. A running game
  // is left alone, unless it stopped.
  function fail(message, refused, stopped) {
    if (failed || (firstFrameAt !== null && !stopped)) return;
    failed = true;
    body.classList.remove('ready');
    body.classList.add('failed');
    text.textContent = message;
    var plain = refused && location.search !== '';
    action.textContent = plain ? 'Play without these options' : 'Try again';
    action.href = plain ? location.pathname : location.href;
    action.hidden = false;
  }

  // ---- One bar: the bytes of the code and the data (80 %), then the start (compile, main, the game's own
  // steps of art, atlas, sound and scene, first frame).
  // It only moves forward, and is full only when the first frame is drawn.
  var loaded = { 'tanks.wasm': 0, 'tanks.data': 0 };
  var sizes = {
    'tanks.wasm': (parts['tanks.wasm'] && parts['tanks.wasm'].size) || 1,
    'tanks.data': (parts['tanks.data'] && parts['tanks.data'].size) || 1,
  };
  // start: how far the game's own start has come (main, then a step a frame up to the first frame), 0..1.
  var steps = { compiled: false, started: false, start: 0 };
  var shown = 0;
  function progress() {
    var have = 0, all = 0;
    for (var k in sizes) {
      have += Math.min(loaded[k], sizes[k]);
      all += sizes[k];
    }
    var p = 0.8 * (have / all) + (steps.compiled ? 0.04 : 0) + (steps.started ? 0.04 : 0) + 0.12 * steps.start;
    if (firstFrameAt !== null) p = 1;
    else p = Math.min(p, 0.98);
    if (p <= shown) return;
    shown = p;
    fill.style.width = (100 * p).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', Math.round(100 * p));
  }

  // The code: asked for at once, beside tanks.js rather than after it (index.html preloads it), fetched here
  // so that its bytes can be counted, and compiled while it streams in: by the time tanks.js asks for it,
  // only the instantiation is left.
  var wasmUrl = (parts['tanks.wasm'] && parts['tanks.wasm'].url) || 'tanks.wasm';
  var wasmModule = fetch(wasmUrl, { credentials: 'same-origin' }).then(function (response) {
    if (!response.ok) throw new Error('the game\'s code did not arrive (HTTP ' + response.status + ')');
    var counted = response;
    if (response.body && window.ReadableStream && response.body.tee) {
      var two = response.body.tee();
      var reader = two[0].getReader();
      (function pump() {
        reader.read().then(function (r) {
          if (r.done) return;
          loaded['tanks.wasm'] += r.value.length;
          progress();
          pump();
        }, function () {});
      })();
      counted = new Response(two[1], { headers: { 'Content-Type': 'application/wasm' } });
    }
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(counted);
    return counted.arrayBuffer().then(function (bytes) {
      loaded['tanks.wasm'] = sizes['tanks.wasm'];
      return WebAssembly.compile(bytes);
    });
  });
  wasmModule.catch(function () {});  // a failure is told when the game asks for the code
  function instantiateWasm(imports, receive) {
    wasmModule
      .then(function (module) {
        loaded['tanks.wasm'] = sizes['tanks.wasm'];
        steps.compiled = true;
        progress();
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      })
      .catch(function (e) {
        fail('The game could not load: ' + (e && e.message ? e.message : e) + '. Check the connection and try again.');
      });
    return {};
  }

  // A load that throws outside the game (the data's request failing, say) would leave the bar standing.
  window.addEventListener('error', function (e) {
    fail('The game could not load: ' + (e.message || 'an error in the page') + '.');
  });
  window.addEventListener('unhandledrejection', function (e) {
    var r = e.reason;
    fail('The game could not load: ' + (r && r.message ? r.message : r) + '.');
  });

  // ?scene=Battle&seed=3&profile=test becomes --scene Battle --seed 3 --profile ..., so the game's own parser
  // judges them; ?bot alone becomes --bot. A bare profile name is a file in the game's saved folder.
  function argumentsFromQuery(query) {
    var args = [];
    new URLSearchParams(query).forEach(function (value, key) {
      args.push('--' + key);
      if (key === 'profile' && value && value.indexOf('/') < 0) value = '/tank-battle-profile/' + value;
      if (value !== '') args.push(value);
    });
    return args;
  }

  // Phones and tablets held upright; a tall desktop window still plays.
  var upright = window.matchMedia('(orientation: portrait) and (hover: none) and (pointer: coarse)');
  var isUpright = upright.matches;  // the game asks every frame: kept, not queried each time
  function followOrientation() {
    isUpright = upright.matches;
    body.classList.toggle('upright', isUpright);
  }
  if (upright.addEventListener) upright.addEventListener('change', followOrientation);
  else upright.addListener(followOrientation);
  followOrientation();

  // What the game printed on its error stream last: the reason it gives when it refuses to start.
  var lastError = '';

  // ---- Each frame of the main loop: when it began and how long the game took in it, for tanksStats().
  // Preallocated rings: measuring must not add garbage to the frame it measures.
  var LOG = 4096;
  var loopStart = new Float64Array(LOG);
  var loopWork = new Float64Array(LOG);
  var loopCount = 0;
  var loopBegan = 0;
  function beforeLoop() {
    loopBegan = performance.now();
  }
  function afterLoop() {
    var i = loopCount % LOG;
    loopStart[i] = loopBegan;
    loopWork[i] = performance.now() - loopBegan;
    loopCount++;
  }

  window.Module = {
    arguments: argumentsFromQuery(location.search),
    canvas: document.getElementById('canvas'),
    locateFile: function (path, prefix) {
      return parts[path] ? parts[path].url : prefix + path;
    },
    instantiateWasm: instantiateWasm,
    preMainLoop: beforeLoop,
    postMainLoop: afterLoop,
    printErr: function (line) {
      console.warn(line);
      if (/^tanks: /.test(line)) lastError = line.slice(7);
    },
    // "Downloading data... (12/345)" while the preloaded data comes in.
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m && Number(m[2]) > 0) {
        loaded['tanks.data'] = (sizes['tanks.data'] * Number(m[1])) / Number(m[2]);
        progress();
      }
    },
    // Called once main has run (web/pre.js): a refusal of the command line or a failed start ends here.
    tanksStarted: function (status) {
      if (status !== 0) {
        fail(lastError ? 'The game cannot start: ' + lastError + '.' : 'The game could not start (' + status + ').',
          status === 2);
        return;
      }
      loaded['tanks.data'] = sizes['tanks.data'];
      steps.started = true;
      progress();
    },
    tanksProgress: function (f) {
      steps.start = Math.max(steps.start, Math.min(1, f));
      progress();
    },
    tanksUpright: function () {
      return isUpright;
    },
    tanksFirstFrame: function () {
      firstFrameAt = performance.now();
      progress();
      body.classList.add('ready');
      keepAwake();
      registerWorker();
    },
    tanksSoundsReady: function () {
      soundsReadyAt = performance.now();
    },
    tanksFailed: function (message) {
      fail(message);
    },
    onAbort: function (what) {
      fail('The game stopped with an error: ' + what, false, true);
    },
  };

  // ---- Full screen on the first tap that the browser lets through (a tap is the gesture it asks for).
  function wantFullscreen() {
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!request || document.fullscreenElement || document.webkitFullscreenElement) return;
    if (window.matchMedia('(display-mode: fullscreen)').matches) return;  // installed: already full screen
    var done = request.call(el, { navigationUI: 'hide' });
    var landscape = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (done && done.then) {
      done.then(function () {
        window.removeEventListener('touchend', wantFullscreen, true);
        landscape();
      }, function () {});
    }
  }
  window.addEventListener('touchend', wantFullscreen, true);

  // ---- The screen stays on while the page plays; the browser lets go of the lock when the tab hides.
  var wakeLock = null;
  function keepAwake() {
    if (!navigator.wakeLock || wakeLock || document.visibilityState !== 'visible' || firstFrameAt === null) return;
    navigator.wakeLock.request('screen').then(
      function (lock) {
        wakeLock = lock;
        lock.addEventListener('release', function () {
          wakeLock = null;
        });
      },
      function () {},
    );
  }
  document.addEventListener('visibilitychange', keepAwake);
  window.tanksWakeLock = function () {
    return wakeLock !== null && !wakeLock.released;
  };

  // ---- No page zoom or scroll on any gesture: the game takes every touch (page.css does the rest).
  var stop = function (e) {
    if (e.cancelable) e.preventDefault();
  };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('gesturechange', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('wheel', function (e) {
    if (e.ctrlKey) stop(e);  // a trackpad's pinch
  }, { passive: false });

  // ---- Offline: the worker keeps this build's files once the game runs, so it starts with no network.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('tanks: no offline copy: ' + e);
    });
  }

  // The exports answer once the game has drawn its first frame.
  function ready() {
    return firstFrameAt !== null;
  }

  // The scene's state, as `tanks --report -` prints it; null until the game runs.
  window.tanksReport = function () {
    return ready() ? JSON.parse(Module.UTF8ToString(Module._tanks_report())) : null;
  };
  // Frames drawn so far, and when the first one was (milliseconds since navigation). loopFrames counts the
  // main loop's frames (the start's steps and paused ones too); with a count from an earlier call, the
  // frames since then (the last 4096 at most): `interval`, from each frame's start to the next one's, and
  // `work`, the time the game spent in it, in milliseconds.
  window.tanksStats = function (since) {
    var out = { frames: ready() ? Module._tanks_frames() : 0, firstFrameAt: firstFrameAt, loopFrames: loopCount,
      soundsReadyAt: soundsReadyAt };
    if (typeof since === 'number') {
      var from = Math.max(since, loopCount - LOG + 1, 1);
      var interval = [], work = [];
      for (var n = from; n < loopCount; n++) {
        interval.push(loopStart[n % LOG] - loopStart[(n - 1) % LOG]);
        work.push(loopWork[n % LOG]);
      }
      out.interval = interval;
      out.work = work;
    }
    return out;
  };
  function running() {
    if (!ready()) throw new Error('the game is not running yet');
  }
  window.tanksProfileSet = function (key, value) {
    running();
    Module.ccall('tanks_profile_set', null, ['string', 'number'], [String(key), value | 0]);
  };
  window.tanksProfileGet = function (key) {
    running();
    return Module.ccall('tanks_profile_get', 'number', ['string'], [String(key)]);
  };
  // Resolves when every profile write so far is in IndexedDB.
  window.tanksProfileSaved = function () {
    return Module.tanksProfileSaved ? Module.tanksProfileSaved() : Promise.resolve();
  };
})();
