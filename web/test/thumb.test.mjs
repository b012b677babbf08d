// What a thumb meets on the phone page: the fire button shoots as the finger lands, and the start never
// freezes the page for long on the way to the first frame. Run by `make web-test` (node --test) in Debian's
// headless Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.env.TANKS_WEB_DIR || join(here, '..', '..', 'build', 'web'));
const PHONE = { width: 844, height: 390 };

let server;
let browser;
let base;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH (scripts/setup --web installs it)');
  }
}

before(async () => {
  for (const f of ['index.html', 'tanks.js', 'tanks.wasm', 'tanks.data'])
    assert.ok(existsSync(join(pageDir, f)), `${join(pageDir, f)} is missing: run make web`);
  server = await startServer({ dir: pageDir, port: 0, host: '127.0.0.1' });
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox needs a user namespace that root in a container seldom has.
    chromiumSandbox: process.getuid() !== 0,
    args: [
      '--enable-unsafe-swiftshader',
      '--use-gl=angle',
      '--use-angle=swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
});

after(async () => {
  await browser?.close();
  await new Promise((ok) => (server ? server.close(ok) : ok()));
});

// A phone held sideways; every long task from the very start of the page is kept in window.longTasks.
async function openPhone(query) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await context.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  return { context, page, problems };
}

async function waitForFrames(page, n, timeout = 90000) {
  await page.waitForFunction((n) => window.tanksStats && window.tanksStats().frames >= n, n, { timeout, polling: 50 });
}

const report = (page) => page.evaluate(() => window.tanksReport());
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// The longest task that began before the first frame, and the bar's steps on the way there.
async function startUp(query, throttle) {
  const { context, page, problems } = await openPhone(query);
  const cdp = await context.newCDPSession(page);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.evaluate(() => {});
  const bar = [];
  const watch = setInterval(async () => {
    try {
      const v = await page.evaluate(() => document.querySelector('#loading .bar')?.getAttribute('aria-valuenow'));
      if (v !== null && v !== undefined) bar.push(Number(v));
    } catch {
      // the page is navigating
    }
  }, 100);
  await page.goto(base + query);
  await waitForFrames(page, 3);
  clearInterval(watch);
  const { tasks, firstFrameAt } = await page.evaluate(() => ({
    tasks: window.longTasks,
    firstFrameAt: window.tanksStats().firstFrameAt,
  }));
  const before = tasks.filter((t) => t.start < firstFrameAt);
  const longest = before.reduce((m, t) => Math.max(m, t.duration), 0);
  await context.close();
  const durations = before.map((t) => t.duration.toFixed(0));
  return { longest, firstFrameAt, count: before.length, durations, bar, problems };
}

describe('the phone page under a thumb', () => {
  test('the fire button shoots as the finger lands, not as it lifts', async () => {
    const { context, page, problems } = await openPhone('');
    await page.goto(base + '?scene=Battle&seed=3&profile=thumb');
    await waitForFrames(page, 30);
    const cdp = await context.newCDPSession(page);
    const shells = async () => (await report(page)).tags.PlayerBullet || 0;
    assert.equal(await shells(), 0, 'no shell before the tap');

    const fire = [1, PHONE.width - 76, PHONE.height - 76];
    await touch(cdp, 'touchStart', [fire]);
    const downAt = Date.now();
    let flying = 0;
    while (!flying && Date.now() - downAt < 3000) {
      await sleep(50);
      flying = await shells();
    }
    const waited = Date.now() - downAt;
    assert.ok(flying > 0, 'the shot began with the finger still down');
    // The gun's wind-up is 0.35 s; a browser frame or two on top of it.
    assert.ok(waited < 1500, `the shell left ${waited} ms after the finger landed`);
    await touch(cdp, 'touchEnd', [fire]);
    await sleep(600);
    assert.ok((await shells()) <= flying, 'lifting the finger fires nothing more');
    assert.deepEqual(problems, []);
    await context.close();
  });

  // The start runs a step a frame; the atlas's painting and packing is still one step of its own, longer
  // than these budgets, until the renderer bakes it in parts.
  const atlasInOneTask = 'the atlas is painted and packed in one task';
  for (const [throttle, budget] of [[1, 200], [4, 800]]) {
    const name = `no task on the way to the first frame is longer than ${budget} ms at ${throttle}x CPU`;
    test(name, { todo: atlasInOneTask }, async () => {
      const s = await startUp('?scene=Menu&profile=start' + throttle, throttle);
      console.log(`start-up at ${throttle}x CPU: first frame at ${s.firstFrameAt.toFixed(0)} ms, ` +
        `${s.count} long tasks before it (${s.durations.join(', ')} ms); the bar went ${[...new Set(s.bar)].join(' ')}`);
      assert.ok(s.longest <= budget, `a task of ${s.longest.toFixed(0)} ms before the first frame`);
      assert.deepEqual(s.problems, []);
    });
  }
});
