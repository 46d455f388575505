// The automatic quality step in the browser (SwiftShader draws WebGL on the CPU, so
// it is on): frames slowed on purpose by the page's knob (Module.dlFrameWaitMs)
// lower the scene's drawing scale step by step and then the shadows, each step
// logged once; with the wait gone and a budget the frames meet whatever the
// machine's load (Module.dlFrameBudgetMs), the steps come back in reverse to the
// full scale. (The frames it takes without either are the frame figures' business.)
// Where the page names a GPU the desktop's look holds: a multisampled canvas, and no
// step however slow the frames. A screenshot of the stage is kept at each step.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const isQuality = (t) => t.includes('quality: ');
const text = (t) => /quality: [^"(]*/.exec(t)[0].trim();

// The quality lines from `since` on, until one matches `last` (or the time runs out).
async function stepsUntil(b, since, last, timeoutMs, outDir, name) {
  const seen = [];
  const deadline = Date.now() + timeoutMs;
  let at = since;
  while (Date.now() < deadline) {
    const lines = b.console.slice(at).filter(isQuality);
    at = b.console.length;
    for (const line of lines) {
      seen.push(text(line));
      await sleep(300);  // a few frames at the new step
      writeFileSync(join(outDir, `web-quality-${name}-${seen.length}.png`), await b.screenshot());
    }
    if (seen.length && last.test(seen[seen.length - 1])) break;
    await sleep(100);
  }
  return seen;
}

export async function qualityStepTests(base, check, outDir, startStage) {
  const b = await Browser.launch();
  try {
    await b.viewport(1280, 720);
    // From its first frame the game runs with a budget any frame meets, so that it
    // is at its best when the slowing starts, whatever this machine's own speed.
    await b.initScript(`Object.defineProperty(window, 'Module', { configurable: true, get() { return undefined; },
      set(m) { m.dlFrameBudgetMs = 250; Object.defineProperty(window, 'Module', { value: m, writable: true, configurable: true }); } });`);
    await b.navigate(base + 'index.html?level=1');
    await b.waitForLine((t) => t.includes('"event":"state"') && t.includes('"to":"MainMenu"'), 60000, 0, 'the main menu');
    await startStage(b);  // the stage waits for the first steer: its scene and HUD hold still
    writeFileSync(join(outDir, 'web-quality-best.png'), await b.screenshot());
    const n = b.console.length;
    check(!b.console.some(isQuality), 'no step is taken while frames meet their budget');
    await b.evaluate('Module.dlFrameWaitMs = 60, Module.dlFrameBudgetMs = 0, true');
    const down = await stepsUntil(b, n, /shadows off/, 40000, outDir, 'down');
    const scales = down.map((s) => /scene scale ([\d.]+)/.exec(s)).filter(Boolean).map((m) => parseFloat(m[1]));
    const lowering = scales.length >= 2 && scales.every((s, i) => s < (i ? scales[i - 1] : 1));
    check(lowering && down.length === scales.length + 2 && /half size/.test(down[down.length - 2]) && /shadows off/.test(down[down.length - 1]),
      'slow frames lower the scene\'s scale step by step, then the shadows: ' + down.join(' | '));
    check(!scales.length || Math.min(...scales) >= 0.5, `the scene stays at or above half scale (lowest ${Math.min(...scales)})`);

    const m = b.console.length;
    await b.evaluate('Module.dlFrameWaitMs = 0, Module.dlFrameBudgetMs = 250, true');
    const up = await stepsUntil(b, m, /scene scale 1\.00/, 90000, outDir, 'up');
    const upScales = up.slice(2).map((s) => parseFloat(/scene scale ([\d.]+)/.exec(s)?.[1]));
    check(up.length === down.length && /shadows at half size/.test(up[0]) && /shadows at full size/.test(up[1]) &&
      upScales.every((s, i) => s > (i ? upScales[i - 1] : 0)) && upScales[upScales.length - 1] === 1,
      'with the frames quick again it comes back up in reverse: ' + up.join(' | '));
    await b.evaluate('Module.dlFrameBudgetMs = 0, true');
  } finally {
    await b.close();
  }

  const gpu = await Browser.launch();
  try {
    await gpu.viewport(1280, 720);
    await gpu.initScript(`const get = WebGL2RenderingContext.prototype.getParameter;
      WebGL2RenderingContext.prototype.getParameter = function (p) {
        const info = this.getExtension('WEBGL_debug_renderer_info');
        return info && p === info.UNMASKED_RENDERER_WEBGL ? 'Test GPU 1000' : get.call(this, p);
      };`);
    await gpu.navigate(base + 'index.html');
    await gpu.waitForLine((t) => t.includes('"event":"state"') && t.includes('"to":"MainMenu"'), 60000, 0, 'the main menu with a GPU');
    await gpu.evaluate('Module.dlFrameWaitMs = 60, true');
    await sleep(4000);
    const samples = await gpu.evaluate("document.getElementById('canvas').getContext('webgl2').getContextAttributes().antialias");
    check(samples === true && !gpu.console.some(isQuality), `with a GPU the canvas is multisampled (${samples}) and slow frames take no step`);
  } finally {
    await gpu.close();
  }
}
