// The built page (build/web) in Debian's headless Chromium, as a phone held sideways: it loads without
// errors, draws a battlefield, drives the tank with real multi-touch (two thumbs at once in a classic run,
// two players' fingers too), and keeps the profile across a reload.
// Run by `make web-test` (node --test); it prints what the page weighs and how fast it draws.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { gzipSync, inflateSync } from 'node:zlib';

import {
  PHONE,
  assertBuilt,
  collectProblems,
  launchChromium,
  pageDir,
  phoneContext,
  report,
  servePage,
  sleep,
  touch,
  waitForFrames,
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

// A phone held sideways, with the console's errors, the page's uncaught exceptions and failed requests.
async function openPhone(query) {
  const context = await phoneContext(browser);
  const page = await context.newPage();
  const problems = collectProblems(page, { requests: true });
  await page.goto(base + query);
  await waitForFrames(page, 10);
  return { context, page, problems };
}

// An 8-bit PNG (as Chromium writes screenshots) to RGBA rows.
function decodePng(buf) {
  assert.equal(buf.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'not a PNG');
  let pos = 8;
  let w = 0, h = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      w = data.readUInt32BE(0);
      h = data.readUInt32BE(4);
      assert.equal(data[8], 8, 'only 8-bit PNGs are read here');
      type = data[9];
      assert.equal(data[12], 0, 'interlaced PNG');
    } else if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
  assert.ok(channels, `PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = w * channels;
  const px = Buffer.alloc(w * h * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < w; x++) {
      const s = x * channels, d = (y * w + x) * 4;
      const grey = channels <= 2;
      px[d] = line[s];
      px[d + 1] = grey ? line[s] : line[s + 1];
      px[d + 2] = grey ? line[s] : line[s + 2];
      px[d + 3] = channels === 4 ? line[s + 3] : channels === 2 ? line[s + 1] : 255;
    }
    prev = line;
  }
  return { w, h, px };
}

// Colours in 4 bits a channel: how many, and how much of the picture the commonest covers.
function colourVariety({ w, h, px }) {
  const counts = new Map();
  for (let i = 0; i < w * h * 4; i += 4) {
    const k = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
    counts.set(k, (counts.get(k) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return { colours: counts.size, topShare: top / (w * h) };
}

describe('web build in a phone browser', () => {
  test('loads without errors and draws a battlefield', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=draw');
    await waitForFrames(page, 40);
    const r = await report(page);
    assert.equal(r.scene, 'Battle');
    assert.ok(r.battle, 'the report has the battle');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, loading: getComputedStyle(document.getElementById('loading')).display };
    });
    assert.deepEqual([canvas.w, canvas.h], [PHONE.width * 3, PHONE.height * 3], 'the canvas is in device pixels');
    assert.equal(canvas.loading, 'none', 'the loading screen is gone');

    const shot = decodePng(await page.screenshot());
    assert.deepEqual([shot.w, shot.h], [PHONE.width * 3, PHONE.height * 3]);
    const v = colourVariety(shot);
    assert.ok(v.colours >= 64, `a drawn scene has many colours, this one ${v.colours}`);
    assert.ok(v.topShare < 0.6, `no colour covers most of a battlefield, one covers ${(v.topShare * 100).toFixed(0)}%`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the stick drives the tank with two fingers down, and a second finger lifting leaves it held', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=drive');
    await waitForFrames(page, 30);
    const cdp = await context.newCDPSession(page);
    const x = async () => (await report(page)).battle.position[0];

    // Idle first: whatever the tank does untouched is the baseline.
    const x0 = await x();
    await sleep(800);
    const idle = (await x()) - x0;

    // Thumb down in the stick's zone (lower left), pushed right in a few moves.
    const stick = [1, PHONE.width * 0.15, PHONE.height * 0.75];
    await touch(cdp, 'touchStart', [stick]);
    for (let i = 1; i <= 5; i++) {
      stick[1] = PHONE.width * 0.15 + i * 16;
      await touch(cdp, 'touchMove', [stick]);
      await sleep(30);
    }
    const x1 = await x();
    // A second finger taps the fire button (lower right) while the thumb holds the stick.
    const fire = [2, PHONE.width - 76, PHONE.height - 76];
    await touch(cdp, 'touchStart', [stick, fire]);
    await sleep(120);
    await touch(cdp, 'touchEnd', [fire]);
    const x2 = await x();
    await sleep(800);
    const x3 = await x();
    await touch(cdp, 'touchEnd', [stick]);
    await sleep(300);
    const x4 = await x();
    await sleep(500);
    const x5 = await x();

    assert.ok(x3 - x2 > idle + 0.3, `the thumb still drives after the other finger lifts: moved ${x3 - x2} (idle ${idle})`);
    assert.ok(x3 > x1, 'the tank moved right');
    assert.ok(Math.abs(x5 - x4) < Math.max(0.3, (x3 - x2) / 2), `the lifted thumb stops the tank: ${x5 - x4} vs ${x3 - x2}`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a classic run takes two thumbs at once: one drives, the other moves the sight, a third finger fires', async () => {
    const { context, page, problems } = await openPhone('?scene=Classic&seed=3&profile=classic');
    await waitForFrames(page, 30);
    const cdp = await context.newCDPSession(page);
    const run = async () => (await report(page)).classic;
    const r0 = await run();
    assert.equal(r0.mode, 'run');
    // The left thumb in the drive zone, the right thumb in the aim zone (clear of the shot buttons).
    const drive = [1, PHONE.width * 0.15, PHONE.height * 0.78];
    const aim = [2, PHONE.width - 250, PHONE.height * 0.82];
    await touch(cdp, 'touchStart', [drive]);
    await touch(cdp, 'touchStart', [drive, aim]);
    for (let i = 1; i <= 5; i++) {
      drive[1] = PHONE.width * 0.15 + i * 16;
      aim[2] = PHONE.height * 0.82 - i * 12;
      await touch(cdp, 'touchMove', [drive, aim]);
      await sleep(30);
    }
    await sleep(900);
    const r1 = await run();
    // A third finger taps the plain shot while both thumbs stay down.
    const shoot = [3, PHONE.width - 64, PHONE.height - 68];
    await touch(cdp, 'touchStart', [drive, aim, shoot]);
    await sleep(120);
    await touch(cdp, 'touchEnd', [shoot]);
    await sleep(600);
    const r2 = await run();
    await touch(cdp, 'touchEnd', [drive, aim]);
    assert.ok(r1.x - r0.x > 1, `the left thumb drives: moved ${r1.x - r0.x}`);
    assert.ok(r1.aimY - r0.aimY > 0.5, `the right thumb raises the sight at the same time: ${r0.aimY} to ${r1.aimY}`);
    assert.ok(r2.x > r1.x, 'the tank drives on while the other fingers work');
    assert.ok(r2.shots >= 1, `the shot button fired: ${r2.shots} shots`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('two players on one screen: two fingers each, all four down at once', async () => {
    const { context, page, problems } = await openPhone('?scene=Cooperative&seed=3&profile=coop');
    const cdp = await context.newCDPSession(page);
    const coop = async () => (await report(page)).coop;
    assert.ok((await coop()).chooser.open, 'the level opens on the tank chooser');
    // The chooser's start button, under its two players' sides.
    const start = [9, PHONE.width / 2, PHONE.height * 0.846];
    await touch(cdp, 'touchStart', [start]);
    await sleep(80);
    await touch(cdp, 'touchEnd', [start]);
    await sleep(200);
    const c0 = await coop();
    assert.ok(!c0.chooser.open && c0.pl1.chosen && c0.pl2.chosen, 'a tap on start puts both tanks on the field');

    // Each thumb lands in its own half: player one's pushes right, player two's pushes up.
    const left = [1, PHONE.width * 0.15, PHONE.height * 0.6];
    const right = [2, PHONE.width * 0.62, PHONE.height * 0.6];
    await touch(cdp, 'touchStart', [left]);
    await touch(cdp, 'touchStart', [left, right]);
    for (let i = 1; i <= 5; i++) {
      left[1] = PHONE.width * 0.15 + i * 14;
      right[2] = PHONE.height * 0.6 - i * 14;
      await touch(cdp, 'touchMove', [left, right]);
      await sleep(30);
    }
    await sleep(500);
    const c1 = await coop();
    assert.ok(c1.pl1.x - c0.pl1.x > 0.5, `player one drove right: ${c1.pl1.x - c0.pl1.x}`);
    assert.ok(Math.abs(c1.pl1.y - c0.pl1.y) < 0.3, 'and not up or down');
    assert.ok(c1.pl2.y - c0.pl2.y > 0.5, `player two drove up: ${c1.pl2.y - c0.pl2.y}`);
    assert.ok(Math.abs(c1.pl2.x - c0.pl2.x) < 0.3, 'and not sideways');
    // With both thumbs down, each player's second finger taps their gun: four fingers on the glass.
    const gun1 = [3, PHONE.width / 2 - 76, PHONE.height - 76];
    const gun2 = [4, PHONE.width - 76, PHONE.height - 76];
    await touch(cdp, 'touchStart', [left, right, gun1]);
    await touch(cdp, 'touchStart', [left, right, gun1, gun2]);
    await sleep(120);
    await touch(cdp, 'touchEnd', [gun1, gun2]);
    await sleep(900);
    const c2 = await coop();
    assert.equal(c2.pl1.shots, 1, 'player one fired once');
    assert.equal(c2.pl2.shots, 1, 'player two fired once');
    // The thumbs held on through the shots, and still drive once the guns let them.
    await sleep(600);
    const c3 = await coop();
    await sleep(400);
    const c4 = await coop();
    assert.ok(c4.pl1.x - c3.pl1.x > 0.5, `player one's thumb still drives: ${c4.pl1.x - c3.pl1.x}`);
    assert.ok(c4.pl2.y - c3.pl2.y > 0.5 || c4.pl2.y > 7, `player two's thumb still drives: ${c4.pl2.y - c3.pl2.y}`);
    await touch(cdp, 'touchEnd', [left, right]);
    await sleep(300);
    const c5 = await coop();
    await sleep(400);
    const c6 = await coop();
    assert.ok(Math.abs(c6.pl1.x - c5.pl1.x) < 0.3 && Math.abs(c6.pl2.y - c5.pl2.y) < 0.3, 'lifted thumbs stop both tanks');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a hidden tab stops the game and lets go of the stick; back, it goes on without a jump', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=hide');
    const cdp = await context.newCDPSession(page);
    // What the browser does when the player switches away: document.hidden and a visibilitychange.
    const setHidden = (hidden) =>
      page.evaluate((hidden) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await touch(cdp, 'touchStart', [[1, PHONE.width * 0.15, PHONE.height * 0.75]]);
    await touch(cdp, 'touchMove', [[1, PHONE.width * 0.15 + 80, PHONE.height * 0.75]]);
    await sleep(300);
    await setHidden(true);
    const frames = () => page.evaluate(() => window.tanksStats().frames);
    const away = await report(page);
    const awayFrames = await frames();
    await sleep(1000);
    const still = await report(page);
    assert.ok((await frames()) - awayFrames <= 1, 'no frames run while hidden');
    assert.ok(still.time - away.time < 0.05, `game time stands still while hidden: ${still.time - away.time} s passed`);
    // The sound stops too: Emscripten's OpenAL plays through one AudioContext per AL context.
    const sound = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state));
    assert.deepEqual(await sound(), ['suspended'], 'the sound is suspended while hidden');
    await setHidden(false);
    await sleep(100);
    const back = await report(page);
    assert.ok(back.time - still.time < 0.5, `no jump on return: ${back.time - still.time} s of game time in 0.1 s`);
    const backFrames = await frames();
    assert.deepEqual(await sound(), ['running'], 'the sound goes on');
    await sleep(500);
    const later = await report(page);
    // (Game time may stand still on return all the same: the game pauses itself when it loses focus.)
    assert.ok((await frames()) > backFrames, 'frames run again');
    // The thumb was let go when the tab hid: the tank stands although the finger never lifted.
    assert.ok(Math.abs(later.battle.position[0] - back.battle.position[0]) < 0.3, 'the stick was released');
    await touch(cdp, 'touchEnd', [[1, PHONE.width * 0.15 + 80, PHONE.height * 0.75]]);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a lost WebGL context pauses the game, and once restored the battlefield is drawn again', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=lost');
    const frames = () => page.evaluate(() => window.tanksStats().frames);
    // The page's own context: getContext hands back the one the game made.
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await sleep(300);
    const lostAt = await frames();
    await sleep(500);
    assert.ok((await frames()) - lostAt <= 1, 'no frames run without a context');
    await page.evaluate(() => window.loseContext.restoreContext());
    await waitForFrames(page, lostAt + 20);
    const v = colourVariety(decodePng(await page.screenshot()));
    assert.ok(v.colours >= 64 && v.topShare < 0.6, `drawn again: ${v.colours} colours, top ${v.topShare}`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('held upright, the phone is asked to turn and the game waits', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=upright');
    await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
    await sleep(300);
    const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    const time = async () => (await report(page)).time;
    assert.ok(await shown(), 'the turn-your-phone notice shows');
    const t0 = await time();
    await sleep(600);
    assert.ok((await time()) - t0 < 0.05, 'game time stands still while upright');
    await page.setViewportSize(PHONE);
    await sleep(300);
    assert.ok(!(await shown()), 'the notice goes away sideways');
    const t1 = await time();
    await sleep(300);
    assert.ok((await time()) > t1, 'the game goes on');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('keys drive the tank in a desktop browser', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=keys');
    const x0 = (await report(page)).battle.position[0];
    await page.keyboard.down('d');
    await sleep(600);
    await page.keyboard.up('d');
    const x1 = (await report(page)).battle.position[0];
    assert.ok(x1 - x0 > 1, `D drives right: moved ${x1 - x0}`);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a profile value survives a reload', async () => {
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=keep');
    const key = 'webTestValue';
    assert.equal(await page.evaluate((k) => window.tanksProfileGet(k), key), 0, 'a new profile starts empty');
    await page.evaluate((k) => window.tanksProfileSet(k, 4242), key);
    await page.evaluate(() => window.tanksProfileSaved());
    await page.reload();
    await waitForFrames(page, 5);
    assert.equal(await page.evaluate((k) => window.tanksProfileGet(k), key), 4242);
    // Another profile name is another file.
    await page.goto(base + '?scene=Battle&seed=3&profile=other');
    await waitForFrames(page, 5);
    assert.equal(await page.evaluate((k) => window.tanksProfileGet(k), key), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('what the page weighs and how fast it draws', async (t) => {
    const sizes = {};
    let raw = 0, gz = 0;
    for (const f of ['tanks.wasm', 'tanks.js', 'tanks.data', 'index.html', 'page.js', 'page.css']) {
      const b = readFileSync(join(pageDir, f));
      const g = gzipSync(b, { level: 9 }).length;
      sizes[f] = { raw: b.length, gzip: g };
      raw += b.length;
      gz += g;
    }
    const { context, page, problems } = await openPhone('?scene=Battle&seed=3&profile=measure');
    const first = await page.evaluate(() => window.tanksStats().firstFrameAt);
    const f0 = await page.evaluate(() => window.tanksStats().frames);
    const t0 = Date.now();
    await sleep(3000);
    const f1 = await page.evaluate(() => window.tanksStats().frames);
    const fps = ((f1 - f0) * 1000) / (Date.now() - t0);
    const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
    for (const [f, s] of Object.entries(sizes)) t.diagnostic(`${f}: ${kb(s.raw)} raw, ${kb(s.gzip)} gzip`);
    t.diagnostic(`page total: ${kb(raw)} raw, ${kb(gz)} gzip`);
    t.diagnostic(`first frame drawn ${first.toFixed(0)} ms after navigation`);
    t.diagnostic(`battlefield at ${PHONE.width * 3}x${PHONE.height * 3} px: ${fps.toFixed(1)} frames a second`);
    assert.ok(first > 0 && fps > 1, 'the page draws');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
