// The page's memory: the wasm heap starts at what the game needs and stays there on the menu, so a phone that
// gives a tab little memory still runs the game. Run by `make web-test` in Debian's headless Chromium.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { assertBuilt, collectProblems, launchChromium, phoneContext, servePage, waitForFrames } from './helpers.mjs';

const MB = 1024 * 1024;
let served;
let browser;

before(async () => {
  assertBuilt();
  served = await servePage();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await served?.close();
});

test('the menu runs in at most 48 MB of wasm memory', async (t) => {
  const context = await phoneContext(browser);
  const page = await context.newPage();
  const problems = collectProblems(page);
  await page.goto(served.base + '?scene=Menu&profile=heap');
  await waitForFrames(page, 30);
  const { bytes, firstFrameAt } = await page.evaluate(() => ({
    bytes: window.Module && Module.HEAP8 ? Module.HEAP8.buffer.byteLength : -1,
    firstFrameAt: window.tanksStats().firstFrameAt,
  }));
  t.diagnostic(`wasm memory on the menu: ${(bytes / MB).toFixed(1)} MB; first frame at ${firstFrameAt.toFixed(0)} ms`);
  assert.ok(bytes > 0, 'the page shows its memory');
  assert.ok(bytes <= 48 * MB, `the menu holds ${(bytes / MB).toFixed(1)} MB of wasm memory`);
  assert.deepEqual(problems, []);
  await context.close();
});
