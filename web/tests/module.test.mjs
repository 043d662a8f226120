// The JavaScript module in Node: the same bytes as the programs, a run in
// slices equal to one run, the statistics under run --stats' names, and
// the refusals. OUTDIR (QV_WEB_OUT) holds quilvane.mjs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { firstDifference } from './surface_compare.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const references = path.join(here, '../../tests/data/reference');
const { World } = await import(pathToFileURL(path.join(process.env.QV_WEB_OUT, 'quilvane.mjs')));
const bytesOf = (name) => new Uint8Array(fs.readFileSync(path.join(references, name)));

test('load, run and save give the reference surfaces', async () => {
  const cases = [
    ['init-m0-s1-48x32.qvf', { steps: 100, seed: 2 }, 'run-m0-s1-then-s2-100steps.qvf'],
    ['in-hormones-genders.qvf', { steps: 150, seed: 4 }, 'run-hormones-genders-s4-150steps.qvf'],
    ['in-budding.qvf', { picks: 77777, seed: 5 }, 'run-budding-s5-77777picks.qvf'],
  ];
  for (const [from, run, produce] of cases) {
    const w = await World.load(bytesOf(from));
    await w.run(run);
    assert.equal(firstDifference(w.save(), bytesOf(produce)), '', produce);
    w.free();
  }
});

test('a made surface is the one init writes, and runs as run runs it', async () => {
  const w = await World.create({ columns: 48, rows: 32, mode: 0, seed: 1 });
  assert.equal(firstDifference(w.save(), bytesOf('init-m0-s1-48x32.qvf')), '');
  await w.run({ steps: 100, seed: 2 });
  assert.equal(firstDifference(w.save(), bytesOf('run-m0-s1-then-s2-100steps.qvf')), '');
  w.free();
  const square = await World.create({ columns: 32, rows: 32, mode: 3, seed: 6 });
  assert.equal(firstDifference(square.save(), bytesOf('init-m3-s6-32x32.qvf')), '');
  square.free();
});

test('a run in slices of any size makes the same surface as one run', async () => {
  const whole = await World.load(bytesOf('in-hormones-genders.qvf'));
  const sliced = await World.load(bytesOf('in-hormones-genders.qvf'));
  const picks = 37 * (whole.columns * whole.rows + 1) + 123;  // past several periodic tasks, ending mid-step
  await whole.run({ picks, seed: 11 });
  sliced.reseed(11);
  let made = 0;
  for (const slice of [1, 255, 256, 257, 4096, 999, 30000]) made += sliced.advance(slice);
  while (made < picks) made += sliced.advance(Math.min(3001, picks - made));
  assert.ok(picks > 1 + 255 + 256 + 257 + 4096 + 999 + 30000);
  assert.equal(made, picks);
  assert.equal(sliced.clock, whole.clock);
  assert.deepEqual(sliced.save(), whole.save());
});

test('the statistics carry the columns of run --stats', async () => {
  const w = await World.create({ columns: 48, rows: 32, seed: 3 });
  const s = w.statistics();
  assert.deepEqual(Object.keys(s).slice(0, 5), ['clock', 'living', 'pregnant', 'mean_energy_percent', 'colour_classes']);
  assert.equal(s.clock, 0);
  assert.ok(s.living > 0 && s.living <= 48 * 32);
  assert.ok('class_63' in s);
});

test('bad input is refused with the message that names it', async () => {
  const cut = bytesOf('init-m0-s1-48x32.qvf').subarray(0, 5000);
  await assert.rejects(World.load(cut), (e) => e instanceof Error && e.message.length > 0 && !/Aborted/.test(e.message));
  await assert.rejects(World.load(new Uint8Array([1, 2, 3])), /Invalid QVF File/);
  await assert.rejects(World.load('x.qvf'), TypeError);
  await assert.rejects(World.create({ mode: 5 }), /mode must be a whole number from 0 to 4/);
  await assert.rejects(World.create({ biotSize: 0 }), /biotSize must be/);
  const w = await World.create({ columns: 16, rows: 16, seed: 1 });
  await assert.rejects(w.run({ steps: 1, picks: 1 }), /either steps or picks/);
  await assert.rejects(w.run({ steps: 1, engine: 'fast' }), /engine must be exact or tiled/);
  await assert.rejects(w.run({ picks: 10, engine: 'tiled' }), /picks needs the exact engine/);
  assert.throws(() => w.render({ mode: 'Colours' }), /mode must be one of Species/);
  assert.throws(() => w.render({ mode: 'Biots' }), /desktop program only/);
  w.free();
  assert.throws(() => w.clock, /freed/);
});
