// The page's help (F1 or the ? control; Escape closes it): the keys, how
// to load and save, and the parameters of the address, made from the
// tables the page works from (shortcuts.mjs, settings.mjs).
import { Shortcuts, keyName } from './shortcuts.mjs';
import { describeSettings } from './settings.mjs';

function element(tag, text, children = []) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = text;
  e.append(...children);
  return e;
}

function table(head, rows) {
  const line = (tag, cells) => element('tr', undefined, cells.map((c) => element(tag, c)));
  return element('table', undefined, [element('thead', undefined, [line('th', head)]),
    element('tbody', undefined, rows.map((r) => line('td', r)))]);
}

const LoadAndSave = [
  'Load…: pick a .qvf file (Ctrl+O), or drop one anywhere on the page. A file the programs refuse is named with ' +
    'their reason, and the surface running goes on.',
  'Save: the surface as it is now, downloaded as surface-CLOCK.qvf (Ctrl+S).',
  'surface=ADDRESS in the address loads a .qvf from there when the page opens.',
];

const Parameters =
  'Add them to the address, e.g. index.html?mode=Energy&size=fit&biot=4&seed=7&cpu=50. A value out of range is ' +
  'named in a message and the default is used. wallpaper.html takes the same ones and shows the bare surface ' +
  '(controls=0&key=0) unless they say otherwise. The wallpaper hosts\' panels set some of them by the same names.';

// Fills box with the help and a close button that calls close.
export function fillHelp(box, close) {
  const closer = element('button', 'Close');
  closer.id = 'helpClose';
  closer.onclick = close;
  // two columns where the window is wide enough (page.css)
  const keys = element('section', undefined, [
    element('h3', 'Keys'),
    table(['Key', 'Does'], Shortcuts.map((s) => [s.keys.map(keyName).join(', '), s.says])),
    element('h3', 'Load and save'),
    ...LoadAndSave.map((t) => element('p', t)),
  ]);
  const parameters = element('section', undefined, [
    element('h3', 'Parameters of the address'),
    element('p', Parameters),
    table(['Parameter', 'Sets', 'Takes', 'Default'], describeSettings().map((d) => [d.name, d.means, d.takes, d.default])),
  ]);
  box.tabIndex = -1;
  box.replaceChildren(element('h2', 'Quilvane Surface: help'), element('div', undefined, [keys, parameters]), closer);
}
