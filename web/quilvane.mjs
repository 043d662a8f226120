// Quilvane Surface in JavaScript: the engine, the surface files and the
// pictures of the desktop program, compiled to WebAssembly. The same shape
// as the Python module:
//
//   import { World } from './quilvane.mjs';
//   const w = await World.create({ seed: 5 });
//   await w.run({ steps: 100, seed: 2 });
//   w.statistics().living; w.save(); w.render({ mode: 'Energy' }); w.free();
//
// Everything a World does is done by the programs' own code, so the bytes
// of a save and the pixels of a picture equal quilvane-cli's.
const inNode = typeof process === 'object' && typeof process.versions?.node === 'string';

// The compiled engine's start in Node: its ES module output still names
// CommonJS's require and __dirname, and Node 20's fetch cannot read a file
// path, so the module's bytes are read here and handed over.
async function nodeStart() {
  const { createRequire } = await import('node:module');
  const { fileURLToPath } = await import('node:url');
  const path = await import('node:path');
  const fs = await import('node:fs');
  const here = fileURLToPath(new URL('.', import.meta.url));
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= here;
  return { wasmBinary: fs.readFileSync(path.join(here, 'quilvane-engine.wasm')) };
}

// QUILVANE_STEP forces one variant of the action step, as for the native
// programs: the environment's in Node, globalThis.QUILVANE_STEP on a page.
function stepOverride() {
  const wanted = inNode ? process.env.QUILVANE_STEP : globalThis.QUILVANE_STEP;
  return wanted ? [(m) => void (m.ENV.QUILVANE_STEP = wanted)] : [];
}

// A cross-origin isolated page may share memory between threads: there
// the threaded build runs (quilvane-engine-threads.mjs), where the tiled
// engine has helper threads and a World can run on a thread of its own.
// Elsewhere, in Node, or with globalThis.QUILVANE_THREADS = false, the
// plain one.
async function engineModule() {
  if (!inNode && globalThis.crossOriginIsolated === true && globalThis.QUILVANE_THREADS !== false) {
    try {
      return { threads: true, create: (await import('./quilvane-engine-threads.mjs')).default };
    } catch {
      // a folder without the threaded build: the plain one does
    }
  }
  return { threads: false, create: (await import('./quilvane-engine.mjs')).default };
}

let started = null;

/** The engine, started once for every World. */
export function engine() {
  started ??= (async () => {
    const { threads, create } = await engineModule();
    const m = await create({ ...(inNode ? await nodeStart() : {}), preRun: stepOverride() });
    m.quilvaneThreads = threads;
    return m;
  })();
  return started;
}

/** Whether the engine is the threaded build (a cross-origin isolated page). */
export async function hasThreads() {
  return (await engine()).quilvaneThreads;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function textAt(m, pointer) {
  const bytes = m.HEAPU8;
  let end = pointer;
  while (bytes[end] !== 0) ++end;
  // a copy: the threaded build's memory is shared, which decode refuses
  return decoder.decode(bytes.slice(pointer, end));
}

// Runs call with the strings copied into the engine's memory, freed after.
function withTexts(m, texts, call) {
  const pointers = texts.map((t) => {
    const bytes = encoder.encode(t);
    const p = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, p);
    m.HEAPU8[p + bytes.length] = 0;
    return p;
  });
  try {
    return call(...pointers);
  } finally {
    pointers.forEach((p) => m._free(p));
  }
}

function failure(m) {
  return new Error(textAt(m, m._qv_error()));
}

function wholeNumber(name, value, low, high) {
  if (!Number.isInteger(value) || value < low || value > high)
    throw new RangeError(`${name} must be a whole number from ${low} to ${high}, not ${value}`);
  return value;
}

// A seed left out is the time in seconds, as the programs take it.
function seedOrTime(seed) {
  if (seed === undefined || seed === null) return Math.floor(Date.now() / 1000) >>> 0;
  return wholeNumber('seed', seed, 0, 4294967295);
}

const engines = { exact: 0, tiled: 1 };

/** A surface of biots, with its own engine state. */
export class World {
  #m;
  #h;

  constructor(m, handle) {
    this.#m = m;
    this.#h = handle;
  }

