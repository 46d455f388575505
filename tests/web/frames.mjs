// The page's own frame figures: the interval between its animation frames (what the
// player sees) and the time the game's own frame callback takes on the page's thread
// (the wasm side's CPU time; the drawing itself is the GPU process's), collected in
// the page from the moment `startFrames` is called until `stopFrames`.
export async function startFrames(b) {
  await b.evaluate(`(() => {
    const f = window.dlFrames = { intervals: [], work: [], last: 0, start: 0, on: true };
    const tick = (now) => {
      if (!f.on) return;
      if (f.last) f.intervals.push(now - f.last);
      f.last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    Module.preMainLoop = () => { f.start = performance.now(); };
    Module.postMainLoop = () => { if (f.on && f.start) f.work.push(performance.now() - f.start); };
    return true;
  })()`);
}

export async function stopFrames(b) {
  return b.evaluate(`(() => {
    const f = window.dlFrames;
    f.on = false;
    delete Module.preMainLoop;
    delete Module.postMainLoop;
    return { intervals: f.intervals, work: f.work };
  })()`);
}

// Median and 95th percentile (nearest rank) of a list of times, in ms.
export function summarize(times) {
  const s = [...times].sort((a, b) => a - b);
  const at = (q) => s.length ? s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)] : NaN;
  return { n: s.length, median: at(0.5), p95: at(0.95) };
}

export function describe({ intervals, work }) {
  const i = summarize(intervals), w = summarize(work);
  return `frames ${i.n}: interval median ${i.median.toFixed(1)} ms, p95 ${i.p95.toFixed(1)} ms; ` +
    `game callback median ${w.median.toFixed(1)} ms, p95 ${w.p95.toFixed(1)} ms`;
}
