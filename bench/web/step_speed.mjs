// Picks per second of one WebAssembly step variant on a surface, in Node:
//   node step_speed.mjs OUTDIR FILE VARIANT PICKS
// prints the rate; bench/web/speed_table.py runs it interleaved with the
// others. The surface is loaded fresh and seeded alike for every variant.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [out, file, variant, picks] = process.argv.slice(2);
const { World } = await import(pathToFileURL(path.join(out, 'quilvane.mjs')));
const w = await World.load(new Uint8Array(fs.readFileSync(file)));
w.reseed(1);
// Warm-up of two seconds: the engine's code starts in the browser engine's
// quick baseline compiler and reaches its optimising one only once hot.
for (const until = performance.now() + 2000; performance.now() < until; ) w.picksWith(variant, 100000);
const started = process.hrtime.bigint();
if (!w.picksWith(variant, Number(picks))) throw new Error(`this build has no ${variant} step`);
const seconds = Number(process.hrtime.bigint() - started) / 1e9;
console.log(Math.round(Number(picks) / seconds));
