// What a thumb meets on the phone page: the fire button shoots as the finger lands, and the start never
// freezes the page for long on the way to the first frame. Run by `make web-test` (node --test) in Debian's
// headless Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  PHONE,
  assertBuilt,
  collectProblems,
  launchChromium,
  phoneContext,
  report,
  servePage,
  sleep,
  touch,
  waitForFrames as waitForAnyFrames,
} from './helpers.mjs';

let served;
let browser;
let base;

before(async () => {
  assertBuilt();
  served = await servePage();
  base = served.base;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await served?.close();
});

// A phone held sideways; every long task from the very start of the page is kept in window.longTasks.
async function openPhone(query) {
  const context = await phoneContext(browser);
  await context.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  const page = await context.newPage();
  const problems = collectProblems(page);
  return { context, page, problems };
}

// A throttled start may take a while to its first frame.
const waitForFrames = (page, n, timeout = 90000) => waitForAnyFrames(page, n, timeout);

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
  // Where the time went: the code's arrival and each start step (the game marks them), for the log.
  const { tasks, firstFrameAt, timeline } = await page.evaluate(() => {
    const at = (e) => e.startTime.toFixed(0);
    const wasm = performance.getEntriesByType('resource').find((e) => /tanks\.wasm/.test(e.name));
    const marks = performance.getEntriesByType('mark').filter((e) => /^tanks step /.test(e.name));
    const first = new Map();
    for (const m of marks) if (!first.has(m.name)) first.set(m.name, m);
    return {
      tasks: window.longTasks,
      firstFrameAt: window.tanksStats().firstFrameAt,
      timeline: [wasm ? `code in ${wasm.responseEnd.toFixed(0)}` : 'code ?',
        ...[...first.values()].map((m) => `${m.name.slice(6)} ${at(m)}`)].join(', '),
    };
  });
  const before = tasks.filter((t) => t.start < firstFrameAt);
  const longest = before.reduce((m, t) => Math.max(m, t.duration), 0);
  await context.close();
  const durations = before.map((t) => t.duration.toFixed(0));
  return { longest, firstFrameAt, count: before.length, durations, bar, problems, timeline };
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

  // The start runs a step a task: the font's fields and the sprites the first frame draws are made a few
  // tens of milliseconds at a time, so the bar moves and the page answers all the way; the sounds come
  // after the first frame, a part a frame.
  for (const [throttle, budget] of [[1, 200], [4, 800]]) {
    const name = `no task on the way to the first frame is longer than ${budget} ms at ${throttle}x CPU`;
    test(name, async () => {
      const s = await startUp('?scene=Menu&profile=start' + throttle, throttle);
      console.log(`start-up at ${throttle}x CPU: first frame at ${s.firstFrameAt.toFixed(0)} ms, ` +
        `${s.count} long tasks before it (${s.durations.join(', ')} ms); the bar went ${[...new Set(s.bar)].join(' ')}; ` +
        `ms after navigation: ${s.timeline}`);
      assert.ok(s.longest <= budget, `a task of ${s.longest.toFixed(0)} ms before the first frame`);
      assert.deepEqual(s.problems, []);
    });
  }
});
