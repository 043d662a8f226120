// The page's engine, in a Web Worker of its own so that the page never
// waits on a step. It runs the surface in slices under the CPU budget,
// draws a picture after each and hands it over; while the page is hidden
// it takes no step at all, and resumes with the same random stream, so a
// rest changes no result.
import { World, stepVariant } from './quilvane.mjs';

let world = null;
let running = false;
let visible = true;
let display = { mode: 'Species', extra: 'BCOM' };
let budget = { cpu: 50, fps: 10 };
let engine = 'exact';
let picksMade = 0;   // every pick of this worker's life, for the tests of rest
let timer = 0;
let chunk = 4096;    // picks between two looks at the clock, adjusted to the speed

function post(message, transfer = []) {
  self.postMessage(message, transfer);
}

function describe() {
  return { columns: world.columns, rows: world.rows, biotSize: world.biotSize, clock: world.clock, picksMade };
}

// Draws the surface and hands the picture over with the statistics.
function sendFrame() {
  const picture = world.render(display);
  post(
    {
      type: 'frame',
      width: picture.width,
      height: picture.height,
      pixels: picture.data.buffer,
      histogram: world.histogram(),
      palette: world.palette(),
      statistics: world.statistics(),
      running,
      ...describe(),
    },
    [picture.data.buffer],
  );
}

// Runs for the budget's share of one frame's time, then draws. The rest of
// the frame the worker sleeps, so its share of a core is the budget.
function tick() {
  timer = 0;
  if (!world || !visible) return;
  const period = 1000 / budget.fps;
  const started = performance.now();
  if (running) {
    const allowed = (period * budget.cpu) / 100;
    while (performance.now() - started < allowed) {
      const before = performance.now();
      picksMade += world.advance(chunk, { engine });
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
  if (running) schedule(Math.max(0, period - (performance.now() - started)));
}

function schedule(delay) {
  if (timer || !visible) return;
  timer = setTimeout(tick, delay);
}

function replaceWorld(next) {
  if (world) world.free();
  world = next;
  world.reseed(seedNow);
  post({ type: 'surface', ...describe() });
  schedule(0);
}

let seedNow = 0;

const handlers = {
  async create({ columns, rows, init, seed, biot }) {
    seedNow = seed;
    replaceWorld(await World.create({ columns, rows, mode: init, seed, biotSize: biot }));
  },
  async load({ bytes, seed }) {
    try {
      const next = await World.load(new Uint8Array(bytes));
      seedNow = seed;
      replaceWorld(next);
    } catch (e) {
      // the running surface stays as it was
      post({ type: 'refused', message: e.message });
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
    budget = { cpu, fps };
  },
  engine({ name }) {
    engine = name;
  },
  visible({ on }) {
    visible = on;
    if (!on && timer) {
      clearTimeout(timer);
      timer = 0;
    }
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

self.onmessage = async (event) => {
  const handler = handlers[event.data.type];
  if (!handler) return;
  try {
    await handler(event.data);
  } catch (e) {
    post({ type: 'problem', message: e.message });
  }
};

post({ type: 'ready', variant: await stepVariant() });
