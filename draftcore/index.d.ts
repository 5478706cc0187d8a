// The draft engine. The documents' types are generated from the JSON Schemas
// in schema/ (see documents.d.ts).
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

/** A probe: `n` + 100 in unsigned 32-bit arithmetic. Throws if `n` is not a number. */
export function plus100(n: number): number;
