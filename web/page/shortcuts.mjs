// The page's keyboard shortcuts as one table: the key handler runs them
// and the help lists them, so that the help cannot name a key the page
// does not take or leave out one it does. Plain data and functions, no
// page, so Node tests it too.

// The desktop program's display keys.
export const ModeKeys = { s: 'Species', e: 'Events', n: 'Energy', m: 'MutRate', p: 'Pregnt', a: 'Age', b: 'Boost',
  r: 'Related', l: 'Alive', h: 'Hormone', g: 'Gender', x: 'Extra' };

// Each shortcut: the keys that run it (event.key lowered, ctrl when Ctrl
// or Command is held with it; no other modifier for a plain key), what
// the help says of it, and the action it names (the page supplies the
// actions, with the argument).
export const Shortcuts = [
  { keys: [{ key: 'f1' }], says: 'Help: show / hide this list', action: 'help' },
  { keys: [{ key: 'escape', shown: 'Escape' }], says: 'Close the help', action: 'closeHelp' },
  { keys: [{ key: ' ', shown: 'Space' }, { key: 'enter', shown: 'Return' }], says: 'Start / Stop', action: 'startStop' },
  { keys: [{ key: 'o', ctrl: true }], says: 'Load a surface (.qvf)', action: 'load' },
  { keys: [{ key: 's', ctrl: true }], says: 'Save the surface (a download)', action: 'save' },
  { keys: [{ key: 'f11' }], says: 'Full screen on / off', action: 'fullScreen' },
  { keys: [{ key: 'd' }], says: 'Show / hide the controls', action: 'controls' },
  { keys: [{ key: 't' }], says: 'Show / hide the statistics charts', action: 'statistics' },
  ...Object.entries(ModeKeys).map(([key, mode]) => ({ keys: [{ key }], says: `Display ${mode}`, action: 'mode', argument: mode })),
];

// The shortcut a keydown event runs, or undefined.
export function shortcutOf(event) {
  const key = String(event.key).toLowerCase();
  const ctrl = Boolean(event.ctrlKey || event.metaKey);
  const plain = !ctrl && !event.altKey;
  return Shortcuts.find((s) => s.keys.some((k) => k.key === key && (k.ctrl ? ctrl && !event.altKey : plain)));
}

// A key as the help shows it: "Ctrl+O", "F1", "Space", "N".
export function keyName(k) {
  const name = k.shown ?? k.key.toUpperCase();
  return k.ctrl ? `Ctrl+${name}` : name;
}
