// KORView's page in the system's headless chromium: what a person does on
// it, and the same scripts run natively and in the page giving the same
// screens. Needs the web build (build-web/site) and the native build
// (korview_frame, kvmake, the demo world): scripts/web --test runs it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  canvasPixels, canvasShowsFrame, catchDownloads, clickAt, decodePng, demo, launch, nativeBuild, openPage, press, readScreen, root, screen, serve, settle,
  shoot, site, waitForPixel, waitForText,
} from './harness.mjs';

let browser, server, work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'korview-page-'));
  // The test maps (fixtures/maps.kvm); SERVED goes in the folder served as maps/.
  const made = path.join(work, 'made');
  execFileSync(path.join(nativeBuild, 'tools/kvmake/kvmake'), ['-o', made, path.join(root, 'tests/web/fixtures/maps.kvm')]);
  const maps = path.join(work, 'maps');
  fs.mkdirSync(maps);
  for (const f of ['SERVED.kom', 'LAND.kok']) fs.copyFileSync(path.join(made, f), path.join(maps, f));
  fs.writeFileSync(path.join(maps, 'manifest.json'), JSON.stringify(['SERVED.kom', 'LAND.kok']));
  // A map under a long name and its key, and a file that only calls itself a map.
  fs.mkdirSync(path.join(work, 'drop'));
  fs.copyFileSync(path.join(made, 'SEACHART.kom'), path.join(work, 'drop', 'Sea Chart.kom'));
  fs.copyFileSync(path.join(made, 'LAND.kok'), path.join(work, 'drop', 'LAND.kok'));
  fs.writeFileSync(path.join(work, 'drop', 'BROKEN.KOM'), Buffer.from('KORMAP?\x01\x02', 'latin1'));
  server = await serve(site, maps);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

async function menuPage(query = '', options = {}) {
  const page = await openPage(browser, server.url + 'index.html' + query, options);
  await waitForText(page, 'Main Menu');
  await settle(page);
  return page;
}

// Load File, the name typed into the list's name field.
async function loadFile(page, dosPath) {
  await press(page, 'Alt+KeyL');
  await waitForText(page, 'CAPES.KOM');
  await page.keyboard.type(dosPath);
  await press(page, 'Enter');
  await settle(page);
}

// Files of the drop folder given to the page: through "Open maps..."'s file
// input, or dropped on the page.
async function giveFiles(page, how, names) {
  const before = await page.evaluate(() => window.korview.lastDrop);
  if (how === 'input') {
    const input = await page.$('#file-input');
    await input.uploadFile(...names.map((n) => path.join(work, 'drop', n)));
  } else {
    const files = names.map((n) => ({ name: n, bytes: Array.from(fs.readFileSync(path.join(work, 'drop', n))) }));
    await page.evaluate((list) => {
      const dropped = new DataTransfer();
      for (const f of list) dropped.items.add(new File([new Uint8Array(f.bytes)], f.name));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
    }, files);
  }
  await page.waitForFunction((b) => window.korview.lastDrop !== b, {}, before);
  return page.evaluate(() => window.korview.lastDrop);
}

