// What the browser tests share: the built page, one Chromium, a phone held sideways, and its fingers.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const pageDir = resolve(process.env.TANKS_WEB_DIR || join(here, '..', '..', 'build', 'web'));
export const PHONE = { width: 844, height: 390 };

export const report = (page) => page.evaluate(() => window.tanksReport());
export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export function assertBuilt(files = ['index.html', 'tanks.js', 'tanks.wasm', 'tanks.data']) {
  for (const f of files) assert.ok(existsSync(join(pageDir, f)), `${join(pageDir, f)} is missing: run make web`);
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH (scripts/setup --web installs it)');
  }
}

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // The sandbox needs a user namespace that root in a container seldom has.
    chromiumSandbox: process.getuid() !== 0,
    args: [
      // WebGL on the CPU: there is no GPU here.
      '--enable-unsafe-swiftshader',
      '--use-gl=angle',
      '--use-angle=swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

// The built page on a free local port of this machine.
export async function servePage() {
  const server = await startServer({ dir: pageDir, port: 0, host: '127.0.0.1' });
  const close = () => new Promise((ok) => server.close(ok));
  return { server, base: `http://127.0.0.1:${server.address().port}/`, close };
}

export function phoneContext(browser) {
  return browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
}

// The console's errors and the page's uncaught exceptions (and failed requests, when asked) as they come.
export function collectProblems(page, { requests = false } = {}) {
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  if (requests)
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  return problems;
}

export async function waitForFrames(page, n, timeout = 60000) {
  await page.waitForFunction((n) => window.tanksStats && window.tanksStats().frames >= n, n, { timeout, polling: 50 });
}

// One CDP touch event. touchStart and touchMove list every finger on the glass afterwards (a new id is a
// finger put down); touchEnd lists the fingers that lift.
export async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
