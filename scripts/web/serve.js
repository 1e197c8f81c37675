// Serves the web build's folder over HTTP on 127.0.0.1 only (make serve-web).
//   node serve.js SITE_DIR [PORT]
// Only files directly inside SITE_DIR are served; a request for anything else is
// refused. PHONERUN_WEB_HOST=0.0.0.0 opts in to serving a phone on the local
// network, with a warning, since the page is then open to everyone on it.
//
// The packaging step (site.js) writes a brotli and a gzip copy beside each file that
// shrinks: the smallest one the browser accepts is sent as it is. Every answer
// carries an ETag, so a revalidation costs a 304; files whose names carry their
// content's hash never change and are cached for a year, the others (the page, its
// worker, the manifest) are revalidated on each visit.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// A content hash in the name, as site.js writes it: phonerun.0123abcd4567ef89.wasm.
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// Which encodings the request accepts (q=0 refuses one).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name);
  }
  return ok;
}

function createServer(siteDir) {
  const root = fs.realpathSync(siteDir);
  // ETags by file, computed once per version of the file on disk.
  const tags = new Map();
  function etag(file, st, suffix) {
    const key = file + suffix;
    const known = tags.get(key);
    if (known && known.mtimeMs === st.mtimeMs && known.size === st.size) return known.tag;
    const digest = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('base64url').slice(0, 22);
    const tag = '"' + digest + (suffix ? '-' + suffix.slice(1) : '') + '"';
    tags.set(key, { mtimeMs: st.mtimeMs, size: st.size, tag });
    return tag;
  }
  function statFile(file) {
    try {
      const st = fs.statSync(file);
      return st.isFile() ? st : null;
    } catch {
      return null;
    }
  }
  return http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name === '/') name = '/index.html';
    const base = name.slice(1);
    // One level, plain names: no folders, no dot files, no way out of the site.
    if (req.method !== 'GET' && req.method !== 'HEAD') return void res.writeHead(405).end();
    if (!/^[A-Za-z0-9_-][A-Za-z0-9_.-]*$/.test(base) || !TYPES[path.extname(base)]) return void res.writeHead(404).end();
    const file = path.join(root, base);
    const st = statFile(file);
    if (!st) return void res.writeHead(404).end();
    const ok = accepted(req.headers['accept-encoding']);
    let send = file, sendSt = st, encoding = null, suffix = '';
    for (const [enc, ext] of ENCODINGS) {
      const s = ok.has(enc) ? statFile(file + ext) : null;
      if (s && s.size < sendSt.size) {
        send = file + ext;
        sendSt = s;
        encoding = enc;
        suffix = ext;
        break;
      }
    }
    const headers = {
      'Content-Type': TYPES[path.extname(base)],
      'Cache-Control': HASHED.test(base) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'ETag': etag(send, sendSt, suffix),
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (base === 'sw.js') headers['Service-Worker-Allowed'] = '/';
    const match = req.headers['if-none-match'];
    if (match && match.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(headers.ETag)) {
      res.writeHead(304, headers);
      return void res.end();
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = sendSt.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return void res.end();
    fs.createReadStream(send).pipe(res);
  });
}

module.exports = { createServer };

if (require.main === module) {
  const site = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    console.error('serve: no web build at ' + site + ' (make web)');
    process.exit(1);
  }
  const host = process.env.PHONERUN_WEB_HOST || '127.0.0.1';
  if (host !== '127.0.0.1' && host !== 'localhost')
    console.warn('serve: serving on ' + host + ': every device on this network can open the page');
  createServer(site).listen(port, host, () => console.log('serve: http://' + host + ':' + port + '/ (Ctrl-C stops)'));
}
