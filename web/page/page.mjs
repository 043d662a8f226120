// The page: a full-window canvas showing the surface the engine worker
// runs, the controls and keys of the desktop program where a browser
// allows them, and the settings of the URL and the wallpaper hosts.
import { DisplayModes, ExtraOptions, readSetting, settingsFromQuery, surfaceSize } from './settings.mjs';
import { drawKey } from './key.mjs';
import { StatisticsChart } from './charts.mjs';
import { listenToWallpaperHosts } from './wallpaper_hosts.mjs';
import { shortcutOf } from './shortcuts.mjs';
import { fillHelp } from './help.mjs';

const $ = (id) => document.getElementById(id);
// wallpaper.html (the hosts' entry) shows the bare surface unless the
// query asks for more.
const wallpaper = document.documentElement.hasAttribute('data-wallpaper');
const { settings, problems } = settingsFromQuery((wallpaper ? 'controls=0&key=0&' : '') + location.search.slice(1));
const seedOf = () => settings.seed ?? Math.floor(Date.now() / 1000) >>> 0;
const worker = new Worker(new URL('./engine-worker.mjs', import.meta.url), { type: 'module' });
const chart = new StatisticsChart($('charts'));
const view = { frame: null, picture: document.createElement('canvas'), running: false, clock: 0 };
// What the tests read: the last frame's numbers and the messages shown.
window.quilvane = { settings, view, messages: [], worker };

function say(text) {
  window.quilvane.messages.push(text);
  const box = $('message');
  box.textContent = [box.hidden ? '' : box.textContent, text].filter(Boolean).join('\n');
  box.hidden = false;
}

function send(type, fields = {}) {
  worker.postMessage({ type, ...fields });
}

// The engine in force, said on the page: threads need a cross-origin
// isolated page.
function engineNote(frame) {
  if (frame.engine === 'tiled') return `tiled engine, ${frame.threads} thread${frame.threads > 1 ? 's' : ''}`;
  if (!frame.threaded) return 'exact engine, one thread: the page is not cross-origin isolated';
  return 'exact engine';
}

// ---- drawing ------------------------------------------------------------

// The picture at the largest whole-pixel scale at which it still fits the
// window (at least 1), repeated to fill it: the surface wraps at every edge.
function paint() {
  const canvas = $('surface');
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(innerWidth * ratio), height = Math.round(innerHeight * ratio);
  if (canvas.width !== width || canvas.height !== height) [canvas.width, canvas.height] = [width, height];
  const frame = view.frame;
  if (!frame) return;
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  const scale = Math.max(1, Math.floor(Math.min(width / frame.width, height / frame.height)));
  const w = frame.width * scale, h = frame.height * scale;
  for (let y = 0; y < height; y += h) for (let x = 0; x < width; x += w) context.drawImage(view.picture, x, y, w, h);
}

function showFrame(frame) {
  view.frame = frame;
  view.clock = frame.clock;
  view.running = frame.running;
  const picture = view.picture;
  [picture.width, picture.height] = [frame.width, frame.height];
  picture.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(frame.pixels), frame.width, frame.height), 0, 0);
  paint();
  if (settings.key) drawKey($('key'), settings.mode, frame.histogram, frame.palette);
  chart.add(frame.statistics);
  $('status').textContent = `clock ${frame.clock} · living ${frame.statistics.living}`;
  $('startStop').textContent = frame.running ? 'Stop' : 'Start';
  $('engineNote').textContent = engineNote(frame);
}

// ---- the surface --------------------------------------------------------

function newSurface() {
  const { columns, rows } = surfaceSize(settings, innerWidth, innerHeight);
  send('create', { columns, rows, init: settings.init, seed: seedOf(), biot: settings.biot });
}

// The source is named in a refusal, as the programs name the file.
function loadBytes(bytes, source) {
  send('load', { bytes, source, seed: seedOf() });
}

async function loadAddress(address) {
  try {
    const response = await fetch(address);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    loadBytes(await response.arrayBuffer(), `surface=${address}`);
  } catch (e) {
    say(`surface=${address}: cannot be read (${e.message}); a new surface is used`);
    newSurface();
  }
}

function loadFile(file) {
  if (file) file.arrayBuffer().then((bytes) => loadBytes(bytes, file.name));
}

