// What the page's tests share: the built site served on 127.0.0.1, the
// system's chromium driven headless through puppeteer-core, and readers of
// the screens the page and the native build hand back.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const site = process.env.KV_SITE || path.join(root, 'build-web/site');
export const nativeBuild = process.env.KV_NATIVE_BUILD || path.join(root, 'build');
export const demo = path.join(nativeBuild, 'demo');
export const shots = process.env.KV_SHOTS || path.join(root, 'build-web/shots');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
};

// Serves `folder` (and, under maps/, the files of `maps` when given) on a
// free port of 127.0.0.1 only.
export async function serve(folder, maps = null) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    let base = folder;
    if (maps && rel.startsWith('/maps/')) {
      base = maps;
      rel = rel.slice('/maps'.length);
    }
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

export async function launch() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korview-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.KV_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir, args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(userDataDir, { recursive: true, force: true }); };
  return browser;
}

// A new page on `url`, with the page's errors collected in page.errors;
// `touch` gives it a touch screen.
export async function openPage(browser, url, { touch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 820, hasTouch: touch });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.korview !== undefined);
  await page.evaluate(() => window.korview.ready);
  return page;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until the text screen holds `text` (the splash takes its time).
export async function waitForText(page, text, timeout = 40000) {
  try {
    await page.waitForFunction((t) => window.korview.text().includes(t), { timeout, polling: 100 }, text);
  } catch (err) {
    throw new Error(`"${text}" never came on the screen:\n${await page.evaluate(() => window.korview.text())}`);
  }
}

// Waits until graphics pixel (x, y) has colour number `colour`.
export async function waitForPixel(page, x, y, colour, timeout = 40000) {
  try {
    await page.waitForFunction((px, py, c) => {
      const s = window.korview.screen();
      const w = s[10] | s[11] << 8;
      return s[9] !== 0 && s[8 + 6 + 17 + 768 + py * w + px] === c;
    }, { timeout, polling: 200 }, x, y, colour);
  } catch (err) {
    const s = readScreen(await page.evaluate(() => window.korview.screen()));
    throw new Error(`pixel ${x},${y} never became ${colour}: ${s.graphics ? s.pixel(x, y) : 'text mode'}`);
  }
}

// Lets the program settle: it waits for the person with every key taken,
// and its screen has not changed for `quietMs`.
export async function settle(page, quietMs = 300) {
  let last = null, since = Date.now();
  for (;;) {
    const digest = await page.evaluate(() => {
      if (!window.korview.idle()) return null;
      const s = window.korview.screen();
      let h = 2166136261;
      for (const b of s) h = Math.imul(h ^ b, 16777619) >>> 0;
      return `${s.length}:${h}`;
    });
    if (digest === null || digest !== last) { last = digest; since = Date.now(); } else if (Date.now() - since >= quietMs) return;
    await sleep(50);
  }
}

export async function press(page, ...keys) {
  for (const k of keys) {
    const parts = k.split('+');
    const key = parts.pop();
    for (const m of parts) await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of parts.reverse()) await page.keyboard.up(m);
  }
}

// A click of the machine's pixel (x, y): a mouse button held for a moment
// as a person would, or a quick tap of a finger ('touch'), which goes
// down and up before the program may have looked.
export async function clickAt(page, x, y, input = 'mouse', button = 'left') {
  const box = await page.evaluate(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, w: c.width, h: c.height };
  });
  const px = box.left + (x + 0.5) * box.width / box.w, py = box.top + (y + 0.5) * box.height / box.h;
  if (input === 'touch') {
    await page.touchscreen.tap(px, py);
    await sleep(150);
    return;
  }
  await page.mouse.move(px, py);
  await sleep(150);
  await page.mouse.down({ button });
  await sleep(150);
  await page.mouse.up({ button });
  await sleep(150);
}

