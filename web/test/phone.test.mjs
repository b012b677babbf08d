// The page as a phone meets it before and around play: what a first and a second visit download, the one
// loading bar, the message instead of an endless "Loading…", the manifest and icons, the offline start,
// full screen, and the bot. Run by `make web-test` (node --test) in Debian's headless Chromium.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { startServer, versionOf } from '../serve.mjs';
import {
  PHONE,
  assertBuilt,
  collectProblems,
  launchChromium,
  pageDir,
  phoneContext as phoneContextOf,
  sleep,
  waitForFrames,
} from './helpers.mjs';

const KB = 1000;  // the budgets are in kilobytes

let browser;

// A server of its own for each test that needs one, counting every byte it writes (headers included).
async function serve() {
  const server = await startServer({ dir: pageDir, port: 0, host: '127.0.0.1' });
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => {
      closedBytes += s.bytesWritten;
      sockets.delete(s);
    });
  });
  const sent = () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0);
  const stop = () =>
    new Promise((ok) => {
      server.close(ok);
      server.closeAllConnections();
    });
  return { base: `http://127.0.0.1:${server.address().port}/`, sent, stop };
}

before(async () => {
  assertBuilt(['index.html', 'tanks.js', 'tanks.wasm', 'tanks.data', 'sw.js', 'manifest.webmanifest']);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const phoneContext = () => phoneContextOf(browser);

// A page with the console's errors and uncaught exceptions collected.
async function newPage(context) {
  const page = await context.newPage();
  return { page, problems: collectProblems(page) };
}

// Until the worker is active and its cache holds every file of this build.
async function waitForOfflineCopy(page) {
  await page.waitForFunction(
    async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active) return false;
      const names = await caches.keys();
      if (names.length !== 1) return false;
      const kept = await (await caches.open(names[0])).keys();
      const build = await (await fetch('sw.js')).text();
      const files = JSON.parse(/const BUILD = (.*);/.exec(build)[1]).files;
      return kept.length >= files.length;
    },
    null,
    { timeout: 30000, polling: 200 },
  );
}


