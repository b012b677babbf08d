// The web page's battle frame on a phone's screen (844x390, DPR 1, touch) in Debian's headless Chromium:
// the bot fights a boss stage while the renderer's CPU is slowed 4x (Chrome DevTools Protocol), printed
// beside two floors measured in the same run: the same page at 1x, and an empty requestAnimationFrame page
// at 4x. Each case: frames per second, median, 95th percentile and worst frame time, from the
// requestAnimationFrame timestamps and from the game's own tanksStats() (the main loop's interval and the
// time the game spent in it), and the long tasks.
//   node bench/web_frame.mjs                    (make bench runs it once build/web exists)
//   WEB_BENCH_SECONDS=8                         seconds measured per case
//   WEB_BENCH_PROFILE=out.cpuprofile            also profile a 4x window: the top functions by self time
//   TANKS_WEB_DIR, CHROMIUM                     as for the browser tests
import { existsSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';

import { startServer } from '../web/serve.mjs';
import { launchChromium, pageDir, sleep } from '../web/test/helpers.mjs';

const SIZE = { width: 844, height: 390 };
const SECONDS = Number(process.env.WEB_BENCH_SECONDS || 8);
const PROFILE = process.env.WEB_BENCH_PROFILE || '';
// The boss stage: a late map, so the boss lasts the whole measurement, and a tank the bot fights it with.
const MAP = 40, TANK = 7, SEED = 5;

if (!existsSync(join(pageDir, 'index.html'))) {
  console.log(`web_frame: skipped: no web build in ${pageDir} (make web)`);
  process.exit(0);
}

function summary(ms) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q) => (s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN);
  const sum = s.reduce((a, b) => a + b, 0);
  // A frame of more than 1.5 vsync periods missed one.
  const missed = s.filter((v) => v > 25).length;
  return { n: s.length, fps: s.length ? (1000 * s.length) / sum : NaN, median: at(0.5), p95: at(0.95), worst: s.length ? s[s.length - 1] : NaN, missed };
}

// In the page: requestAnimationFrame timestamps and long tasks from now on; collected by `window.__benchEnd()`.
function startCollecting() {
  const stamps = [];
  const longTasks = [];
  let on = true;
  const observer = new PerformanceObserver((list) => {
    for (const e of list.getEntries()) longTasks.push(e.duration);
  });
  try {
    observer.observe({ type: 'longtask' });
  } catch (e) {
    // no long task timing in this browser: reported as none
  }
  const tick = (t) => {
    if (!on) return;
    stamps.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__benchEnd = () => {
    on = false;
    observer.disconnect();
    return { stamps, longTasks };
  };
}

// One measured window of `seconds` at `rate` times slower CPU.
async function measure(page, cdp, rate, seconds, game) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await sleep(1000);  // the slowed frames settle
  const since = game ? await page.evaluate(() => window.tanksStats().loopFrames) : 0;
  await page.evaluate(startCollecting);
  await sleep(seconds * 1000);
  const got = await page.evaluate(() => window.__benchEnd());
  const stats = game ? await page.evaluate((n) => window.tanksStats(n), since) : null;
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const raf = [];
  for (let i = 1; i < got.stamps.length; i++) raf.push(got.stamps[i] - got.stamps[i - 1]);
  return {
    raf: summary(raf),
    interval: stats ? summary(stats.interval) : null,
    work: stats ? summary(stats.work) : null,
    longTasks: { n: got.longTasks.length, total: got.longTasks.reduce((a, b) => a + b, 0), worst: Math.max(0, ...got.longTasks) },
  };
}

async function battleState(page) {
  return page.evaluate(() => {
    const r = window.tanksReport();
    if (!r || !r.battle) return { scene: r && r.scene };
    const boss = (r.enemies || []).find((e) => e.boss);
    return { scene: r.scene, level: r.battle.level, tag: r.battle.tag, boss: boss ? boss.hp : null, popups: r.battle.popups };
  });
}

async function topFunctions(cdp, page, seconds, file) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await sleep(1000);
  await page.evaluate(startCollecting);  // the same requestAnimationFrame loop as the measurement's
  await cdp.send('Profiler.start');
  await sleep(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  await page.evaluate(() => window.__benchEnd());
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  writeFileSync(file, JSON.stringify(profile));
  const dt = new Map();
  const ids = profile.samples;
  for (let i = 0; i < ids.length; i++) dt.set(ids[i], (dt.get(ids[i]) || 0) + (profile.timeDeltas[i] || 0));
  const self = new Map();
  let total = 0;
  for (const n of profile.nodes) {
    const t = dt.get(n.id) || 0;
    total += t;
    const f = n.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url ? f.url.replace(/^.*\//, '').replace(/\?.*$/, '') : ''}`;
    self.set(key, (self.get(key) || 0) + t);
  }
  const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30);
  console.log(`profile of ${seconds} s at 4x (${file}), self time, top functions:`);
  for (const [k, t] of rows) console.log(`  ${((100 * t) / total).toFixed(1).padStart(5)} %  ${k}`);
}

