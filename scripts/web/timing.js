// Times the page to its home menu over a slow phone network (DevTools' Fast 3G:
// 1.44 Mbit/s down, 562 ms round trips), on a first visit and on a second one in
// the same browser, and the frames per second of the home menu on a phone's screen.
//   node timing.js SITE_DIR [SERVER_JS] [WIDTHxHEIGHTxRATIO] [QUERY]
// SERVER_JS serves the site (default ./serve.js: another version's server compares
// its caching); the screen defaults to 412x915x2.6; QUERY is added to the address
// (?scale=N sets the render scale).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [site, serverJs, screen = '412x915x2.6', query = ''] = process.argv.slice(2);
if (!site) {
  console.error('usage: node timing.js SITE_DIR [SERVER_JS] [WIDTHxHEIGHTxRATIO] [QUERY]');
  process.exit(2);
}
const { createServer } = require(path.resolve(serverJs || path.join(__dirname, 'serve.js')));
const [width, height, ratio] = screen.split('x').map(Number);
const FAST_3G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };

async function toHome(browser, url) {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', FAST_3G);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
  const home = new Promise((resolve) => page.on('console', (m) => /state None -> Home/.test(m.text()) && resolve()));
  const t0 = Date.now();
  await page.goto(url);
  await home;
  const ms = Date.now() - t0;
  await new Promise((r) => setTimeout(r, 2500));
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t = performance.now();
    const tick = () => (++n < 90 ? requestAnimationFrame(tick) : resolve((n - 1) / ((performance.now() - t) / 1000)));
    requestAnimationFrame(tick);
  }));
  const canvas = await page.evaluate(() => (window.Module && Module.canvas ? [Module.canvas.width, Module.canvas.height] : null));
  // The worker (where there is one) takes its copy before the second visit.
  await page.evaluate(() => (navigator.serviceWorker ? Promise.race([navigator.serviceWorker.ready,
    new Promise((r) => setTimeout(r, 20000))]) : null));
  await page.close();
  return { ms, bytes, fps, canvas };
}

(async () => {
  const server = createServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = 'http://127.0.0.1:' + server.address().port + '/' + query;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'phonerun-timing-'));
  const args = ['--headless=new', '--no-first-run', '--disable-quic', '--mute-audio', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-timer-throttling',
                '--disable-renderer-backgrounding', '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.PHONERUN_CHROMIUM || '/usr/bin/chromium', args, headless: true,
                                           userDataDir: profile });
  try {
    const first = await toHome(browser, url);
    const second = await toHome(browser, url);
    const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
    console.log('timing (Fast 3G, ' + screen + (query ? ' ' + query : '') + '): first visit ' + (first.ms / 1000).toFixed(1) +
                ' s to home (' + kb(first.bytes) + ' over the network), second ' + (second.ms / 1000).toFixed(1) + ' s (' +
                kb(second.bytes) + '); canvas ' + first.canvas + ', home ' + first.fps.toFixed(1) + ' frames/s');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error('timing: FAILED: ' + e.message);
  process.exit(1);
});
