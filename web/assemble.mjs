// Puts the page together in build/web (OUT), beside what emcc linked there (tanks.js, tanks.wasm,
// tanks.data) and the icons, from the shell in web/: every address the page loads carries its file's
// version (?v=), so a browser keeps it until it changes; the service worker gets the list to keep for
// offline play; each file gets gzip and brotli copies for web/serve.mjs; and the sizes are written down
// for make web to print.
//   node web/assemble.mjs WEBDIR OUT
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { repack } from './png-pack.mjs';
import { versionOf } from './serve.mjs';

const [web, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/assemble.mjs WEBDIR OUT');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
// Copies of files that are gone would otherwise be served.
for (const f of readdirSync(out)) if (/\.(gz|br)$/.test(f)) rmSync(join(out, f));

const files = new Map();  // name -> bytes, in build/web
const put = (name, bytes) => {
  writeFileSync(join(out, name), bytes);
  files.set(name, Buffer.from(bytes));
};
const url = (name) => `${name}?v=${versionOf(files.get(name))}`;

for (const f of ['tanks.js', 'tanks.wasm', 'tanks.data']) files.set(f, readFileSync(join(out, f)));
for (const f of ['icon-192.png', 'icon-512.png']) put(f, repack(readFileSync(join(out, f))));
for (const f of ['page.js', 'page.css']) put(f, readFileSync(join(web, f)));

const manifest = JSON.parse(readFileSync(join(web, 'manifest.webmanifest'), 'utf8'));
for (const icon of manifest.icons) icon.src = url(icon.src);
put('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n');

// What the page's loader needs: where each part is and how big it is unpacked, for one progress bar.
const parts = {};
for (const f of ['tanks.wasm', 'tanks.data']) parts[f] = { url: url(f), size: files.get(f).length };
let html = readFileSync(join(web, 'index.html'), 'utf8');
// (The manifest keeps its address: the installed game is known by it.)
for (const f of ['page.css', 'page.js', 'tanks.js', 'tanks.wasm', 'icon-192.png']) {
  const before = html;
  html = html.replaceAll(`"${f}"`, `"${url(f)}"`);
  if (html === before) throw new Error(`index.html does not load ${f}`);
}
if (!html.includes('<!-- parts -->')) throw new Error('index.html has no <!-- parts --> mark');
const partsTag = `<script id="tanks-parts" type="application/json">${JSON.stringify(parts)}</script>`;
html = html.replace('<!-- parts -->', partsTag);
put('index.html', html);

// The worker keeps the page and everything it loads; its own bytes change with any of them, so a new
// build installs a new worker. The big icon is only for installing, and the browser fetches it then (the
// worker keeps it when it passes): a first visit does not download it for nothing.
const keep = ['./', 'manifest.webmanifest',
  ...['page.css', 'page.js', 'tanks.js', 'tanks.wasm', 'tanks.data', 'icon-192.png'].map(url)];
const build = {
  version: versionOf(Buffer.from([...keep, html, files.get('manifest.webmanifest')].join('\n'))),
  files: keep,
};
put('sw.js', `const BUILD = ${JSON.stringify(build)};\n` + readFileSync(join(web, 'sw.js'), 'utf8'));

// Precompressed copies, kept only where they save something.
const rows = [];
let total = { raw: 0, gzip: 0, br: 0 };
for (const [name, bytes] of files) {
  const row = { name, raw: bytes.length, gzip: bytes.length, br: bytes.length };
  if (!name.endsWith('.png')) {
    const gz = gzipSync(bytes, { level: 9 });
    const br = brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: 11,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        [constants.BROTLI_PARAM_MODE]: /\.(wasm|data)$/.test(name)
          ? constants.BROTLI_MODE_GENERIC
          : constants.BROTLI_MODE_TEXT,
      },
    });
    if (gz.length < bytes.length) writeFileSync(join(out, name + '.gz'), gz), (row.gzip = gz.length);
    if (br.length < row.gzip) writeFileSync(join(out, name + '.br'), br), (row.br = br.length);
    else row.br = row.gzip;
  }
  rows.push(row);
  for (const k of Object.keys(total)) total[k] += row[k];
}
// Also kept beside the page, so that make web shows them when nothing was rebuilt.
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`.padStart(11);
const table = [
  `web: build/web (${rows.length} files)          raw        gzip      brotli`,
  ...rows.map((r) => `web:   ${r.name.padEnd(22)}${kb(r.raw)} ${kb(r.gzip)} ${kb(r.br)}`),
  `web:   ${'total'.padEnd(22)}${kb(total.raw)} ${kb(total.gzip)} ${kb(total.br)}`,
].join('\n');
writeFileSync(join(out, '..', 'web-sizes.txt'), table + '\n');
