// The page around the game: its command line from the address's query, the loading bar, the "turn your
// phone" notice, and the few functions a test or the console uses to look inside (window.tanks*).
'use strict';

(function () {
  var body = document.body;
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');

  function show(message) {
    body.classList.remove('ready');
    text.textContent = message;
  }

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
  function followOrientation() {
    body.classList.toggle('upright', upright.matches);
  }
  if (upright.addEventListener) upright.addEventListener('change', followOrientation);
  else upright.addListener(followOrientation);
  followOrientation();

  var firstFrameAt = null;
  var totalDeps = 0;

  window.Module = {
    arguments: argumentsFromQuery(location.search),
    canvas: document.getElementById('canvas'),
    // "Downloading data... (12/345)" while the preloaded data comes in, "" when it is all there.
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m) fill.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
    },
    monitorRunDependencies: function (left) {
      totalDeps = Math.max(totalDeps, left);
      if (left === 0) fill.style.width = '100%';
    },
    tanksUpright: function () {
      return upright.matches;
    },
    tanksFirstFrame: function () {
      firstFrameAt = performance.now();
      body.classList.add('ready');
    },
    tanksFailed: show,
    onAbort: function (what) {
      show('The game stopped with an error: ' + what);
    },
    onExit: function (code) {
      if (code !== 0) show('The game could not start (' + code + '): see the browser console.');
    },
  };

  // The exports answer once the game has drawn its first frame.
  function ready() {
    return firstFrameAt !== null;
  }

  // The scene's state, as `tanks --report -` prints it; null until the game runs.
  window.tanksReport = function () {
    return ready() ? JSON.parse(Module.UTF8ToString(Module._tanks_report())) : null;
  };
  // Frames drawn so far, and when the first one was (milliseconds since navigation).
  window.tanksStats = function () {
    return { frames: ready() ? Module._tanks_frames() : 0, firstFrameAt: firstFrameAt };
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