describe('the phone page', () => {
  test('the server sends precompressed copies with validators, and versioned files for good', async () => {
    const { base, stop } = await serve();
    try {
      const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
      const version = (f) => new RegExp(`${f.replace('.', '\\.')}\\?v=([0-9a-f]+)`).exec(html)?.[1];
      const raw = (f) => readFileSync(join(pageDir, f));
      const cases = [
        // file, Accept-Encoding, the encoding sent
        ['tanks.wasm', 'gzip, deflate, br', 'br'],
        ['tanks.js', 'gzip', 'gzip'],
        ['tanks.data', 'br;q=0, gzip', 'gzip'],
        ['page.js', '', null],
      ];
      for (const [f, accept, encoding] of cases) {
        assert.equal(version(f) ?? versionOf(raw(f)), versionOf(raw(f)), `${f}: the page loads this build's copy`);
        const at = `${base}${f}?v=${versionOf(raw(f))}`;
        const r = await fetch(at, { headers: { 'Accept-Encoding': accept } });
        assert.equal(r.status, 200, f);
        assert.equal(r.headers.get('content-encoding'), encoding, `${f} with "${accept}"`);
        assert.match(r.headers.get('cache-control'), /immutable/, `${f}: a versioned address is kept for good`);
        // undici unpacks what it is sent: the bytes must be the file's.
        assert.ok(Buffer.from(await r.arrayBuffer()).equals(raw(f)), `${f}: the ${encoding} copy unpacks to the file`);
        const etag = r.headers.get('etag');
        assert.match(etag, /^"[0-9a-f]+(-\w+)?"$/, `${f}: a strong ETag`);
        const again = await fetch(at, { headers: { 'Accept-Encoding': accept, 'If-None-Match': etag } });
        assert.equal(again.status, 304, `${f}: revalidated without a body`);
      }
      // A stale or missing version, and the page itself, are revalidated on every visit.
      for (const at of ['tanks.wasm?v=000000000000', 'tanks.wasm', '', 'sw.js'])
        assert.equal((await fetch(base + at, { method: 'HEAD' })).headers.get('cache-control'), 'no-cache', at);
      // The copies on disk are what they claim to be.
      assert.ok(brotliDecompressSync(raw('tanks.wasm.br')).equals(raw('tanks.wasm')));
      assert.ok(gunzipSync(raw('tanks.wasm.gz')).equals(raw('tanks.wasm')));
      assert.equal((await fetch(base + '../../etc/passwd')).status, 404);
    } finally {
      await stop();
    }
  });

  test('a first visit downloads at most 700 KB, a second one at most 20 KB', async (t) => {
    const { base, sent, stop } = await serve();
    const context = await phoneContext();
    try {
      const { page, problems } = await newPage(context);
      await page.goto(base + '?scene=Battle&seed=3&profile=visits');
      await waitForFrames(page, 10);
      await waitForOfflineCopy(page);
      await sleep(500);  // the browser's own fetch of the manifest's icon
      const first = sent();
      await page.close();

      const again = await newPage(context);
      await again.page.goto(base + '?scene=Battle&seed=3&profile=visits');
      await waitForFrames(again.page, 10);
      await sleep(500);
      const second = sent() - first;
      t.diagnostic(`first visit: ${(first / KB).toFixed(1)} KB sent, second visit: ${(second / KB).toFixed(1)} KB`);
      assert.ok(first <= 700 * KB, `a first visit sends ${(first / KB).toFixed(1)} KB`);
      assert.ok(second <= 20 * KB, `a second visit sends ${(second / KB).toFixed(1)} KB`);
      assert.deepEqual([...problems, ...again.problems], []);
    } finally {
      await context.close();
      await stop();
    }
  });

  test('one loading bar follows the download and the start, and is full only at the first frame', async () => {
    const { base, stop } = await serve();
    const context = await phoneContext();
    try {
      const { page, problems } = await newPage(context);
      // Every width the bar takes, with whether the game had drawn by then.
      await page.addInitScript(() => {
        window.barLog = [];
        document.addEventListener('DOMContentLoaded', () => {
          const fill = document.getElementById('loading-fill');
          new MutationObserver(() =>
            window.barLog.push({
              width: parseFloat(fill.style.width) || 0,
              drawn: document.body.classList.contains('ready'),
            }),
          ).observe(fill, { attributes: true, attributeFilter: ['style'] });
        });
      });
      // A slow link, so the download takes a while.
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency: 40,
        downloadThroughput: (4e6 / 8) | 0,
        uploadThroughput: (1e6 / 8) | 0,
      });
      await page.goto(base + '?scene=Battle&seed=3&profile=bar');
      await waitForFrames(page, 5);
      const log = await page.evaluate(() => window.barLog);
      const widths = log.map((e) => e.width);
      assert.deepEqual(widths, [...widths].sort((a, b) => a - b), 'the bar never moves back');
      const downloading = new Set(widths.filter((w) => w > 0 && w < 90));
      assert.ok(downloading.size >= 5, `the bar follows the download: ${widths.slice(0, 9)}`);
      assert.ok(widths.some((w) => w > 90 && w < 100), `and then the start: ${widths.slice(-4)}`);
      for (const e of log)
        assert.ok(e.width < 100 || e.drawn, `full before the first frame: ${JSON.stringify(log.slice(-4))}`);
      assert.equal(widths.at(-1), 100);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await stop();
    }
  });

  test('a refused query or a failed load says why on the page, never an endless "Loading…"', async () => {
    const { base, stop } = await serve();
    const context = await phoneContext();
    try {
      const cases = [
        // query, what breaks, what the message must name, the way on
        { query: '?scene=Nope', says: /cannot start: .*Nope/, action: 'Play without these options' },
        { query: '?nonsense=1', says: /cannot start: .*nonsense/, action: 'Play without these options' },
        { query: '?scene=Battle', block: /tanks\.wasm/, says: /could not load/, action: 'Try again' },
        { query: '?scene=Battle', block: /tanks\.data/, says: /could not load/, action: 'Try again' },
      ];
      for (const c of cases) {
        const page = await context.newPage();
        if (c.block) await page.route(c.block, (route) => route.fulfill({ status: 404, body: 'gone' }));
        await page.goto(base + c.query);
        const name = `${c.query} ${c.block || ''}`;
        await page.waitForFunction(() => document.body.classList.contains('failed'), null, { timeout: 20000 });
        const seen = await page.evaluate(() => ({
          text: document.getElementById('loading-text').textContent,
          action: document.getElementById('loading-action').textContent,
          href: document.getElementById('loading-action').href,
          shown: getComputedStyle(document.getElementById('loading')).display !== 'none',
          bar: getComputedStyle(document.querySelector('#loading .bar')).display,
        }));
        assert.match(seen.text, c.says, name);
        assert.ok(seen.shown, `${name}: the message shows`);
        assert.equal(seen.bar, 'none', `${name}: no bar beside it`);
        assert.equal(seen.action, c.action, name);
        if (c.action.startsWith('Play')) assert.equal(seen.href, base, `${name}: the way on drops the query`);
        await page.close();
      }
      // The way on from a refused query starts the game.
      const page = await context.newPage();
      await page.goto(base + '?scene=Nope');
      await page.waitForFunction(() => document.body.classList.contains('failed'));
      await page.click('#loading-action');
      await waitForFrames(page, 5);
    } finally {
      await context.close();
      await stop();
    }
  });

  test('installable: a manifest with the game\'s icons; offline, the game starts with its profile', async () => {
    const { base, stop } = await serve();
    const context = await phoneContext();
    let stopped = false;
    try {
      const { page, problems } = await newPage(context);
      await page.goto(base + '?scene=Battle&seed=3&profile=offline');
      await waitForFrames(page, 10);
      const manifest = await page.evaluate(async () => {
        const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        // Each icon drawn into a canvas: its size and how many colours it has.
        for (const icon of m.icons) {
          const img = new Image();
          img.src = new URL(icon.src, document.baseURI).href;
          await img.decode();
          const c = document.createElement('canvas');
          c.width = img.naturalWidth;
          c.height = img.naturalHeight;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          const px = g.getImageData(0, 0, c.width, c.height).data;
          const colours = new Set();
          for (let i = 0; i < px.length; i += 4)
            colours.add((px[i] >> 4) * 256 + (px[i + 1] >> 4) * 16 + (px[i + 2] >> 4));
          icon.drawn = { size: `${c.width}x${c.height}`, colours: colours.size };
        }
        return m;
      });
      assert.equal(manifest.name, 'Tank Battle');
      assert.equal(manifest.display, 'fullscreen');
      assert.equal(manifest.orientation, 'landscape');
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
      assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
      for (const icon of manifest.icons) {
        assert.equal(icon.drawn.size, icon.sizes, `${icon.src} is the size it says`);
        assert.ok(icon.drawn.colours >= 64, `${icon.src} is a picture, with ${icon.drawn.colours} colours`);
      }

      await page.evaluate(() => window.tanksProfileSet('offlineValue', 77));
      await page.evaluate(() => window.tanksProfileSaved());
      await waitForOfflineCopy(page);

      // No network at all: the server is gone.
      await stop();
      stopped = true;
      await page.reload();
      await waitForFrames(page, 10);
      const kept = await page.evaluate(() => window.tanksProfileGet('offlineValue'));
      assert.equal(kept, 77, 'the profile is there offline');
      const r = await page.evaluate(() => window.tanksReport());
      assert.equal(r.scene, 'Battle');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      if (!stopped) await stop();
    }
  });

  test('the first tap asks for full screen, the screen is kept awake, and a pinch zooms nothing', async () => {
    const { base, stop } = await serve();
    const context = await phoneContext();
    try {
      const { page, problems } = await newPage(context);
      await page.goto(base + '?scene=Battle&seed=3&profile=screen');
      await waitForFrames(page, 10);
      const cdp = await context.newCDPSession(page);
      const at = { x: PHONE.width / 2, y: PHONE.height * 0.4, radiusX: 4, radiusY: 4, force: 1, id: 1 };
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const full = () => document.fullscreenElement === document.documentElement;
      await page.waitForFunction(full, null, { timeout: 5000 });

      await page.waitForFunction(() => window.tanksWakeLock(), null, { timeout: 5000 });

      await cdp.send('Input.synthesizePinchGesture', { x: PHONE.width / 2, y: PHONE.height / 2, scaleFactor: 2.5 });
      await sleep(200);
      assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'a pinch does not zoom the page');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await stop();
    }
  });

  test('?bot plays through the touch controls, as in the window', async () => {
    const { base, stop } = await serve();
    const context = await phoneContext();
    try {
      const { page, problems } = await newPage(context);
      await page.goto(base + '?bot&seed=5&profile=bot');
      await waitForFrames(page, 10);
      await page.waitForFunction(
        () => {
          const r = window.tanksReport();
          return r.bot && r.bot.battles.length > 0 && r.bot.taps > 0 && r.scene === 'Battle';
        },
        null,
        { timeout: 60000, polling: 250 },
      );
      const r = await page.evaluate(() => window.tanksReport());
      assert.ok(r.bot.battles[0].start >= 0);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await stop();
    }
  });
});
