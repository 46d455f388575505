// The page's side of ContentArrivalBrowser.cpp (linked with --pre-js): fetches the
// content files that are not in the first pack (/content/later.json lists them with
// their size and SHA-256) into the page's file system, where the game's loaders read
// them as they read any file. A file asked for (hurried) goes first; the rest follow
// in the background once the game asks for them, two at a time. A file that arrives
// short, damaged or not at all is not written: the reason is kept for the game to
// show, and the file is tried again after a wait that grows from 1 s to 30 s (at once
// when the browser says it is back online). When everything is here the page's
// service worker is asked to keep it for offline play.
Module.dlContent = (function () {
  var MOUNT = '/content/';
  var MAX_AT_ONCE = 2;
  var files = null;     // path in the content folder -> what is known of it
  var order = [];       // the index's order: the background's order
  var hurried = [];
  var background = false;
  var running = 0;
  var kept = false;
  var timer = null;

  function index() {
    if (files) return files;
    files = {};
    try {
      var list = JSON.parse(FS.readFile(MOUNT + 'later.json', { encoding: 'utf8' })).files;
      list.forEach(function (f) {
        files[f.path] = { size: f.size, sha256: f.sha256, here: false, busy: false, problem: '', tries: 0, retryAt: 0 };
        order.push(f.path);
      });
    } catch (e) {
      console.warn('driftline: the list of content fetched later cannot be read (' + e + '); every file is taken as here');
    }
    return files;
  }

  // The path in the content folder of a path as the game opens it (relative ones
  // from the working folder), or null for one outside it.
  function relOf(path) {
    var p = String(path);
    if (p.charAt(0) !== '/') p = FS.cwd() + '/' + p;
    p = p.replace(/\/(\.\/)+/g, '/').replace(/\/{2,}/g, '/');
    return p.indexOf(MOUNT) === 0 ? p.slice(MOUNT.length) : null;
  }

  function entryOf(path) {
    var rel = relOf(path);
    return rel === null ? null : index()[rel] || null;
  }

  function hex(buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
  }

  // Resolves when the bytes are the file the index names; rejects with the reason.
  function check(f, bytes) {
    if (bytes.length !== f.size) return Promise.reject(new Error('it arrived with ' + bytes.length + ' of ' + f.size + ' bytes'));
    // Without a secure context there is no digest to hand; the size and the loader's own checks remain.
    if (!(self.crypto && crypto.subtle)) return Promise.resolve();
    return crypto.subtle.digest('SHA-256', bytes).then(function (d) {
      if (hex(d) !== f.sha256) throw new Error('it arrived damaged (its digest differs)');
    });
  }

  function write(rel, bytes) {
    var full = MOUNT + rel;
    FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
    FS.writeFile(full, bytes);
  }

  function fetchOne(rel) {
    var f = files[rel];
    f.busy = true;
    running++;
    fetch('content/' + rel.split('/').map(encodeURIComponent).join('/'))
      .then(function (r) {
        if (!r.ok) throw new Error('the server answered ' + r.status + (r.statusText ? ' ' + r.statusText : ''));
        return r.arrayBuffer();
      })
      .then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        return check(f, bytes).then(function () { write(rel, bytes); });
      })
      .then(function () {
        f.here = true;
        f.problem = '';
      }, function (e) {
        f.tries++;
        var wait = Math.min(30000, 1000 * Math.pow(2, f.tries - 1));
        f.retryAt = Date.now() + wait;
        f.problem = (e && e.message ? e.message : String(e)).replace(/^Failed to fetch$/, 'no connection to the server');
        console.warn('driftline: content/' + rel + ' could not be fetched (' + f.problem + '); trying again in ' + wait / 1000 + ' s');
        later(wait);
      })
      .then(function () {
        f.busy = false;
        running--;
        pump();
      });
  }

  function later(ms) {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(function () { timer = null; pump(); }, ms);
  }

  function next() {
    var now = Date.now();
    var ready = function (rel) { var f = files[rel]; return !f.here && !f.busy && f.retryAt <= now; };
    hurried = hurried.filter(function (rel) { return !files[rel].here; });
    for (var i = 0; i < hurried.length; ++i) if (ready(hurried[i])) return hurried[i];
    if (!background) return null;
    for (var j = 0; j < order.length; ++j) if (ready(order[j])) return order[j];
    return null;
  }

  function pump() {
    index();
    var rel;
    while (running < MAX_AT_ONCE && (rel = next()) !== null) fetchOne(rel);
    if (background && !kept && order.every(function (r) { return files[r].here; })) {
      kept = true;
      console.log('driftline: all ' + order.length + ' later content files are here');
      if (navigator.serviceWorker && navigator.serviceWorker.ready)
        navigator.serviceWorker.ready.then(function (reg) { if (reg.active) reg.active.postMessage({ keep: 'later' }); });
    }
  }

  if (typeof window !== 'undefined') {
    window.addEventListener('online', function () {
      if (!files) return;
      order.forEach(function (rel) { files[rel].retryAt = 0; });
      pump();
    });
  }

  return {
    // 0: here (or never fetched later), 1: on its way, 2: on its way after a failure,
    // whose reason goes into the problem buffer.
    status: function (path, problem, size) {
      var f = entryOf(path);
      if (!f || f.here) return 0;
      if (!f.problem) return 1;
      stringToUTF8(f.problem, problem, size);
      return 2;
    },
    hurry: function (path) {
      var f = entryOf(path);
      if (!f || f.here) return;
      var rel = relOf(path);
      hurried = [rel].concat(hurried.filter(function (r) { return r !== rel; }));
      f.retryAt = 0;  // asked for now: no waiting out a failure's pause
      pump();
    },
    fetchTheRest: function () {
      background = true;
      pump();
    },
  };
})();
