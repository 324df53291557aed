// The page in a phone-sized headless Chromium, as a player meets it: it
// loads, shows the home screen, a tap on the play button starts the intro,
// skipping it lands in play where a finger on the stick walks and the
// creatures walk their navigation mesh, and the progress the game saved is
// still there after a reload; a damaged store is set aside and the game
// starts from defaults.
//   KEYCARD_WEB_SITE  the built page (default build-web/site)
//   KEYCARD_WEB_SHOTS a folder for the screenshots it takes (optional)
import { writeFileSync, existsSync, mkdirSync } from 'node:fs';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { Browser } from '../../web/chromium.mjs';
import { playButton, skipIntroButton } from './layout.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.KEYCARD_WEB_SITE || resolve(here, '../../build-web/site');
const shots = process.env.KEYCARD_WEB_SHOTS;
const W = 390, H = 844;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

if (!existsSync(join(site, 'index.html'))) {
  console.error(`web page test: no page in ${site}: make web builds it`);
  process.exit(1);
}

const screenOf = 'Module.keycardState && (Module.keycardState() || {}).screen';
const { server, url } = await serve(site);
const browser = await Browser.launch({ width: W, height: H, mobile: true });
async function shot(name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), await browser.screenshot());
}
const errors = () => browser.console.filter((m) => m.type === 'exception' || /abort|RuntimeError|stopped:/i.test(m.text));

