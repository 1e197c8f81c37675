// The web build in a real browser, as a phone would open it: Debian's chromium,
// headless, driven over DevTools by puppeteer-core with a phone's screen and touch.
//   node smoke.js SITE_DIR OUT_DIR
// It waits for the home menu, taps Play, drags to steer, waits for the run to end
// (the game's log says so), reloads and checks that the stored level came back,
// and saves screenshots of the home menu and the run in OUT_DIR. It also reports
// the figures of the page: file sizes, time to the home menu, frames per second.
// The browser is found on PATH (chromium) or in PHONERUN_CHROMIUM.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { createServer } = require('./serve.js');

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node smoke.js SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

// A phone's screen: 390 x 844 CSS pixels at twice the density, portrait, touch.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PHONE_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';
// Where the home menu's Play button sits, in CSS pixels (the menu is laid out on the
// reference screen and scaled to the width).
const PLAY = { x: 195, y: 694 };
const HOME_TIMEOUT = 60e3;
const RUN_TIMEOUT = 120e3;

function findChromium() {
  if (process.env.PHONERUN_CHROMIUM) return process.env.PHONERUN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$1"', 'sh', name]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/setup-web.sh installs it) and PHONERUN_CHROMIUM is not set');
}

// The game's log, as the page prints it, with the time of each line.
class GameLog {
  constructor() {
    this.lines = [];
    this.waiters = [];
    this.t0 = Date.now();
  }
  add(text) {
    const line = { t: Date.now() - this.t0, text };
    this.lines.push(line);
    for (const w of [...this.waiters]) if (w.re.test(text)) w.done(line);
  }
  mark() {
    return this.lines.length;
  }
  // The first line from `from` on that matches `re`, waiting up to `ms`.
  wait(re, ms, from = 0, what = String(re)) {
    const seen = this.lines.slice(from).find((l) => re.test(l.text));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { re };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(new Error('timed out after ' + ms / 1000 + ' s waiting for ' + what));
      }, ms);
      w.done = (line) => {
        clearTimeout(timer);
        this.waiters.splice(this.waiters.indexOf(w), 1);
        resolve(line);
      };
      this.waiters.push(w);
    });
  }
}

async function openGame(page, url, log) {
  const start = log.mark();
  const t = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const home = await log.wait(/\[Game\] state None -> Home/, HOME_TIMEOUT, start, 'the home menu');
  const level = await log.wait(/\[Game\] level (\d+):/, 5e3, start, 'the level line');
  return { msToHome: home.t - (t - log.t0), level: Number(/level (\d+):/.exec(level.text)[1]) };
}

async function frames(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    function tick() {
      if (++n < 120) requestAnimationFrame(tick);
      else resolve((n - 1) / ((performance.now() - t0) / 1000));
    }
    requestAnimationFrame(tick);
  }));
}

async function main() {
  const started = Date.now();
  const files = {};
  for (const f of ['index.html', 'phonerun.js', 'phonerun.wasm', 'phonerun.data']) {
    const p = path.join(site, f);
    if (!fs.existsSync(p)) throw new Error('no ' + p + ' (make web)');
    files[f] = fs.statSync(p).size;
  }
  const server = createServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'phonerun-chromium-'));
  const args = [
    '--headless=new', '--no-first-run', '--disable-quic', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio',
    // No GPU here: WebGL 2 on the software rasteriser.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // The run must keep its frames while nobody looks at the headless window.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--user-data-dir=' + profile,
  ];
  // Chromium refuses to start as root with its sandbox on; players are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, userDataDir: profile });
  const log = new GameLog();
  const errors = [];
  const report = { files };
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: PHONE, userAgent: PHONE_UA });
    page.on('console', (m) => log.add(m.text()));
    page.on('pageerror', (e) => errors.push(e.message));

    // 1. The home menu, on a fresh profile: level 1.
    const first = await openGame(page, url, log);
    report.msToHome = first.msToHome;
    if (first.level !== 1) throw new Error('a fresh browser should start at level 1, not ' + first.level);
    await new Promise((r) => setTimeout(r, 1500));  // the menu's entrance tweens
    report.homeFps = await frames(page);
    await page.screenshot({ path: path.join(out, 'home.png') });

    // 2. Play, then steer by dragging across the lower half of the screen.
    const beforePlay = log.mark();
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    await log.wait(/\[Game\] state Home -> Playing/, 10e3, beforePlay, 'the run to start');
    const cx = PHONE.width / 2, cy = PHONE.height * 0.75;
    await page.touchscreen.touchStart(cx, cy);
    for (let i = 1; i <= 12; ++i) await page.touchscreen.touchMove(cx - 6 * i, cy);
    for (let i = 1; i <= 24; ++i) await page.touchscreen.touchMove(cx - 72 + 6 * i, cy);
    await page.touchscreen.touchEnd();
    report.runFps = await frames(page);
    await page.screenshot({ path: path.join(out, 'run.png') });
    const end = await log.wait(/\[Game\] state Playing -> (Win|Lose)/, RUN_TIMEOUT, beforePlay, 'the run to end');
    report.result = /-> (\w+)/.exec(end.text)[1];
    await new Promise((r) => setTimeout(r, 1000));
    await page.screenshot({ path: path.join(out, 'end.png') });

    // 3. A reload keeps progress: the level the run left behind comes back.
    const expected = report.result === 'Win' ? 2 : 1;
    await new Promise((r) => setTimeout(r, 500));  // the store's write-back to IndexedDB
    const second = await openGame(page, url, log);
    report.msToHomeReload = second.msToHome;
    report.levelAfterReload = second.level;
    if (second.level !== expected) throw new Error('after a ' + report.result + ' the reload should open level ' + expected + ', not ' + second.level);
    const stored = log.lines.some((l) => /\[Store\]/.test(l.text) && /could not/.test(l.text));
    if (stored) throw new Error('the store reported a failure to reach the browser\'s storage');
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  } catch (e) {
    fs.writeFileSync(path.join(out, 'console.log'), log.lines.map((l) => (l.t / 1000).toFixed(2) + ' ' + l.text).join('\n') + '\n');
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(out, 'console.log'), log.lines.map((l) => (l.t / 1000).toFixed(2) + ' ' + l.text).join('\n') + '\n');
  report.seconds = (Date.now() - started) / 1000;
  fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2) + '\n');
  const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
  console.log('web smoke: passed in ' + report.seconds.toFixed(1) + ' s; run ended in a ' + report.result +
              ', level ' + report.levelAfterReload + ' after the reload');
  console.log('  files: wasm ' + kb(files['phonerun.wasm']) + ', data ' + kb(files['phonerun.data']) + ', js ' +
              kb(files['phonerun.js']) + ', html ' + kb(files['index.html']));
  console.log('  page open to home menu: ' + report.msToHome + ' ms (reload: ' + report.msToHomeReload + ' ms)');
  console.log('  frames per second: home ' + report.homeFps.toFixed(1) + ', run ' + report.runFps.toFixed(1));
  console.log('  screenshots: ' + out);
}

main().catch((e) => {
  console.error('web smoke: FAILED: ' + e.message);
  process.exit(1);
});