const fmt = (v, w = 7, d = 1) => (Number.isFinite(v) ? v.toFixed(d) : '-').padStart(w);
function row(name, m) {
  const g = (s) => (s ? `${fmt(s.fps, 6)} ${fmt(s.median, 6)} ${fmt(s.p95, 6)} ${fmt(s.worst, 6)} ${String(s.missed).padStart(4)}` : `${'-'.padStart(6)} ${'-'.padStart(6)} ${'-'.padStart(6)} ${'-'.padStart(6)} ${'-'.padStart(4)}`);
  const w = m.work ? `${fmt(m.work.median, 6, 2)} ${fmt(m.work.p95, 6, 2)} ${fmt(m.work.worst, 6, 2)}` : `${'-'.padStart(6)} ${'-'.padStart(6)} ${'-'.padStart(6)}`;
  console.log(
    `| ${name.padEnd(28)} | ${g(m.raf)} | ${g(m.interval)} | ${w} | ${String(m.longTasks.n).padStart(4)} ${fmt(m.longTasks.total, 7, 0)} ${fmt(m.longTasks.worst, 5, 0)} |`,
  );
}

const server = await startServer({ dir: pageDir, port: 0, host: '127.0.0.1' });
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
let status = 0;
try {
  const context = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`web_frame: page error: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  const frames = (n, timeout) =>
    page.waitForFunction((n) => window.tanksStats && window.tanksStats().frames >= n, n, { timeout, polling: 100 });

  // A profile of its own: the late map and the tank, written from the menu, read by the battle's start.
  await page.goto(base + '?profile=web-bench&scene=Menu');
  await frames(1, 60000);
  await page.evaluate(({ MAP, TANK }) => {
    window.tanksProfileSet('choosenLevel', MAP);
    window.tanksProfileSet('progressLevel', MAP);
    window.tanksProfileSet('activeTank', TANK);
    window.tanksProfileSet(String(TANK), 2);
    window.tanksProfileSet('gems', 100);
  }, { MAP, TANK });
  await page.evaluate(() => window.tanksProfileSaved());

  // The battle from stage 14: the boss comes once the bot has cleared the opening wave.
  await page.goto(base + `?profile=web-bench&scene=Battle&bot&seed=${SEED}&stage=14`);
  await frames(1, 60000);
  const t0 = Date.now();
  await page.waitForFunction(
    () => {
      const r = window.tanksReport();
      return r && r.battle && r.battle.level >= 15 && (r.enemies || []).some((e) => e.boss);
    },
    null,
    { timeout: 180000, polling: 250 },
  );
  console.log(`web_frame: the boss came ${((Date.now() - t0) / 1000).toFixed(1)} s into the battle`);
  await sleep(1000);

  const before = await battleState(page);
  // 4x first, while the boss is fresh: the figure the goal is about.
  const at4 = await measure(page, cdp, 4, SECONDS, true);
  const at1 = await measure(page, cdp, 1, SECONDS, true);
  const afterState = await battleState(page);
  if (PROFILE) await topFunctions(cdp, page, SECONDS, PROFILE);

  // The floor: nothing but requestAnimationFrame, slowed the same way.
  await page.goto('about:blank');
  await page.setContent('<!doctype html><html><body style="margin:0;background:#000"></body></html>');
  const floor4 = await measure(page, cdp, 4, SECONDS, false);
  if (PROFILE) await topFunctions(cdp, page, SECONDS, PROFILE.replace(/(\.cpuprofile)?$/, '-empty$1'));

  console.log(
    `web frame: ${SIZE.width}x${SIZE.height}, DPR 1, touch; boss stage of map ${MAP}, tank ${TANK}, bot, seed ${SEED}; ${SECONDS} s per case`,
  );
  console.log(`boss hp ${before.boss} -> ${afterState.boss}, stage ${before.level} -> ${afterState.level}, tank ${afterState.tag}; ` +
    `machine load ${loadavg()[0].toFixed(1)} on ${cpus().length} cores (a loaded machine shows as missed frames)`);
  console.log('frame times in ms; rAF: from requestAnimationFrame timestamps; game: the main loop\'s own frames (tanksStats);');
  console.log('work: the time the game spent in its frame; missed: frames longer than 25 ms; long tasks: count, total and worst ms');
  console.log('| case                         | rAF:  fps median    p95  worst miss | game: fps median    p95  worst miss | work: med    p95  worst | long tasks n  ms  worst |');
  console.log('| --- | --- | --- | --- | --- |');
  row('empty rAF page, 4x CPU', floor4);
  row('boss stage, 1x CPU', at1);
  row('boss stage, 4x CPU', at4);
  const fpsOk = at4.raf.fps >= 0.98 * Math.min(60, floor4.raf.fps);
  const worstOk = at4.raf.worst < 33;
  console.log(
    `boss stage at 4x: ${at4.raf.fps.toFixed(1)} fps (floor ${floor4.raf.fps.toFixed(1)}; goal 60: ${fpsOk ? 'met' : 'NOT met'}), ` +
      `worst frame ${at4.raf.worst.toFixed(1)} ms (goal < 33: ${worstOk ? 'met' : 'NOT met'})`,
  );
  const valid = afterState.tag === 'Player' && afterState.boss !== null && afterState.scene === 'Battle';
  if (!valid) console.log('web_frame: the boss stage did not last the whole measurement: the figures mix in other frames');
} catch (e) {
  console.log(`web_frame: failed: ${e && e.stack ? e.stack : e}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
  server.closeAllConnections?.();
}
process.exit(status);
