// The web build in a real browser, as a phone would open it: Debian's chromium,
// headless, driven over DevTools by puppeteer-core with a phone's screen and touch.
//   node smoke.js SITE_DIR OUT_DIR
// It waits for the home menu, taps Play, drags to steer, waits for the run to end
// (the game's log says so), reloads and checks that the stored level came back,
// and saves screenshots of the home menu and the run in OUT_DIR. It also reports
// the figures of the page: file sizes, time to the home menu, frames per second.
// The browser is found on PATH (chromium) or in PHONERUN_CHROMIUM.
// The steering is timed by the clock, as a player's would be: on a machine so
// loaded that the page stalls for more than the game's longest frame (a third of a
// second) the moves fall out of time and the run is lost, which the test reports.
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
    page.on('response', (r) => {
      if (r.status() >= 400) errors.push('HTTP ' + r.status() + ' for ' + r.url());
    });

    // 1. The home menu, on a fresh profile: level 1.
    const first = await openGame(page, url, log);
    const sample = (from) => (log.lines.slice(from).find((l) => /\[AB Testing\] : /.test(l.text)) || {}).text;
    report.sample = sample(0);
    report.msToHome = first.msToHome;
    if (first.level !== 1) throw new Error('a fresh browser should start at level 1, not ' + first.level);
    await new Promise((r) => setTimeout(r, 1500));  // the menu's entrance tweens
    report.homeFps = await frames(page);
    await page.screenshot({ path: path.join(out, 'home.png') });

    // Hiding the tab is going to the background: the game pauses, and showing it
    // again resumes. (Headless, the page never really hides: its state is set.)
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    let mark = log.mark();
    await setHidden(true);
    await log.wait(/\[App\] in the background/, 5e3, mark, 'the pause when the tab is hidden');
    mark = log.mark();
    await setHidden(false);
    await log.wait(/\[App\] in front again/, 5e3, mark, 'the game to go on when the tab shows again');

    // 2. Play, then steer through level 1 by dragging: the moves that win it in the
    // native end-to-end test, timed from the start of the run (the phone runs at a
    // steady speed). The phone slides to the road under the finger's column, and the
    // camera follows it, so each move is a short drag from the phone's column that
    // ends in one jump (the phone must not move while the finger does) and lifts.
    // Seconds into the run, and metres to slide (2.3 m is one lane).
    const STEER = [[0.15, 2.3], [2.7, -2.3], [3.0, -2.3], [6.0, 2.3], [7.2, 2.3], [9.35, -2.3], [9.65, -2.3],
                   [11.45, 2.3], [13.6, 2.3]];
    // One lane at the phone's row is 149 of the screen's 390 CSS pixels.
    const PX_PER_M = (149 / 2.3) * (PHONE.width / 390);
    const FINGER_Y = PHONE.height * 0.72;
    const beforePlay = log.mark();
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    const play = await log.wait(/\[Game\] state Home -> Playing/, 10e3, beforePlay, 'the run to start');
    const runStart = log.t0 + play.t;
    // Frames the page draws during the run, counted in the page.
    await page.evaluate(() => {
      window.__frames = 0;
      window.__since = performance.now();
      const tick = () => { window.__frames++; if (!window.__stopFrames) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    let ended = null;
    const endWait = log.wait(/\[Game\] state Playing -> (Win|Lose)/, RUN_TIMEOUT, beforePlay, 'the run to end')
      .then((l) => (ended = l));
    const cx = PHONE.width / 2;
    const cdp = await page.createCDPSession();
    for (const [at, metres] of STEER) {
      while (!ended && Date.now() < runStart + at * 1000) {
        await new Promise((r) => setTimeout(r, 10));
      }
      if (ended) break;
      // The touch events go out together: awaiting each one's answer would
      // spread the drag over several of the page's frames.
      const d = metres * PX_PER_M;
      const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
        { type, touchPoints: x === undefined ? [] : [{ x, y: FINGER_Y, id: 1 }] });
      // The finger then rests for a few frames before it lifts, so that the pan is
      // seen moving even when the page's frames come slowly.
      await Promise.all([touch('touchStart', cx), touch('touchMove', cx + d), touch('touchMove', cx + d + Math.sign(d))]);
      await new Promise((r) => setTimeout(r, 120));
      await touch('touchEnd');
    }
    // The frame count stops before the run's picture, which comes after the last
    // move: taking it stalls the page for longer than the game's longest frame,
    // which would put the moves out of time.
    await new Promise((r) => setTimeout(r, 600));
    report.runFps = await page.evaluate(() => {
      window.__stopFrames = true;
      return window.__frames / ((performance.now() - window.__since) / 1000);
    });
    if (!ended) await page.screenshot({ path: path.join(out, 'run.png') });
    const end = await endWait;
    report.result = /-> (\w+)/.exec(end.text)[1];
    report.runSeconds = (end.t - play.t) / 1000;
    await new Promise((r) => setTimeout(r, 1500));
    await page.screenshot({ path: path.join(out, 'end.png') });

    // 3. A reload keeps progress: the level the run left behind comes back.
    if (report.result !== 'Win') throw new Error('the scripted drags should win level 1; the run ended in a ' + report.result);
    const expected = 2;
    await new Promise((r) => setTimeout(r, 500));  // the store's write-back to IndexedDB
    const reloadFrom = log.mark();
    const second = await openGame(page, url, log);
    // The player's test group is drawn once and stored: the reload must find it.
    if (sample(reloadFrom) !== report.sample)
      throw new Error('the stored test group did not survive the reload: ' + report.sample + ' then ' + sample(reloadFrom));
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
  console.log('  frames per second: home ' + report.homeFps.toFixed(1) + ', the run ' + report.runFps.toFixed(1) +
              ' (a run of ' + report.runSeconds.toFixed(1) + ' s)');
  console.log('  screenshots: ' + out);
}

main().catch((e) => {
  console.error('web smoke: FAILED: ' + e.message);
  process.exit(1);
});
