// A small static server for the built page (build/web): the right types for .wasm and .data, and nothing
// cached, so a rebuilt page is what the phone loads.
//   node web/serve.mjs [DIR] [PORT]     (make serve: every address of this machine, port 8080)
// The browser test imports startServer and binds it to the loopback address only.
import { createReadStream, statSync } from 'node:fs';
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
};

export function startServer({ dir, port = 8080, host = '0.0.0.0' }) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    let st;
    if ((file !== root && !file.startsWith(root + sep)) || !(st = statSafe(file)) || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': st.size,
      'Cache-Control': 'no-store',
    });
    if (req.method === 'HEAD') res.end();
    else createReadStream(file).pipe(res);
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
