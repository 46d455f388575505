// The browser build, tested in headless Chromium: the page reaches the main menu
// and draws it, a stage is played by pointer presses on the canvas (the first
// level's recorded route), the progress survives a reload, and a bad address shows
// the game's own error on the page. With --bench it measures instead: page load to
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

async function serve() {
  const server = spawn('python3', [join(here, '..', '..', 'tools', 'web', 'serve_page.py'), pageDir, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim()));
    server.once('exit', (c) => reject(new Error('the page server stopped: ' + c)));
  });
  return { server, base: address.replace(/index\.html$/, '') };
}

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures++;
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

  // Two pages of one browser start at once and each stores its own level: the stored
  // files are shared, the later writer wins, and the save a third start reads is
  // whole (no error about the save file anywhere).
  const two = await Browser.launch();
  try {
    const tab = await two.newWindow();
    await Promise.all([two.navigate(base + 'index.html?level=3'), tab.navigate(base + 'index.html?level=6')]);
    await Promise.all([two.waitForLine(isState('MainMenu'), 60000, 0, 'the first page\'s main menu'),
      tab.waitForLine(isState('MainMenu'), 60000, 0, 'the second page\'s main menu')]);
    await sleep(1000);  // each page's save is copied to the stored files after it is written
    await tab.close();
    const m = two.console.length;
    await two.navigate(base + 'index.html?frames=150');  // past the loading, which takes real time
    const last = JSON.parse(await two.waitForLine((t) => t.includes('"event":"end"'), 60000, m, 'the end of the third start'));
    const saveErrors = two.console.concat(tab.console).filter((t) => /save file|backup/i.test(t));
    check(last.level === 2 || last.level === 5, `after two pages stored levels 3 and 6, a new start reads one of them (level index ${last.level})`);
    check(two.console.some((t) => t.includes('Loading complete')), 'the game\'s log reaches the console (where a broken save would be reported)');
    check(saveErrors.length === 0, 'no page found a broken save file' + (saveErrors.length ? ': ' + saveErrors[0] : ''));
  } finally {
    await two.close();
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
process.exit(failures ? 1 : 0);
