// A small static server for the built page (build/web). It sends the gzip or brotli copy that make web
// wrote beside each file when the browser takes it, with a strong ETag, so a revisit costs a 304. An address
// whose ?v= is the file's own version (web/assemble.mjs writes them) never changes and is cached for good;
// every other address is revalidated each time, so a rebuilt page is what the phone loads.
//   node web/serve.mjs [DIR] [PORT]     (make serve: every address of this machine, port 8080)
// The browser tests import startServer and bind it to the loopback address only.
import { createHash } from 'node:crypto';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// The version in a file's address: the first hex digits of its content's SHA-256.
export function versionOf(bytes) {
  return createHash('sha256').update(bytes).digest('hex').slice(0, 12);
}

// Which of the browser's encodings we have a copy for, best first.
const ENCODINGS = [
  ['br', '.br'],
  ['gzip', '.gz'],
];
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([\d.]+)/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) out.add(name);
  }
  return out;
}

export function startServer({ dir, port = 8080, host = '0.0.0.0' }) {
  const root = resolve(dir);
  // Per file: its bytes' version and ETags, kept while its size and time stay the same.
  const known = new Map();
  const describe = (file, st) => {
    const k = known.get(file);
    if (k && k.mtimeMs === st.mtimeMs && k.size === st.size) return k;
    const d = { mtimeMs: st.mtimeMs, size: st.size, version: versionOf(readFileSync(file)) };
    known.set(file, d);
    return d;
  };

  const server = createServer((req, res) => {
    let url, path;
    try {
      url = new URL(req.url, 'http://page');
      path = decodeURIComponent(url.pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    let st;
    if ((file !== root && !file.startsWith(root + sep)) || !(st = statSafe(file)) || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const d = describe(file, st);
    const want = accepted(req.headers['accept-encoding']);
    let send = file;
    let encoding = null;
    for (const [name, suffix] of ENCODINGS) {
      const st2 = want.has(name) && statSafe(file + suffix);
      if (st2 && st2.isFile() && st2.mtimeMs >= st.mtimeMs) {
        send = file + suffix;
        encoding = name;
        break;
      }
    }
    const etag = `"${d.version}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      ETag: etag,
      Vary: 'Accept-Encoding',
      'Cache-Control':
        url.searchParams.get('v') === d.version ? 'public, max-age=31536000, immutable' : 'no-cache',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    const match = String(req.headers['if-none-match'] || '')
      .split(',')
      .map((s) => s.trim().replace(/^W\//, ''));
    if (match.includes(etag) || match.includes('*')) {
      res.writeHead(304, headers).end();
      return;
    }
    let body;
    try {
      body = readFileSync(send);
    } catch {
      res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read the file\n');
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

function statSafe(file) {
  try {
    return statSync(file);
  } catch {
    return null;
  }
}

// This machine's addresses a phone on the same network can reach.
function lanAddresses() {
  const out = [];
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || join(fileURLToPath(new URL('.', import.meta.url)), '..', 'build', 'web');
  const port = Number(process.argv[3] || process.env.PORT || 8080);
  if (!statSafe(join(dir, 'index.html'))) {
    console.error(`serve: no page in ${dir}: run make web first`);
    process.exit(1);
  }
  startServer({ dir, port }).then(
    (server) => {
      const p = server.address().port;
      console.log(`Serving ${resolve(dir)}`);
      console.log(`  on this machine:  http://localhost:${p}/`);
      for (const a of lanAddresses()) console.log(`  on your network:  http://${a}:${p}/   (open this on the phone)`);
      console.log('Ctrl-C stops it.');
    },
    (err) => {
      console.error(`serve: cannot listen on port ${port}: ${err.message}`);
      process.exit(1);
    },
  );
}
