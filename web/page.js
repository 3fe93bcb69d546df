// The page around KORView's module (korview.js): the canvas the backend draws
// into, the events it turns into keys and the mouse, the waits of an idle
// program, sound, the person's files as drive D:, downloads and pictures.
// Nothing leaves the page: files are read here and written only as downloads.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  // ?scripted: the module runs only the scripts a test hands it (korview.runScript).
  const scripted = params.has('scripted');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  const statusLine = document.getElementById('status');
  const maxFileBytes = 64 * 1024 * 1024;  // far beyond any map file; keeps a stray video out of memory

  let readyResolve;
  const hook = {
    ready: new Promise((resolve) => { readyResolve = resolve; }),
    firstPictureMs: null,  // performance.now() at the first picture on the canvas
    ended: null,           // the program's exit status once it has ended
    status: () => statusLine.textContent,
  };
  window.korview = hook;

  function say(text) { statusLine.textContent = text; }

  // --- the program's waits ----------------------------------------------------
  // An idle program waits for the next event or until its next picture is due;
  // a busy one only lets the browser run (a message, not a timer, which the
  // browser would hold back to 4 ms and more).
  let wake = null;
  const turns = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => { const f = turns.shift(); if (f) f(); };
  hook.waits = 0;  // how often the program has waited; an idle page wakes only a few times a second
  function kvWait(ms) {
    ++hook.waits;
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (wake !== done) return;
        wake = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      wake = done;
      if (ms > 0) {
        timer = setTimeout(done, ms);
      } else {
        turns.push(done);
        channel.port2.postMessage(0);
      }
    });
  }
  function poke() { if (wake) wake(); }

  // --- the screen ---------------------------------------------------------------
  function fit() {
    const w = stage.clientWidth, h = stage.clientHeight;
    const width = Math.max(1, Math.floor(Math.min(w, h * 4 / 3)));
    canvas.style.width = width + 'px';
    canvas.style.height = Math.floor(width * 3 / 4) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function kvShow(rgba, width, height, first, last) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
    }
    const rows = last - first + 1;
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba + first * width * 4, rows * width * 4);
    context.putImageData(new ImageData(pixels, width, rows), 0, first);
    if (hook.firstPictureMs === null) hook.firstPictureMs = performance.now();
  }

  // --- strings and bytes into the module ----------------------------------------
  function withBytes(list, f) {
    const pointers = list.map((bytes) => {
      const p = Module._malloc(bytes.length + 1);
      Module.HEAPU8.set(bytes, p);
      Module.HEAPU8[p + bytes.length] = 0;
      return p;
    });
    try { return f(...pointers); } finally { pointers.forEach((p) => Module._free(p)); }
  }
  const encoder = new TextEncoder();
  function withStrings(list, f) { return withBytes(list.map((s) => encoder.encode(s)), f); }

  // --- keys, mouse and touch ------------------------------------------------------
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
  }
  function typingInPage(e) { return e.target instanceof HTMLInputElement || e.target instanceof HTMLButtonElement; }
  window.addEventListener('keydown', (e) => {
    if (!programRunning || typingInPage(e)) return;
    resumeAudio();
    const used = withStrings([e.code, e.key], (code, key) => Module._kvKeyDown(code, key, modifiers(e)));
    if (used) e.preventDefault();
    poke();
  });
  window.addEventListener('keyup', (e) => {
    if (!programRunning) return;
    withStrings([e.code], (code) => Module._kvKeyUp(code, modifiers(e)));
    poke();
  });

  function pointer(e) {
    if (!programRunning) return;
    const r = canvas.getBoundingClientRect();
    // A finger on the screen holds the left button.
    const buttons = e.pointerType === 'touch' ? (e.type === 'pointerup' || e.type === 'pointercancel' ? 0 : 1)
                                              : e.buttons & 7;
    Module._kvPointer((e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height, buttons,
                      e.pointerType === 'touch' ? 1 : 0);
    poke();
  }
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    resumeAudio();
    canvas.setPointerCapture(e.pointerId);
    pointer(e);
    e.preventDefault();
  });
  for (const type of ['pointermove', 'pointerup', 'pointercancel']) canvas.addEventListener(type, pointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // --- sound: the speaker as a quiet square wave ------------------------------------
  let audio = null, speaker = null;
  function audioContext() {
    if (audio === null) {
      try { audio = new AudioContext(); } catch (err) { audio = false; }
    }
    return audio || null;
  }
  function resumeAudio() { const a = audioContext(); if (a && a.state === 'suspended') a.resume(); }
  function squareWave(a, hz) {
    const osc = a.createOscillator();
    const gain = a.createGain();
    osc.type = 'square';
    osc.frequency.value = hz;
    gain.gain.value = 0.05;
    osc.connect(gain).connect(a.destination);
    return osc;
  }
  function kvTone(hz) {
    const a = audioContext();
    if (!a) return;
    if (hz > 0) {
      if (!speaker) { speaker = squareWave(a, hz); speaker.start(); }
      speaker.frequency.setValueAtTime(Math.min(hz, a.sampleRate / 2), a.currentTime);
    } else if (speaker) {
      speaker.stop();
      speaker.disconnect();
      speaker = null;
    }
  }
  hook.bells = 0;
  function kvBell() {
    ++hook.bells;
    const a = audioContext();
    if (!a) return;
    const osc = squareWave(a, 800);
    osc.start();
    osc.stop(a.currentTime + 0.15);
  }

  // --- downloads ------------------------------------------------------------------
  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }
  // A file the program wrote (the debug dump, the printer hand-over file).
  const offered = new Map();
  function kvOffer(name, bytes) {
    const links = document.getElementById('file-links');
    const old = offered.get(name);
    if (old) { URL.revokeObjectURL(old.href); old.remove(); }
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    a.download = name.split('\\').pop();
    a.textContent = name;
    links.appendChild(a);
    offered.set(name, a);
    document.getElementById('files').hidden = false;
    say(`The program wrote ${name}: it is offered for download below the screen.`);
  }

  // The buttons hand the keyboard back to the screen.
  for (const b of document.querySelectorAll('#bar button')) b.addEventListener('click', () => canvas.focus());

  document.getElementById('save-picture').addEventListener('click', () => {
    canvas.toBlob((blob) => { if (blob) download(blob, `korview-${stamp()}.png`); }, 'image/png');
  });
  document.getElementById('export-map').addEventListener('click', () => {
    if (!programRunning) return;
    say('Drawing the whole map...');
    Module._kvExportMap(0);
    poke();
  });
  function kvExported(rgba, width, height, name, error) {
    if (error) { say(`No picture of the whole map: ${error}.`); return; }
    // Copied at once: the module frees the picture when this returns.
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * height * 4).slice();
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    try {
      picture.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    } catch (err) {
      say(`No picture of the whole map: the browser cannot hold ${width} x ${height} pixels.`);
      return;
    }
    // The map's DOS name without its drive and folders.
    const file = (name.split(/[\\/:]/).pop().replace(/[^A-Za-z0-9_-]+/g, '_') || 'map') + '.png';
    picture.toBlob((blob) => {
      if (!blob) { say(`No picture of the whole map: the browser cannot hold ${width} x ${height} pixels.`); return; }
      hook.lastExport = { name: file, width, height };
      download(blob, file);
      say(`Saved the whole map as ${file} (${width} x ${height} pixels).`);
    }, 'image/png');
  }

  // --- the person's files: drive D:, one folder per drop ---------------------------
  const driveLetter = (c) => c.charCodeAt(0);
  function addFile(drive, path, bytes, modified) {
    const d = new Date(modified || 0);
    withBytes([encoder.encode(path), bytes], (p, data) => Module._kvAddFile(driveLetter(drive), p, data, bytes.length,
      d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()));
  }
  // Names as the browser gives them, without empty, "." or ".." parts.
  function cleanPath(path) { return path.split('/').filter((p) => p && p !== '.' && p !== '..').join('/'); }

  async function entryFiles(entry, prefix, out) {
    if (entry.isFile) {
      out.push({ path: prefix + entry.name, file: await new Promise((res, rej) => entry.file(res, rej)) });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((res, rej) => reader.readEntries(res, rej));
        if (!batch.length) break;
        for (const e of batch) await entryFiles(e, prefix + entry.name + '/', out);
      }
    }
  }

  let drops = 0;
  async function addDrop(list) {
    const files = list.map((f) => ({ path: cleanPath(f.path), file: f.file })).filter((f) => f.path);
    if (!files.length) return;
    files.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
    const folder = `DROP${++drops}`;
    let copied = 0;
    const skipped = [];
    for (const f of files) {
      if (f.file.size > maxFileBytes) { skipped.push(f.path); continue; }
      addFile('D', `${folder}/${f.path}`, new Uint8Array(await f.file.arrayBuffer()), f.file.lastModified);
      ++copied;
    }
    hook.lastDrop = `D:\\${folder}`;
    say(`Copied ${copied} file${copied === 1 ? '' : 's'} to D:\\${folder}` +
        (skipped.length ? ` (left out, too large: ${skipped.join(', ')})` : '') +
        `. Choose "Load File" and type or pick D:\\${folder}\\ to open a map.`);
    poke();
  }

  const fileInput = document.getElementById('file-input');
  const folderInput = document.getElementById('folder-input');
  document.getElementById('open-files').addEventListener('click', () => fileInput.click());
  document.getElementById('open-folder').addEventListener('click', () => folderInput.click());
  for (const input of [fileInput, folderInput]) {
    input.addEventListener('change', async () => {
      const list = Array.from(input.files).map((file) => ({ path: file.webkitRelativePath || file.name, file }));
      input.value = '';
      if (programRunning) await addDrop(list);
      canvas.focus();
    });
  }
  const dropNote = document.getElementById('drop-note');
  window.addEventListener('dragover', (e) => { e.preventDefault(); dropNote.hidden = false; });
  window.addEventListener('dragleave', (e) => { if (!e.relatedTarget) dropNote.hidden = true; });
  window.addEventListener('drop', async (e) => {
    e.preventDefault();
    dropNote.hidden = true;
    if (!programRunning) return;
    const list = [];
    const items = Array.from(e.dataTransfer.items || []);
    const entries = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
    if (entries.length && entries.every((x) => x)) {
      for (const entry of entries) await entryFiles(entry, '', list);
    } else {
      for (const file of Array.from(e.dataTransfer.files)) list.push({ path: file.name, file });
    }
    await addDrop(list);
  });

  // --- ?open=NAME.KOM: a map of the demo world, or of the folder maps/ beside
  // the page, whose maps/manifest.json lists its files -----------------------------
  async function mapToOpen(name) {
    const same = (a) => a.toUpperCase() === name.toUpperCase();
    const demo = Module.UTF8ToString(Module._kvDemoNames()).split('\n').filter(Boolean);
    const inDemo = demo.find(same);
    if (inDemo) return `C:\\${inDemo}`;
    let listed = [];
    try {
      const reply = await fetch('maps/manifest.json', { cache: 'no-cache' });
      if (reply.ok) listed = await reply.json();
    } catch (err) { listed = []; }
    const files = (Array.isArray(listed) ? listed : listed.files || [])
      .filter((f) => typeof f === 'string' && /^[^/\\]+$/.test(f) && f !== '.' && f !== '..');
    const served = files.find(same);
    if (!served) return null;
    for (const f of files) {
      const reply = await fetch('maps/' + encodeURIComponent(f));
      if (!reply.ok) continue;
      addFile('D', `MAPS/${f}`, new Uint8Array(await reply.arrayBuffer()), Date.parse(reply.headers.get('Last-Modified') || '') || 0);
    }
    return `D:\\MAPS\\${served}`;
  }

  // --- starting -----------------------------------------------------------------------
  let programRunning = false;
  function kvEnded(status) {
    programRunning = false;
    hook.ended = status;
    say(`KORView has ended (status ${status}). Reload the page to start it again.`);
  }

  function runScript(script, args) {
    const status = withStrings([script, (args || []).join('\n')], (s, a) => Module._kvRunScript(s, a));
    const at = Module._kvResultData(), size = Module._kvResultSize();
    return { status, screen: Array.from(Module.HEAPU8.subarray(at, at + size)) };
  }

  // What the tests read of the running program: the text screen, and the
  // whole screen as kvRunScript gives it.
  hook.idle = () => Module._kvIdle() === 1;
  hook.text = () => Module.UTF8ToString(Module._kvTextScreen());
  hook.screen = () => {
    const size = Module._kvTakeScreen(), at = Module._kvResultData();
    return Array.from(Module.HEAPU8.subarray(at, at + size));
  };

  async function start() {
    if (scripted) {
      hook.runScript = runScript;
      hook.timeRedraws = (n) => Module._kvTimeRedraws(n);
      say('Ready to run scripts.');
      readyResolve();
      return;
    }
    const args = [];
    if (params.get('adapter')) args.push('--adapter', params.get('adapter'));
    if (params.get('mouse') === 'no') args.push('--no-mouse');
    // ?args=/debug /NOTES=500: the program's own parameters.
    const programArgs = (params.get('args') || '').split(/\s+/).filter(Boolean);
    const open = params.get('open');
    if (open) {
      const dosPath = await mapToOpen(open);
      if (dosPath) args.push('--open', dosPath);
      else say(`There is no map ${open} in the demo world or in maps/manifest.json.`);
    }
    if (!open || args.includes('--open')) {
      say('Drive C: holds the demo world. "Open maps..." or a drop copies your own maps to drive D:.');
    }
    if (programArgs.length) args.push('--', ...programArgs);
    programRunning = true;
    canvas.focus();
    readyResolve();
    Module.callMain(args);
  }

  window.Module = {
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { start(); },
    kvWait, kvShow, kvTone, kvBell, kvOffer, kvExported, kvEnded,
  };
})();
