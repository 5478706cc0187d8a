// Runs the platform's draft-screen scanner (pickscope), window probe
// (framespot) and library tool (pickscope-hashes) as child processes and
// reads what they print. A program still running when the host exits
// (process.exit, an uncaught exception, or SIGINT, SIGTERM or SIGHUP when the
// host has no listener of its own for it) is killed, and the temporary
// folders made for it are removed.

/** How far a slot's recognition can be trusted. */
export type Verdict =
  /** The portrait fits its hero closely and far better than any other hero. */
  | 'sure'
  /** A guess: the portrait fits no hero well (a hero missing from the library,
   *  a portrait greyed as the game shows a hero not yet locked in) or fits
   *  two heroes alike. */
  | 'unsure'
  /** The box shows no hero: its colours are flat, or it fits the library's
   *  pictures of the empty box (entries named "empty"). */
  | 'empty';

/** One slot of a detailed scan: its best library entry and how sure it is. */
export interface SlotMatch {
  /** The winning library entry's name, as stored ("axe-2.png"). */
  name: string;
  /** Its hero: the name without ".png" and a last "-" and digits ("axe"). */
  hero: string;
  /** Colour distance × hash distance; lower is better (0 when either matches exactly). */
  score: number;
  /** Differing bits of the 64-bit portrait hash. */
  hashDistance: number;
  /** Mean absolute difference of the 24 strip colour means. */
  colorDistance: number;
  /** The best entry of any other hero; null when the library holds one hero. */
  runnerUp: { hero: string; score: number } | null;
  /** score / runnerUp.score (0 / 0 counts as 1), from 0 to 1; null without a runner-up. */
  ratio: number | null;
  verdict: Verdict;
}

/** pickscope recognised the ten heroes of the top bar. */
export interface HeroesFound {
  kind: 'heroes';
  /** The left team's five from left to right, then the right team's five. */
  heroes: string[];
}
/** The ten heroes with each slot's match, for `details: true`. */
export interface HeroesWithDetails extends HeroesFound {
  /** In the order of `heroes`. */
  slots: SlotMatch[];
}
/** No window titled "Dota 2" (or it could not be measured). */
export interface WindowNotFound {
  kind: 'windowNotFound';
}
/** The game window has a size the scanner has no layout for (see supportedSizes). */
export interface UnsupportedResolution {
  kind: 'unsupportedResolution';
  width: number;
  height: number;
}

/**
 * Why a program failed, from its exit status and the leading message of its
 * diagnostic.
 */
export type FailureReason =
  /** No hashes.json beside the program or in the working folder. */
  | 'libraryMissing'
  /** The hash library cannot be read or parsed, or an entry cannot be used (see checkLibrary). */
  | 'libraryInvalid'
  /** The hash library has no entries. */
  | 'noHeroes'
  /** The game window is minimised (Windows; on X11 that is a captureFailed). */
  | 'minimised'
  /** No X display to talk to, or the connection to it was lost (X11). */
  | 'noDisplay'
  /** The window could not be captured, or closed during the scan. */
  | 'captureFailed'
  /** The time limit ended the program. */
  | 'timedOut'
  /** The program ended otherwise than by its own failure: a signal, a crash status. */
  | 'crashed'
  /** Any other failure, or output the program never prints. */
  | 'other';

/** The program failed, timed out, or printed something it never prints. */
export interface ProgramFailed {
  kind: 'failed';
  reason: FailureReason;
  /** The exit status; null when the program was ended by a signal. */
  status: number | null;
  signal: string | null;
  /** True when the time limit ended the program, or the copy of `hashes`
   *  before it was started (status and signal are then null and the
   *  diagnostic says so). */
  timedOut: boolean;
  /** The program's standard error (its diagnostic), trimmed. */
  diagnostic: string;
  /** Its standard output, as printed. */
  output: string;
}
export type ScanResult = HeroesFound | WindowNotFound | UnsupportedResolution | ProgramFailed;
export type DetailedScanResult = HeroesWithDetails | WindowNotFound | UnsupportedResolution | ProgramFailed;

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
   * Time limit in milliseconds, 0 or more, of the whole call (a scan's copy
   * of `hashes` included); the program is killed when it is reached.
   * Infinity (or anything beyond about 24.8 days) for none. Default 30000.
   */
  timeoutMs?: number;
  /** The program to run instead of the one found for this platform. */
  executable?: string;
  /** Kills the program and rejects the call with an AbortError when it aborts. */
  signal?: AbortSignal;
}

