// Runs before the game starts: turns the page's address (or node's command line) into the
// game's command line, and puts a script where the game can read it.
(function () {
  var isNode = typeof process === 'object' && typeof window === 'undefined';
  var args;
  Module.preRun = Module.preRun || [];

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
    Module.arguments = args;
    return;
  }

  // index.html?script=URL&seed=N: a script from this site only, since a script plays the game.
  var query = new URLSearchParams(location.search);
  args = [];
  var seed = query.get('seed');
  if (seed !== null) args.push('--seed', seed);
  var script = query.get('script');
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
})();
