// The page's settings at their boundaries: what the URL may set, what it
// may not, and the surface size a window asks for.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Defaults, readSetting, settingsFromQuery, surfaceSize } from '../page/settings.mjs';

test('each setting takes its range and refuses one past each end', () => {
  const cases = [
    ['biot', '1', 1], ['biot', '20', 20], ['biot', '0', null], ['biot', '21', null], ['biot', '4.5', null],
    ['cpu', '1', 1], ['cpu', '1600', 1600], ['cpu', '0', null], ['cpu', '1601', null],
    ['fps', '1', 1], ['fps', '60', 60], ['fps', '61', null],
    ['seed', '0', 0], ['seed', '4294967295', 4294967295], ['seed', '4294967296', null], ['seed', '-1', null],
    ['init', '4', 4], ['init', '5', null],
    ['mode', 'energy', 'Energy'], ['mode', 'Biots', null], ['mode', 'Colours', null],
    ['extra', 'spvr', 'SPVR'], ['extra', 'BCOM ', 'BCOM'],
    ['size', 'fit', 'fit'], ['size', '177x113', '177x113'], ['size', '4096x1', '4096x1'], ['size', '4097x1', null],
    ['size', '0x10', null], ['size', '10', null],
    ['engine', 'tiled', 'tiled'], ['engine', 'Auto', 'auto'], ['engine', 'fast', null],
  ];
  for (const [name, text, expected] of cases) {
    const read = readSetting(name, text);
    if (expected === null) assert.match(read.problem, new RegExp(`^${name}=`), `${name}=${text}`);
    else assert.deepEqual(read, { value: expected }, `${name}=${text}`);
  }
});

test('a query keeps the defaults where a parameter is bad and names it', () => {
  const { settings, problems } = settingsFromQuery('?mode=Energy&biot=99&cpu=30&colour=red');
  assert.equal(settings.mode, 'Energy');
  assert.equal(settings.cpu, 30);
  assert.equal(settings.biot, Defaults.biot);
  assert.equal(problems.length, 2);
  assert.match(problems[0], /^biot=99: must be a whole number from 1 to 20; the default 4 is used/);
  assert.match(problems[1], /^colour: not a parameter of this page/);
});

test('fit fills the window at the biot size, at least one cell', () => {
  assert.deepEqual(surfaceSize({ ...Defaults, biot: 4 }, 1280, 720), { columns: 320, rows: 180 });
  assert.deepEqual(surfaceSize({ ...Defaults, biot: 4 }, 1281, 723), { columns: 320, rows: 180 });
  assert.deepEqual(surfaceSize({ ...Defaults, biot: 20 }, 10, 10), { columns: 1, rows: 1 });
  assert.deepEqual(surfaceSize({ ...Defaults, size: '48x32' }, 1280, 720), { columns: 48, rows: 32 });
});
