'use strict';
// The drafts of the host matrix, as the texts a host would pass: the example,
// the benchmark's drafts of 125 and 500 heroes, names of one to four bytes in
// UTF-8, warning lines, and a text that is not a draft.
const fs = require('node:fs');
const path = require('node:path');
const { draft } = require('../../bench/draft');
const { smallDraft } = require('../addon/draft');

function unicodeDraft() {
  const renamed = { Axe: 'Ax\u00e9', Lina: 'Lina \u2192 \u4e2d\u6587', Lion: 'Lion \u{1F981}', Sven: 'Sv\u00ebn' };
  return Object.entries(renamed).reduce((json, [from, to]) => json.replaceAll(`"${from}"`, `"${to}"`),
    JSON.stringify(smallDraft()));
}

// Name: text.
function drafts() {
  return {
    example: fs.readFileSync(path.join(__dirname, '..', '..', 'examples', 'draft', 'draft.json'), 'utf8'),
    'full-125': JSON.stringify(draft(125)),
    'full-500': JSON.stringify(draft(500)),
    unicode: unicodeDraft(),
    warnings: JSON.stringify({ ...smallDraft(), soloWr: {}, winRateWith: { Lion: {} } }),
    malformed: '{\n  "heroConfigs": [1]\n}',
  };
}

module.exports = { drafts };