  /** A surface from the bytes of a .qvf file; a refused file rejects with the programs' message. */
  static async load(bytes) {
    if (!(bytes instanceof Uint8Array)) throw new TypeError('World.load takes the file as a Uint8Array');
    const m = await engine();
    const p = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, p);
    const handle = m._qv_load(p, bytes.length);
    m._free(p);
    if (!handle) throw failure(m);
    return new World(m, handle);
  }

  /** A new surface as quilvane-cli init makes it. */
  static async create({ columns = 177, rows = 113, mode = 0, seed, biotSize = 4 } = {}) {
    wholeNumber('mode', mode, 0, 4);
    wholeNumber('biotSize', biotSize, 1, 20);
    wholeNumber('columns', columns, 1, 2147483647);
    wholeNumber('rows', rows, 1, 2147483647);
    const m = await engine();
    const handle = m._qv_create(columns, rows, mode, seedOrTime(seed), biotSize);
    if (!handle) throw failure(m);
    return new World(m, handle);
  }

  #live() {
    if (!this.#h) throw new Error('this World has been freed');
    return this.#h;
  }

  /** Runs as quilvane-cli run: steps time steps or picks picks, from the worker's source seeded with seed. */
  async run({ steps, picks, seed, engine: kind = 'exact', threads = 1 } = {}) {
    const h = this.#live();
    if (!(kind in engines)) throw new RangeError(`engine must be exact or tiled, not ${kind}`);
    if ((steps === undefined) === (picks === undefined)) throw new RangeError('give either steps or picks');
    if (steps !== undefined) wholeNumber('steps', steps, 1, 2147483647);
    if (picks !== undefined) wholeNumber('picks', picks, 1, Number.MAX_SAFE_INTEGER);
    wholeNumber('threads', threads, 1, 1024);
    if (!this.#m._qv_run(h, steps ?? 0, picks ?? 0, seedOrTime(seed), engines[kind], threads)) throw failure(this.#m);
  }

  /** Seeds the worker's random source, as Start does; advance() goes on from there. */
  reseed(seed) {
    this.#m._qv_seed(this.#live(), seedOrTime(seed));
  }

  /**
   * Goes on with the exact engine's run for picks picks, from where the
   * last call (or reseed) left it: a run in any slices makes the same picks
   * as one run. Returns the picks made.
   */
  advance(picks) {
    return this.#m._qv_continue(this.#live(), wholeNumber('picks', picks, 0, Number.MAX_SAFE_INTEGER));
  }

  /**
   * The threaded build only: runs the surface on a thread of its own, held
   * at first; release() lets it step, hold() returns once it rests between
   * two action steps. A run held at any moments makes the same picks as one
   * without a hold. Read, draw and save the World only while it is held.
   */
  startThread({ engine: kind = 'exact', threads = 1 } = {}) {
    if (!this.#m.quilvaneThreads) throw new Error('this engine has no threads: the page is not cross-origin isolated');
    if (!(kind in engines)) throw new RangeError(`engine must be exact or tiled, not ${kind}`);
    this.#m._qv_thread_start(this.#live(), engines[kind], wholeNumber('threads', threads, 1, 1024));
  }
  release() {
    this.#m._qv_thread_release(this.#live());
  }
  hold() {
    this.#m._qv_thread_hold(this.#live());
  }
  endThread() {
    this.#m._qv_thread_end(this.#live());
  }

  /** Picks with one step variant forced ("scalar", "wasm"), for the benchmarks; false when this build lacks it. */
  picksWith(variant, picks) {
    const m = this.#m;
    return withTexts(m, [variant], (name) => m._qv_picks_with(this.#live(), name, picks)) === 1;
  }

  /** The .qvf file's bytes, as Save writes them. */
  save() {
    const p = this.#m._qv_save(this.#live());
    return this.#m.HEAPU8.slice(p, p + this.#m._qv_saved_size());
  }

  /** One display as quilvane-cli render draws it (biotSize 0 or left out: the surface's own). */
  render({ mode = 'Species', extra = 'BCOM', biotSize = 0 } = {}) {
    const h = this.#live();
    const m = this.#m;
    const p = withTexts(m, [mode, extra], (modeText, extraText) => m._qv_render(h, modeText, extraText, biotSize));
    if (!p) throw failure(m);
    const width = m._qv_picture_width(h), height = m._qv_picture_height(h);
    // 0xFFRRGGBB words to the R, G, B, A bytes of an ImageData.
    const words = m.HEAPU32.subarray(p >>> 2, (p >>> 2) + width * height);
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = 0, o = 0; i < words.length; ++i, o += 4) {
      const v = words[i];
      rgba[o] = (v >>> 16) & 255;
      rgba[o + 1] = (v >>> 8) & 255;
      rgba[o + 2] = v & 255;
      rgba[o + 3] = 255;
    }
    return typeof ImageData === 'function' ? new ImageData(rgba, width, height) : { data: rgba, width, height };
  }

  /** Cells per display value 0..256 in the last render. */
  histogram() {
    const p = this.#m._qv_histogram(this.#live()) >>> 2;
    return Array.from(this.#m.HEAPU32.subarray(p, p + 257));
  }

  /** The colours of display values 0..256 in the last render, as 0xRRGGBB. */
  palette() {
    const p = this.#m._qv_palette(this.#live()) >>> 2;
    return Array.from(this.#m.HEAPU32.subarray(p, p + 257), (c) => ((c & 255) << 16) | (c & 0xff00) | ((c >>> 16) & 255));
  }

  /** The surface's statistics under the column names of run --stats. */
  statistics() {
    const h = this.#live();
    const names = textAt(this.#m, this.#m._qv_statistics_header()).split(',');
    const values = textAt(this.#m, this.#m._qv_statistics(h)).split(',');
    return Object.fromEntries(names.map((name, i) => [name, Number(values[i])]));
  }

  get clock() {
    return this.#m._qv_clock(this.#live());
  }
  get columns() {
    return this.#m._qv_columns(this.#live());
  }
  get rows() {
    return this.#m._qv_rows(this.#live());
  }
  get biotSize() {
    return this.#m._qv_biot_size(this.#live());
  }

  /** Gives the surface's memory back; the World cannot be used after. */
  free() {
    if (this.#h) this.#m._qv_free(this.#h);
    this.#h = 0;
  }
}

/** The step variant the engine has chosen ("scalar", "wasm"), or "" while it is timing them. */
export async function stepVariant() {
  const m = await engine();
  return textAt(m, m._qv_step_variant());
}

