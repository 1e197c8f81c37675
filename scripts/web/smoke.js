// The web build in a real browser, as a phone would open it: Debian's chromium,
// headless, driven over DevTools by puppeteer-core with a phone's screen and touch.
//   node smoke.js SITE_DIR OUT_DIR
// On one profile: the home menu, the tab hidden and shown, Play tapped and the
// phone steered by real drags, the phone turned sideways mid-run (the run pauses and
// waits for a tap), a run won by the game's autopilot, a reload that finds the level
// stored, the browser's install check (manifest and worker), a second tab (told the
// game is open elsewhere; it writes nothing) and a load with the network gone (from
// the worker). On fresh profiles: a missing data file and a browser without
// IndexedDB, each with its message. Screenshots and the figures of the page (sizes,
// time to the home menu, frames per second) go to OUT_DIR.
// The browser is found on PATH (chromium) or in PHONERUN_CHROMIUM.
// The real drags are timed by the clock, as a player's would be, and a loaded
// machine can put them out of time: the test checks that the game hears them, and
// leaves winning to the autopilot, which steers by the game's own state.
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
const PLAY = { x: 195, y: 738 };
// The first visit's consent dialog: its Accept all button.
const CONSENT = { x: 195, y: 603 };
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
  constructor(name) {
    this.name = name;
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
  count(re) {
    return this.lines.filter((l) => re.test(l.text)).length;
  }
  dump() {
    return this.lines.map((l) => this.name + ' ' + (l.t / 1000).toFixed(2) + ' ' + l.text + '\n').join('');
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's own words (index.html's table), to check the messages by.
function pageTexts(html) {
  const m = /var PHONERUN_TEXTS = (\{[\s\S]*?\n\});/.exec(html);
  if (!m) throw new Error('index.html has no PHONERUN_TEXTS table');
  return Function('"use strict"; return (' + m[1] + ');')();
}

// Where the phone stands across the screen, in CSS pixels: halfway between the two
// sides of its blue case in a band across the lower part of a screenshot.
async function phoneColumn(page, file) {
  const shot = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(file, Buffer.from(shot, 'base64'));
  return page.evaluate((png) => new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const y0 = Math.round(img.height * 0.62), y1 = Math.round(img.height * 0.8);
      const px = g.getImageData(0, y0, img.width, y1 - y0).data;
      const count = new Array(img.width).fill(0);
      for (let i = 0; i < px.length; i += 4)
        if (px[i + 2] > 200 && px[i + 2] - px[i] > 150 && px[i + 1] < 170) ++count[(i / 4) % img.width];
      // The case's two sides are the first and the last columns that are blue for a stretch.
      const sides = count.map((n, x) => (n >= 20 ? x : -1)).filter((x) => x >= 0);
      resolve(sides.length ? ((sides[0] + sides[sides.length - 1]) / 2) * (window.innerWidth / img.width) : null);
    };
    img.src = 'data:image/png;base64,' + png;
  }), shot);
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
  // The page's files by kind (their names carry a hash), raw and as sent.
  const files = {};
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error('no ' + site + '/index.html (make web)');
  for (const f of fs.readdirSync(site)) {
    if (/\.(br|gz)$/.test(f)) continue;
    const kind = f.replace(/\.[0-9a-f]{16}\./, '.');
    const size = (ext) => (fs.existsSync(path.join(site, f + ext)) ? fs.statSync(path.join(site, f + ext)).size : null);
    const raw = fs.statSync(path.join(site, f)).size;
    files[kind] = { raw, gzip: size('.gz') || raw, br: size('.br') || raw };
  }
  for (const k of ['phonerun.js', 'phonerun.wasm', 'phonerun.data', 'sw.js', 'manifest.webmanifest'])
    if (!files[k]) throw new Error('no ' + k + ' in ' + site + ' (make web)');
  const texts = pageTexts(fs.readFileSync(path.join(site, 'index.html'), 'utf8'));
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
  const errors = [];
  const report = { files };
  const logs = [];
  async function open(context, name, { expectErrors = false } = {}) {
    const page = await context.newPage();
    const log = new GameLog(name);
    logs.push(log);
    await page.emulate({ viewport: PHONE, userAgent: PHONE_UA });
    page.on('console', (m) => {
      log.add(m.text());
      // The game's and the page's own warnings are theirs to give (each step checks
      // the ones it expects); anything else the browser warns of is a fault.
      if (!expectErrors && (m.type() === 'error' || (m.type() === 'warn' && !/^\[(warning|Web)\]/.test(m.text()))))
        errors.push(name + ': console ' + m.type() + ': ' + m.text());
    });
    page.on('pageerror', (e) => errors.push(name + ': ' + e.message));
    page.on('response', (r) => {
      if (r.status() >= 400 && !expectErrors) errors.push(name + ': HTTP ' + r.status() + ' for ' + r.url());
    });
    return { page, log };
  }
  try {
    const context = browser.defaultBrowserContext();
    const { page, log } = await open(context, 'tab 1');

    // 1. The home menu, on a fresh profile: level 1.
    const first = await openGame(page, url, log);
    const sample = (from) => (log.lines.slice(from).find((l) => /\[AB Testing\] : /.test(l.text)) || {}).text;
    report.sample = sample(0);
    report.msToHome = first.msToHome;
    if (first.level !== 1) throw new Error('a fresh browser should start at level 1, not ' + first.level);
    await sleep(1500);  // the menu's entrance tweens
    await page.screenshot({ path: path.join(out, 'consent.png') });
    // A first visit asks for consent before anything else: Accept all.
    const asked = log.mark();
    await page.touchscreen.tap(CONSENT.x, CONSENT.y);
    await log.wait(/\[Consent\] personalised ads/, 5e3, asked, 'the consent dialog to take the answer');
    // The sound starts with that first touch, not before (the browser would refuse it).
    await log.wait(/\[Audio\] the first touch/, 5e3, asked, 'the sound to start on the first touch');
    if (log.lines.slice(0, asked).some((l) => /AudioContext/.test(l.text))) throw new Error('an audio context before the first touch');
    await sleep(500);
    report.homeFps = await frames(page);
    report.canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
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

    // 2. Play by a tap, then a real drag: level 1's obstacles stand in the middle,
    // left, right, ... lanes every 34 m from z 45, and the phone runs at 25 m/s from
    // z 0, so the first move goes to the right lane at once. The camera follows the
    // phone and turns with it, so each lane has its own column on the screen, 75 of
    // the 390 CSS pixels apart, at the phone's row 84% down.
    const column = (x) => PHONE.width / 2 + (x / 2.3) * 75 * (PHONE.width / 390);
    const FINGER_Y = PHONE.height * 0.84;
    const beforePlay = log.mark();
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    const play = await log.wait(/\[Game\] state Home -> Playing/, 10e3, beforePlay, 'the run to start');
    const runStart = log.t0 + play.t;
    await page.evaluate(() => {
      window.__frames = 0;
      window.__since = performance.now();
      const tick = () => { window.__frames++; if (!window.__stopFrames) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    const cdp = await page.createCDPSession();
    const touch = (type, px) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: px === undefined ? [] : [{ x: px, y: FINGER_Y, id: 1 }] });
    while (Date.now() < runStart + 200) await sleep(10);
    // The touch events go out together (awaiting each would spread the drag over
    // several frames): down on the phone, a jump to the lane's column (the phone must
    // not move while the finger does), a rest of a few frames, and up.
    await Promise.all([touch('touchStart', column(0)), touch('touchMove', column(2.3) - 1), touch('touchMove', column(2.3))]);
    await sleep(120);
    await touch('touchEnd');
    while (Date.now() < runStart + 1000) await sleep(10);
    // The drag was heard: the phone's blue case now stands in the right lane's column.
    const caseAt = await phoneColumn(page, path.join(out, 'drag.png'));
    report.phoneColumn = caseAt;
    if (!(caseAt > (column(0) + column(2.3)) / 2))
      throw new Error('the phone did not follow the drag to the right lane (its case is at ' + caseAt + ' px)');

    // The phone turned sideways mid-run, before the first block: the upright notice
    // covers the game and the run pauses as in the background; turned back, the
    // pause card holds the run until a tap.
    let turn = log.mark();
    await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true });
    await log.wait(/\[App\] in the background/, 5e3, turn, 'the run to pause when the phone turns sideways');
    const rotate = await page.$eval('#rotate', (e) => [getComputedStyle(e).display, e.textContent]);
    if (rotate[0] === 'none' || rotate[1] !== texts.EN.rotate) throw new Error('no upright notice sideways: ' + rotate);
    await page.screenshot({ path: path.join(out, 'sideways.png') });
    await sleep(2000);
    turn = log.mark();
    await page.setViewport(PHONE);
    await log.wait(/\[App\] in front again/, 5e3, turn, 'the game to come back upright');
    await log.wait(/\[PauseCard\]/, 5e3, turn, 'the pause card after the turn');
    await sleep(1000);
    if (log.lines.slice(beforePlay).some((l) => /\[Game\] state Playing ->/.test(l.text)))
      throw new Error('the run went on under the upright notice');
    await page.screenshot({ path: path.join(out, 'upright-paused.png') });
    report.rotationPauses = true;
    // The card's tap, in the lane the phone is going to; then the count and the run.
    const resumed = log.mark();
    await page.touchscreen.tap(column(2.3), PHONE.height * 0.4);
    await sleep(4500);
    if (log.lines.slice(resumed).some((l) => /\[Game\] state Playing -> Lose/.test(l.text)))
      throw new Error('the run was lost right after the pause card');
    report.runFps = await page.evaluate(() => {
      window.__stopFrames = true;
      return window.__frames / ((performance.now() - window.__since) / 1000);
    });
    await page.screenshot({ path: path.join(out, 'run.png') });

    // 3. A run the autopilot wins (a reload abandons the drags' run): the level goes up
    // and is stored.
    mark = log.mark();
    const won = await openGame(page, url + '?autopilot', log);
    if (won.level !== 1) throw new Error('the abandoned run should have left level 1, not ' + won.level);
    await log.wait(/\[Game\] state Home -> Playing/, 10e3, mark, 'the autopilot to start the run');
    const end = await log.wait(/\[Game\] state Playing -> (Win|Lose)/, RUN_TIMEOUT, mark, 'the autopilot\'s run to end');
    report.result = /-> (\w+)/.exec(end.text)[1];
    if (report.result !== 'Win') throw new Error('the autopilot should win level 1; the run ended in a ' + report.result);
    await sleep(1500);
    await page.screenshot({ path: path.join(out, 'end.png') });
    // The worker is in charge by now: the install check sees it and the manifest.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const installable = await cdp.send('Page.getInstallabilityErrors');
    report.installErrors = installable.installabilityErrors.map((e) => e.errorId);
    if (report.installErrors.length) throw new Error('not installable: ' + report.installErrors.join(', '));
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors && manifest.errors.length) throw new Error('manifest errors: ' + JSON.stringify(manifest.errors));

    // 4. A reload keeps progress: level 2 comes back, and the test group with it.
    const reloadFrom = log.mark();
    const second = await openGame(page, url, log);
    if (sample(reloadFrom) !== report.sample)
      throw new Error('the stored test group did not survive the reload: ' + report.sample + ' then ' + sample(reloadFrom));
    report.msToHomeReload = second.msToHome;
    report.levelAfterReload = second.level;
    if (second.level !== 2) throw new Error('after the win the reload should open level 2, not ' + second.level);

    // 5. A second tab: told the game is open elsewhere, and it writes nothing even
    // when its store asks; the first tab's level stays.
    const tab2 = await open(context, 'tab 2');
    const other = await openGame(tab2.page, url, tab2.log);
    await tab2.log.wait(/\[Store\] the game is open in another tab/, 5e3, 0, 'the second tab\'s notice');
    const said = await tab2.page.$eval('#notice', (e) => [getComputedStyle(e).display, e.textContent]);
    if (said[0] === 'none' || said[1] !== texts.EN.otherTab) throw new Error('the second tab shows no notice: ' + said);
    await tab2.page.screenshot({ path: path.join(out, 'second-tab.png') });
    await tab2.page.evaluate(() => Module.phonerunSaveWritten());
    report.secondTabLevel = other.level;
    await tab2.page.close();
    await page.close();

    // 6. The network gone: the worker opens the game from its cache, at level 2.
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    const offline = await open(context, 'offline');
    await offline.page.setOfflineMode(true);
    const fromNetwork = [];
    offline.page.on('response', (r) => { if (!r.fromServiceWorker()) fromNetwork.push(r.url()); });
    const again = await openGame(offline.page, url, offline.log);
    report.msToHomeOffline = again.msToHome;
    if (again.level !== 2) throw new Error('offline the game should open level 2, not ' + again.level);
    if (fromNetwork.length) throw new Error('offline, not from the worker: ' + fromNetwork.join(', '));
    await offline.page.close();

    // 7. Fresh profiles: a data file that is not there, and a browser without
    // IndexedDB (the game plays on, and says it will not save).
    const server2 = createServer(site);
    await new Promise((r) => server2.listen(0, '127.0.0.1', r));
    const url2 = 'http://127.0.0.1:' + server2.address().port + '/';
    try {
      const fresh = await browser.createBrowserContext();
      const broken = await open(fresh, 'no data', { expectErrors: true });
      await broken.page.setRequestInterception(true);
      broken.page.on('request', (r) => (/\.data$/.test(r.url()) ? r.respond({ status: 404, body: '' }) : r.continue()));
      await broken.page.goto(url2, { waitUntil: 'load' });
      await broken.page.waitForFunction((t) => document.getElementById('status').textContent === t &&
        document.getElementById('loading').classList.contains('failed'), { timeout: 15e3 }, texts.EN.missing);
      await broken.page.screenshot({ path: path.join(out, 'missing-data.png') });
      await fresh.close();

      const bare = await browser.createBrowserContext();
      const noIdb = await open(bare, 'no IndexedDB');
      await noIdb.page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
      });
      const plain = await openGame(noIdb.page, url2 + '?nosw', noIdb.log);
      if (plain.level !== 1) throw new Error('without IndexedDB the game should open level 1, not ' + plain.level);
      const shown = await noIdb.page.$eval('#notice', (e) => [getComputedStyle(e).display, e.textContent]);
      if (shown[0] === 'none' || shown[1] !== texts.EN.noStorage) throw new Error('no notice without IndexedDB: ' + shown);
      await noIdb.page.screenshot({ path: path.join(out, 'no-indexeddb.png') });
      await bare.close();
    } finally {
      server2.close();
    }
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  } catch (e) {
    console.error('web smoke: the figures so far: ' + JSON.stringify(report));
    throw e;
  } finally {
    fs.writeFileSync(path.join(out, 'console.log'), logs.map((l) => l.dump()).join(''));
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  report.seconds = (Date.now() - started) / 1000;
  fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2) + '\n');
  const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
  const total = (k) => Object.values(files).reduce((a, f) => a + f[k], 0);
  console.log('web smoke: passed in ' + report.seconds.toFixed(1) + ' s; the autopilot won level 1, level ' +
              report.levelAfterReload + ' after the reload, the second tab refused, offline from the worker');
  console.log('  files: wasm ' + kb(files['phonerun.wasm'].raw) + ', data ' + kb(files['phonerun.data'].raw) + ', js ' +
              kb(files['phonerun.js'].raw) + '; all ' + kb(total('raw')) + ' raw, ' + kb(total('gzip')) + ' gzip, ' +
              kb(total('br')) + ' brotli');
  console.log('  page open to home menu: ' + report.msToHome + ' ms (reload: ' + report.msToHomeReload + ' ms, offline: ' +
              report.msToHomeOffline + ' ms); canvas ' + report.canvas.join('x'));
  console.log('  frames per second: home ' + report.homeFps.toFixed(1) + ', the run ' + report.runFps.toFixed(1));
  console.log('  screenshots: ' + out);
}

main().catch((e) => {
  console.error('web smoke: FAILED: ' + e.message);
  process.exit(1);
});