export interface ScanOptions extends RunOptions {
  /**
   * The working folder, which must exist: pickscope writes its twelve PNG
   * files there and reads hashes.json from there when none lies beside the
   * executable. Default: a fresh temporary folder, removed after the run.
   */
  workDir?: string;
  /**
   * A hash library to copy into the working folder as hashes.json before the
   * run (unless a file of the same bytes is there already): a regular file of
   * at most 1 GiB (what pickscope reads). It is written under a name of its
   * own and renamed into place, so that scans sharing the folder read a whole
   * library, and a link standing there is replaced, never followed.
   */
  hashes?: string;
  /** Also report each slot's match and verdict (pickscope --details). */
  details?: boolean;
}

export interface WatchOptions extends ScanOptions {
  /**
   * How often a scan starts, in milliseconds (default 1000); a scan that takes
   * longer is followed by the next at once. Never two at a time.
   */
  intervalMs?: number;
}

/**
 * Scans the draft screen. Options left out or null count as none. Rejects
 * only when the program cannot be found or started, `workDir` is not an
 * existing folder (the error names it), `hashes` cannot be copied into the
 * working folder (the error names it: code ENOENT when it does not exist,
 * ERR_NOT_REGULAR_FILE for a directory, a FIFO or a device,
 * ERR_FS_FILE_TOO_LARGE beyond 1 GiB), an option is not one (a TypeError
 * for options that are not an object), or `signal` aborts the scan (an
 * AbortError; the program is killed).
 */
export function scanDraft(options: ScanOptions & { details: true }): Promise<DetailedScanResult>;
export function scanDraft(options?: ScanOptions | null): Promise<ScanResult>;

/**
 * Scans the draft screen over and over and yields a result whenever it
 * differs from the last one yielded: another kind, other names or verdicts,
 * another unsupported size, another failure reason. The first scan is always
 * yielded. Ends when `signal` aborts (the running scan is killed); without a
 * signal, when the host stops iterating. Its working folder is made once and
 * removed at the end (unless `workDir` is given). Its iteration rejects as
 * scanDraft does.
 */
export function watchDraft(options: WatchOptions & { details: true }): AsyncGenerator<DetailedScanResult, void, undefined>;
export function watchDraft(options?: WatchOptions | null): AsyncGenerator<ScanResult, void, undefined>;

/**
 * Finds the window with this title (compared exactly on X11; Windows ignores
 * case). Rejects only when the program cannot be found or started, the title
 * is not a string or the options not an object (a TypeError), `timeoutMs` is
 * not a time limit, or `signal` aborts the call.
 */
export function findWindow(title: string, options?: RunOptions | null): Promise<FindWindowResult>;

/** A window size in pixels. */
export interface WindowSize {
  width: number;
  height: number;
}
/** The window sizes the scanner has a layout for, by width and then height. */
export function supportedSizes(): WindowSize[];

/** What `pickscope-hashes check` found in a hash library. */
export interface LibraryChecked {
  kind: 'checked';
  /** No fault: no scan will end on this library. */
  sound: boolean;
  /** Each would end a scan: the file unreadable or unparsable (with line and
   *  column), an entry's hash text that does not decode or colour list of the
   *  wrong length (with the entry's place, counted from 1, and name), no entries. */
  faults: string[];
  /** Entries of different heroes that may be taken for each other, names that
   *  clean to nothing or end in ".PNG", hashes not of 8 bytes. */
  warnings: string[];
  /** Entries, heroes, pictures per hero, and the counts. */
  summary: string;
}
/** Checks a hash library with the package's pickscope-hashes. */
export function checkLibrary(file: string, options?: RunOptions | null): Promise<LibraryChecked | ProgramFailed>;

/** What `pickscope-hashes build` made. */
export interface LibraryBuilt {
  kind: 'built';
  /** The library written (the absolute path of `outFile`). */
  file: string;
  /** One per PNG file of the folder. */
  entries: number;
  /** The other files of the folder, each with the reason it was skipped. */
  skipped: { file: string; reason: string }[];
}
/**
 * Builds a hash library from a folder of portraits (one entry per PNG file,
 * named by its file name: "axe.png", and "axe-2.png" for a second picture of
 * the same hero). Writes nothing when a picture cannot be read: the result is
 * then `failed`, with the reason in its diagnostic.
 */
export function buildLibrary(folder: string, outFile: string, options?: RunOptions | null): Promise<LibraryBuilt | ProgramFailed>;

/** The path of the platform's program, or null when this platform has none. */
export function programPath(name: 'pickscope' | 'framespot' | 'pickscope-hashes'): string | null;
