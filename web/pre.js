// Runs before the game starts: turns the page's address (or node's command line) into the
// game's command line, puts a script where the game can read it, and the resources where the
// engine reads them (in the page, as the packs arrive).
(function () {
  var isNode = typeof process === 'object' && typeof window === 'undefined';
  var args;
  var RESOURCES = '/resources/';
  Module.preRun = Module.preRun || [];

  function put(path, bytes) {
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }

  if (isNode) {
    // node index.js --headless --script FILE ...: the script comes from the real disk.
    args = process.argv.slice(2);
    var at = args.indexOf('--script');
    if (at >= 0 && at + 1 < args.length) {
      var file = require('path').resolve(args[at + 1]);
      args[at + 1] = file;
      Module.preRun.push(function () {
        var text;
        try {
          text = require('fs').readFileSync(file);
        } catch (e) {
          return; // the game says it cannot read the script
        }
        FS.mkdirTree(file.substring(0, file.lastIndexOf('/')) || '/');
        FS.writeFile(file, text);
      });
    }
    // The resources come from the build folder, beside this script.
    Module.preRun.push(function () {
      var fs = require('fs');
      var path = require('path');
      var under = function (dir, name) {
        fs.readdirSync(path.join(dir, name), { withFileTypes: true }).forEach(function (entry) {
          var inner = name ? name + '/' + entry.name : entry.name;
          if (entry.isDirectory()) under(dir, inner);
          else if (entry.name.charAt(0) !== '.') put(RESOURCES + inner, fs.readFileSync(path.join(dir, inner)));
        });
      };
      under(path.join(__dirname, 'resources'), '');
    });
    Module.arguments = args;
    return;
  }

  // A pack's files lie one after the other in its bytes, as the build lists them.
  function unpack(pack, bytes) {
    var at = 0;
    pack.files.forEach(function (file) {
      put(RESOURCES + file[0], new Uint8Array(bytes, at, file[1]));
      at += file[1];
      if (Module.rvhArriving) Module.rvhArriving.delete(RESOURCES + file[0]);
    });
  }
  // The game starts once the packs it needs first are in; it is told of the others as they
  // arrive, by what it asks of rvhArriving.
  Module.rvhArriving = new Set();
  Module.rvhLater.forEach(function (pack) {
    pack.files.forEach(function (file) {
      Module.rvhArriving.add(RESOURCES + file[0]);
    });
  });
  Module.rvhArrived = unpack;
  Module.preRun.push(function () {
    Module.rvhPacks.forEach(function (p) {
      addRunDependency('pack ' + p.pack.name);
      p.bytes.then(
        function (bytes) {
          unpack(p.pack, bytes);
          removeRunDependency('pack ' + p.pack.name);
        },
        function () {}, // the page says why the game does not start
      );
    });
  });

  // index.html?script=URL&seed=N: a script from this site only, since a script plays the game.
  var query = new URLSearchParams(location.search);
  args = [];
  var seed = query.get('seed');
  if (seed !== null) args.push('--seed', seed);
  var script = query.get('script');
  if (script === null) holdTheSave();
  if (script !== null) {
    args.push('--script', '/script.txt');
    var url = new URL(script, location.href);
    Module.preRun.push(function () {
      if (url.origin !== location.origin) {
        console.error('rvhustle: scripts load from this site only, not ' + url.origin);
        return;
      }
      addRunDependency('script');
      fetch(url.href, { cache: 'no-store' })
        .then(function (response) {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.text();
        })
        .then(function (text) {
          FS.writeFile('/script.txt', text);
        })
        .catch(function (e) {
          console.error('rvhustle: cannot fetch script ' + url.href + ': ' + e.message);
        })
        .finally(function () {
          removeRunDependency('script');
        });
    });
  }
  Module.arguments = args;

  // One tab at a time writes the save. A tab waits for it behind a notice (the tab before may
  // be on its way out, as on a reload), and "Play here" takes it over. A tab taken over stops
  // saving, and plays again only after a reload, since the save has moved on without it.
  // Without Web Locks (an insecure origin) every tab saves.
  function holdTheSave() {
    if (!navigator.locks) return;
    var lock = (Module.saveLock = { held: false, taken: null });
    var name = 'rvhustle-save';
    var again = 'rvhustle-play-here'; // the reload of a tab taken over takes the save back
    var waiting = new AbortController();
    var hold = function () {
      lock.held = true;
      window.rvhElsewhere(null);
      if (lock.taken) lock.taken();
      return new Promise(function () {}); // kept for the page's life
    };
    var lost = function () {
      lock.held = false;
      window.rvhElsewhere(function () {
        sessionStorage.setItem(again, '1');
        location.reload();
      });
    };
    var playHere = function () {
      waiting.abort();
      navigator.locks.request(name, { steal: true }, hold).catch(lost);
    };
    if (sessionStorage.getItem(again) !== null) {
      sessionStorage.removeItem(again);
      playHere();
    } else {
      navigator.locks.request(name, { signal: waiting.signal }, hold).catch(function () {
        if (!waiting.signal.aborted) lost();
      });
      setTimeout(function () {
        if (!lock.held && !waiting.signal.aborted) window.rvhElsewhere(playHere);
      }, 1000);
    }
    Module.preRun.push(function () {
      if (lock.held) return;
      addRunDependency('save-lock');
      lock.taken = function () {
        lock.taken = null;
        removeRunDependency('save-lock');
      };
    });
  }
})();
