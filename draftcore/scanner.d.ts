// Runs the platform's draft-screen scanner (pickscope) and window probe
// (framespot) as child processes and reads what they print.

/** pickscope recognised the ten heroes of the top bar. */
export interface HeroesFound {
  kind: 'heroes';
  /** The left team's five from left to right, then the right team's five. */
  heroes: string[];
}
/** No window titled "Dota 2" (or it could not be measured). */
export interface WindowNotFound {
  kind: 'windowNotFound';
}
/** The game window has a size the scanner has no layout for. */
export interface UnsupportedResolution {
  kind: 'unsupportedResolution';
  width: number;
  height: number;
}
/** The program failed, timed out, or printed something it never prints. */
export interface ProgramFailed {
  kind: 'failed';
  /** The exit status; null when the program was ended by a signal. */
  status: number | null;
  signal: string | null;
  /** True when the time limit ended the program. */
  timedOut: boolean;
  /** The program's standard error (its diagnostic), trimmed. */
  diagnostic: string;
  /** Its standard output, as printed. */
  output: string;
}
export type ScanResult = HeroesFound | WindowNotFound | UnsupportedResolution | ProgramFailed;

/** framespot found the window: its outer frame in screen coordinates. */
export interface WindowFound {
  kind: 'found';
  x: number;
  y: number;
  width: number;
  height: number;
}
/** No top-level window has that title. */
export interface WindowMissing {
  kind: 'notFound';
}
/** The window was found but its rectangle could not be read. */
export interface WindowDimensionsFailed {
  kind: 'dimensionsFailed';
}
/** framespot was started without a title and printed its usage line. */
export interface ProbeUsage {
  kind: 'usage';
}
export type FindWindowResult = WindowFound | WindowMissing | WindowDimensionsFailed | ProbeUsage | ProgramFailed;

export interface RunOptions {
  /**
   * Time limit in milliseconds, 0 or more; the program is killed when it is
   * reached. Infinity (or anything beyond about 24.8 days) for none. Default 30000.
   */
  timeoutMs?: number;
  /** The program to run instead of the one found for this platform. */
  executable?: string;
}

export interface ScanOptions extends RunOptions {
  /**
   * The working folder: pickscope writes its twelve PNG files there and reads
   * hashes.json from there when none lies beside the executable. Default: a
   * fresh temporary folder, removed after the run.
   */
  workDir?: string;
  /** A hash library to copy into the working folder as hashes.json before the run. */
  hashes?: string;
}

/**
 * Scans the draft screen. Rejects only when the program cannot be found or
 * started, `hashes` cannot be copied into the working folder, or `timeoutMs`
 * is not a time limit.
 */
export function scanDraft(options?: ScanOptions): Promise<ScanResult>;

/**
 * Finds the window with this title (compared exactly on X11; Windows ignores
 * case). Rejects only when the program cannot be found or started, or
 * `timeoutMs` is not a time limit.
 */
export function findWindow(title: string, options?: RunOptions): Promise<FindWindowResult>;

/** The path of the platform's program ("pickscope" or "framespot"), or null when this platform has none. */
export function programPath(name: 'pickscope' | 'framespot'): string | null;
