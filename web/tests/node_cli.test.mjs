// quilvane-cli for Node (OUTDIR/node/quilvane-cli.js) against the
// repository's reference surfaces, byte for byte in every compared field,
// with the step the engine chooses and with each WebAssembly variant
// forced. OUTDIR comes from QV_WEB_OUT.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { firstDifference } from './surface_compare.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const references = path.join(here, '../../tests/data/reference');
const out = process.env.QV_WEB_OUT;
assert.ok(out, 'QV_WEB_OUT names the web build folder');
const cli = path.join(out, 'node/quilvane-cli.js');

function reference(name) {
  const bytes = fs.readFileSync(path.join(references, name));
  assert.ok(bytes.length >= 1024, `reference surface missing or short: ${name}`);
  return bytes;
}

function runCli(args, env = {}) {
  return spawnSync(process.execPath, [cli, ...args], { env: { ...process.env, ...env }, encoding: 'utf8' });
}

const cases = [
  { produce: 'init-m0-s1-48x32.qvf', from: '', args: ['init', '--mode', '0', '--seed', '1', '--size', '48x32', '--out', 'FILE'] },
  { produce: 'init-m1-s3-48x32.qvf', from: '', args: ['init', '--mode', '1', '--seed', '3', '--size', '48x32', '--out', 'FILE'] },
  { produce: 'init-m3-s6-32x32.qvf', from: '', args: ['init', '--mode', '3', '--seed', '6', '--size', '32x32', '--out', 'FILE'] },
  { produce: 'run-m0-s1-then-s2-100steps.qvf', from: 'init-m0-s1-48x32.qvf', args: ['run', 'FILE', '--seed', '2', '--steps', '100'] },
  { produce: 'run-hormones-genders-s4-150steps.qvf', from: 'in-hormones-genders.qvf', args: ['run', 'FILE', '--seed', '4', '--steps', '150'] },
  { produce: 'run-budding-s5-77777picks.qvf', from: 'in-budding.qvf', args: ['run', 'FILE', '--seed', '5', '--picks', '77777'] },
];

for (const step of ['', 'scalar', 'wasm']) {
  test(`reference surfaces through quilvane-cli.js${step ? ` with QUILVANE_STEP=${step}` : ''}`, () => {
    for (const c of cases) {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-vectors-'));
      const file = path.join(folder, 'surface.qvf');
      if (c.from) fs.copyFileSync(path.join(references, c.from), file);
      const result = runCli(c.args.map((a) => (a === 'FILE' ? file : a)), step ? { QUILVANE_STEP: step } : {});
      assert.equal(result.status, 0, `${c.produce}: ${result.stderr}`);
      assert.equal(firstDifference(fs.readFileSync(file), reference(c.produce)), '', `${c.produce} ${step}`);
      fs.rmSync(folder, { recursive: true });
    }
  });
}

test('the statistics file is the one the native program writes', { skip: !process.env.QV_NATIVE_CLI }, () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-stats-'));
  const rows = {};
  for (const [name, program] of [['web', [process.execPath, cli]], ['native', [process.env.QV_NATIVE_CLI]]]) {
    const file = path.join(folder, `${name}.qvf`);
    fs.copyFileSync(path.join(references, 'in-hormones-genders.qvf'), file);
    const stats = path.join(folder, `${name}.csv`);
    execFileSync(program[0], [...program.slice(1), 'run', file, '--seed', '9', '--steps', '60', '--stats', stats, '--every', '7']);
    rows[name] = fs.readFileSync(stats, 'utf8');
  }
  assert.equal(rows.web, rows.native);
  fs.rmSync(folder, { recursive: true });
});

test('a damaged file is refused with the native message and left as it was', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-bad-'));
  const file = path.join(folder, 'cut.qvf');
  const cut = reference('init-m0-s1-48x32.qvf').subarray(0, 5000);
  fs.writeFileSync(file, cut);
  const result = runCli(['run', file, '--seed', '1', '--steps', '3']);
  assert.notEqual(result.status, 0);
  assert.match(result.stderr, /cut\.qvf/);
  if (process.env.QV_NATIVE_CLI) {
    const native = spawnSync(process.env.QV_NATIVE_CLI, ['run', file, '--seed', '1', '--steps', '3'], { encoding: 'utf8' });
    assert.equal(result.stderr, native.stderr);
    assert.equal(result.status, native.status);
  }
  assert.deepEqual(fs.readFileSync(file), cut);
  fs.rmSync(folder, { recursive: true });
});
