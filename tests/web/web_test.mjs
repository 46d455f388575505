// The browser build, tested in headless Chromium: the page reaches the main menu
// and draws it, a stage is played by pointer presses on the canvas (the first
// level's recorded route), the progress survives a reload, one page keeps the
// progress at a time, the game plays in memory (and says so) without storage, the
// settings and ?level behave across reloads, the loading bar holds on a slow
// connection, sound wakes at any input, a browser in another language gets the
// page's words and the game in it, the address starts free driving and the
// autopilot, and a bad address shows the game's own error
// on the page; the quality step goes down with slow frames and back up (quality.mjs).
// The page's frame figures over the first level's play are printed. The last line
// is a summary of the checks. With --bench it measures instead: page load to the
// main menu (median of 5 fresh profiles), the frame figures at 1280x720 over the
// first level's play (frames.mjs), and the size of the wasm.
//   node --experimental-websocket tests/web/web_test.mjs PAGE_DIR ROUTES_JSON [--bench]
import { spawn } from 'node:child_process';
import { readFileSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { decodePng, colourCount } from './png.mjs';
import { startFrames, stopFrames, describe } from './frames.mjs';
import { qualityStepTests } from './quality.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [pageDir, routesFile, mode] = process.argv.slice(2);
const outDir = process.env.DRIFTLINE_WEB_OUT || join(pageDir, '..', 'web-test-output');
mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const isState = (to) => (t) => t.includes('"event":"state"') && t.includes(`"to":"${to}"`);

async function serve(extra = []) {
  const server = spawn('python3', [join(here, '..', '..', 'tools', 'web', 'serve_page.py'), pageDir, '0', ...extra],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim()));
    server.once('exit', (c) => reject(new Error('the page server stopped: ' + c)));
  });
  return { server, base: address.replace(/index\.html$/, '') };
}

let failures = 0, passes = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (ok) passes++; else failures++;
}

// Plays [frames, "L"|"R"|"-"] steps by pressing and holding the canvas's left or right
// half, in step with the page's frames: the presses are made from an animation-frame
// callback, so that the route's timing holds whatever the browser's frame rate.
async function playRoute(b, steps, width, height) {
  await b.evaluate(`(() => {
    const steps = ${JSON.stringify(steps)};
    const canvas = document.getElementById('canvas');
    const at = (side) => ({ clientX: side === 'L' ? ${Math.round(width * 0.2)} : ${Math.round(width * 0.8)},
                            clientY: ${Math.round(height * 0.6)}, button: 0, buttons: 1, bubbles: true });
    let i = 0, left = 0, held = null;
    const release = () => { if (held) { canvas.dispatchEvent(new MouseEvent('mouseup', { ...at(held), buttons: 0 })); held = null; } };
    window.dlRouteDone = false;
    const tick = () => {
      if (i >= steps.length) { release(); window.dlRouteDone = true; return; }
      if (left === 0) {
        const key = steps[i][1];
        if (key !== held) { release(); if (key !== '-') { canvas.dispatchEvent(new MouseEvent('mousedown', at(key))); held = key; } }
        left = steps[i][0];
      }
      if (--left === 0) ++i;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    return true;
  })()`);
}

// The game's word that the start-up screen is gone: until then it covers the menu,
// which takes no key or press however long the fade takes on this machine.
const isFaded = (t) => t.includes('"event":"log"') && t.includes('the start-up screen has faded out');

async function startStage(b, since = 0) {
  // The main menu's own button by the keyboard, once the start-up screen (of the page
  // loaded at console line `since`) has gone; a menu without one takes a tap.
  await b.waitForLine(isFaded, 60000, since, 'the start-up screen gone');
  const n = b.console.length;
  await b.key('keyDown', 'Enter', 'Enter', 13);
  await b.key('keyUp', 'Enter', 'Enter', 13);
  const ready = await b.waitForLine(isState('ReadyToPlay'), 5000, n, 'ReadyToPlay after Enter').then(() => true, () => false);
  if (!ready) {
    // Held for exactly one frame: longer and the held steer would start the stage too.
    await b.evaluate(`(() => {
      const canvas = document.getElementById('canvas');
      const at = { clientX: 200, clientY: 400, button: 0, bubbles: true };
      requestAnimationFrame(() => {
        canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
        requestAnimationFrame(() => requestAnimationFrame(() => canvas.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }))));
      });
      return true;
    })()`);
    await b.waitForLine(isState('ReadyToPlay'), 5000, n, 'ReadyToPlay after a tap');
  }
}

