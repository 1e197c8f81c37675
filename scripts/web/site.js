// Packs the web build's page: the linker's phonerun.js, .wasm and .data get names
// that carry their content's hash (so a browser may keep them for a year and an
// update can never mix two versions), the page learns those names with their sizes
// and digests, the service worker the list it caches, and every file that shrinks
// gets a brotli and a gzip copy beside it for serve.js.
//   node site.js LINK_DIR SITE_DIR PAGE_DIR ICON_PNG
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const zlib = require('zlib');

const [linkDir, siteDir, pageDir, iconPng] = process.argv.slice(2);
if (!linkDir || !siteDir || !pageDir || !iconPng) {
  console.error('usage: node site.js LINK_DIR SITE_DIR PAGE_DIR ICON_PNG');
  process.exit(2);
}
const THEME = '#1b1f2a';

const sha256 = (buf) => crypto.createHash('sha256').update(buf).digest('hex');
function hashedName(base, ext, buf) {
  return base + '.' + sha256(buf).slice(0, 16) + ext;
}
function replaceBlock(text, start, end, value, file) {
  const a = text.indexOf(start), b = text.indexOf(end);
  if (a < 0 || b < a) throw new Error(file + ' lacks its ' + start + ' block');
  return text.slice(0, a) + value + text.slice(b + end.length);
}

fs.mkdirSync(siteDir, { recursive: true });
// Files of an older build go: the site holds exactly one version.
for (const f of fs.readdirSync(siteDir)) fs.rmSync(path.join(siteDir, f), { force: true, recursive: true });
const written = [];
function write(name, buf) {
  fs.writeFileSync(path.join(siteDir, name), buf);
  written.push(name);
}

const files = {};
for (const [kind, ext] of [['js', '.js'], ['wasm', '.wasm'], ['data', '.data']]) {
  const buf = fs.readFileSync(path.join(linkDir, 'phonerun' + ext));
  const name = hashedName('phonerun', ext, buf);
  write(name, buf);
  files[kind] = { name, size: buf.length, sha256: sha256(buf) };
}

// The home-screen icon is the game's own art (an app of the phone's screen).
const icon = fs.readFileSync(iconPng);
if (icon.length < 24 || icon.toString('latin1', 1, 4) !== 'PNG') throw new Error(iconPng + ' is not a PNG');
const iconSize = icon.readUInt32BE(16);
const iconName = hashedName('icon', '.png', icon);
write(iconName, icon);

const manifest = {
  id: './',
  name: 'phonerun',
  short_name: 'phonerun',
  description: 'Steer a running phone past the obstacles with the apps on its screen.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait',
  background_color: THEME,
  theme_color: THEME,
  icons: [
    { src: iconName, sizes: iconSize + 'x' + iconSize, type: 'image/png', purpose: 'any' },
  ],
};
write('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 1) + '\n'));

let page = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
page = replaceBlock(page, '/*PHONERUN_FILES*/', '/*PHONERUN_FILES_END*/', JSON.stringify(files), 'index.html');
page = page.replace('<link rel="icon" href="data:,">',
                    '<link rel="icon" href="' + iconName + '">\n<link rel="apple-touch-icon" href="' + iconName + '">\n' +
                    '<link rel="manifest" href="manifest.webmanifest">\n' +
                    '<link rel="preload" href="' + files.js.name + '" as="script">');
write('index.html', Buffer.from(page));

// The worker caches the version as a whole: the page and everything it loads.
const cached = ['index.html', 'manifest.webmanifest', iconName, files.js.name, files.wasm.name, files.data.name];
const version = sha256(Buffer.from(cached.join('\n'))).slice(0, 16);
let worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
worker = replaceBlock(worker, '/*PHONERUN_VERSION*/', '/*PHONERUN_VERSION_END*/', JSON.stringify(version), 'sw.js');
worker = replaceBlock(worker, '/*PHONERUN_CACHED*/', '/*PHONERUN_CACHED_END*/', JSON.stringify(cached), 'sw.js');
write('sw.js', Buffer.from(worker));

// Precompressed copies, kept only where they are smaller.
const sizes = {};
for (const name of written) {
  const buf = fs.readFileSync(path.join(siteDir, name));
  sizes[name] = { raw: buf.length };
  if (name.endsWith('.png')) continue;
  const br = zlib.brotliCompressSync(buf, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: buf.length,
  } });
  const gz = zlib.gzipSync(buf, { level: 9 });
  if (br.length < buf.length) fs.writeFileSync(path.join(siteDir, name + '.br'), br);
  if (gz.length < buf.length) fs.writeFileSync(path.join(siteDir, name + '.gz'), gz);
  sizes[name].br = Math.min(br.length, buf.length);
  sizes[name].gzip = Math.min(gz.length, buf.length);
}
const sum = (k) => Object.values(sizes).reduce((a, s) => a + (s[k] || s.raw), 0);
fs.writeFileSync(path.join(siteDir, '..', 'site-sizes.json'), JSON.stringify(sizes, null, 1) + '\n');
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log('site: version ' + version + ': ' + mb(sum('raw')) + ' raw, ' + mb(sum('gzip')) + ' gzip, ' + mb(sum('br')) +
            ' brotli');
