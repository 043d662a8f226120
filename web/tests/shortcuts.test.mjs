// The page's keys: which keydown runs which shortcut, with and without
// modifiers, and that the help's key names are the ones it takes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shortcuts, keyName, shortcutOf } from '../page/shortcuts.mjs';

const down = (key, modifiers = {}) => ({ key, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...modifiers });

test('each key runs its shortcut and only with its modifiers', () => {
  const cases = [
    [down('F1'), 'help'], [down('Escape'), 'closeHelp'], [down(' '), 'startStop'], [down('Enter'), 'startStop'],
    [down('o', { ctrlKey: true }), 'load'], [down('O', { ctrlKey: true, shiftKey: true }), 'load'],
    [down('s', { metaKey: true }), 'save'], [down('s', { ctrlKey: true }), 'save'],
    [down('d'), 'controls'], [down('t'), 'statistics'], [down('F11'), 'fullScreen'],
    [down('n'), 'mode:Energy'], [down('N', { shiftKey: true }), 'mode:Energy'], [down('x'), 'mode:Extra'],
    [down('l'), 'mode:Alive'], [down('s'), 'mode:Species'],
    // a plain key with Ctrl or Alt, a Ctrl key without it or with Alt, and keys the page leaves alone
    [down('n', { ctrlKey: true }), undefined], [down('s', { altKey: true }), undefined], [down('o'), undefined],
    [down('s', { ctrlKey: true, altKey: true }), undefined], [down('q'), undefined], [down('F2'), undefined],
    [down('Tab'), undefined],
  ];
  for (const [event, expected] of cases) {
    const s = shortcutOf(event);
    const got = s && (s.argument ? `${s.action}:${s.argument}` : s.action);
    assert.equal(got, expected, JSON.stringify(event));
  }
});

test('the help names every key as it is pressed', () => {
  const names = Shortcuts.flatMap((s) => s.keys.map(keyName)).sort();
  assert.deepEqual(names, ['A', 'B', 'Ctrl+O', 'Ctrl+S', 'D', 'E', 'Escape', 'F1', 'F11', 'G', 'H', 'L', 'M', 'N', 'P', 'R',
    'Return', 'S', 'Space', 'T', 'X']);
});
