// The page's settings: what the URL's parameters, the wallpaper hosts'
// panels and the page's own controls may set, each with its range and
// default. A value out of range is not taken: the default stands and a
// message names the parameter. Plain data, no page, so Node tests it too.

// The displays as the desktop program names them ("Biots", the genome
// panel, is drawn by the desktop program only).
export const DisplayModes = ['Species', 'Events', 'Energy', 'MutRate', 'Pregnt', 'Age', 'Boost', 'Related', 'Alive',
  'Hormone', 'Gender', 'Extra'];
export const ExtraOptions = ['BCOM', 'SSF', 'E_BCOM', 'E_Cntxt', 'E_GTCol', 'SPVR', 'H_Speed', 'Radius', 'Straight',
  'ESHARE', 'EMATE', 'EBUD'];

export const Defaults = Object.freeze({
  mode: 'Species',
  extra: 'BCOM',
  size: 'fit',    // 'fit' (cells to fill the window at the biot size) or COLUMNSxROWS
  biot: 4,        // pixels per cell edge
  seed: null,     // null: the time in seconds
  init: 0,        // the initialisation mode of a new surface, 0..4
  cpu: 50,        // share of one core, as the desktop background's budget; above 100 only the tiled engine
  fps: 10,        // pictures a second
  engine: 'auto', // auto: tiled where the page is cross-origin isolated, else exact
  surface: '',    // a .qvf to load instead of a new surface
  key: 1,         // 1: show the key
  controls: 1,    // 0: the bare surface, as a wallpaper shows it
});

// The largest surface a file may hold along either side.
const MaxSide = 4096;

const wholeIn = (low, high) => (text) => {
  if (!/^\d+$/.test(text)) return undefined;
  const v = Number(text);
  return v >= low && v <= high ? v : undefined;
};

const nameIn = (names) => (text) => names.find((n) => n.toLowerCase() === String(text).trim().toLowerCase());

const Rules = {
  mode: { means: 'the display', read: nameIn(DisplayModes), says: `one of ${DisplayModes.join(', ')}` },
  extra: { means: 'what the Extra display shows', read: nameIn(ExtraOptions), says: `one of ${ExtraOptions.join(', ')}` },
  size: {
    means: 'the columns and rows of a new surface',
    read: (text) => {
      if (String(text).toLowerCase() === 'fit') return 'fit';
      const m = /^(\d+)x(\d+)$/i.exec(text);
      if (!m) return undefined;
      const [c, r] = [Number(m[1]), Number(m[2])];
      return c >= 1 && r >= 1 && c <= MaxSide && r <= MaxSide ? `${c}x${r}` : undefined;
    },
    says: `fit or COLUMNSxROWS, each from 1 to ${MaxSide}`,
  },
  biot: { means: 'pixels a cell edge of a new surface', read: wholeIn(1, 20), says: 'a whole number from 1 to 20' },
  seed: { means: 'the seed of the surface and its run', read: wholeIn(0, 4294967295), says: 'a whole number from 0 to 4294967295' },
  init: { means: 'how a new surface is set up', read: wholeIn(0, 4), says: 'a whole number from 0 to 4' },
  cpu: { means: 'the CPU budget', read: wholeIn(1, 1600), says: 'a whole number from 1 to 1600 (percent of one core)' },
  fps: { means: 'pictures a second', read: wholeIn(1, 60), says: 'a whole number from 1 to 60' },
  engine: { means: 'the engine (tiled needs a cross-origin isolated page)', read: nameIn(['auto', 'exact', 'tiled']), says: 'auto, exact or tiled' },
  surface: { means: 'a surface to load instead of a new one', read: (text) => String(text), says: 'the address of a .qvf file' },
  key: { means: 'show the key', read: wholeIn(0, 1), says: '0 or 1' },
  controls: { means: 'show the controls', read: wholeIn(0, 1), says: '0 or 1' },
};

export const SettingNames = Object.keys(Rules);

// Every setting with the values it takes and its default, as the help
// lists them: from the same rules that read them.
export function describeSettings() {
  return SettingNames.map((name) => ({ name, means: Rules[name].means, takes: Rules[name].says, default: show(Defaults[name]) }));
}

// One value for the named setting: { value } when taken, { problem } with
// the message when not (the caller keeps what it had).
export function readSetting(name, text) {
  const rule = Rules[name];
  if (!rule) return { problem: `${name}: not a setting of this page` };
  const value = rule.read(String(text));
  if (value === undefined) return { problem: `${name}=${text}: must be ${rule.says}; the default ${show(Defaults[name])} is used` };
  return { value };
}

function show(v) {
  return v === null ? '(the time)' : v === '' ? '(none)' : String(v);
}

// The settings of a query string ("?mode=Energy&biot=4"): the defaults,
// each replaced by a valid parameter, and one message per parameter that
// is not valid or not known.
export function settingsFromQuery(query) {
  const settings = { ...Defaults };
  const problems = [];
  for (const [name, text] of new URLSearchParams(query)) {
    if (!(name in Rules)) {
      problems.push(`${name}: not a parameter of this page (it knows ${SettingNames.join(', ')})`);
      continue;
    }
    const read = readSetting(name, text);
    if ('problem' in read) problems.push(read.problem);
    else settings[name] = read.value;
  }
  return { settings, problems };
}

// The surface's columns and rows for the settings in a window of the
// given size in CSS pixels: "fit" fills it at the biot size.
export function surfaceSize(settings, width, height) {
  if (settings.size !== 'fit') {
    const [c, r] = settings.size.split('x').map(Number);
    return { columns: c, rows: r };
  }
  const cells = (px) => Math.min(MaxSide, Math.max(1, Math.floor(px / settings.biot)));
  return { columns: cells(width), rows: cells(height) };
}
