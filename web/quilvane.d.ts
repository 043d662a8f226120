// Types of the JavaScript module quilvane.mjs (the engine in WebAssembly).

/** An engine of the programs: exact (the reference) or tiled (one result for any thread count). */
export type EngineName = 'exact' | 'tiled';

/** The display modes as the desktop program names them ("Biots" is the desktop program's only). */
export type DisplayMode =
  | 'Species' | 'Events' | 'Energy' | 'MutRate' | 'Pregnt' | 'Age' | 'Boost' | 'Related' | 'Alive'
  | 'Hormone' | 'Gender' | 'Extra';

export type ExtraOption =
  | 'BCOM' | 'SSF' | 'E_BCOM' | 'E_Cntxt' | 'E_GTCol' | 'SPVR' | 'H_Speed' | 'Radius' | 'Straight'
  | 'ESHARE' | 'EMATE' | 'EBUD';

export interface CreateOptions {
  columns?: number;  // default 177
  rows?: number;     // default 113
  mode?: number;     // initialisation mode 0..4 (quilvane-cli init --mode), default 0
  seed?: number;     // 0..4294967295; left out: the time in seconds
  biotSize?: number; // pixels per cell edge 1..20, default 4
}

export interface RunOptions {
  steps?: number;    // time steps; give steps or picks
  picks?: number;    // picks (exact engine only)
  seed?: number;     // the worker's seed; left out: the time in seconds
  engine?: EngineName;
  threads?: number;  // the tiled engine's threads (the threaded build), default 1
}

export interface RenderOptions {
  mode?: DisplayMode;   // default 'Species'
  extra?: ExtraOption;  // default 'BCOM'
  biotSize?: number;    // 1..20; 0 or left out: the surface's own
}

/** One step's statistics under the column names of quilvane-cli run --stats. */
export interface Statistics {
  clock: number;
  living: number;
  pregnant: number;
  mean_energy_percent: number;
  colour_classes: number;
  fight_limit: number;
  [column: string]: number;
}

/** A picture: an ImageData in a browser, the same fields in Node. */
export type Picture = ImageData | { data: Uint8ClampedArray; width: number; height: number };

export class World {
  /** A surface from a .qvf file's bytes; a refused file rejects with the programs' message. */
  static load(bytes: Uint8Array): Promise<World>;
  /** A new surface as quilvane-cli init makes it. */
  static create(options?: CreateOptions): Promise<World>;
  /** Runs as quilvane-cli run does; the same file and seed give the same bytes. */
  run(options: RunOptions): Promise<void>;
  /** Seeds the worker's random source; advance() goes on from there. */
  reseed(seed?: number): void;
  /** Goes on with the exact engine's run for picks picks; a run in any slices equals one run. Returns the picks made. */
  advance(picks: number): number;
  /** The threaded build only: runs on a thread of its own, held at first. */
  startThread(options?: { engine?: EngineName; threads?: number }): void;
  /** Lets the thread step. */
  release(): void;
  /** Returns once the thread rests between two action steps; read, draw and save only then. */
  hold(): void;
  /** Ends the thread's run. */
  endThread(): void;
  /** Picks with one step variant forced ('scalar', 'wasm'); false when this build lacks it. */
  picksWith(variant: string, picks: number): boolean;
  /** The .qvf bytes, as Save writes them. */
  save(): Uint8Array;
  /** One display, pixel for pixel what quilvane-cli render draws. */
  render(options?: RenderOptions): Picture;
  /** Cells per display value 0..256 in the last render. */
  histogram(): number[];
  /** The colours of display values 0..256 in the last render, 0xRRGGBB. */
  palette(): number[];
  statistics(): Statistics;
  readonly clock: number;
  readonly columns: number;
  readonly rows: number;
  readonly biotSize: number;
  /** Gives the surface's memory back; using the World after throws. */
  free(): void;
}

/** The engine module, started once for every World. */
export function engine(): Promise<unknown>;
/** Whether the engine is the threaded build (on a cross-origin isolated page). */
export function hasThreads(): Promise<boolean>;
/** The step variant the engine chose ('scalar', 'wasm'), or '' while it is still timing them. */
export function stepVariant(): Promise<string>;
