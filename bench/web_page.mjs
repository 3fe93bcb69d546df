// Figures of the page in headless chromium, beside the native build on the
// same machine:
//   - a full redraw of the 640 x 480 magnification-1 view of the largest demo
//     map, in the page and natively (limit: twice the native time);
//   - the first picture on the canvas after the page starts loading (limit 1 s);
//   - the size of korview.wasm, as stored and gzip-compressed (limit 3 MB);
//   - processor use of the idle page in the menu and in the viewer (limit 1 %).
// Prints one line a figure; exit status 1 when a figure is over its limit.
// Run by bench/web_page.sh after scripts/web has built the page.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  demo, launch, nativeBuild, openPage, serve, settle, site, sleep, waitForPixel, waitForText,
} from '../tests/web/harness.mjs';

const idleSeconds = Number(process.env.KV_IDLE_SECONDS || 10);
const redraws = 200;
let over = false;
const figure = (text, ok) => {
  console.log(`${text}${ok ? '' : '  OVER THE LIMIT'}`);
  if (!ok) over = true;
};

// The largest map of the demo world, by its locations.
function largestDemoMap() {
  let best = null;
  for (const f of fs.readdirSync(demo).filter((n) => n.endsWith('.kom'))) {
    const b = fs.readFileSync(path.join(demo, f));
    const locations = b.readUInt16LE(0) * b.readUInt16LE(2);
    if (!best || locations > best.locations) best = { name: f.replace(/\.kom$/, ''), locations };
  }
  return best.name;
}

// The map at magnification 1 (key 1); then the fastest of `redraws`
// redraws of that view, timed inside each build (web/redraw_timing.h).
const script = 'wait 20000\nkey 1\n';

function nativeRedraw(work, map) {
  const file = path.join(work, 'redraw.kvs');
  fs.writeFileSync(file, script);
  const out = execFileSync(path.join(nativeBuild, 'tests/web/korview_frame'), ['--time-redraws', String(redraws),
    path.join(work, 'redraw.bin'), '--headless', '--script', file, '--drive', `C=${demo}`,
    '--open', path.join(demo, `${map}.kom`)], { encoding: 'utf8' });
  return Number(out.trim());
}

function best(times) { return Math.min(...times); }

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korview-bench-'));
const server = await serve(site);
const browser = await launch();
try {
  const map = largestDemoMap();

  // Redraws: the best of three runs each way.
  const page = await openPage(browser, server.url + 'index.html?scripted');
  const web = [], native = [];
  for (let i = 0; i < 3; ++i) {
    web.push(await page.evaluate((s, a, n) => {
      const r = window.korview.runScript(s, a);
      if (r.status !== 0) throw new Error(`status ${r.status}`);
      return window.korview.timeRedraws(n);
    }, script, ['--open', `C:\\${map}.KOM`], redraws));
    native.push(nativeRedraw(work, map));
  }
  await page.close();
  const webMs = best(web), nativeMs = best(native);
  figure(`redraw of ${map} at magnification 1, 640 x 480: page ${webMs.toFixed(3)} ms, native ${nativeMs.toFixed(3)} ms, ` +
         `${(webMs / nativeMs).toFixed(2)}x (limit 2x)`, webMs <= 2 * nativeMs);

  // The first picture, from the start of the page's loading.
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const p = await openPage(browser, server.url + 'index.html');
    await p.waitForFunction(() => window.korview.firstPictureMs !== null);
    firsts.push(await p.evaluate(() => window.korview.firstPictureMs));
    await p.close();
  }
  figure(`first picture on the canvas: ${Math.round(best(firsts))} ms after the page starts loading (limit 1000 ms)`,
         best(firsts) <= 1000);

  const wasm = fs.readFileSync(path.join(site, 'korview.wasm'));
  const gz = zlib.gzipSync(wasm, { level: 9 });
  figure(`korview.wasm: ${(wasm.length / 1048576).toFixed(2)} MB, ${(gz.length / 1048576).toFixed(2)} MB gzip-compressed ` +
         '(limit 3 MB)', wasm.length <= 3 * 1048576);

  // Processor time of the page's main thread while nobody types.
  const idle = async (p, where) => {
    await settle(p);
    const before = (await p.metrics()).TaskDuration;
    await sleep(idleSeconds * 1000);
    const after = (await p.metrics()).TaskDuration;
    const percent = (after - before) / idleSeconds * 100;
    figure(`idle page, ${where}: ${percent.toFixed(2)} % of one core (limit 1 %)`, percent <= 1);
  };
  const menu = await openPage(browser, server.url + 'index.html');
  await waitForText(menu, 'Main Menu');
  await idle(menu, 'main menu');
  await menu.close();
  const viewer = await openPage(browser, server.url + 'index.html?open=VALE.KOM');
  await waitForPixel(viewer, 25, 395, 1);
  await idle(viewer, 'viewer');
  await viewer.close();
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(over ? 1 : 0);
