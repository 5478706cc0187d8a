'use strict';
// The Node-API functions the addon takes from its host, as the lists in
// draftcore/src/lib/host_napi.h name them: { required, optional }.
const fs = require('node:fs');
const path = require('node:path');

function addonNodeApi() {
  const header = fs.readFileSync(path.join(__dirname, '..', '..', 'draftcore', 'src', 'lib', 'host_napi.h'), 'utf8');
  const list = (macro) => {
    const body = header.match(new RegExp(`#define ${macro}\\(X\\)((?:.*\\\\\\n)*.*)`))[1];
    return [...body.matchAll(/X\((\w+)\)/g)].map((match) => match[1]);
  };
  return { required: list('DRAFTCORE_REQUIRED_NODE_API'), optional: list('DRAFTCORE_OPTIONAL_NODE_API') };
}

module.exports = { addonNodeApi };
