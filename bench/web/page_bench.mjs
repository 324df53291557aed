// The page's start-up and frame rate in headless Chromium on this machine:
// from the start of loading the page to its first frame (goal: under 3 s
// from localhost), and the frames a second of play (goal: 60), in a phone's
// window held upright and on its side, and upright at three device pixels a
// CSS pixel, as many phones are.
//   node bench/web/page_bench.mjs SITE_DIR [SECONDS_OF_PLAY]      (make bench-web)
// KEYCARD_WEB_SHOTS names a folder for a picture of each window's play.
import { writeFileSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../../web/serve.mjs';
import { Browser } from '../../web/chromium.mjs';
import { onPicture, playButton, skipIntroButton } from '../../tests/web/layout.mjs';

const site = process.argv[2] || 'build-web/site';
const seconds = Number(process.argv[3] || 10);
const screenOf = '(Module.keycardState && (Module.keycardState() || {}).screen)';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Processor time (ms) of the browser's processes under `root` by their kind
// (gpu-process, renderer, ...), from /proc: the frame rate follows the
// cores the machine has free, the time a frame costs much less so.
function processorTime(root) {
  const procs = {};
  for (const p of readdirSync('/proc')) {
    if (!/^\d+$/.test(p)) continue;
    try {
      const stat = readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${p}/cmdline`, 'utf8'));
      // user and system time, in Linux's clock ticks of 10 ms
      procs[p] = { parent: f[1], ms: (Number(f[11]) + Number(f[12])) * 10, kind: kind ? kind[1] : 'browser' };
    } catch {
      // gone meanwhile
    }
  }
  const out = {};
  const walk = (p) => {
    out[procs[p].kind] = (out[procs[p].kind] || 0) + procs[p].ms;
    for (const q in procs) if (procs[q].parent === p) walk(q);
  };
  if (procs[root]) walk(String(root));
  return out;
}

const { server, url } = await serve(site);
let failed = false;
for (const [w, h, scale] of [[390, 844, 1], [844, 390, 1], [390, 844, 3]]) {
  const b = await Browser.launch({ width: w, height: h, mobile: true, scale });
  const name = `${w}x${h}${scale === 1 ? '' : ` at ${scale}x`}`;
  try {
    await b.navigate(url);
    const first = await b.waitFor('Module.keycardFirstFrameMs', 60, 'the first frame');
    await b.waitFor(`${screenOf} === 'HomeUI'`, 30, 'the home screen');
    await b.tap(...playButton(w, h));
    await b.waitFor(`${screenOf} === 'IntroUI'`, 10, 'the intro');
    await sleep(1000);
    await b.tap(...skipIntroButton(w, h));
    await b.waitFor(`${screenOf} === 'GamePlay'`, 30, 'play');
    await sleep(1000);
    // Play: walking forward on the stick while the frames are counted.
    const [sx, sy] = onPicture(w, h, 300, 520);
    await b.touch('touchStart', sx, sy);
    for (let i = 1; i <= 5; i++) await b.touch('touchMove', sx, sy - 10 * i);
    const c0 = processorTime(b.proc.pid);
    const f0 = await b.evaluate('[Module.keycardFrames, performance.now()]');
    await sleep(seconds * 1000);
    const f1 = await b.evaluate('[Module.keycardFrames, performance.now()]');
    const c1 = processorTime(b.proc.pid);
    const perFrame = (kind) => ((c1[kind] || 0) - (c0[kind] || 0)) / Math.max(1, f1[0] - f0[0]);
    if (process.env.KEYCARD_WEB_SHOTS) {
      mkdirSync(process.env.KEYCARD_WEB_SHOTS, { recursive: true });
      writeFileSync(join(process.env.KEYCARD_WEB_SHOTS, `play-${name.replace(' at ', '-')}.png`), await b.screenshot());
    }
    await b.touch('touchEnd');
    const fps = ((f1[0] - f0[0]) * 1000) / (f1[1] - f0[1]);
    const canvas = await b.evaluate('[Module.canvas.width, Module.canvas.height].join("x")');
    console.log(`page ${name} (canvas ${canvas}): first frame ${(first / 1000).toFixed(2)} s after loading began (goal < 3 s); ` +
      `play ${fps.toFixed(1)} frames a second over ${seconds} s (goal 60); processor time a frame: ` +
      `${perFrame('gpu-process').toFixed(1)} ms in the GPU process, ${perFrame('renderer').toFixed(1)} ms in the page's`);
  } catch (e) {
    console.log(`page ${name}: ${e.message}`);
    failed = true;
  } finally {
    await b.close();
  }
}
server.close();
process.exit(failed ? 1 : 0);
