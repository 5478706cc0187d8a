'use strict';
// Calls one function of the scanner helper and prints what it resolved to as
// one JSON line, or {"rejected":{name, code, message}}, for the shell runners:
//
//   node scanner-call.js MODULE FUNCTION ARGUMENTS_JSON
//
// MODULE is the helper ("draftcore/scanner" in a host folder, its path in a
// checkout); ARGUMENTS_JSON is the array of the call's arguments.
const [helper, name, args] = process.argv.slice(2);
require(helper)[name](...JSON.parse(args)).then(
  (result) => console.log(JSON.stringify(result)),
  ({ name: error, code, message }) => console.log(JSON.stringify({ rejected: { name: error, code, message } })),
);
