// Stages the assets the web build packs, made small for the download: every JSON
// file without the whitespace between its tokens (the tokens themselves are kept
// byte for byte, so a number reads exactly as before), and the two fonts cut down to
// the glyphs of the game's seven languages, without hinting (the rasteriser never
// reads it), and the pictures requantised to palettes with pngquant at a quality
// that keeps them looking as drawn (a picture it cannot keep so goes as it is).
//   node stage-assets.js ASSETS_DIR STAGE_DIR FONT_DIR PYTHON3
// Writes STAGE_DIR/assets/..., STAGE_DIR/fonts/*.ttf and STAGE_DIR/stamp.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [assets, stage, fontDir, python] = process.argv.slice(2);
if (!assets || !stage || !fontDir || !python) {
  console.error('usage: node stage-assets.js ASSETS_DIR STAGE_DIR FONT_DIR PYTHON3');
  process.exit(2);
}
const FONTS = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'];
// Latin with its accents, Cyrillic, the common punctuation and signs; every other
// character an asset's text holds is added to these.
const RANGES = 'U+0020-007E,U+00A0-017F,U+0400-045F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+FFFD';

function minify(text) {
  const out = [];
  let inString = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (inString) {
      out.push(c);
      if (c === '\\') out.push(text[++i]);
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out.push(c);
    } else if (c !== ' ' && c !== '\n' && c !== '\r' && c !== '\t') {
      out.push(c);
    }
  }
  return out.join('');
}

// A file that is not plain JSON goes as it is: the game's loader reports it.
function packJson(text, file) {
  let before;
  try {
    before = JSON.stringify(JSON.parse(text));
  } catch {
    console.warn('stage-assets: ' + file + ' is not valid JSON; packed unchanged');
    return text;
  }
  const small = minify(text);
  let after = null;
  try {
    after = JSON.stringify(JSON.parse(small));
  } catch {}
  return after === before ? small : text;
}

const chars = new Set();
let raw = 0, packed = 0;
fs.rmSync(stage, { recursive: true, force: true });
function copy(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const e of fs.readdirSync(from, { withFileTypes: true })) {
    const src = path.join(from, e.name), dst = path.join(to, e.name);
    if (e.isDirectory()) {
      copy(src, dst);
    } else if (e.isFile()) {
      const buf = fs.readFileSync(src);
      raw += buf.length;
      if (e.name.endsWith('.json')) {
        const text = buf.toString('utf8');
        for (const ch of text) chars.add(ch);
        const out = Buffer.from(packJson(text, src));
        packed += out.length;
        fs.writeFileSync(dst, out);
      } else if (e.name.endsWith('.png')) {
        let out = buf;
        try {
          out = execFileSync('pngquant', ['--quality=85-100', '--speed=1', '--strip', '--skip-if-larger', '-'],
                             { input: buf, stdio: ['pipe', 'pipe', 'ignore'], maxBuffer: 64 << 20 });
        } catch (err) {
          // 98 and 99: not smaller, or not at the quality asked; anything else is a fault.
          if (err.status !== 98 && err.status !== 99) throw new Error('pngquant failed on ' + src + ': ' + err.message);
        }
        packed += out.length;
        fs.writeFileSync(dst, out);
      } else {
        packed += buf.length;
        fs.writeFileSync(dst, buf);
      }
    }
  }
}
copy(assets, path.join(stage, 'assets'));

const fonts = path.join(stage, 'fonts');
fs.mkdirSync(fonts, { recursive: true });
const textFile = path.join(stage, 'glyphs.txt');
fs.writeFileSync(textFile, [...chars].filter((c) => c.codePointAt(0) >= 0x20).join(''));
let fontRaw = 0, fontPacked = 0;
for (const f of FONTS) {
  const src = path.join(fontDir, f), dst = path.join(fonts, f);
  execFileSync(python, ['-m', 'fontTools.subset', src, '--unicodes=' + RANGES, '--text-file=' + textFile,
                        '--no-hinting', '--notdef-outline', '--output-file=' + dst], { stdio: ['ignore', 'ignore', 'pipe'] });
  fontRaw += fs.statSync(src).size;
  fontPacked += fs.statSync(dst).size;
}
fs.writeFileSync(path.join(stage, 'stamp'), new Date(0).toISOString() + '\n');
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
console.log('stage-assets: assets ' + kb(raw) + ' -> ' + kb(packed) + ', fonts ' + kb(fontRaw) + ' -> ' + kb(fontPacked));