describe('the page', { concurrency: true }, () => {
  it('shows the information screen and the menu, keys reach the menu, and Exit System ends it', async () => {
    const page = await menuPage();
    const first = await page.evaluate(() => window.korview.firstPictureMs);
    assert.ok(first !== null, 'a first picture');
    assert.match(await page.evaluate(() => window.korview.text()), /Current Locations 0 \| Note entries 0 \| Link entries 0/);
    const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    assert.deepEqual(canvas, [640, 400]);
    await shoot(page, 'menu.png');
    // Alt-L opens the list of C:; Esc closes it and the menu is back.
    await press(page, 'Alt+KeyL');
    await waitForText(page, 'VALE.KOM');
    await press(page, 'Escape');
    await settle(page);
    assert.ok((await page.evaluate(() => window.korview.text())).includes('Main Menu'));
    // "Exit System" answered Y ends the program, and the page says so.
    await press(page, 'Alt+KeyX');
    await settle(page);
    await press(page, 'KeyY');
    await page.waitForFunction(() => window.korview.ended !== null);
    assert.equal(await page.evaluate(() => window.korview.ended), 0);
    assert.match(await page.evaluate(() => window.korview.status()), /KORView has ended/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const input of ['mouse', 'touch']) {
  it(`opens VALE through Load File and follows an edge link after the confirmation, by ${input}`, async () => {
    const page = await menuPage('', { touch: input === 'touch' });
    await press(page, 'Alt+KeyL');
    await waitForText(page, 'VALE.KOM');
    for (let i = 0; i < 5; ++i) await press(page, 'ArrowDown');
    await press(page, 'Enter');
    await settle(page);
    let s = await screen(page);
    assert.ok(s.graphics, 'the viewer is up');
    assert.equal(s.pixel(25, 395), 1, 'the sea of VALE at the bottom left');
    assert.equal(await canvasShowsFrame(page), '');
    if (input === 'mouse') await shoot(page, 'vale.png');
    // The up arrow offers FELLS, linked to the north; a click on the offer takes it.
    await clickAt(page, 565, 195, input);
    await settle(page);
    s = await screen(page);
    assert.equal(s.pixel(240, 467), 15, 'the offer');
    if (input === 'mouse') await shoot(page, 'link_offer.png');
    await clickAt(page, 240, 467, input);
    await settle(page);
    if (input === 'mouse') await shoot(page, 'fells.png');
    await press(page, 'Alt+KeyX');
    await waitForText(page, 'Current Locations 99 | Note entries 6 | Link entries 0');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
  }

  it('loads dropped maps from D:, a folder for each drop, under their 8.3 names, and keeps working after a hostile one', async () => {
    const page = await menuPage();
    const folder = await giveFiles(page, 'input', ['Sea Chart.kom', 'LAND.kok', 'BROKEN.KOM']);
    assert.equal(folder, 'D:\\DROP1');
    assert.match(await page.evaluate(() => window.korview.status()), /Copied 3 files to D:\\DROP1\. Choose "Load File"/);
    await loadFile(page, 'D:\\DROP1\\BROKEN.KOM');
    await waitForText(page, 'This file is too large to fit the system');
    await press(page, 'Enter');
    await waitForText(page, 'Main Menu');
    await loadFile(page, 'D:\\DROP1\\SEACHA~1.KOM');
    let s = await screen(page);
    assert.ok(s.graphics);
    assert.equal(s.pixel(25, 15), 1, 'the sea chart from the file input');
    assert.equal(await canvasShowsFrame(page), '');
    await shoot(page, 'dropped.png');
    // Its link leads nowhere: the message says so and the bell rings in the browser.
    const bells = await page.evaluate(() => window.korview.bells);
    await clickAt(page, 70, 60, 'mouse', 'right');
    await settle(page);
    assert.equal(await page.evaluate(() => window.korview.bells), bells + 1);

    // Dropped on the page, while the viewer shows the first: a folder of its own.
    assert.equal(await giveFiles(page, 'drop', ['Sea Chart.kom', 'LAND.kok']), 'D:\\DROP2');
    await press(page, 'Alt+KeyX');
    await waitForText(page, 'Main Menu');
    await settle(page);
    await loadFile(page, 'D:\\DROP2\\SEACHA~1.KOM');
    s = await screen(page);
    assert.ok(s.graphics);
    assert.equal(s.pixel(25, 15), 1, 'the sea chart dropped on the page');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('opens a map of the demo world, or of the served folder, from ?open=', async () => {
    const cases = [
      { query: '?open=vale.kom', x: 25, y: 395, colour: 1 },  // VALE's sea, bottom left
      { query: '?open=SERVED.KOM', x: 25, y: 15, colour: 2 },  // SERVED's grass at (1, 1)
    ];
    for (const c of cases) {
      const page = await openPage(browser, server.url + 'index.html' + c.query);
      // The splash, the menu, then the viewer, with no key pressed.
      await waitForPixel(page, c.x, c.y, c.colour);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  it('saves the screen and the whole map as pictures and offers the dump, the viewer going on', async () => {
    const page = await openPage(browser, server.url + 'index.html?open=VALE.KOM&args=/debug');
    const nextDownload = await catchDownloads(browser, page);
    await waitForPixel(page, 25, 395, 1);
    await settle(page);
    const shown = await page.evaluate(() => window.korview.screen());

    // The screen as the canvas shows it.
    await page.click('#save-picture');
    const picture = decodePng((await nextDownload(/^korview-\d{8}-\d{6}\.png$/)).bytes);
    const canvas = await canvasPixels(page);
    assert.deepEqual([picture.width, picture.height], [canvas.w, canvas.h]);
    for (let i = 0; i < canvas.w * canvas.h; ++i) {
      for (let k = 0; k < 3; ++k) assert.equal(picture.rgb[i * 3 + k], canvas.rgba[i * 4 + k], `pixel ${i}`);
    }

    // The whole map, as korview --export draws it, and the screen put back.
    await page.click('#export-map');
    const whole = decodePng((await nextDownload(/\.png$/)).bytes);
    const reference = path.join(work, 'vale-export.png');
    execFileSync(path.join(nativeBuild, 'src/app/korview'), ['--drive', `C=${demo}`, '--export',
      path.join(demo, 'VALE.kom'), '--out', reference], { stdio: 'pipe' });
    const native = decodePng(fs.readFileSync(reference));
    assert.deepEqual([whole.width, whole.height], [native.width, native.height]);
    assert.ok(whole.rgb.equals(native.rgb), 'the page draws the whole map as korview --export');
    await settle(page);
    assert.deepEqual(await page.evaluate(() => window.korview.screen()), shown, 'the screen is as it was');

    // /debug: Ctrl-Z writes the dump, which the page offers.
    await press(page, 'Control+KeyZ');
    await page.waitForFunction(() => document.querySelector('#file-links a'));
    const dump = await page.evaluate(async () => {
      const a = document.querySelector('#file-links a');
      return { name: a.textContent, text: await (await fetch(a.href)).text() };
    });
    assert.equal(dump.name, 'DUMP');
    assert.match(dump.text, /^Location 1=\d+\r?\n/);

    // The viewer goes on: 1 still redraws the map at magnification 1.
    await press(page, 'Digit1');
    await settle(page);
    assert.notDeepEqual(await page.evaluate(() => window.korview.screen()), shown);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// The same script natively (korview_frame on the demo folder) and in the
// page (korview.runScript on the built-in demo world): the same screens,
// byte for byte, for every demo map on every adapter.
describe('native and page runs', () => {
  const maps = ['CAPES', 'DELTA', 'FELLS', 'KESTREL', 'MERROW', 'VALE'];
  const adapters = ['vga', 'ega', 'cga', 'ibm8514', 'none'];
  // After the splash the map is up; the pointer moves onto it, and one
  // step of scrolling redraws it.
  const script = 'wait 20000\nmouse 120 90\nkey Right\nmouse 200 150\n';

  it('give byte-identical screens', async () => {
    const page = await openPage(browser, server.url + 'index.html?scripted');
    const scriptFile = path.join(work, 'same.kvs');
    fs.writeFileSync(scriptFile, script);
    const frame = path.join(nativeBuild, 'tests/web/korview_frame');
    for (const adapter of adapters) {
      for (const map of maps) {
        const out = path.join(work, `${map}-${adapter}.bin`);
        let nativeStatus = 0;
        try {
          execFileSync(frame, [out, '--headless', '--script', scriptFile, '--drive', `C=${demo}`,
            '--open', path.join(demo, `${map}.kom`), '--adapter', adapter], { stdio: 'pipe' });
        } catch (err) { nativeStatus = err.status; }
        const native = fs.readFileSync(out);
        const inPage = await page.evaluate((s, a) => window.korview.runScript(s, a), script,
          ['--adapter', adapter, '--open', `C:\\${map}.KOM`]);
        const label = `${map} on ${adapter}`;
        assert.equal(inPage.status, nativeStatus, label);
        assert.ok(Buffer.from(inPage.screen).equals(native), `${label}: the screens differ`);
        if (adapter !== 'none') assert.ok(readScreen(native).graphics, `${label}: the viewer is up`);
      }
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
