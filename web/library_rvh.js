// The page's side of the browser backend: WebAudio channels, document storage, page state.
// Linked into the game's JavaScript; every function here is called from engine/web/.

var LibraryRvh = {
  $RVH: {
    audio: null, // the AudioContext, made once the first frame is up; none under node
    // By handle: {path, music, state: 'new', 'decoding', 'ready' or 'failed', buffer}.
    sounds: {},
    effects: [], // the effects' handles in load order, decoded one by one in the background
    decoding: 0, // decodes under way
    channels: {}, // by number: {volume, gain, source, file, pending: {sound, loops, askedMs} or null}
    plays: [], // the last plays and what became of each, for the page's tests
    store: null,
    persistent: false, // the store is the browser's own, not the page's memory
    keepAsked: false,
    portrait: null, // the page's orientation query
    frameCosts: [],

    // An effect heard this late would no longer belong to what caused it: it is dropped. Music,
    // and anything looping forever, starts however late it is.
    staleMs: 100,

    // Once the first frame is up: the context, then the sounds already asked for, then the rest.
    startAudio: function () {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        RVH.audio = new Context();
      } catch (e) {
        console.error('rvhustle: the browser gives no sound (' + e.message + '); the game plays silently');
        return;
      }
      RVH.audio.onstatechange = RVH.startPending;
      // Browsers let a page make sound only after a touch, a click or a key: each one asks again
      // until the context runs. Leaving the page silences it; coming back resumes it.
      var unlock = function () {
        if (RVH.audio.state !== 'running' && !document.hidden) RVH.audio.resume();
      };
      ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function (name) {
        document.addEventListener(name, unlock, true);
      });
      document.addEventListener('visibilitychange', function () {
        if (document.hidden) RVH.audio.suspend();
        else RVH.audio.resume();
      });
      for (var n in RVH.channels) {
        var p = RVH.channels[n].pending;
        if (p) RVH.decode(p.sound);
      }
      RVH.decodeNext();
    },

    // The next effect nobody has asked for yet, once no other decode is under way.
    decodeNext: function () {
      if (RVH.decoding > 0) return;
      for (var i = 0; i < RVH.effects.length; ++i) {
        if (RVH.sounds[RVH.effects[i]].state === 'new') return RVH.decode(RVH.effects[i]);
      }
    },

    decode: function (sound) {
      var s = RVH.sounds[sound];
      if (!RVH.audio || !s || s.state !== 'new') return;
      s.state = 'decoding';
      ++RVH.decoding;
      var settle = function (buffer, why) {
        if (s.state !== 'decoding') return; // a browser that both calls back and rejects
        --RVH.decoding;
        s.state = buffer ? 'ready' : 'failed';
        s.buffer = buffer;
        if (!buffer) console.error('rvhustle: ' + why + ' ' + s.path + '; it plays silently');
        RVH.startPending();
        RVH.decodeNext();
      };
      var bytes;
      try {
        bytes = FS.readFile(s.path);
      } catch (e) {
        return settle(null, 'cannot read sound');
      }
      // Older Safari knows only the callback form.
      var promise = RVH.audio.decodeAudioData(bytes.buffer, settle, function () {
        settle(null, 'the browser cannot decode sound');
      });
      if (promise && promise.catch) promise.catch(function () {});
    },

    channel: function (n) {
      return (RVH.channels[n] = RVH.channels[n] || { volume: 1, gain: null, source: null, file: '', pending: null });
    },

    stopSource: function (ch) {
      if (!ch.source) return;
      ch.source.onended = null;
      try {
        ch.source.stop();
      } catch (e) {}
      ch.source.disconnect();
      ch.source = null;
    },

    played: function (p, outcome) {
      RVH.plays.push({ file: RVH.sounds[p.sound].path, outcome: outcome, lateMs: performance.now() - p.askedMs });
      if (RVH.plays.length > 32) RVH.plays.shift();
    },

    // A play waits until its sound has decoded and the context runs, then starts from the top,
    // unless it has gone stale meanwhile.
    tryStart: function (ch) {
      var p = ch.pending;
      var s = p && RVH.sounds[p.sound];
      if (!s || !RVH.audio) return;
      if (s.state === 'failed') {
        ch.pending = null;
        return RVH.played(p, 'silent');
      }
      if (RVH.audio.state !== 'running' || s.state !== 'ready') return;
      ch.pending = null;
      if (!s.music && p.loops >= 0 && performance.now() - p.askedMs > RVH.staleMs) {
        return RVH.played(p, 'dropped');
      }
      if (!ch.gain) {
        ch.gain = RVH.audio.createGain();
        ch.gain.gain.value = ch.volume;
        ch.gain.connect(RVH.audio.destination);
      }
      var source = RVH.audio.createBufferSource();
      source.buffer = s.buffer;
      source.loop = p.loops !== 0;
      source.connect(ch.gain);
      source.onended = function () {
        if (ch.source === source) ch.source = null;
      };
      source.start();
      if (p.loops > 0) source.stop(RVH.audio.currentTime + s.buffer.duration * (p.loops + 1));
      ch.source = source;
      ch.file = s.path;
      RVH.played(p, 'started');
    },

    startPending: function () {
      for (var n in RVH.channels) RVH.tryStart(RVH.channels[n]);
    },

    // The documents are UTF-8 text (the save's writer puts U+FFFD for a bad byte; only a save that
    // parsed, or what this storage gave, is copied), kept as the text they hold. A byte order mark
    // stays as it came.
    // The heap is a plain ArrayBuffer (no threads, no growable buffers), which every browser's
    // decoder reads in place.
    decoder: null,
    encoder: null,
    strictDecoder: null,
    reading: null, // a document's bytes, from rvh_storage_size to the rvh_storage_read after it

    // The page kept documents one character a byte before it kept them as text: a value with no
    // character past U+00FF whose characters, as bytes, are UTF-8 with more than ASCII in it.
    bytesOfOldValue: function (value) {
      if (!/[\x80-\xff]/.test(value) || /[^\x00-\xff]/.test(value)) return null;
      var bytes = new Uint8Array(value.length);
      for (var i = 0; i < value.length; ++i) bytes[i] = value.charCodeAt(i);
      try {
        RVH.strictDecoder.decode(bytes);
      } catch (e) {
        return null;
      }
      return bytes;
    },

    key: function (namePtr) {
      return 'rvhustle/' + UTF8ToString(namePtr);
    },

    // Whether this tab may write the save: another tab that took it over stops this one.
    saveHeld: function () {
      var lock = Module['saveLock'];
      return !lock || lock.held;
    },
  },

  // Only noted here: the page decodes a sound when it is first needed, or an effect in the
  // background (one that arrived after the others had decoded starts that again).
  rvh_audio_load__deps: ['$RVH'],
  rvh_audio_load: function (sound, pathPtr, music) {
    RVH.sounds[sound] = { path: UTF8ToString(pathPtr), music: music !== 0, state: 'new', buffer: null };
    if (music) return;
    RVH.effects.push(sound);
    if (RVH.audio) RVH.decodeNext();
  },

  rvh_audio_play__deps: ['$RVH'],
  rvh_audio_play: function (channel, sound, loops) {
    if (typeof window !== 'object') return;
    var ch = RVH.channel(channel);
    RVH.stopSource(ch);
    ch.pending = { sound: sound, loops: loops, askedMs: performance.now() };
    RVH.decode(sound);
    RVH.tryStart(ch);
  },

  rvh_audio_stop__deps: ['$RVH'],
  rvh_audio_stop: function (channel) {
    if (typeof window !== 'object') return;
    var ch = RVH.channel(channel);
    ch.pending = null;
    RVH.stopSource(ch);
  },

  rvh_audio_volume__deps: ['$RVH'],
  rvh_audio_volume: function (channel, volume) {
    if (typeof window !== 'object') return;
    var ch = RVH.channel(channel);
    ch.volume = volume;
    if (ch.gain) ch.gain.gain.value = volume;
  },

  rvh_storage_open__deps: ['$RVH'],
  rvh_storage_open: function (persistent) {
    RVH.decoder = new TextDecoder('utf-8', { ignoreBOM: true });
    RVH.strictDecoder = new TextDecoder('utf-8', { ignoreBOM: true, fatal: true });
    RVH.encoder = new TextEncoder();
    var local = null;
    try {
      local = persistent && typeof localStorage === 'object' ? localStorage : null;
    } catch (e) {
      console.error('rvhustle: the browser keeps no storage for this page; the game goes on unsaved');
    }
    if (local) {
      RVH.store = local;
      RVH.persistent = true;
      return;
    }
    var memory = {};
    RVH.store = {
      getItem: function (k) {
        return Object.prototype.hasOwnProperty.call(memory, k) ? memory[k] : null;
      },
      setItem: function (k, v) {
        memory[k] = String(v);
      },
      removeItem: function (k) {
        delete memory[k];
      },
    };
  },

  rvh_storage_size__deps: ['$RVH'],
  rvh_storage_size: function (namePtr) {
    var value = RVH.store.getItem(RVH.key(namePtr));
    if (value === null) return -1;
    RVH.reading = RVH.bytesOfOldValue(value) || RVH.encoder.encode(value);
    return RVH.reading.length;
  },

  rvh_storage_read__deps: ['$RVH'],
  rvh_storage_read: function (namePtr, out) {
    HEAPU8.set(RVH.reading, out);
    RVH.reading = null;
  },

  rvh_storage_write__deps: ['$RVH'],
  rvh_storage_write: function (namePtr, ptr, size) {
    if (!RVH.saveHeld()) return 0;
    try {
      RVH.store.setItem(RVH.key(namePtr), RVH.decoder.decode(HEAPU8.subarray(ptr, ptr + size)));
      return 1;
    } catch (e) {
      // Browsers name a full storage differently; anything else means writes are not allowed.
      var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
      return full ? -1 : 0;
    }
  },

  rvh_storage_offer__deps: ['$RVH'],
  rvh_storage_offer: function (namePtr, ptr, size) {
    if (typeof document !== 'object') return;
    var bytes = HEAPU8.slice(ptr, ptr + size);
    var fileName = 'rvhustle-' + UTF8ToString(namePtr);
    var file = new File([bytes], fileName, { type: 'text/plain' });
    var download = function () {
      var url = URL.createObjectURL(file);
      var a = document.createElement('a');
      a.href = url;
      a.download = fileName;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () {
        URL.revokeObjectURL(url);
      }, 10000);
    };
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      // A share the player cancels is their answer; one the browser refuses becomes a download.
      navigator.share({ files: [file], title: 'RV Hustle save' }).catch(function (e) {
        if (!e || e.name !== 'AbortError') download();
      });
    } else {
      download();
    }
  },

  rvh_storage_ask__deps: ['$RVH', 'malloc', 'free'],
  rvh_storage_ask: function (largest) {
    var answer = function (bytes) {
      if (!bytes) return Module['_rvh_storage_chosen'](0, -1);
      var ptr = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, ptr);
      Module['_rvh_storage_chosen'](ptr, bytes.length);
      _free(ptr);
    };
    if (typeof document !== 'object') return answer(null);
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,text/plain,application/json';
    input.addEventListener('cancel', function () {
      answer(null);
    });
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      if (!file || file.size > largest) return answer(null);
      file.arrayBuffer().then(
        function (buffer) {
          answer(new Uint8Array(buffer));
        },
        function () {
          answer(null);
        },
      );
    });
    input.click();
  },

  rvh_storage_keep__deps: ['$RVH'],
  rvh_storage_keep: function () {
    if (RVH.keepAsked || !RVH.persistent) return;
    RVH.keepAsked = true;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  },

  rvh_storage_may_be_dropped__deps: ['$RVH'],
  rvh_storage_may_be_dropped: function () {
    if (!RVH.persistent || typeof navigator !== 'object') return 0;
    // iPadOS names itself a Mac, one with a touch screen.
    var ios = /iPhone|iPad|iPod/.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    var home = navigator.standalone === true || window.matchMedia('(display-mode: standalone)').matches;
    return ios && !home ? 1 : 0;
  },

  rvh_storage_rename__deps: ['$RVH'],
  rvh_storage_rename: function (fromPtr, toPtr) {
    if (!RVH.saveHeld()) return 0;
    var from = RVH.key(fromPtr);
    var value = RVH.store.getItem(from);
    if (value === null) return 0;
    try {
      RVH.store.setItem(RVH.key(toPtr), value);
    } catch (e) {
      return 0;
    }
    RVH.store.removeItem(from);
    return 1;
  },

  // Asked every frame: the query is made once, the browser keeps its answer current.
  rvh_page_portrait__deps: ['$RVH'],
  rvh_page_portrait: function () {
    if (typeof window !== 'object') return 0;
    if (!RVH.portrait) RVH.portrait = window.matchMedia('(orientation: portrait)');
    return RVH.portrait.matches ? 1 : 0;
  },

  rvh_page_canvas_origin: function (left, top) {
    var rect = document.getElementById('canvas').getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
  },

  rvh_page_first_frame__deps: ['$RVH'],
  rvh_page_first_frame: function () {
    if (typeof window !== 'object') return;
    window.rvhFirstFrameMs = performance.now();
    // Sound waits until this frame is on the screen.
    setTimeout(RVH.startAudio, 0);
    window.rvhAudioState = function () {
      var playing = [];
      var waiting = [];
      for (var n in RVH.channels) {
        var ch = RVH.channels[n];
        if (ch.source) playing.push({ channel: Number(n), file: ch.file });
        if (ch.pending) waiting.push({ channel: Number(n), file: RVH.sounds[ch.pending.sound].path });
      }
      return { state: RVH.audio ? RVH.audio.state : 'none', playing: playing, waiting: waiting, plays: RVH.plays.slice() };
    };
    // For tests in the page: what is shown and what takes touches, in content units.
    var inspect = function (what) {
      return UTF8ToString(Module['_rvh_inspect'](what))
        .split('\n')
        .filter(Boolean)
        .map(JSON.parse);
    };
    window.rvhTexts = function () {
      return inspect(0);
    };
    window.rvhObjects = function () {
      return inspect(1);
    };
    if (window.rvhShowGame) window.rvhShowGame();
  },

  rvh_page_script_ended: function (code) {
    if (typeof window === 'object') window.rvhScriptExit = code;
  },

  // The last few seconds of frame costs, for the page's own measurements, and the frames that
  // left the one before on screen while pictures went in: how many, and the longest run of them.
  rvh_page_frame_cost__deps: ['$RVH'],
  rvh_page_frame_cost: function (ms, whole) {
    var held = window.rvhHeldFrames || (window.rvhHeldFrames = { frames: 0, run: 0, longest: 0 });
    if (whole) {
      held.run = 0;
    } else {
      ++held.frames;
      held.longest = Math.max(held.longest, ++held.run);
    }
    var costs = RVH.frameCosts;
    costs.push(ms);
    if (costs.length > 1200) costs.splice(0, costs.length - 600);
    window.rvhFrameCosts = costs;
  },

  // What the page still brings: Module.rvhArriving is a Set of the full paths of the files it
  // will still write into the file system, or undefined when nothing more comes.
  rvh_arriving: function (pathPtr) {
    var arriving = Module['rvhArriving'];
    return arriving && arriving.has(UTF8ToString(pathPtr)) ? 1 : 0;
  },

  rvh_arriving_count: function () {
    var arriving = Module['rvhArriving'];
    return arriving ? arriving.size : 0;
  },

  rvh_arriving_under: function (prefixPtr) {
    var arriving = Module['rvhArriving'];
    if (!arriving) return 0;
    var prefix = UTF8ToString(prefixPtr);
    var count = 0;
    arriving.forEach(function (path) {
      if (path.startsWith(prefix)) ++count;
    });
    return count;
  },

  // A new version of the game installed and waiting, as the page says once it has one.
  rvh_update_ready: function () {
    return Module['rvhUpdateReady'] === true ? 1 : 0;
  },

  // The page's own reload first starts the waiting version (its worker takes over first).
  rvh_reload: function () {
    if (Module['rvhReload']) Module['rvhReload']();
    else if (typeof location === 'object') location.reload();
  },
};

autoAddDeps(LibraryRvh, '$RVH');
mergeInto(LibraryManager.library, LibraryRvh);
