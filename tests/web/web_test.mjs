// The browser build, tested in headless Chromium: the page reaches the main menu
// and draws it, a stage is played by pointer presses on the canvas (the first
// level's recorded route), the progress survives a reload, one page keeps the
// progress at a time, the game plays in memory (and says so) without storage, the
// settings and ?level behave across reloads, the loading bar holds on a slow
// connection, sound wakes at any input, and a bad address shows the game's own error
// on the page. The last line is a summary of the checks. With --bench it measures instead: page load to
// the main menu (median of 5 fresh profiles), the frame median at 1280x720 during
// play, and the size of the wasm.
//   node --experimental-websocket tests/web/web_test.mjs PAGE_DIR ROUTES_JSON [--bench]
import { spawn } from 'node:child_process';
import { readFileSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { decodePng, colourCount } from './png.mjs';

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

async function startStage(b) {
  // The main menu's own button by the keyboard; a menu without one takes a tap.
  const n = b.console.length;
  await b.key('keyDown', 'Enter', 'Enter', 13);
  await b.key('keyUp', 'Enter', 'Enter', 13);
  try {
    await b.waitForLine(isState('ReadyToPlay'), 3000, n, 'ReadyToPlay after Enter');
  } catch {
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
    await b.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    await sleep(3000);  // the start-up screen fades out over the menu
    const shot = await b.screenshot();
    writeFileSync(join(outDir, 'web-main-menu.png'), shot);
    const img = decodePng(shot);
    check(img.width === 1280 && img.height === 720, 'the screenshot has the viewport\'s size');
    check(colourCount(img) >= 12, `the main menu is drawn (${colourCount(img)} colours in a sample grid)`);

    await startStage(b);
    const n = b.console.length;
    await playRoute(b, route, 1280, 720);
    const end = await b.waitForLine((t) => isState('Success')(t) || isState('StageSuccess')(t) || isState('Failed')(t), 60000, n, 'the end of the stage');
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
  // the pointer last was.
  const still = await Browser.launch();
  try {
    await still.viewport(1280, 720);
    await still.navigate(base + 'index.html?level=1&dt=0.0166667');
    await still.waitForLine(isState('MainMenu'), 60000, 0, 'the main menu');
    await sleep(3000);  // the start-up screen fades out over the menu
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
    await slow.initScript(`window.dlSamples = []; setInterval(() => {
      const s = document.getElementById('status'), f = document.getElementById('fill'), p = document.getElementById('press');
      if (s) window.dlSamples.push([s.style.display !== 'none', parseFloat(f.style.width) || 0, p.style.display === 'block', !!(window.Module && Module.calledRun)]);
    }, 50);`);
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

async function bench(base) {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const b = await Browser.launch();
    try {
      await b.viewport(1280, 720);
      const t0 = Date.now();
      await b.navigate(base + 'index.html?level=1');
      await b.waitForLine(isState('MainMenu'), 60000);
      loads.push(Date.now() - t0);
      if (i === 0) {
        await startStage(b);
        // Frame times during play, from the page's own clock.
        const times = await b.evaluate(`new Promise((resolve) => {
          const t = []; let last = performance.now();
          const f = (now) => { t.push(now - last); last = now; if (t.length < 301) requestAnimationFrame(f); else resolve(t.slice(1)); };
          requestAnimationFrame(f);
        })`);
        times.sort((a, c) => a - c);
        console.log(`frame median ${times[Math.floor(times.length / 2)].toFixed(2)} ms, p95 ${times[Math.floor(times.length * 0.95)].toFixed(2)} ms (1280x720, playing)`);
      }
    } finally {
      await b.close();
    }
  }
  loads.sort((a, c) => a - c);
  console.log(`page load to the main menu: median ${loads[2]} ms of ${loads.join(', ')}`);
  const wasm = readFileSync(join(pageDir, 'driftline.wasm'));
  console.log(`wasm ${(wasm.length / 1e6).toFixed(2)} MB, ${(gzipSync(wasm).length / 1e6).toFixed(2)} MB gzipped; data ${(statSync(join(pageDir, 'driftline.data')).size / 1e6).toFixed(2)} MB`);
}

const { server } = await serve().then((s) => { globalThis.base = s.base; return s; });
try {
  if (mode === '--bench') await bench(globalThis.base);
  else await tests(globalThis.base);
} catch (e) {
  console.log('FAIL  ' + e.message);
  failures++;
} finally {
  server.kill();
}
if (mode !== '--bench') console.log(`web tests: ${failures ? 'FAILED' : 'passed'} (${passes} checks passed, ${failures} failed)`);
process.exit(failures ? 1 : 0);