async function tests(base) {
  const routes = JSON.parse(readFileSync(routesFile, 'utf8'));
  const route = routes.LevelCity_001[0].win;
  const b = await Browser.launch();
  try {
    await b.viewport(1280, 720);
    await b.navigate(base + 'index.html?level=1&dt=0.0166667');
    await b.waitForLine(isFaded, 60000, 0, 'the main menu, the start-up screen gone');
    const shot = await b.screenshot();
    writeFileSync(join(outDir, 'web-main-menu.png'), shot);
    const img = decodePng(shot);
    check(img.width === 1280 && img.height === 720, 'the screenshot has the viewport\'s size');
    check(colourCount(img) >= 12, `the main menu is drawn (${colourCount(img)} colours in a sample grid)`);

    await startStage(b);
    const n = b.console.length;
    await startFrames(b);
    await playRoute(b, route, 1280, 720);
    const end = await b.waitForLine((t) => isState('Success')(t) || isState('StageSuccess')(t) || isState('Failed')(t), 60000, n, 'the end of the stage');
    // The page's own figures over the stage's play, and what the quality step did meanwhile.
    console.log(`note  1280x720, the first level's play: ${describe(await stopFrames(b))}`);
    for (const t of b.console.filter((t) => t.includes('quality: '))) console.log('note  since the page opened: ' + /quality: [^"]*/.exec(t)[0]);
    check(isState('Success')(end) || isState('StageSuccess')(end), 'the first level\'s route by pointer presses wins the stage: ' + end);
    writeFileSync(join(outDir, 'web-stage-won.png'), await b.screenshot());
    await sleep(2500);  // the level-success screen stores the next level as it opens

    const m = b.console.length;
    await b.navigate(base + 'index.html?frames=90&dt=0.0166667');
    const last = await b.waitForLine((t) => t.includes('"event":"end"'), 60000, m, 'the end of the reloaded run');
    const kept = JSON.parse(last);
    check(kept.coins > 0, `after a reload the won coins are still there (${kept.coins})`);
    check(kept.level >= 1, `after a reload the game goes on from the stored next level (level index ${kept.level})`);
  } finally {
    await b.close();
  }

  await qualityStepTests(base, check, outDir, startStage);

  // One page keeps the progress at a time. A second page of the same browser waits
  // and says so; taking over gives it what the first page stored, and the first
  // page stops keeping anything, so no older page writes over newer progress.
  const two = await Browser.launch();
  try {
    await two.navigate(base + 'index.html?level=3');
    await two.waitForLine(isState('MainMenu'), 60000, 0, 'the first page\'s main menu');
    await sleep(1000);  // its save is copied to the stored files after it is written
    const tab = await two.newWindow();
    await tab.navigate(base + 'index.html?frames=120');
    await tab.waitForLine((t) => t.includes('another page holds the progress'), 30000, 0, 'the second page waiting');
    await sleep(1500);
    const waited = tab.console.every((t) => !t.includes('"event":"state"'));
    const dialog = await tab.evaluate("getComputedStyle(document.getElementById('other')).display + '|' + document.getElementById('other-text').textContent");
    check(waited && dialog.startsWith('block|') && /another tab/.test(dialog), 'a second page does not start while another keeps the progress, and says so: ' + dialog.split('|')[1]);
    const n = two.console.length;
    await tab.evaluate("document.getElementById('other-button').click(), true");
    const end = JSON.parse(await tab.waitForLine((t) => t.includes('"event":"end"'), 60000, 0, 'the end of the page that took over'));
    check(end.level === 2, `the page that took over reads what the first page stored (level index ${end.level})`);
    await two.waitForLine((t) => t.includes('progress taken over by another page'), 10000, n, 'the first page told');
    const stopped = await two.evaluate("Module.dlStorageOff === true && getComputedStyle(document.getElementById('other')).display === 'block'");
    check(stopped, 'the page taken over from stops keeping progress and says so');
    await tab.close();
  } finally {
    await two.close();
  }

  // Without IndexedDB, or with the browser refusing it, the game plays in memory and
  // says once, on the page, that progress will not be kept.
  const noStore = [
    ['no IndexedDB', "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });"],
    ['storage blocked', "IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };"],
  ];
  for (const [what, script] of noStore) {
    const b = await Browser.launch();
    try {
      await b.viewport(1280, 720);
      await b.initScript(script);
      await b.navigate(base + 'index.html?frames=240');
      const menu = await b.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu (' + what + ')').then(() => true, () => false);
      const notice = await b.evaluate("getComputedStyle(document.getElementById('notice')).display + '|' + document.getElementById('notice').textContent");
      check(menu && notice.startsWith('block|') && /will not be kept/.test(notice), `${what}: the game plays and the page says progress will not be kept: ${notice.split('|')[1]}`);
      writeFileSync(join(outDir, 'web-no-storage-' + what.replace(/ /g, '-') + '.png'), await b.screenshot());
      const said = b.console.filter((t) => t.includes('progress is not kept')).length;
      check(said === 1, `${what}: said once (${said} times)`);
    } finally {
      await b.close();
    }
  }

  // The player's settings (volumes) are kept with the saves, and ?level is taken
  // once: the address loses it, so a reload does not put the player back.
  const kept = await Browser.launch();
  try {
    await kept.navigate(base + 'index.html?level=4');
    await kept.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    check(!(await kept.evaluate('location.search')).includes('level'), '?level leaves the address once it is taken');
    await kept.evaluate(`(() => {
      const dir = '/home/web_user/.config/driftline';
      try { FS.mkdir(dir); } catch (e) {}
      FS.writeFile(dir + '/settings.json', JSON.stringify({ masterVolume: 0.8 }));
      return new Promise((r) => FS.syncfs(false, () => r(true)));
    })()`);
    const m = kept.console.length;
    await kept.reload();
    await kept.waitForLine(isState('MainMenu'), 60000, m, 'the reloaded main menu');
    // The log line, as the trace carries it (the console shows warnings and errors only).
    const volume = kept.console.slice(m).find((t) => t.includes('settings: volume'));
    check(volume && volume.includes('volume 80%'), 'a volume set before a reload is there after it: ' + volume);
    const lowered = kept.console.slice(m).some((t) => t.includes('"key":"currentlevel"'));
    check(!lowered, 'a reload of a page opened with ?level does not store the level again');
  } finally {
    await kept.close();
  }

  // A press with no motion before it lands where it happens: the pointer is moved far
  // away first, then the consent notice's button (its middle at 640, 508 in a 1280x720
  // page) is pressed and let go without a move; SDL alone would place the press where
  // the pointer last was. The press is made once the start-up screen, which covers the
  // menu while it fades, has gone.
  const still = await Browser.launch();
  try {
    await still.viewport(1280, 720);
    await still.navigate(base + 'index.html?level=1&dt=0.0166667');
    await still.waitForLine(isFaded, 60000, 0, 'the start-up screen gone');
    const n = still.console.length;
    await still.evaluate(`(() => {
      const canvas = document.getElementById('canvas');
      canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: 1200, clientY: 100, bubbles: true }));
      requestAnimationFrame(() => requestAnimationFrame(() => {
        const at = { clientX: 640, clientY: 508, button: 0, bubbles: true };
        canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
        requestAnimationFrame(() => requestAnimationFrame(() => canvas.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }))));
      }));
      return true;
    })()`);
    const pressed = await still.waitForLine(isState('ReadyToPlay'), 5000, n, 'ReadyToPlay').then(() => true, () => false);
    check(pressed, 'a press with no motion before it presses the button under it');
  } finally {
    await still.close();
  }

  // On a slow connection the bar stays up and moves on until the game itself runs;
  // "Press to start" shows only once the game does.
  const slow = await Browser.launch();
  try {
    await slow.viewport(1280, 720);
    await slow.throttle(12e6);
    // Sampled every 50 ms and at every move of the bar, so that a last quick step is seen too.
    await slow.initScript(`window.dlSamples = []; let watched = false; const sample = () => {
      const s = document.getElementById('status'), f = document.getElementById('fill'), p = document.getElementById('press');
      if (!s) return;
      window.dlSamples.push([s.style.display !== 'none', parseFloat(f.style.width) || 0, p.style.display === 'block', !!(window.Module && Module.calledRun)]);
      if (!watched) { watched = true; new MutationObserver(sample).observe(f, { attributes: true }); new MutationObserver(sample).observe(s, { attributes: true }); }
    }; setInterval(sample, 50);`);
    const t0 = Date.now();
    await slow.navigate(base + 'index.html');
    await slow.waitForLine(isState('MainMenu'), 120000, 0, 'the main menu on a slow connection');
    const samples = await slow.evaluate('window.dlSamples');
    let monotone = true, gap = false, pressEarly = false, lastFill = 0, fillAtEnd = 0;
    for (const [bar, fillPct, pressShown, running] of samples) {
      if (bar && fillPct + 0.01 < lastFill) monotone = false;
      if (bar) { lastFill = fillPct; fillAtEnd = fillPct; }
      if (!bar && !running) gap = true;
      if (pressShown && (!running || bar)) pressEarly = true;
    }
    check(monotone && !gap && fillAtEnd >= 90, `the loading bar stays up and only moves on until the game runs (${((Date.now() - t0) / 1000).toFixed(1)} s to the menu, bar last at ${fillAtEnd.toFixed(0)}%)`);
    check(!pressEarly, '"Press to start" shows only when the game runs');
  } finally {
    await slow.close();
  }

  // Sound wakes at any input the game answers: a first key of Escape (which browsers
  // do not count as a gesture) leaves the next input to wake it, and a gamepad's
  // button asks for it too.
  const quiet = await Browser.launch();
  try {
    await quiet.viewport(1280, 720);
    await quiet.initScript(`window.dlResumes = 0; const r = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function () { window.dlResumes++; return r.apply(this, arguments); };
      let pressed = false; window.dlPressPad = () => { pressed = true; };
      navigator.getGamepads = () => [{ id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: pressed && i === 0, touched: false, value: pressed && i === 0 ? 1 : 0 })) }];`);
    await quiet.navigate(base + 'index.html');
    await quiet.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    const state = "Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state).join(',')";
    const before = await quiet.evaluate('window.dlResumes');
    await quiet.evaluate('window.dlPressPad(), true');
    await sleep(500);
    check((await quiet.evaluate('window.dlResumes')) > before, 'a gamepad button asks the sound to wake');
    await quiet.key('keyDown', 'Escape', 'Escape', 27);
    await quiet.key('keyUp', 'Escape', 'Escape', 27);
    await sleep(300);
    await quiet.pointer('mousePressed', 640, 360);
    await quiet.pointer('mouseReleased', 640, 360);
    await sleep(500);
    const after = await quiet.evaluate(state);
    check(/^running(,running)*$/.test(after), 'after Escape first, the next input wakes the sound: ' + after);
  } finally {
    await quiet.close();
  }

  // A Polish browser: the page's own words and the game in Polish.
  const polish = await Browser.launch();
  try {
    await polish.viewport(1280, 720);
    await polish.initScript(`Object.defineProperty(navigator, 'languages', { get: () => ['pl-PL', 'pl'] });
      Object.defineProperty(navigator, 'language', { get: () => 'pl-PL' });`);
    await polish.navigate(base + 'index.html');
    await polish.waitForLine((t) => t.includes('language: pl ('), 60000, 0, 'the Polish catalogue');
    const words = await polish.evaluate("document.getElementById('label').textContent + '|' + document.getElementById('press').textContent");
    check(words === '\u0141adowanie Driftline\u2026|Naci\u015bnij, aby zacz\u0105\u0107',
          "the page's words are in the browser's language: " + words);
  } finally {
    await polish.close();
  }

  // A tab sent to the background pauses the game and silences it at once; back in
  // front the sound waits for the player's next input.
  const back = await Browser.launch();
  try {
    await back.viewport(1280, 720);
    await back.navigate(base + 'index.html');
    await back.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    await back.pointer('mousePressed', 20, 700);  // a gesture: the sound runs
    await back.pointer('mouseReleased', 20, 700);
    await sleep(500);
    const state = "Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state).join(',')";
    const before = await back.evaluate(state);
    const n = back.console.length;
    const other = await back.send('Target.createTarget', { url: 'about:blank' });  // a tab in front of it
    await sleep(1000);
    const hiddenState = await back.evaluate(`document.visibilityState + '|' + ${state}`);
    await back.send('Target.closeTarget', { targetId: other.targetId });
    await back.send('Page.bringToFront');
    await sleep(1000);
    const paused = back.console.slice(n).some((t) => t.includes('"op":"pause"') && t.includes('"paused":true'));
    check(before === 'running' && hiddenState === 'hidden|suspended', `a tab in the background is silent (sound ${before} in front, ${hiddenState.split('|')[1]} behind)`);
    check(paused, 'a tab in the background pauses the game');
  } finally {
    await back.close();
  }

  // The page is an installable web app: its manifest and icon are served, and after
  // a first visit the game starts without the network; served from a sub-path of a
  // site it works the same.
  const site = await serve(['--prefix', '/games/driftline/']);
  const off = await Browser.launch();
  try {
    await off.viewport(1280, 720);
    const page = site.base;
    check(page.endsWith('/games/driftline/'), 'the page is served from a sub-path: ' + page);
    await off.navigate(page + 'index.html');
    await off.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu from a sub-path');
    const head = await off.evaluate(`Promise.all(['manifest.webmanifest', 'icon-64.png'].map((f) => fetch(f).then((r) => r.status))).then((s) => s.join(','))`);
    check(head === '200,200', 'the manifest and the page\'s icon are there: ' + head);
    // Kept once the service worker has every file of this build.
    const kept = await off.evaluate(`navigator.serviceWorker.ready.then(async () => {
      for (let i = 0; i < 200; ++i) {
        const names = await caches.keys();
        for (const name of names) if ((await (await caches.open(name)).keys()).length >= 8) return name;
        await new Promise((r) => setTimeout(r, 100));
      }
      return '';
    })`);
    check(kept.startsWith('driftline-'), 'the files of this build are kept for offline play: ' + kept);
    site.server.kill();
    await sleep(300);
    const m = off.console.length;
    await off.navigate(page + 'index.html');  // a plain load (a forced reload would pass the service worker by)
    const offline = await off.waitForLine(isState('MainMenu'), 60000, m, 'the main menu offline').then(() => true, () => false);
    check(offline, 'with the server gone, the page starts and reaches the main menu');
    writeFileSync(join(outDir, 'web-offline-menu.png'), await off.screenshot());
  } finally {
    await off.close();
    site.server.kill();
  }

  // The address starts the modes the command line starts on the desktop:
  // ?free-drive drives freely once the game has loaded, and ?autopilot-levels=1 has
  // the autopilot play (no input from here) until it has won a level, which ends the run.
  const modes = await Browser.launch();
  try {
    await modes.viewport(1280, 720);
    await modes.navigate(base + 'index.html?free-drive&dt=0.0166667');
    const began = await modes.waitForLine((t) => t.includes('Free driving started'), 60000, 0, 'free driving').then(() => true, () => false);
    check(began, '?free-drive starts free driving once the game has loaded');
    writeFileSync(join(outDir, 'web-free-drive.png'), await modes.screenshot());
    const m = modes.console.length;
    await modes.navigate(base + 'index.html?autopilot-levels=1&level=1&dt=0.0166667');
    const end = JSON.parse(await modes.waitForLine((t) => t.includes('"event":"end"'), 240000, m, 'the end of the autopilot\'s run'));
    const won = modes.console.slice(m).find((t) => /autopilot: level 0 .* won/.test(t));
    check(end.reason === 'autopilot' && won, `?autopilot-levels=1 has the autopilot win a level and end the run (${end.reason}; ${won})`);
  } finally {
    await modes.close();
  }

  const bad = await Browser.launch();
  try {
    await bad.navigate(base + 'index.html?frames=abc');
    await bad.waitForLine((t) => t.includes('--frames takes'), 30000);
    await sleep(300);
    const shown = await bad.evaluate("document.getElementById('status').className + '|' + document.getElementById('label').textContent");
    check(shown.startsWith('error|') && shown.includes('--frames takes'), 'a bad address shows the game\'s error on the page: ' + shown.split('|')[1]);
  } finally {
    await bad.close();
  }
}

// The first download and the content that comes after it. A first visit up to the
// main menu moves at most 6 MB over the wire (the page's own requests, as the
// DevTools protocol counts them), the later levels then arrive in the background;
// a level asked for before its file is here shows that it is loading, says so when
// a download fails, tries again and is played once it is here; after a complete
// first visit the service worker keeps every level, and a later level plays offline.
const FIRST_DOWNLOAD_LIMIT = 6e6;
const laterFiles = () => readFileSync(join(pageDir, '..', 'later-files.txt'), 'utf8').trim().split('\n').length;
const isLog = (text) => (t) => t.includes('"event":"log"') && t.includes(text);

// Bytes on the wire (encoded, headers included) of every request the page and its
// service worker finish from now on, with the time of each, so that a figure can be
// taken at any moment. What the worker answers from its cache or passes on shows
// on the page's side with no bytes; its own requests count on its side.
async function countBytes(b) {
  const done = [];
  const finished = (p) => done.push([Date.now(), p.encodedDataLength]);
  await b.send('Network.enable');
  b.on('Network.loadingFinished', finished);
  await b.watchServiceWorkers((method, p) => { if (method === 'Network.loadingFinished') finished(p); });
  return (until = Infinity) => done.filter(([t]) => t <= until).reduce((sum, [, n]) => sum + n, 0);
}

async function firstVisit(base, bytesPerSecond) {
  const b = await Browser.launch();
  try {
    await b.viewport(1280, 720);
    const bytes = await countBytes(b);
    if (bytesPerSecond) await b.throttle(bytesPerSecond);
    const t0 = Date.now();
    await b.navigate(base + 'index.html?level=1');
    await b.waitForLine(isState('MainMenu'), 240000, 0, 'the main menu');
    const menu = Date.now();
    const all = await b.waitForLine((t) => t.includes('later content files are here'), 240000, 0, 'the later content').then(() => Date.now(), () => 0);
    return { menuMs: menu - t0, menuBytes: bytes(menu), allMs: all ? all - t0 : 0, allBytes: all ? bytes(all) : 0, b };
  } catch (e) {
    await b.close();
    throw e;
  }
}

async function laterContent(base) {
  const routes = JSON.parse(readFileSync(routesFile, 'utf8'));
  const first = await firstVisit(base, 0);
  try {
    check(first.menuBytes <= FIRST_DOWNLOAD_LIMIT, `a first visit moves ${(first.menuBytes / 1e6).toFixed(2)} MB up to the main menu (at most ${FIRST_DOWNLOAD_LIMIT / 1e6} MB), in ${first.menuMs} ms`);
    const failed = first.b.console.filter((t) => t.includes('could not be fetched'));
    check(first.allMs > 0 && !failed.length, `the ${laterFiles()} later content files arrive in the background, none failing${failed.length ? ' (' + failed[0] + ')' : ''} (${(first.allBytes / 1e6).toFixed(2)} MB in all, ${first.allMs} ms after the start)`);
  } finally {
    await first.b.close();
  }

  // Level 11's file is held back, then fails once; the level shows that it is on its
  // way and why the download failed, is fetched again, and is played once it is here.
  const b = await Browser.launch();
  try {
    await b.viewport(1280, 720);
    await b.send('Network.enable');
    await b.send('Network.setBypassServiceWorker', { bypass: true });
    await b.send('Fetch.enable', { patterns: [{ urlPattern: '*/content/templates/LevelPort_002.json*' }] });
    let asked = 0;
    const held = new Promise((resolve) => b.on('Fetch.requestPaused', (p) => {
      if (++asked === 1) resolve(p.requestId);
      else b.send('Fetch.continueRequest', { requestId: p.requestId });
    }));
    await b.navigate(base + 'index.html?level=11&dt=0.0166667');
    await b.waitForLine(isLog('level template \\"LevelPort_002\\" is on its way'), 60000, 0, 'level 11 on its way');
    await b.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    const id = await held;
    await b.waitForLine(isFaded, 60000, 0, 'the start-up screen gone');
    writeFileSync(join(outDir, 'web-level-loading.png'), await b.screenshot());
    const steered = b.console.length;
    await startStage(b);
    await b.pointer('mousePressed', 1000, 400);
    await sleep(800);
    await b.pointer('mouseReleased', 1000, 400);
    check(!b.console.slice(steered).some(isState('Playing')), 'a level on its way does not start when steered');
    const failed = b.console.length;
    await b.send('Fetch.failRequest', { requestId: id, errorReason: 'ConnectionReset' });
    const said = await b.waitForLine(isLog('could not be fetched'), 10000, failed, 'the failed download said').then((t) => JSON.parse(t).text, () => '');
    check(/LevelPort_002.*could not be fetched: no connection to the server/.test(said), 'a failed download is said: ' + said);
    writeFileSync(join(outDir, 'web-level-download-failed.png'), await b.screenshot());
    await b.waitForLine(isLog('level template \\"LevelPort_002\\" is here'), 20000, failed, 'level 11 after the retry');
    const built = await b.waitForLine(isLog('new level instantiation successful'), 10000, failed, 'level 11 built').then(() => true, () => false);
    check(asked === 2 && built, `level 11 is fetched again and built (${asked} requests)`);
    const n = b.console.length;
    await playRoute(b, routes.LevelPort_002[0].win, 1280, 720);
    const end = await b.waitForLine((t) => isState('Success')(t) || isState('StageSuccess')(t) || isState('Failed')(t), 90000, n, 'the end of the stage');
    check(isState('Success')(end) || isState('StageSuccess')(end), 'level 11, once here, plays: its route wins the stage: ' + end);
  } finally {
    await b.close();
  }

  // A fresh profile's first saves, made while the later level files are still on their
  // way (?level=11 stores the level at once), are copied to the browser's storage
  // without an error and are there after a reload.
  const fresh = await Browser.launch();
  try {
    await fresh.viewport(1280, 720);
    await fresh.navigate(base + 'index.html?level=11&dt=0.0166667');
    await fresh.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    const copied = await fresh.evaluate(`new Promise((r) => {
      const until = Date.now() + 20000;
      const look = () => !Module.dlPersisting ? r(true) : Date.now() > until ? r(false) : setTimeout(look, 50);
      look();
    })`);
    const unstored = fresh.console.filter((t) => t.includes('could not be stored'));
    check(copied && unstored.length === 0, 'a fresh profile\'s first saves are stored in the browser without an error' +
      (unstored.length ? ': ' + unstored[0] : copied ? '' : ': the copy did not end'));
    const m = fresh.console.length;
    await fresh.navigate(base + 'index.html?frames=120&dt=0.0166667');
    const end = JSON.parse(await fresh.waitForLine((t) => t.includes('"event":"end"'), 60000, m, 'the end of the reloaded run'));
    check(end.level === 10, `after a reload the stored level is there (level index ${end.level})`);
  } finally {
    await fresh.close();
  }

  // After a complete first visit every level is kept; offline, a later level plays.
  const site = await serve();
  const off = await Browser.launch();
  try {
    await off.viewport(1280, 720);
    await off.navigate(site.base + 'index.html?level=1');
    await off.waitForLine((t) => t.includes('later content files are here'), 120000, 0, 'the later content');
    const want = 8 + laterFiles();
    const kept = await off.evaluate(`navigator.serviceWorker.ready.then(async () => {
      for (let i = 0; i < 300; ++i) {
        for (const name of await caches.keys()) {
          const n = (await (await caches.open(name)).keys()).length;
          if (n >= ${want}) return n;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
      return 0;
    })`);
    check(kept >= want, `after a complete first visit the service worker keeps all ${want} files, every level among them (${kept})`);
    site.server.kill();
    await sleep(300);
    const m = off.console.length;
    await off.navigate(site.base + 'index.html?level=40&dt=0.0166667');
    const here = await off.waitForLine(isLog('new level instantiation successful'), 60000, m, 'level 40 offline').then(() => true, () => false);
    await off.waitForLine(isState('MainMenu'), 60000, m, 'the main menu offline');
    await startStage(off, m);
    const p = off.console.length;
    await off.pointer('mousePressed', 1000, 400);
    const playing = await off.waitForLine(isState('Playing'), 10000, p, 'play offline').then(() => true, () => false);
    await off.pointer('mouseReleased', 1000, 400);
    check(here && playing, 'offline after a complete first visit, level 40 is built and plays');
  } finally {
    await off.close();
    site.server.kill();
  }
}

async function bench(base) {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const b = await Browser.launch();
    try {
      await b.viewport(1280, 720);
      const t0 = Date.now();
      const since = b.console.length;
      await b.navigate(base + 'index.html?level=1&dt=0.0166667');  // the route's frames hold
      await b.waitForLine(isState('MainMenu'), 60000);
      loads.push(Date.now() - t0);
      if (i === 0) {
        await startStage(b, since);
        const n = b.console.length;
        await startFrames(b);
        await playRoute(b, JSON.parse(readFileSync(routesFile, 'utf8')).LevelCity_001[0].win, 1280, 720);
        await b.waitForLine((t) => isState('Success')(t) || isState('StageSuccess')(t) || isState('Failed')(t), 90000, n, 'the end of the stage');
        console.log(`1280x720, the first level's play: ${describe(await stopFrames(b))}`);
        for (const t of b.console.filter((t) => t.includes('quality: '))) console.log('  since the page opened: ' + /quality: [^"]*/.exec(t)[0]);
      }
    } finally {
      await b.close();
    }
  }
  loads.sort((a, c) => a - c);
  console.log(`page load to the main menu: median ${loads[2]} ms of ${loads.join(', ')}`);
  // The first visit's bytes on the wire and its time to the main menu, on this
  // machine's own connection and on a 1.6 Mbit/s one.
  for (const [what, rate] of [['unthrottled', 0], ['1.6 Mbit/s', 1.6e6 / 8]]) {
    const v = await firstVisit(base, rate);
    await v.b.close();
    console.log(`first visit (${what}): ${(v.menuBytes / 1e6).toFixed(2)} MB on the wire, ${(v.menuMs / 1000).toFixed(1)} s to the main menu; the later content: ${(v.allBytes / 1e6).toFixed(2)} MB in all by ${(v.allMs / 1000).toFixed(1)} s`);
  }
  const wasm = readFileSync(join(pageDir, 'driftline.wasm'));
  console.log(`wasm ${(wasm.length / 1e6).toFixed(2)} MB, ${(gzipSync(wasm).length / 1e6).toFixed(2)} MB gzipped; data ${(statSync(join(pageDir, 'driftline.data')).size / 1e6).toFixed(2)} MB`);
}

const { server } = await serve().then((s) => { globalThis.base = s.base; return s; });
try {
  if (mode === '--bench') await bench(globalThis.base);
  else {
    await tests(globalThis.base);
    await laterContent(globalThis.base);
  }
} catch (e) {
  console.log('FAIL  ' + e.message);
  failures++;
} finally {
  server.kill();
}
if (mode !== '--bench') console.log(`web tests: ${failures ? 'FAILED' : 'passed'} (${passes} checks passed, ${failures} failed)`);
process.exit(failures ? 1 : 0);
