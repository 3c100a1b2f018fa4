// The page's side of the browser backend: WebAudio channels, document storage, page state.
// Linked into the game's JavaScript; every function here is called from engine/web/.

var LibraryRvh = {
  $RVH: {
    audio: null, // the AudioContext, made with the first sound; none under node
    buffers: {}, // decoded sounds by handle
    paths: {}, // the file of each handle, for what the page reports as playing
    channels: {}, // by number: {gain, source, pending: {sound, loops} or null}
    store: null,
    portrait: null, // the page's orientation query
    frameCosts: [],

    context: function () {
      if (RVH.audio) return RVH.audio;
      var Context = typeof window === 'object' && (window.AudioContext || window.webkitAudioContext);
      if (!Context) return null;
      RVH.audio = new Context();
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
      window.rvhAudioState = function () {
        var playing = [];
        for (var n in RVH.channels) {
          var ch = RVH.channels[n];
          if (ch.source) playing.push({ channel: Number(n), file: ch.file });
        }
        return { state: RVH.audio.state, playing: playing };
      };
      return RVH.audio;
    },

    channel: function (n) {
      var ch = RVH.channels[n];
      if (!ch) {
        ch = RVH.channels[n] = { gain: RVH.audio.createGain(), source: null, pending: null };
        ch.gain.connect(RVH.audio.destination);
      }
      return ch;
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

    // A play waits until its sound has decoded and the context runs, then starts from the top.
    tryStart: function (ch) {
      var p = ch.pending;
      if (!p || RVH.audio.state !== 'running' || !RVH.buffers[p.sound]) return;
      ch.pending = null;
      var source = RVH.audio.createBufferSource();
      source.buffer = RVH.buffers[p.sound];
      source.loop = p.loops !== 0;
      source.connect(ch.gain);
      source.onended = function () {
        if (ch.source === source) ch.source = null;
      };
      source.start();
      if (p.loops > 0) source.stop(RVH.audio.currentTime + source.buffer.duration * (p.loops + 1));
      ch.source = source;
      ch.file = RVH.paths[p.sound];
    },

    startPending: function () {
      for (var n in RVH.channels) RVH.tryStart(RVH.channels[n]);
    },

    // Bytes and JavaScript strings one to one (each character a byte), so any document survives.
    bytesToString: function (ptr, size) {
      var s = '';
      for (var i = 0; i < size; i += 8192) {
        s += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(size, i + 8192)));
      }
      return s;
    },

    key: function (namePtr) {
      return 'rvhustle/' + UTF8ToString(namePtr);
    },
  },

  rvh_audio_load__deps: ['$RVH'],
  rvh_audio_load: function (sound, pathPtr) {
    var audio = RVH.context();
    if (!audio) return;
    var path = UTF8ToString(pathPtr);
    RVH.paths[sound] = path;
    var bytes = FS.readFile(path);
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    var done = function (buffer) {
      RVH.buffers[sound] = buffer;
      RVH.startPending();
    };
    var failed = function () {
      console.error('rvhustle: cannot decode ' + path + '; it stays silent');
    };
    // Older Safari knows only the callback form.
    var promise = audio.decodeAudioData(copy, done, failed);
    if (promise && promise.catch) promise.catch(function () {});
  },

  rvh_audio_play__deps: ['$RVH'],
  rvh_audio_play: function (channel, sound, loops) {
    if (!RVH.context()) return;
    var ch = RVH.channel(channel);
    RVH.stopSource(ch);
    ch.pending = { sound: sound, loops: loops };
    RVH.tryStart(ch);
  },

  rvh_audio_stop__deps: ['$RVH'],
  rvh_audio_stop: function (channel) {
    if (!RVH.context()) return;
    var ch = RVH.channel(channel);
    ch.pending = null;
    RVH.stopSource(ch);
  },

  rvh_audio_volume__deps: ['$RVH'],
  rvh_audio_volume: function (channel, volume) {
    if (!RVH.context()) return;
    RVH.channel(channel).gain.gain.value = volume;
  },

  rvh_storage_open__deps: ['$RVH'],
  rvh_storage_open: function (persistent) {
    var local = null;
    try {
      local = persistent && typeof localStorage === 'object' ? localStorage : null;
    } catch (e) {
      console.error('rvhustle: the browser keeps no storage for this page; the game goes on unsaved');
    }
    if (local) {
      RVH.store = local;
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
    return value === null ? -1 : value.length;
  },

  rvh_storage_read__deps: ['$RVH'],
  rvh_storage_read: function (namePtr, out) {
    var value = RVH.store.getItem(RVH.key(namePtr)) || '';
    for (var i = 0; i < value.length; ++i) HEAPU8[out + i] = value.charCodeAt(i) & 255;
  },

  rvh_storage_write__deps: ['$RVH'],
  rvh_storage_write: function (namePtr, ptr, size) {
    try {
      RVH.store.setItem(RVH.key(namePtr), RVH.bytesToString(ptr, size));
      return 1;
    } catch (e) {
      return 0; // full, or switched off
    }
  },

  rvh_storage_rename__deps: ['$RVH'],
  rvh_storage_rename: function (fromPtr, toPtr) {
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

  rvh_page_first_frame: function () {
    if (typeof window !== 'object') return;
    window.rvhFirstFrameMs = performance.now();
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

  // The last few seconds of frame costs, for the page's own measurements.
  rvh_page_frame_cost__deps: ['$RVH'],
  rvh_page_frame_cost: function (ms) {
    var costs = RVH.frameCosts;
    costs.push(ms);
    if (costs.length > 1200) costs.splice(0, costs.length - 600);
    window.rvhFrameCosts = costs;
  },
};

autoAddDeps(LibraryRvh, '$RVH');
mergeInto(LibraryManager.library, LibraryRvh);
