// A small client of Chromium's DevTools protocol over Node's built-in WebSocket
// (node --experimental-websocket): starts a headless Chromium on a fresh profile,
// opens one page, and offers what the web tests need — navigate, console lines,
// screenshots, pointer input, viewport size. No browser is downloaded: Chromium is
// found on PATH or in $CHROMIUM.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  return null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class Browser {
  static async launch() {
    const exe = findChromium();
    if (!exe) throw new Error('no chromium on PATH (set CHROMIUM)');
    const profile = mkdtempSync(join(tmpdir(), 'driftline-chromium-'));
    const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--mute-audio', '--remote-debugging-port=0', `--user-data-dir=${profile}`, 'about:blank'];
    // Chromium will not start as root with its sandbox; users are not root.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    // A group of its own, so that closing ends its helper processes too.
    const proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let stderr = '';
    proc.stderr.on('data', (d) => { stderr += d; });
    const portFile = join(profile, 'DevToolsActivePort');
    for (let i = 0; i < 200 && !existsSync(portFile); ++i) await sleep(50);
    if (!existsSync(portFile)) { proc.kill(); throw new Error('chromium did not start: ' + stderr.slice(-500)); }
    const [port] = readFileSync(portFile, 'utf8').split('\n');
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = list.find((t) => t.type === 'page');
    const b = new Browser(proc, profile);
    b.port = port;
    await b.connect(page.webSocketDebuggerUrl);
    return b;
  }

  // Another page of the same browser (same profile, so the same stored files), in a
  // window of its own so that both pages run their frames (a tab behind another one
  // gets none); closing it leaves the browser running.
  async newWindow() {
    const version = await (await fetch(`http://127.0.0.1:${this.port}/json/version`)).json();
    const browser = new Browser(null, null);
    await new Promise((resolve, reject) => {
      browser.ws = new WebSocket(version.webSocketDebuggerUrl);
      browser.ws.onopen = resolve;
      browser.ws.onerror = () => reject(new Error('devtools connection failed'));
      browser.ws.onmessage = (m) => browser.onMessage(JSON.parse(m.data));
    });
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank', newWindow: true });
    browser.ws.close();
    const list = await (await fetch(`http://127.0.0.1:${this.port}/json/list`)).json();
    const tab = new Browser(null, null);
    await tab.connect(list.find((t) => t.id === targetId).webSocketDebuggerUrl);
    return tab;
  }

  // Calls `handler(method, params)` for the Network events of every service worker
  // this browser starts from now on: each is held at its start until its network is
  // watched, so that none of its requests goes uncounted.
  async watchServiceWorkers(handler) {
    const version = await (await fetch(`http://127.0.0.1:${this.port}/json/version`)).json();
    const browser = new Browser(null, null);
    await new Promise((resolve, reject) => {
      browser.ws = new WebSocket(version.webSocketDebuggerUrl);
      browser.ws.onopen = resolve;
      browser.ws.onerror = () => reject(new Error('devtools connection failed'));
      browser.ws.onmessage = (m) => {
        const msg = JSON.parse(m.data);
        if (msg.sessionId && msg.method && msg.method.startsWith('Network.')) handler(msg.method, msg.params);
        else browser.onMessage(msg);
      };
    });
    browser.on('Target.attachedToTarget', async ({ sessionId, targetInfo, waitingForDebugger }) => {
      if (targetInfo.type === 'service_worker') {
        await browser.send('Network.enable', {}, sessionId);
        // The page's slow connection is the worker's too.
        if (this.conditions) await browser.send('Network.emulateNetworkConditions', this.conditions, sessionId);
      }
      if (waitingForDebugger) await browser.send('Runtime.runIfWaitingForDebugger', {}, sessionId);
    });
    await browser.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: true, flatten: true });
    this.watchers = (this.watchers || []).concat(browser);
  }

  constructor(proc, profile) {
    this.proc = proc; this.profile = profile; this.nextId = 1; this.pending = new Map();
    this.console = []; this.waiters = []; this.listeners = []; this.events = new Map();
  }

  // Calls `handler(params)` for every protocol event `method` from now on.
  on(method, handler) {
    if (!this.events.has(method)) this.events.set(method, []);
    this.events.get(method).push(handler);
  }

  connect(url) {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(url);
      this.ws.onopen = async () => {
        await this.send('Runtime.enable'); await this.send('Page.enable'); await this.send('Log.enable');
        resolve();
      };
      this.ws.onerror = (e) => reject(new Error('devtools connection failed'));
      this.ws.onmessage = (m) => this.onMessage(JSON.parse(m.data));
    });
  }

  onMessage(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
      return;
    }
    for (const handler of this.events.get(msg.method) || []) handler(msg.params);
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.addLine(text);
    } else if (msg.method === 'Runtime.exceptionThrown') {
      this.addLine('exception: ' + (msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text));
    }
  }

  addLine(text) {
    this.console.push(text);
    for (const l of this.listeners) l(text);
    this.waiters = this.waiters.filter((w) => { if (w.test(text)) { w.resolve(text); return false; } return true; });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  // Resolves with the first console line (from now, or already seen since `since`) that matches.
  waitForLine(test, timeoutMs, since = this.console.length, what = 'a console line') {
    const seen = this.console.slice(since).find((t) => test(t));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { test, resolve };
      this.waiters.push(w);
      setTimeout(() => { this.waiters = this.waiters.filter((x) => x !== w); reject(new Error(`timed out after ${timeoutMs} ms waiting for ${what}`)); }, timeoutMs);
    });
  }

  async viewport(width, height) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  }

  async navigate(url) { await this.send('Page.navigate', { url }); }
  // Runs `source` in every document this page opens from now on, before its own scripts.
  async initScript(source) { await this.send('Page.addScriptToEvaluateOnNewDocument', { source }); }
  // Downloads at most `bytesPerSecond` (and a small latency), as on a slow connection.
  async throttle(bytesPerSecond) {
    await this.send('Network.enable');
    this.conditions = { offline: false, latency: 40, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond };
    await this.send('Network.emulateNetworkConditions', this.conditions);
  }
  async reload() { await this.send('Page.reload', { ignoreCache: true }); }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    return r.result.value;
  }
  async screenshot() {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(r.data, 'base64');
  }
  async pointer(type, x, y) {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
  }
  async key(type, key, code, keyCode) {
    await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
  }

  async close() {
    for (const w of this.watchers || []) try { w.ws.close(); } catch {}
    try { this.ws.close(); } catch {}
    if (!this.proc) return;  // a tab: the browser goes with its first page
    const exited = new Promise((r) => { if (this.proc.exitCode !== null) r(); else this.proc.once('exit', r); });
    try { process.kill(-this.proc.pid, 'SIGKILL'); } catch { this.proc.kill('SIGKILL'); }
    await Promise.race([exited, sleep(2000)]);
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (e) {
      console.log('note: the browser profile ' + this.profile + ' was left behind: ' + e.message);
    }
  }
}