try {
  await browser.navigate(url);
  await browser.waitFor('Module.keycardFirstFrameMs', 60, 'the first frame');
  const screen = await browser.waitFor(`(${screenOf}) === 'HomeUI' && 'HomeUI'`, 30, 'the home screen');
  check(screen === 'HomeUI', 'the home screen shows after loading');
  // The page fills the window and does not scroll.
  const fit = await browser.evaluate(`(() => { const c = Module.canvas.getBoundingClientRect();
      return [c.width, c.height, document.scrollingElement.scrollHeight]; })()`);
  check(fit[0] === W && fit[1] === H && fit[2] <= H, `the canvas fills the page (${fit.join(' x ')})`);
  await new Promise((r) => setTimeout(r, 500));
  await shot('home.png');

  // Turned on its side and back: the drawing follows the page's new shape.
  const turn = async (w, h, type, angle) => {
    await browser.send('Emulation.setDeviceMetricsOverride',
      { width: w, height: h, deviceScaleFactor: 1, mobile: true, screenOrientation: { type, angle } });
    return browser.waitFor(`Module.canvas.width === ${w} && Module.canvas.height === ${h}`, 5, `a ${w} x ${h} canvas`);
  };
  const sideways = await turn(H, W, 'landscapePrimary', 90);
  await new Promise((r) => setTimeout(r, 300));
  await shot('home-landscape.png');
  check(sideways && (await turn(W, H, 'portraitPrimary', 0)), 'the canvas follows the phone turning');
  // A phone of three device pixels a CSS pixel, turned, draws at two.
  const dense = async (scale, w, h, type, angle) => {
    await browser.send('Emulation.setDeviceMetricsOverride',
      { width: w, height: h, deviceScaleFactor: scale, mobile: true, screenOrientation: { type, angle } });
    return browser.waitFor(`Module.canvas.width === ${w * Math.min(scale, 2)} && Module.canvas.height === ${h * Math.min(scale, 2)}`,
      5, 'the canvas at its new size').catch(() => false);
  };
  const at3 = await dense(3, H, W, 'landscapePrimary', 90);
  const size3 = await browser.evaluate('[Module.canvas.width, Module.canvas.height].join(" x ")');
  check(at3 && (await dense(1, W, H, 'portraitPrimary', 0)),
    `a dense screen's canvas holds two pixels a CSS pixel at most (${size3} for ${H} x ${W} at 3)`);

  const [x, y] = playButton(W, H);
  await browser.tap(x, y);
  await browser.waitFor(`(${screenOf}) === 'IntroUI'`, 10, 'the intro after tapping play');
  // Browsers start a page's sound only on a gesture: that tap was one.
  const audio = await browser.evaluate(`Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'`);
  check(audio === 'running', `the sound starts with the first touch (${audio})`);
  const t0 = await browser.evaluate('Module.keycardState().time');
  await new Promise((r) => setTimeout(r, 2000));
  const after = await browser.evaluate('(() => { const s = Module.keycardState(); return [s.screen, s.time]; })()');
  check(after[0] === 'IntroUI' && after[1] > t0 + 1, `the intro plays (game time ${t0.toFixed(2)} -> ${after[1].toFixed(2)} s)`);
  await shot('intro.png');

  // In play, a finger on the left half is the stick: the player walks while
  // it is held and stops when it lets go.
  await browser.tap(...skipIntroButton(W, H));
  await browser.waitFor(`(${screenOf}) === 'GamePlay'`, 10, 'play after skipping the intro');
  await new Promise((r) => setTimeout(r, 1000));
  const [sx, sy] = [W * 0.25, H * 0.55];
  await browser.touch('touchStart', sx, sy);
  for (let i = 1; i <= 6; i++) await browser.touch('touchMove', sx, sy - 8 * i);
  await new Promise((r) => setTimeout(r, 400));
  const walking = await browser.evaluate(`Module.keycardCheck('expect field Player move != 0,0.1,0')`);
  await shot('play.png');
  await browser.touch('touchEnd');
  await new Promise((r) => setTimeout(r, 400));
  const stopped = await browser.evaluate(`Module.keycardCheck('expect field Player move == 0,0.1,0')`);
  check(walking === '' && stopped === '', `the stick walks by touch and lets go${walking}${stopped}`);

  // The creatures walk the navigation mesh: the first map's birds, woken in
  // their room, set off on their patrol while the player is back at the start.
  const noMesh = await browser.evaluate(`Module.keycardCheck('expect log count "navigation mesh not built" == 0')`);
  const standIn = browser.console.some((m) => /built without Recast/.test(m.text));
  check(noMesh === '' && !standIn, `the navigation meshes are built${noMesh ? ': ' + noMesh : ''}` +
    (standIn ? ' (this page was built without Recast/Detour: tools/setup-web could not fetch its source)' : ''));
  const run = async (line) => {
    const why = await browser.evaluate(`Module.keycardRun(${JSON.stringify(line)})`);
    if (why) throw new Error(`${line}: ${why}`);
  };
  await run('goto Map1/Checkpoint1');
  await new Promise((r) => setTimeout(r, 300));
  await run('goto Map1/BirdsWake');
  const birdsOf = `(Module.keycardState().monsters.find((m) => m.path === 'Map1/Birds') || {})`;
  await browser.waitFor(`${birdsOf}.moving === 'true'`, 10, 'the birds waking in their room');
  await run('goto Map1/Anchors/SpawnPlayer');
  const posOf = `[${birdsOf}.pos, Module.keycardState().time]`;
  const [from, t1] = await browser.evaluate(posOf);
  const far = (a, b) => Math.hypot(...a.split(',').map((v, i) => v - b.split(',')[i]));
  const [to, t2] = await browser.waitFor(`(() => { const [p, t] = ${posOf};
      return Math.hypot(...p.split(',').map((v, i) => v - ${JSON.stringify(from)}.split(',')[i])) > 2 && [p, t]; })()`,
  10, 'the birds to walk 2 m').catch(() => browser.evaluate(posOf));
  const target = await browser.evaluate(`${birdsOf}.target`);
  check(far(from, to) > 2 && target.startsWith('Map1/BirdPatrol'),
    `the woken birds walk their patrol (${from} -> ${to} in ${(t2 - t1).toFixed(2)} s of play, toward ${target})`);
  check(errors().length === 0, 'nothing went wrong in the page' + errors().map((e) => '\n  ' + e.text).join(''));

  // The store was written back to the browser's storage: a reload reads it.
  await browser.waitFor(`(() => { try { return FS.readFile('/keycard/prefs.json', { encoding: 'utf8' }).includes('First_Game'); } catch (e) { return false; } })()`, 10, 'the preference file');
  await new Promise((r) => setTimeout(r, 1000));
  const saved = JSON.stringify(await browser.evaluate('Module.keycardState().prefs'));
  await browser.navigate(url);
  await browser.waitFor(`(${screenOf}) === 'HomeUI'`, 60, 'the home screen after a reload');
  const kept = JSON.stringify(await browser.evaluate(`JSON.parse(FS.readFile('/keycard/prefs.json', { encoding: 'utf8' }))`));
  check(kept === saved && saved.includes('First_Game'), `progress is kept across a reload (${kept})`);

  // A damaged store: set aside, and the game starts from defaults.
  await browser.evaluate(`new Promise((ok) => { FS.writeFile('/keycard/prefs.json', '{"First_Game": 1, broken');
      FS.syncfs(false, ok); })`);
  await browser.navigate(url);
  await browser.waitFor(`(${screenOf}) === 'HomeUI'`, 60, 'the home screen after damage');
  const files = await browser.evaluate(`FS.readdir('/keycard')`);
  check(files.includes('prefs.json.damaged'), `the damaged store is set aside (${files.filter((f) => f[0] !== '.').join(', ')})`);
  const fresh = await browser.evaluate('Module.keycardState().prefs');
  check(fresh && fresh.Level_Start === undefined, 'the game starts from defaults after damage');
} catch (e) {
  check(false, e.message);
  console.log(browser.console.slice(-30).map((m) => `  [${m.type}] ${m.text}`).join('\n'));
} finally {
  await browser.close();
  server.close();
}
console.log(`${failures === 0 ? 'web page test passed' : `web page test: ${failures} failed`}`);
process.exit(failures === 0 ? 0 : 1);