// The screen as the page and korview_frame give it (web/frame_blob.h).
export function readScreen(bytes) {
  const b = Buffer.from(bytes);
  if (b.toString('latin1', 0, 8) !== 'KVFRAME1') throw new Error('not a screen');
  const width = b.readUInt16LE(10), height = b.readUInt16LE(12);
  const layout = b[9];
  const pixels = b.subarray(8 + 6 + 17 + 768);
  return {
    mode: b[8], graphics: layout !== 0, width, height,
    pixel: (x, y) => pixels[y * width + x],
    pixels,
  };
}

export async function screen(page) { return readScreen(await page.evaluate(() => window.korview.screen())); }

// The canvas's pixels, RGBA.
export async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return { w: c.width, h: c.height, rgba: Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data) };
  });
  return data;
}

// Whether the canvas shows exactly the framebuffer: its size, and one colour
// on the canvas for each colour number in the frame and no two numbers alike.
export async function canvasShowsFrame(page) {
  const s = await screen(page);
  const c = await canvasPixels(page);
  if (!s.graphics) throw new Error('the screen is in text mode');
  if (c.w !== s.width || c.h !== s.height) return `canvas ${c.w} x ${c.h}, screen ${s.width} x ${s.height}`;
  const rgbOf = new Map(), numberOf = new Map();
  for (let i = 0; i < s.width * s.height; ++i) {
    const n = s.pixels[i];
    const rgb = (c.rgba[i * 4] << 16) | (c.rgba[i * 4 + 1] << 8) | c.rgba[i * 4 + 2];
    if (!rgbOf.has(n)) rgbOf.set(n, rgb);
    if (!numberOf.has(rgb)) numberOf.set(rgb, n);
    if (rgbOf.get(n) !== rgb || numberOf.get(rgb) !== n)
      return `pixel ${i % s.width},${Math.floor(i / s.width)}: colour ${n} shows as ${rgb.toString(16)}`;
  }
  return rgbOf.size > 1 ? '' : 'the canvas is one colour';
}

export async function shoot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name) });
}

// A PNG that is not interlaced: 8-bit RGB or RGBA (the browser's), or
// colour-mapped at 1 to 8 bits a pixel (korview's own), as { width, height,
// rgb } with three bytes a pixel.
export function decodePng(bytes) {
  const b = Buffer.from(bytes);
  if (b.toString('latin1', 1, 4) !== 'PNG') throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, type = 0, depth = 8, palette = null;
  const idat = [];
  while (at < b.length) {
    const len = b.readUInt32BE(at), kind = b.toString('latin1', at + 4, at + 8);
    const data = b.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
      const known = (type === 3 && [1, 2, 4, 8].includes(depth)) || ((type === 2 || type === 6) && depth === 8);
      if (!known || data[12] !== 0) throw new Error('an unexpected PNG kind');
    } else if (kind === 'PLTE') {
      palette = data;
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bitsPerPixel = type === 3 ? depth : type === 6 ? 32 : 24;
  const bpp = Math.max(1, bitsPerPixel >> 3), stride = Math.ceil(width * bitsPerPixel / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? rows[y * stride + x - bpp] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += up;
      else if (filter === 3) v += (a + up) >> 1;
      else if (filter === 4) {
        const p = a + up - c, pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      rows[y * stride + x] = v & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = y * width + x;
      if (type !== 3) {
        rows.copy(rgb, i * 3, y * stride + x * bpp, y * stride + x * bpp + 3);
        continue;
      }
      const bit = x * depth;
      const n = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      palette.copy(rgb, i * 3, n * 3, n * 3 + 3);
    }
  }
  return { width, height, rgb };
}

// Downloads of `page` go to a fresh folder; the returned function waits for
// the next file whose name matches `pattern` and gives its bytes.
export async function catchDownloads(browser, page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'korview-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return async (pattern, timeout = 20000) => {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      const name = fs.readdirSync(folder).find((f) => pattern.test(f) && !f.endsWith('.crdownload'));
      if (name) {
        const bytes = fs.readFileSync(path.join(folder, name));
        fs.rmSync(path.join(folder, name));
        return { name, bytes };
      }
      await sleep(100);
    }
    throw new Error(`no download like ${pattern}`);
  };
}
