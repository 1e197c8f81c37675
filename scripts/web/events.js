// The analytics delivery of the web build in a real browser: the local collector
// (tools/collector, loopback) on one port, the page on another, headless chromium.
//   node events.js SITE_DIR OUT_DIR
// Before consent nothing reaches the collector; after "Accept all" and a run played
// by the autopilot its batches arrive by fetch; the batch still open when the tab is
// closed arrives by the keep-alive send at page hide. The collector's file and the
// game's log go to OUT_DIR.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { createServer } = require('./serve.js');

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node events.js SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const CONSENT = { x: 195, y: 603 };  // the consent dialog's Accept all
const PLAY = { x: 195, y: 738 };

function findChromium() {
  if (process.env.PHONERUN_CHROMIUM) return process.env.PHONERUN_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

// Resolves with the first of `lines` (growing) from `from` that matches, or fails after `ms`.
function waitFor(lines, re, ms, from, what) {
  return new Promise((resolve, reject) => {
    const t0 = Date.now();
    (function look() {
      const hit = lines.slice(from).find((l) => re.test(l));
      if (hit) return resolve(hit);
      if (Date.now() - t0 > ms) return reject(new Error('timed out after ' + ms / 1000 + ' s waiting for ' + what));
      setTimeout(look, 100);
    })();
  });
}

async function main() {
  const store = path.join(out, 'collected.jsonl');
  fs.rmSync(store, { force: true });
  const collector = spawn('python3', [path.join(__dirname, '../../tools/collector/collector.py'), '--port', '0', '--out', store],
                          { stdio: ['ignore', 'pipe', 'inherit'] });
  const stored = [];
  let buf = '';
  collector.stdout.on('data', (d) => {
    buf += d;
    let i;
    while ((i = buf.indexOf('\n')) >= 0) { stored.push(buf.slice(0, i)); buf = buf.slice(i + 1); }
  });
  const ready = await waitFor(stored, /^ready \d+/, 10e3, 0, 'the collector to listen');
  const port = /^ready (\d+)/.exec(ready)[1];
  const collectorUrl = 'http://127.0.0.1:' + port + '/v1/batches';

  const server = createServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = 'http://127.0.0.1:' + server.address().port + '/?autopilot';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'phonerun-chromium-'));
  const args = ['--headless=new', '--no-first-run', '--disable-background-networking', '--mute-audio',
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, userDataDir: profile });
  const log = [];
  const errors = [];
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    page.on('console', (m) => {
      log.push(m.text());
      if (m.type() === 'error') errors.push('console error: ' + m.text());
    });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('request', (r) => { if (r.url().startsWith(collectorUrl)) log.push('[net] ' + r.method() + ' ' + r.url()); });
    page.on('requestfailed', (r) => log.push('[net] failed ' + r.url() + ' ' + (r.failure() || {}).errorText));
    // Batches sealed every 2 s, so a short run makes several.
    await page.evaluateOnNewDocument((u) => {
      window.PHONERUN_DEV_ENV = { PHONERUN_ANALYTICS_URL: u, PHONERUN_ANALYTICS_FLUSH: '2', PHONERUN_ANALYTICS_RETRY: '1' };
    }, collectorUrl);
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(log, /\[Game\] state None -> Home/, 60e3, 0, 'the home menu');
    await new Promise((r) => setTimeout(r, 4000));
    // Nothing before the answer (three seals' time have passed).
    if (stored.some((l) => /^stored/.test(l))) throw new Error('batches reached the collector before consent');
    await page.touchscreen.tap(CONSENT.x, CONSENT.y);
    await waitFor(log, /\[Consent\] personalised ads/, 5e3, 0, 'the consent answer');
    await new Promise((r) => setTimeout(r, 1500));
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    const before = stored.length;
    await waitFor(stored, /^stored /, 30e3, before, 'a batch delivered by fetch');
    await new Promise((r) => setTimeout(r, 3000));
    const byFetch = stored.filter((l) => /^stored/.test(l)).length;
    await page.close();
    // A second visit that seals nothing by itself (a seal time of ten minutes): its
    // events reach the collector only by the keep-alive send when the tab is closed.
    const page2 = await browser.newPage();
    await page2.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    page2.on('console', (m) => {
      log.push(m.text());
      if (m.type() === 'error') errors.push('console error: ' + m.text());
    });
    page2.on('pageerror', (e) => errors.push(e.message));
    await page2.evaluateOnNewDocument((u) => {
      window.PHONERUN_DEV_ENV = { PHONERUN_ANALYTICS_URL: u, PHONERUN_ANALYTICS_FLUSH: '600', PHONERUN_ANALYTICS_RETRY: '1' };
    }, collectorUrl);
    const seen = log.length;
    await page2.goto(url, { waitUntil: 'load' });
    await waitFor(log, /\[Game\] state None -> Home/, 60e3, seen, 'the home menu again');
    await new Promise((r) => setTimeout(r, 1500));
    await page2.touchscreen.tap(PLAY.x, PLAY.y);
    await waitFor(log, /tr_game_started/, 10e3, seen, 'the second run');
    await new Promise((r) => setTimeout(r, 3000));
    const mark = stored.length;
    const hid = log.length;
    await page2.close({ runBeforeUnload: true });
    const late = await waitFor(stored, /^stored /, 10e3, mark, 'a batch from the keep-alive send at page hide');
    const hideLine = log.slice(hid).find((l) => /the page is hidden/.test(l)) || '(the page closed before its log line came)';
    await new Promise((r) => setTimeout(r, 1000));
    const lines = fs.readFileSync(store, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
    const keys = new Set(lines.map((e) => e.session + ':' + e.seq));
    if (keys.size !== lines.length) throw new Error('an event stored twice');
    if (log.some((l) => /could not be written/.test(l))) throw new Error('a write-back of the store failed');
    if (errors.length) throw new Error('errors in the page:\n' + errors.join('\n'));
    const report = { byFetch, atHide: late, collectorLines: stored, events: lines.length, hideLine };
    fs.writeFileSync(path.join(out, 'events-report.json'), JSON.stringify(report, null, 2));
    console.log(JSON.stringify(report, null, 2));
    console.log('events: ok');
  } finally {
    fs.writeFileSync(path.join(out, 'events-log.txt'), log.join('\n') + '\n');
    await browser.close();
    server.close();
    collector.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('events: FAILED: ' + e.message);
  process.exit(1);
});
