// The page's engine, in a Web Worker of its own so that the page never
// waits on a step. It runs the surface under the CPU budget, draws a
// picture after each frame's share of running and hands it over; while
// the page is hidden it takes no step at all, and it resumes with the same
// random stream, so a rest changes no result.
//
// On a cross-origin isolated page the threaded engine runs the surface on
// a thread of its own (the tiled engine with helper threads): the worker
// releases it for the frame's share and holds it to draw. Elsewhere the
// worker makes the picks itself, in slices that together make the same
// picks as one run.
import { World, hasThreads, stepVariant } from './quilvane.mjs';

const threaded = await hasThreads();
const cores = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16));

let world = null;
let running = false;
let visible = true;
let display = { mode: 'Species', extra: 'BCOM' };
let budget = { cpu: 50, fps: 10 };
let wanted = 'auto';
let seedNow = 0;
let picksMade = 0;   // the picks of the sliced runs, for the tests of rest
let timer = 0;
let chunk = 4096;    // picks between two looks at the clock, adjusted to the speed

// The engine that runs: the tiled one only with threads.
const engineName = () => (threaded && wanted !== 'exact' ? 'tiled' : 'exact');
// Threads of the tiled engine: as many as the budget pays for.
const threadsFor = () => (engineName() === 'tiled' ? Math.max(1, Math.min(cores - 1 || 1, Math.ceil(budget.cpu / 100))) : 1);
// The share of one core a frame may use, for each thread that runs.
const shareOfEach = () => Math.min(budget.cpu / threadsFor(), 100) / 100;

function post(message, transfer = []) {
  self.postMessage(message, transfer);
}

function describe() {
  return { columns: world.columns, rows: world.rows, biotSize: world.biotSize, clock: world.clock, picksMade,
    engine: engineName(), threads: threadsFor(), threaded };
}

// Draws the surface and hands the picture over with the statistics. The
// threaded run is held here.
function sendFrame() {
  const picture = world.render(display);
  post({ type: 'frame', width: picture.width, height: picture.height, pixels: picture.data.buffer,
    histogram: world.histogram(), palette: world.palette(), statistics: world.statistics(), running, ...describe() },
  [picture.data.buffer]);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Runs for the budget's share of one frame's time, then draws; the rest of
// the frame the worker sleeps.
async function tick() {
  if (!world || !visible) {
    timer = 0;
    return;
  }
  const period = 1000 / budget.fps;
  const started = performance.now();
  const allowed = period * shareOfEach();
  if (running && threaded) {
    world.release();
    await sleep(allowed);
    world.hold();
  } else if (running) {
    while (performance.now() - started < allowed) {
      const before = performance.now();
      picksMade += world.advance(chunk);
      const took = performance.now() - before;
      // about a millisecond a slice: short enough to keep the budget
      if (took < 0.5) chunk = Math.min(chunk * 2, 1 << 22);
      else if (took > 2) chunk = Math.max(chunk >> 1, 256);
    }
  }
  try {
    sendFrame();
  } catch (e) {
    post({ type: 'problem', message: e.message });
  }
  timer = 0;
  if (running) schedule(Math.max(0, period - (performance.now() - started)));
}

// One thing at a time, frames and messages alike: nothing reads or
// changes the surface while its thread runs.
let queue = Promise.resolve();
function enqueue(work) {
  queue = queue.then(work).catch((e) => post({ type: 'problem', message: e.message }));
}

function schedule(delay) {
  if (timer || !visible) return;
  timer = setTimeout(() => enqueue(tick), delay);
}

// (Re)starts the thread of the threaded run, held, with the engine and
// threads in force.
function restartThread() {
  if (!threaded || !world) return;
  world.endThread();
  world.startThread({ engine: engineName(), threads: threadsFor() });
}

function replaceWorld(next) {
  if (world) world.free();  // ends its thread first
  world = next;
  world.reseed(seedNow);
  if (threaded) world.startThread({ engine: engineName(), threads: threadsFor() });
  post({ type: 'surface', ...describe() });
  schedule(0);
}

const handlers = {
  async create({ columns, rows, init, seed, biot }) {
    seedNow = seed;
    replaceWorld(await World.create({ columns, rows, mode: init, seed, biotSize: biot }));
  },
  async load({ bytes, source, seed }) {
    try {
      const next = await World.load(new Uint8Array(bytes));
      seedNow = seed;
      replaceWorld(next);
    } catch (e) {
      // the running surface stays as it was
      post({ type: 'refused', source, message: e.message });
    }
  },
  run({ on }) {
    running = on;
    if (on) schedule(0);
  },
  display({ mode, extra }) {
    display = { mode, extra };
    if (world && !running) schedule(0);
  },
  budget({ cpu, fps }) {
    const threadsBefore = threadsFor();
    budget = { cpu, fps };
    if (threadsFor() !== threadsBefore) restartThread();
  },
  engine({ name }) {
    const before = engineName();
    wanted = name;
    if (engineName() !== before) restartThread();
    if (world) post({ type: 'surface', ...describe() });
  },
  visible({ on }) {
    visible = on;
    if (on) schedule(0);
  },
  save() {
    const bytes = world.save();
    post({ type: 'saved', bytes: bytes.buffer }, [bytes.buffer]);
  },
  status() {
    post({ type: 'status', running, visible, ...(world ? describe() : {}) });
  },
};

self.onmessage = (event) => {
  const handler = handlers[event.data.type];
  if (handler) enqueue(() => handler(event.data));
};

post({ type: 'ready', variant: await stepVariant(), threaded, cores });
