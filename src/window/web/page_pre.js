// The page's side of the game before main() runs: the command line from the page's address, the
// profile folder on IndexedDB read in, the lock that keeps the profile to one tab, and the script
// a test asks for (?script=ADDRESS&seed=N) fetched into the file system.
(function () {
  var query = new URLSearchParams(location.search);
  var args = ['--data', '/rimguard/data', '--assets', '/rimguard/assets', '--profile', '/profile/profile.db'];
  if (/^[0-9]{1,9}$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  Module['arguments'] = args;  // read before the files arrive; the script is added to it below
  Module['rimguardScript'] = query.get('script');
  // ?bench=N: after the script, N frames of one game step each, timed (bench/web_page_bench.py).
  if (/^[0-9]{1,6}$/.test(query.get('bench') || '')) Module['rimguardBenchFrames'] = +query.get('bench');
})();

Module['preRun'] = (Module['preRun'] || []).concat([function () {
  var args = Module['arguments'];
  // The deployment settings (the cloud address, ...) are the served folder's settings.json, when
  // it has one; the last copy fetched is kept with the profile for a start without network. Read
  // once the stored profile folder is in (reading it in replaces the folder's contents).
  args.push('--settings', '/profile/settings.json');
  addRunDependency('settings');
  var fetchSettings = function () {
    fetch('settings.json', {cache: 'no-store'}).then(function (r) {
      if (r.status === 404) return null;
      if (!r.ok) throw new Error('status ' + r.status);
      return r.text();
    }).then(function (text) {
      if (text === null) {
        if (FS.analyzePath('/profile/settings.json').exists) FS.unlink('/profile/settings.json');
      } else {
        FS.writeFile('/profile/settings.json', text);
      }
    }).catch(function (e) {
      console.warn('rimguard: settings.json not fetched (' + e + '); the last copy is used');
    }).then(function () { removeRunDependency('settings'); });
  };
  FS.mkdir('/profile');
  // Without IndexedDB (some private windows) the game still plays; the logo screen says that
  // nothing is saved.
  var storage = typeof indexedDB == 'object' && indexedDB;
  if (storage) {
    try {
      FS.mount(IDBFS, {}, '/profile');
    } catch (e) {
      storage = null;
    }
  }
  if (!storage) {
    Module['rimguardStorageError'] = 'no IndexedDB';
    fetchSettings();
  } else {
    addRunDependency('profile');
    FS.syncfs(true, function (err) {
      if (err) Module['rimguardStorageError'] = String(err);
      removeRunDependency('profile');
      fetchSettings();
    });
  }

  addRunDependency('profile-lock');
  Module['rimguardTakeProfileLock'](function (held) {
    Module['rimguardProfileHeld'] = held;
    removeRunDependency('profile-lock');
  });

  var script = Module['rimguardScript'];
  if (script) {
    addRunDependency('script');
    fetch(script).then(function (r) {
      if (!r.ok) throw new Error('status ' + r.status);
      return r.text();
    }).then(function (text) {
      FS.writeFile('/tmp/script.txt', text);
      args.push('--script', '/tmp/script.txt');
      removeRunDependency('script');
    }, function (e) {
      console.error('rimguard: script ' + script + ' could not be fetched: ' + e);
      removeRunDependency('script');
    });
  }
}]);

// Writes the profile folder to IndexedDB; `done(ok)` when it is there (or failed). One write at
// a time: a flush asked for while one is on its way runs after it.
Module['rimguardFlush'] = (function () {
  var busy = false, waiting = [];
  function next() {
    if (busy || !waiting.length) return;
    var callbacks = waiting;
    waiting = [];
    busy = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('rimguard: the profile could not be stored: ' + err);
      busy = false;
      callbacks.forEach(function (done) { done(!err); });
      next();
    });
  }
  return function (done) {
    Module['rimguardFlushes'] = (Module['rimguardFlushes'] || 0) + 1;
    waiting.push(done);
    next();
  };
})();

// One tab at a time plays on the profile: a second tab would overwrite the first one's progress
// with its own copy. The Web Locks API where the page has it (secure pages), else a heartbeat in
// localStorage. `done(true)` when this tab holds the profile.
Module['rimguardTakeProfileLock'] = function (done) {
  if (navigator.locks && navigator.locks.request) {
    var held = function () { return new Promise(function () {}); };  // while the tab lives
    navigator.locks.request('rimguard-profile', {ifAvailable: true}, function (lock) {
      if (lock) {
        done(true);
        return held();
      }
      // Taken: by another tab, or by this tab's own page that a reload is still taking down.
      // Wait a moment for it before playing without saving.
      if (typeof AbortController !== 'function') return done(false);
      var stop = new AbortController(), timer = setTimeout(function () { stop.abort(); }, 3000);
      navigator.locks.request('rimguard-profile', {signal: stop.signal}, function () {
        clearTimeout(timer);
        done(true);
        return held();
      }).catch(function () { done(false); });
      return undefined;
    }).catch(function () { done(true); });
    return;
  }
  try {
    var key = 'rimguard-profile-tab', me = String(Math.random()), now = Date.now();
    var seen = JSON.parse(localStorage.getItem(key) || 'null');
    if (seen && seen.id !== me && now - seen.at < 5000) return done(false);
    var beat = function () { localStorage.setItem(key, JSON.stringify({id: me, at: Date.now()})); };
    beat();
    setInterval(beat, 2000);
    addEventListener('pagehide', function () { localStorage.removeItem(key); });
    done(true);
  } catch (e) {
    done(true);
  }
};
