// Serves the web build's folder over HTTP on 127.0.0.1 only (make serve-web).
//   node serve.js SITE_DIR [PORT]
// Only files directly inside SITE_DIR are served; a request for anything else is
// refused. PHONERUN_WEB_HOST=0.0.0.0 opts in to serving a phone on the local
// network, with a warning, since the page is then open to everyone on it.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

function createServer(siteDir) {
  const root = fs.realpathSync(siteDir);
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
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) return void res.writeHead(404).end();
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(base)],
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      });
      if (req.method === 'HEAD') return void res.end();
      fs.createReadStream(file).pipe(res);
    });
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
