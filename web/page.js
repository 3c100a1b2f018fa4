// The page round the game: it downloads the code and the title's pack, checks that each file is
// the one this build names, starts the game, and brings the other packs once the title is up.
// Any failure before the first frame takes the loading bar's place with a way to try again.
(function () {
  var build = JSON.parse(document.getElementById('rvh-build').textContent);
  var query = new URLSearchParams(location.search);
  // A scripted run must see every file from its first frame on, so that it plays the same way
  // however fast the network is.
  var scripted = query.get('script') !== null;
  var FRESH = 'rvhustle-fresh'; // the next load fetches from the network, past every cache
  var fresh = sessionStorage.getItem(FRESH) !== null;
  sessionStorage.removeItem(FRESH);
  var started = false;
  var failed = false;

  var loader = document.getElementById('loader');
  var fill = document.getElementById('fill');
  var percent = document.getElementById('percent');
  var shown = -1;
  function progress(fraction) {
    var p = Math.max(0, Math.min(100, Math.floor(fraction * 100)));
    if (p === shown) return; // a layout a percent, not a chunk
    shown = p;
    fill.style.width = p + '%';
    percent.textContent = p + '%';
    loader.setAttribute('aria-valuenow', String(p));
  }

  var failure = document.getElementById('failed');
  failure.querySelector('button').addEventListener('click', function () {
    sessionStorage.setItem(FRESH, '1');
    location.reload();
  });
  // What the player reads is short; the console keeps the detail.
  function fail(text, detail, why) {
    console.error('rvhustle: ' + why);
    if (started || failed) return;
    failed = true;
    document.getElementById('failed-text').textContent = text;
    document.getElementById('failed-detail').textContent = detail;
    failure.classList.add('shown');
    loader.classList.add('done');
  }
  function cannotDownload(why) {
    fail('RV Hustle could not download its files.', 'Check the connection and try again.', why);
  }

  // One file of the build: its bytes once they have all arrived and are the ones the build
  // names. A file that differs is a deploy caught halfway; the first time, the page loads again
  // from the network.
  var loaded = 0;
  var total = 0;
  // alongside, when given, is handed a copy of the answer as it starts to arrive.
  function download(file, counted, alongside) {
    if (counted) total += file.size;
    // Past every cache, the page's own hints for the title among them.
    var url = fresh ? file.url + '?fresh=' + Date.now() : file.url;
    return fetch(url, { cache: fresh ? 'reload' : 'default' })
      .then(function (response) {
        if (!response.ok) throw new Error(file.url + ': HTTP ' + response.status);
        if (alongside) alongside(response.clone());
        if (!response.body || !counted) return response.arrayBuffer();
        var reader = response.body.getReader();
        var chunks = [];
        var next = function () {
          return reader.read().then(function (part) {
            if (part.done) return new Blob(chunks).arrayBuffer();
            chunks.push(part.value);
            loaded += part.value.length;
            progress(loaded / total);
            return next();
          });
        };
        return next();
      })
      .then(function (bytes) {
        return same(file, bytes).then(function (ok) {
          if (!ok) throw new Mismatch(file.url);
          keep(file, bytes);
          return bytes;
        });
      });
  }
  function Mismatch(url) {
    this.message = url + ' is not the file this build names';
  }
  Mismatch.prototype = Object.create(Error.prototype);
  function same(file, bytes) {
    if (bytes.byteLength !== file.size) return Promise.resolve(false);
    // Without a secure origin there is no digest; the size is all that can be checked.
    if (!window.crypto || !crypto.subtle) return Promise.resolve(true);
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
      var hex = '';
      new Uint8Array(digest).forEach(function (b) {
        hex += (b < 16 ? '0' : '') + b.toString(16);
      });
      return hex === file.sha256;
    });
  }
  // What the page fetched is what the service worker keeps for offline play, so that nothing
  // is downloaded twice. A page the worker already serves has it there.
  function keep(file, bytes) {
    if (!window.caches || !window.isSecureContext || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
    caches
      .open('rvhustle-' + build.version)
      .then(function (cache) {
        return cache.put(new URL(file.url, location.href).href, new Response(bytes));
      })
      .catch(function () {}); // the worker fetches it itself
  }
  function downloadFailed(e) {
    if (!(e instanceof Mismatch)) return cannotDownload(e.message);
    if (!fresh) {
      console.error('rvhustle: ' + e.message + '; loading again from the network');
      sessionStorage.setItem(FRESH, '1');
      location.reload();
      return;
    }
    fail('RV Hustle is being updated.', 'Try again in a minute.', e.message);
  }

  var title = build.packs[0];
  var later = build.packs.slice(1);
  // The code compiles while it downloads; it runs only once its bytes are checked.
  var compiled = null;
  var wasm = download(build.wasm, true, function (copy) {
    if (WebAssembly.compileStreaming) {
      compiled = WebAssembly.compileStreaming(copy).catch(function () {
        return null; // compiled from the bytes instead
      });
    }
  });
  var packs = [title].concat(scripted ? later : []).map(function (p) {
    return download(p, true);
  });
  wasm.catch(downloadFailed);
  packs.forEach(function (p) {
    p.catch(downloadFailed);
  });

  var firstError = '';
  window.Module = {
    canvas: document.getElementById('canvas'),
    rvhPacks: (scripted ? build.packs : [title]).map(function (pack, i) {
      return { pack: pack, bytes: packs[i] };
    }),
    rvhLater: scripted ? [] : later,
    printErr: function (line) {
      if (!firstError) firstError = line.replace(/^rvhustle: /, '');
      console.error(line);
    },
    instantiateWasm: function (imports, done) {
      wasm
        .then(function (bytes) {
          return Promise.resolve(compiled).then(function (module) {
            if (!module) return WebAssembly.instantiate(bytes, imports);
            return WebAssembly.instantiate(module, imports).then(function (instance) {
              return { instance: instance, module: module };
            });
          });
        })
        .then(
          function (result) {
            done(result.instance, result.module);
          },
          function (e) {
            if (!(e instanceof Mismatch) && !(e instanceof TypeError)) {
              fail('RV Hustle could not start in this browser.', 'Try again, or try another browser.', 'the game\'s code: ' + e.message);
            }
          },
        );
      return {};
    },
    onAbort: function (what) {
      fail('RV Hustle could not start in this browser.', 'Try again, or try another browser.', String(what));
    },
    // The game ends before its first frame only when it cannot start (a bad address, a broken
    // table): the first thing it said says why.
    onExit: function (status) {
      if (status !== 0) fail('RV Hustle could not start.', firstError, 'the game ended with status ' + status);
    },
  };

  // Once the title is up: the other packs, one after the other, then offline play.
  window.rvhShowGame = function () {
    started = true;
    progress(1);
    loader.classList.add('done');
    bringLater(0, 0);
  };
  function bringLater(i, attempt) {
    if (i === later.length) return offline();
    download(later[i], false).then(
      function (bytes) {
        Module.rvhArrived(later[i], bytes);
        bringLater(i + 1, 0);
      },
      function (e) {
        // The game waits for what is missing; the network may come back.
        console.error('rvhustle: ' + e.message + '; trying again');
        setTimeout(function () {
          bringLater(i, attempt + 1);
        }, Math.min(30000, 2000 * (attempt + 1)));
      },
    );
  }

  // The code is checked by the browser against the hash the build names for it.
  var script = document.createElement('script');
  script.src = build.js.url;
  script.integrity = build.js.integrity;
  script.onerror = function () {
    downloadFailed(fresh ? new Error(build.js.url + ' did not load') : new Mismatch(build.js.url));
  };
  document.body.appendChild(script);

  // The notice of a tab that does not hold the save; playHere null takes it away.
  var elsewhere = document.getElementById('elsewhere');
  var playHere = null;
  elsewhere.querySelector('button').addEventListener('click', function () {
    if (playHere) playHere();
  });
  window.rvhElsewhere = function (then) {
    playHere = then;
    elsewhere.classList.toggle('shown', then !== null);
  };

  // The first touch asks for the whole screen in landscape, where the browser allows it.
  function firstTouch() {
    document.removeEventListener('touchend', firstTouch, true);
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    var asked = request.call(root, { navigationUI: 'hide' });
    Promise.resolve(asked)
      .then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      })
      .catch(function () {});
  }
  document.addEventListener('touchend', firstTouch, true);

  // Offline play, once everything has arrived. A new version found later waits until the title
  // offers the reload, so a game is never cut short by it.
  function offline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var workers = navigator.serviceWorker;
    var hadWorker = workers.controller !== null;
    workers
      .register('sw.js')
      .then(function (registration) {
        var offer = function () {
          if (registration.waiting && (hadWorker || workers.controller)) Module.rvhUpdateReady = true;
        };
        offer();
        registration.addEventListener('updatefound', function () {
          var worker = registration.installing;
          worker.addEventListener('statechange', function () {
            if (worker.state === 'installed') offer();
          });
        });
        Module.rvhReload = function () {
          if (!registration.waiting) return location.reload();
          workers.addEventListener('controllerchange', function () {
            location.reload();
          });
          registration.waiting.postMessage('activate');
        };
        document.addEventListener('visibilitychange', function () {
          if (!document.hidden) registration.update().catch(function () {});
        });
      })
      .catch(function (e) {
        console.error('rvhustle: no offline play: ' + e.message);
      });
  }
})();