function saveDownload(bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = `surface-${view.clock}.qvf`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// ---- settings from every side -------------------------------------------

// Takes one setting from a control, a key or a wallpaper host.
function apply(name, value) {
  const read = readSetting(name, value);
  if ('problem' in read) return say(read.problem);
  settings[name] = read.value;
  if (name === 'mode' || name === 'extra') {
    $(name).value = settings[name];
    send('display', { mode: settings.mode, extra: settings.extra });
  } else if (name === 'engine') {
    send('engine', { name: settings.engine });
  } else if (name === 'cpu' || name === 'fps') {
    send('budget', { cpu: settings.cpu, fps: settings.fps });
  } else if (name === 'key') {
    $('key').classList.toggle('hidden', !settings.key);
  } else if (name === 'controls') {
    $('controls').classList.toggle('hidden', !settings.controls);
  } else if (name === 'biot' || name === 'seed' || name === 'init' || name === 'size') {
    newSurface();
    send('run', { on: true });
  }
}

function toggleRun() {
  send('run', { on: !view.running });
  view.running = !view.running;
  $('startStop').textContent = view.running ? 'Stop' : 'Start';
}

// The page alone in full screen (the browser's Escape leaves it).
function toggleFullScreen() {
  const asked = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
  asked.catch((e) => say(`full screen: the browser refused it (${e.message})`));
}

function toggleHelp(on = $('help').hidden) {
  $('help').hidden = !on;
  if (on) {
    $('help').scrollTop = 0;
    $('help').focus();
  }
}

// The desktop program's keys, where the browser leaves them to the page
// (shortcuts.mjs), each to its action.
const shortcutActions = {
  help: () => toggleHelp(),
  closeHelp: () => toggleHelp(false),
  startStop: toggleRun,
  load: () => $('load').click(),
  save: () => send('save'),
  fullScreen: toggleFullScreen,
  controls: () => apply('controls', settings.controls ? 0 : 1),
  statistics: () => ($('charts').hidden = !$('charts').hidden),
  mode: (mode) => apply('mode', mode),
};

function onKey(event) {
  if (event.target instanceof HTMLSelectElement || event.target instanceof HTMLInputElement) return;
  const shortcut = shortcutOf(event);
  if (!shortcut) return;
  // Escape is the browser's own while the help is closed
  if (shortcut.action === 'closeHelp' && $('help').hidden) return;
  shortcutActions[shortcut.action](shortcut.argument);
  event.preventDefault();
}

function fillChoices(select, names, chosen) {
  for (const name of names) select.add(new Option(name, name, false, name === chosen));
}

function wireControls() {
  fillChoices($('mode'), DisplayModes, settings.mode);
  fillChoices($('extra'), ExtraOptions, settings.extra);
  $('mode').onchange = (e) => apply('mode', e.target.value);
  $('extra').onchange = (e) => apply('extra', e.target.value);
  $('startStop').onclick = toggleRun;
  $('save').onclick = () => send('save');
  $('statisticsToggle').onclick = () => ($('charts').hidden = !$('charts').hidden);
  $('load').onchange = (e) => loadFile(e.target.files[0]);
  $('helpButton').onclick = () => toggleHelp();
  fillHelp($('help'), () => toggleHelp(false));
  $('controls').classList.toggle('hidden', !settings.controls);
  $('key').classList.toggle('hidden', !settings.key);
  document.addEventListener('keydown', onKey);
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dropping');
    loadFile(e.dataTransfer.files[0]);
  });
  // The surface stays when the window changes size: only the picture's
  // scale and repetition follow it.
  addEventListener('resize', paint);
  // Hidden, the engine rests; shown, it goes on with the same stream.
  document.addEventListener('visibilitychange', () => send('visible', { on: document.visibilityState === 'visible' }));
}

worker.onmessage = ({ data }) => {
  switch (data.type) {
    case 'ready':
      send('engine', { name: settings.engine });
      send('budget', { cpu: settings.cpu, fps: settings.fps });
      send('display', { mode: settings.mode, extra: settings.extra });
      send('visible', { on: document.visibilityState === 'visible' });
      if (settings.surface) loadAddress(settings.surface);
      else newSurface();
      send('run', { on: true });
      view.running = true;
      break;
    case 'frame': showFrame(data); break;
    case 'saved': saveDownload(data.bytes); break;
    case 'refused':
      say(`${data.source}: ${data.message}`);
      // a refused surface address leaves nothing running: a new surface does
      if (!view.frame) newSurface();
      break;
    case 'problem': say(data.message); break;
    case 'status': window.quilvane.status = data; break;
  }
};
worker.onerror = (e) => say(`the engine could not start: ${e.message}`);

wireControls();
problems.forEach(say);
listenToWallpaperHosts(apply);
