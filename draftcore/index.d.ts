// The draft engine. The documents' types are generated from the JSON Schemas
// in schema/ (see documents.d.ts).
import type { FactorId, Sliders } from './documents';

export * from './documents';

/**
 * Evaluates a draft: `text` is a JSON text of the form `DraftInput`. Returns
 * the JSON text of a `DraftResult`, or the text "Pickerfailure" when the
 * draft does not parse (the reason, with its line and column, is then written
 * as one line to the process's standard error). Heroes missing from the
 * win-rate tables count as 0.5 and write warning lines to standard error.
 * Runs on the calling thread. Throws if `text` is not a string, and with the
 * code "ERR_STRING_TOO_LONG" if the result would be longer than the longest
 * string the host can make (2^29 - 24 characters in V8).
 */
export function processInput(text: string): string;

/**
 * The same evaluation computed off the JavaScript thread: resolves to the
 * same text `processInput` returns, writing the same warning lines in the
 * same order, so a host's UI stays free while a large draft is evaluated.
 * Throws at once, as `processInput` does, if `text` is not a string; rejects
 * with the code "ERR_STRING_TOO_LONG" where `processInput` throws it.
 */
export function processInputAsync(text: string): Promise<string>;

export interface EvaluateOptions {
  /**
   * Also write the warning lines, and the line of a draft that does not
   * parse, to the process's standard error, exactly as `processInput` does.
   * Default false: nothing is written.
   */
  stderr?: boolean;
}

/** The warning lines of one evaluation (a missing win rate, say). */
export interface Warnings {
  /**
   * The first lines, in the order the engine wrote them, without their line
   * feeds: at most 1,000 of them, and at most 1 MiB of text.
   */
  lines: string[];
  /** How many lines there were, the ones not kept included. */
  total: number;
}

/** Where and why a draft did not parse, as the engine's reader found it. */
export interface DraftError {
  /** What is wrong: "missing field `farmRequirement`", "invalid type: string \"6.5\", expected f64", ... */
  reason: string;
  /** The line where reading stopped, counted from 1. */
  line: number;
  /** The column, in bytes of UTF-8 from the line's start, counted from 1. */
  column: number;
  /**
   * The same place as the count of bytes of the text's UTF-8 form before it:
   * the index into the string where the text is ASCII.
   */
  offset: number;
  /**
   * The value being read, as JavaScript reaches it in the draft:
   * "heroConfigs[3].powerCurve", "soloWr[\"Anti-Mage\"]"; "" for the document
   * itself. A record given as an array is named by its fields all the same.
   */
  path: string;
  /**
   * "<reason> at line L column C": the line `processInput` writes, after its
   * "Failed to parse the draft input: ".
   */
  description: string;
}

/** A draft evaluated: the result text and the warnings. */
export interface DraftEvaluated {
  ok: true;
  /** The JSON text of a `DraftResult`: the very string `processInput` returns. */
  result: string;
  warnings: Warnings;
}

/** A draft that does not parse (it is not evaluated, so there are no warnings). */
export interface DraftRefused {
  ok: false;
  error: DraftError;
}

export type DraftOutcome = DraftEvaluated | DraftRefused;

/**
 * Evaluates a draft as `processInput` does, writing nothing to standard error
 * unless `options.stderr` is true: the warning lines and the reason a draft
 * does not parse come back in the outcome. Throws where `processInput`
 * throws, and if `options` is not an object or its `stderr` not a boolean.
 * (A call that throws ERR_STRING_TOO_LONG returns no warnings.)
 */
export function evaluateDraft(text: string, options?: EvaluateOptions): DraftOutcome;

/** evaluateDraft computed off the JavaScript thread, as processInputAsync is. */
export function evaluateDraftAsync(text: string, options?: EvaluateOptions): Promise<DraftOutcome>;

/**
 * The weight a slider's value gives its factor, as the engine computes it:
 * 10^((v - 5) / 2.5), so 5 gives 1, 7.5 gives 10 and 10 gives 100; 0 at or
 * below 0. Throws if `v` is not a number.
 */
export function sliderWeight(v: number): number;

/** One of the thirteen scoring factors. */
export interface Factor {
  readonly id: FactorId;
  /** Its name as results write it (`label_string`): "Team Synergies". */
  readonly label: string;
  /** The key of its slider in `DraftInput["sliders"]`. */
  readonly sliderKey: keyof Sliders;
  /** The slider's place in the sliders' array form, 0 to 12. */
  readonly sliderIndex: number;
  /** Where the factor comes in evaluation order, 1 to 13. */
  readonly order: number;
  /** One sentence of what gains or loses a candidate points. */
  readonly summary: string;
}

/** The thirteen factors in evaluation order (frozen). */
export const factors: readonly Factor[];

/** What is running (frozen). */
export const version: {
  /** The package's version. */
  readonly package: string;
  /** The version the engine binary was built as: the package's, unless the binary is another build. */
  readonly engine: string;
  /** How the binary was built: "Windows x86_64, GNU 12.0.0, Release" and the like. */
  readonly build: string;
  /** The Node-API version the engine needs of its host (compare `process.versions.napi`). */
  readonly nodeApi: number;
};

/** A probe: `n` + 100 in unsigned 32-bit arithmetic. Throws if `n` is not a number. */
export function plus100(n: number): number;
