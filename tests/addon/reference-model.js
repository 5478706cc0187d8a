'use strict';
// An independent model of the draft engine in plain JavaScript: takes a draft
// as a JavaScript value (already valid), evaluates it and writes the result
// text and the warning lines exactly as the addon should. The differential
// test compares the two.
//
// Draft shape: the input document with every record in object form. Tag
// "hero" may be a string, a list, null or absent; optional fields may be null
// or absent. The three win-rate maps may be plain objects or lists of
// [key, value] entries (inner maps too), so that repeated keys can be
// expressed; the entry given last wins.

// ---------------------------------------------------------------- numbers

// Exact decimal text of |x| rounded to `decimals` places, ties to even, as
// the C library's fixed formatting does with the exact binary value.
function fixedMagnitude(x, decimals) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, Math.abs(x));
  const bits = view.getBigUint64(0);
  const biased = Number((bits >> 52n) & 0x7ffn);
  let mantissa = bits & ((1n << 52n) - 1n);
  let exponent;
  if (biased === 0) {
    exponent = -1074;
  } else {
    mantissa |= 1n << 52n;
    exponent = biased - 1075;
  }
  // |x| = mantissa * 2^exponent; scaled = |x| * 10^decimals = num / den.
  let num = mantissa * 10n ** BigInt(decimals);
  let den = 1n;
  if (exponent >= 0) num <<= BigInt(exponent);
  else den <<= BigInt(-exponent);
  let quotient = num / den;
  const twiceRemainder = (num % den) * 2n;
  if (twiceRemainder > den || (twiceRemainder === den && quotient % 2n === 1n)) quotient += 1n;
  let digits = quotient.toString();
  if (decimals === 0) return digits;
  digits = digits.padStart(decimals + 1, '0');
  return `${digits.slice(0, -decimals)}.${digits.slice(-decimals)}`;
}

// Fixed notation with exactly `decimals` places; negative values (negative
// zero included) keep their sign, as printf-style formatting does.
function fixed(x, decimals) {
  const sign = x < 0 || Object.is(x, -0) ? '-' : '';
  return sign + fixedMagnitude(x, decimals);
}

// Rounds to the nearest integer, halves away from zero (C round()).
function roundHalfAway(x) {
  const whole = Math.trunc(x);
  const fraction = x - whole;
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

// The points text of the tag, counter and synergy reasons: two decimals,
// trailing zeros and then a trailing point removed.
function pointsText(v) {
  let text = fixed(roundHalfAway(v * 100) / 100, 2);
  text = text.replace(/0+$/, '');
  if (text.endsWith('.')) text = text.slice(0, -1);
  return text;
}

function twoDecimals(v) {
  return fixed(v, 2);
}

function sliderWeight(v) {
  return v <= 0 ? 0 : Math.exp((v - 5) * 0.9210340371976183);
}

// Shortest round-trip digits laid out as the output document requires.
function numberText(x) {
  if (!Number.isFinite(x)) return 'null';
  if (x === 0) return Object.is(x, -0) ? '-0.0' : '0.0';
  const sign = x < 0 ? '-' : '';
  const [mantissa, exponentText] = Math.abs(x).toExponential().split('e');
  const digits = mantissa.replace('.', '');
  const n = digits.length;
  const kk = Number(exponentText) + 1;
  let body;
  if (n <= kk && kk <= 16) body = `${digits}${'0'.repeat(kk - n)}.0`;
  else if (kk > 0 && kk <= 16) body = `${digits.slice(0, kk)}.${digits.slice(kk)}`;
  else if (kk > -5 && kk <= 0) body = `0.${'0'.repeat(-kk)}${digits}`;
  else if (n === 1) body = `${digits}e${kk - 1}`;
  else body = `${digits[0]}.${digits.slice(1)}e${kk - 1}`;
  return sign + body;
}

// ---------------------------------------------------------------- strings

const shortEscapes = { '"': '\\"', '\\': '\\\\', '\b': '\\b', '\t': '\\t', '\n': '\\n', '\f': '\\f', '\r': '\\r' };

function stringText(s) {
  let out = '"';
  for (const ch of s) {
    if (shortEscapes[ch] !== undefined) out += shortEscapes[ch];
    else if (ch.charCodeAt(0) < 0x20) out += `\\u00${ch.charCodeAt(0).toString(16).padStart(2, '0')}`;
    else out += ch;
  }
  return `${out}"`;
}

// ---------------------------------------------------------------- input

const sliderKeys = [
  'counteringEnemyTags', 'fulfillingRequirements', 'teamSynergies', 'unsupportedByTeam',
  'enemyCounterProvisions', 'directlyCountered', 'isDirectCounter', 'farmSensitivity',
  'outOfRolePick', 'personalWinRate', 'teamWinRate', 'enemyWinRate', 'powerCurveFix',
];

const present = (v) => v !== undefined && v !== null;

function normaliseTag(tag) {
  return {
    tagName: tag.tagName,
    ratio: present(tag.ratio) ? tag.ratio : undefined,
    hero: !present(tag.hero) ? undefined : typeof tag.hero === 'string' ? [tag.hero] : [...tag.hero],
  };
}

function normaliseHero(h) {
  return {
    name: h.name,
    directCounters: h.directCounters.map(normaliseTag),
    providesToTeam: h.providesToTeam.map(normaliseTag),
    requiresFromTeam: h.requiresFromTeam.map(normaliseTag),
    requiresFromEnemy: h.requiresFromEnemy.map(normaliseTag),
    farmRequirement: h.farmRequirement,
    powerCurve: [...h.powerCurve],
    forbiddenRoles: present(h.forbiddenRoles) ? [...h.forbiddenRoles] : undefined,
    playerWinRate: present(h.playerWinRate) ? { ...h.playerWinRate } : undefined,
    playerWinRateAgainst: present(h.playerWinRateAgainst) ? { ...h.playerWinRateAgainst } : undefined,
  };
}

const entriesOf = (m) => (Array.isArray(m) ? m : Object.entries(m));
const rateMap = (m) => new Map(entriesOf(m));
const pairMap = (m) => new Map(entriesOf(m).map(([k, inner]) => [k, rateMap(inner)]));

function normaliseDraft(d) {
  return {
    heroConfigs: d.heroConfigs.map(normaliseHero),
    playerCurrentTeam: [...d.playerCurrentTeam],
    enemyCurrentTeam: [...d.enemyCurrentTeam],
    playerRole: d.playerRole,
    sliders: sliderKeys.map((k) => d.sliders[k]),
    winRateAgainst: pairMap(d.winRateAgainst),
    winRateWith: pairMap(d.winRateWith),
    soloWr: rateMap(d.soloWr),
    defaultRequirements: [...d.defaultRequirements],
  };
}

// ---------------------------------------------------------------- context

// Lookups that warn go through here so the warning lines keep their order.
function makeContext(draft) {
  const warnings = [];
  return {
    draft,
    warnings,
    warn(line) {
      warnings.push(`${line}\n`);
    },
    soloWinRate(name) {
      if (draft.soloWr.has(name)) return draft.soloWr.get(name);
      this.warn(`Failed to find solo win rates for ${name}, is there a new hero?`);
      return 0.5;
    },
    findHero(name) {
      return draft.heroConfigs.find((h) => h.name === name);
    },
  };
}

// ---------------------------------------------------------------- team analysis

const ratio1 = (tag) => (tag.ratio === undefined ? 1 : tag.ratio);
const copyTag = (tag) => ({ tagName: tag.tagName, ratio: tag.ratio, hero: tag.hero && [...tag.hero] });

function collect(ctx, team, field) {
  const tags = [];
  for (const name of team) {
    const hero = ctx.findHero(name);
    if (hero) tags.push(...hero[field].map(copyTag));
  }
  return tags;
}

function netTags(b, a) {
  const out = [];
  for (const tag of b) {
    const match = a.find((x) => x.tagName === tag.tagName);
    const left = match ? ratio1(tag) - ratio1(match) : ratio1(tag);
    if (left > 0) out.push({ tagName: tag.tagName, ratio: left, hero: tag.hero && [...tag.hero] });
  }
  return out;
}

function mergeTags(list) {
  const out = [];
  for (const tag of list) {
    const entry = out.find((e) => e.tagName === tag.tagName);
    if (!entry) {
      out.push(copyTag(tag));
    } else if (tag.ratio === undefined) {
      entry.ratio = 2;
    } else {
      entry.ratio = ratio1(entry) + tag.ratio;
      if (tag.hero) entry.hero = entry.hero ? [...entry.hero, ...tag.hero] : [...tag.hero];
    }
  }
  return out.sort((x, y) => ratio1(y) - ratio1(x));
}

function teamCurve(ctx, team) {
  const curve = [0, 0, 0, 0];
  for (const hero of ctx.draft.heroConfigs) {
    if (team.includes(hero.name)) for (let i = 0; i < 4; i++) curve[i] += hero.powerCurve[i];
  }
  return curve;
}

function mean(values) {
  let sum = 0;
  for (const v of values) sum += v;
  return sum / values.length;
}

function pairRate(ctx, table, hero, other, line) {
  const row = table.get(hero);
  if (row && row.has(other)) return row.get(other);
  ctx.warn(line);
  return 0.5;
}

function draftWinRate(ctx, a, b) {
  if (a.length === 0) return 0.5;
  const solo = mean(a.map((m) => ctx.soloWinRate(m)));
  const againstRates = [];
  for (const x of a) {
    for (const y of b) {
      againstRates.push(pairRate(ctx, ctx.draft.winRateAgainst, x, y,
        `Failed to find win rates against ${y} as ${x}, is there a new hero?`));
    }
  }
  const against = b.length === 0 ? 0.5 : mean(againstRates);
  const withRates = [];
  a.forEach((x, i) => a.forEach((y, j) => {
    if (i !== j) {
      withRates.push(pairRate(ctx, ctx.draft.winRateWith, x, y,
        `Failed to find win rates with ${y} as ${x}, is there a new hero?`));
    }
  }));
  const withTeam = a.length === 1 ? 0.5 : mean(withRates);
  return (solo + against + withTeam) / 3;
}

function analyseTeams(ctx) {
  const { playerCurrentTeam: p, enemyCurrentTeam: e, defaultRequirements } = ctx.draft;
  const eProv = collect(ctx, e, 'providesToTeam');
  const eReq = collect(ctx, e, 'requiresFromTeam');
  const eCtr = collect(ctx, e, 'requiresFromEnemy');
  const pProv = collect(ctx, p, 'providesToTeam');
  const pCtr = collect(ctx, p, 'requiresFromEnemy');
  const pReq = [
    ...collect(ctx, p, 'requiresFromTeam'),
    ...defaultRequirements.map((d) => ({ tagName: d, ratio: 1, hero: ['default'] })),
  ];
  const side = (members, teamType, prov, req, ctr, otherProv) => ({
    members: [...members],
    teamType,
    rawProvides: mergeTags(prov),
    rawRequires: mergeTags(req),
    rawCounteredBy: mergeTags(ctr),
    netRequires: mergeTags(netTags(req, prov)),
    unmetCounters: mergeTags(netTags(ctr, otherProv)),
    powerCurve: teamCurve(ctx, members),
  });
  const player = side(p, 'PlayerTeam', pProv, pReq, pCtr, eProv);
  const enemy = side(e, 'EnemyTeam', eProv, eReq, eCtr, pProv);
  player.winRate = draftWinRate(ctx, p, e);
  enemy.winRate = draftWinRate(ctx, e, p);
  return { player, enemy };
}

// ---------------------------------------------------------------- reasons

// The reasons of one factor, in the order they were first made. Each reason
// remembers where its points number sits in its display text.
class Reasons {
  constructor() {
    this.byKey = new Map();
  }

  get(key) {
    return this.byKey.get(key);
  }

  // Makes or replaces the reason under `key`; a replaced reason keeps its place.
  set(key, reason) {
    this.byKey.set(key, reason);
    return reason;
  }

  total() {
    let sum = 0.0;
    for (const r of this.byKey.values()) sum += r.pointShift;
    return sum;
  }
}

// A display text with its points number: `before` + number + `after`.
function display(reason, before, number, after) {
  reason.displayString = before + number + after;
  reason.slotStart = before.length;
  reason.slotLength = number.length;
}

function reason(pointShift, friendly, enemy, label) {
  return { pointShift, friendly: [...friendly], enemy: [...enemy], label };
}

const joined = (names) => names.join(', ');

function appendMissingGrowing(list, names) {
  for (const n of names) if (!list.includes(n)) list.push(n);
}

// ---------------------------------------------------------------- factors

function counteringEnemyTags(c, ctx, analysis, w) {
  const reasons = new Reasons();
  for (const p of c.providesToTeam) {
    for (const u of analysis.enemy.unmetCounters) {
      if (u.tagName !== p.tagName) continue;
      const contributors = u.hero ? [...u.hero] : ['Enemy'];
      const points = w * Math.min(ratio1(p), ratio1(u));
      const key = `providing ${p.tagName} (counters enemy)`;
      let r = reasons.get(key);
      if (!r) {
        r = reasons.set(key, reason(points, [c.name], contributors, key));
      } else {
        r.pointShift += points;
        appendMissingGrowing(r.enemy, contributors);
      }
      display(r, 'Gains ', pointsText(r.pointShift),
        ` point(s) for providing ${p.tagName} that counters enemy ${joined(r.enemy)}`);
    }
  }
  return reasons;
}

function fulfillingRequirements(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const open = analysis.player.netRequires.filter((r) => !(r.hero && r.hero.includes(c.name)));
  for (const p of c.providesToTeam) {
    for (const req of open) {
      if (req.tagName !== p.tagName) continue;
      const contributors = req.hero ? [...req.hero] : ['Team'];
      const points = w * Math.min(ratio1(p), ratio1(req));
      const key = `providing ${p.tagName}`;
      let r = reasons.get(key);
      if (!r) {
        r = reasons.set(key, reason(points, contributors, [], key));
      } else {
        r.pointShift += points;
        appendMissingGrowing(r.friendly, contributors);
      }
      display(r, 'Gains ', pointsText(r.pointShift),
        ` point(s) for providing ${p.tagName} that was required by ${joined(r.friendly)}`);
    }
  }
  return reasons;
}

function unsupportedByTeam(c, ctx, analysis, w) {
  const reasons = new Reasons();
  for (const q of c.requiresFromTeam) {
    const provider = analysis.player.rawProvides.find((t) => t.tagName === q.tagName);
    const provided = provider ? ratio1(provider) : 0;
    const deficit = ratio1(q) - provided;
    if (!(deficit > 0)) continue;
    const loss = deficit * 4 * w;
    const key = `unmet ${q.tagName}`;
    const tail = ` point(s) as team doesn't currently provide enough ${q.tagName}`;
    let r = reasons.get(key);
    if (!r) {
      r = reasons.set(key, reason(-loss, [], [], key));
      display(r, 'Loses ', pointsText(loss), tail);
    } else {
      r.pointShift -= loss;
      display(r, 'Loses ', pointsText(Math.abs(r.pointShift)), tail);
    }
  }
  return reasons;
}

function enemyCounterProvisions(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const perHero = 4 * w;
  for (const q of c.requiresFromEnemy) {
    for (const e of analysis.enemy.rawProvides) {
      if (e.tagName !== q.tagName) continue;
      const contributors = e.hero ? [...e.hero] : ['Enemy'];
      const key = `Enemy ${joined(contributors)} has counter ${q.tagName}`;
      let r = reasons.get(key);
      if (!r) {
        r = reasons.set(key, reason(-contributors.length * perHero, [], contributors, key));
        display(r, 'Loses ', pointsText(Math.abs(r.pointShift)), ` as ${key} `);
      } else {
        const listed = new Set(r.enemy);
        for (const name of contributors) {
          if (listed.has(name)) continue;
          r.enemy.push(name);
          r.pointShift -= perHero;
        }
        display(r, `${c.name} loses `, pointsText(Math.abs(r.pointShift)), ` as ${key} `);
      }
    }
  }
  return reasons;
}

function directlyCountered(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const penalty = -4 * w;
  const enemies = new Set(analysis.enemy.members);
  const counters = [...new Set(c.directCounters.map((t) => t.tagName))];
  for (const name of counters) {
    if (!enemies.has(name)) continue;
    const key = `countered by ${name}`;
    const r = reasons.set(key, reason(penalty, [], [name], key));
    display(r, 'Loses ', pointsText(4 * w), ` as ${key}`);
  }
  return reasons;
}

function isDirectCounter(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const bonus = 4 * w;
  for (const e of analysis.enemy.members) {
    const config = ctx.findHero(e);
    if (!config || config.directCounters.length === 0) continue;
    if (!config.directCounters.some((t) => t.tagName === c.name)) continue;
    const key = `counters ${e}`;
    const r = reasons.set(key, reason(bonus, [c.name], [e], key));
    display(r, 'Gains ', pointsText(bonus), ` point as ${c.name} is a direct counter to ${e}`);
  }
  return reasons;
}

function sameHeroList(a, b) {
  if (!a || !b) return !a && !b;
  return a.length === b.length && a.every((x, i) => x === b[i]);
}

function teamSynergies(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const bonus = 4 * w;
  for (const q of c.requiresFromTeam) {
    for (const e of analysis.player.rawProvides) {
      if (e.tagName !== q.tagName || sameHeroList(q.hero, e.hero)) continue;
      const contributors = e.hero ? [...e.hero] : ['Default'];
      const key = `team provides ${q.tagName}`;
      let r = reasons.get(key);
      if (!r) {
        r = reasons.set(key, reason(bonus, contributors, [], key));
        display(r, 'Gains ', pointsText(bonus), ` as ${key} `);
      } else {
        const listed = new Set(r.friendly);
        for (const name of contributors) if (!listed.has(name)) r.friendly.push(name);
        display(r, `${c.name} gains `, pointsText(r.pointShift), ` as ${key} `);
      }
    }
  }
  return reasons;
}

const phases = ['laning', 'early', 'mid', 'late'];

function powerCurveFix(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const n = ctx.draft.playerCurrentTeam.length;
  if (n === 0) return reasons;
  const a = Math.min(n, 2);
  const b = Math.max(n - 2, 0);
  const ideal = [7 * a + 5 * b, 6 * a + 5 * b, 5 * n, 5 * n];
  phases.forEach((phase, i) => {
    const team = analysis.player.powerCurve[i];
    const gap = ideal[i] - team;
    const change = Math.abs(gap) - Math.abs(gap - c.powerCurve[i]);
    if (Math.abs(change) < 1e-9) return;
    const points = change * 0.08 * w;
    const r = reasons.set(`${phase}_balance`, reason(points, [c.name], [], `${phase} phase balance`));
    const tail = (verb) => ` for ${verb} ${phase} game power curve balance (team: ${fixed(team, 0)} \u2192 ideal: ${fixed(ideal[i], 0)})`;
    if (change > 0) display(r, 'Gains ', twoDecimals(points), tail('improving'));
    else display(r, 'Loses ', twoDecimals(Math.abs(points)), tail('worsening'));
  });
  return reasons;
}

function pairRateFactor(c, ctx, w, members, table, keyPrefix, isTeam, preposition) {
  const reasons = new Reasons();
  const base = ctx.soloWinRate(c.name);
  const baseline = 100 * base;
  for (const m of members) {
    if (isTeam && m === c.name) continue;
    const row = table.get(c.name);
    if (!row || !row.has(m)) continue;
    const entry = row.get(m);
    const diff = (entry - base) * 100;
    if (diff === 0) continue;
    const points = (diff / 5) * w;
    const key = `${keyPrefix}${m}`;
    const r = reasons.set(key, reason(points, isTeam ? [m] : [], isTeam ? [] : [m], key));
    display(r, diff > 0 ? 'Gains ' : 'Loses ', twoDecimals(Math.abs(points)),
      ` for having ${diff > 0 ? 'good' : 'bad'} win rate ${preposition} ${m} (${fixed(100 * entry, 0)}%, baseline ${fixed(baseline, 0)}%)`);
  }
  return reasons;
}

function enemyWinRate(c, ctx, analysis, w) {
  return pairRateFactor(c, ctx, w, analysis.enemy.members, ctx.draft.winRateAgainst, 'vs_', false, 'against');
}

function teamWinRate(c, ctx, analysis, w) {
  return pairRateFactor(c, ctx, w, analysis.player.members, ctx.draft.winRateWith, 'with_', true, 'with');
}

function personalWinRate(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const record = c.playerWinRate;
  if (!record || record.games === 0) return reasons;
  const rate = ((record.wins + 50) / (record.games + 100)) * 100;
  const points = (rate - 50) * 0.3 * w;
  if (points === 0) return reasons;
  const magnitude = Math.abs(points);
  const r = reasons.set('personal_performance', reason(points, [], [], 'personal_performance'));
  display(r, points > 0 ? 'Gains ' : 'Loses ', twoDecimals(magnitude),
    ` point${Math.abs(magnitude - 1) < 1e-9 ? '' : 's'} for player being ${points > 0 ? 'good' : 'bad'} with this hero (${fixed(rate, 1)}%)`);
  return reasons;
}

function outOfRolePick(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const penalty = -4 * w;
  const role = ctx.draft.playerRole;
  if (!c.forbiddenRoles || role === 'ALL') return reasons;
  if (!c.forbiddenRoles.includes(role)) return reasons;
  const r = reasons.set('out_of_role_penalty', reason(penalty, [], [], 'out_of_role_penalty'));
  display(r, `${c.name} loses `, twoDecimals(Math.abs(penalty)), ' point(s) for being picked out of role');
  return reasons;
}

function farmSensitivity(c, ctx, analysis, w) {
  const reasons = new Reasons();
  const mates = ctx.draft.playerCurrentTeam.filter((m) => m !== c.name);
  const n = mates.length;
  if (n < 2 || n > 4) return reasons;
  let committed = 0;
  for (const h of ctx.draft.heroConfigs) if (mates.includes(h.name)) committed += h.farmRequirement;
  const budget = (15 - committed) / (5 - n);
  const diff = Math.abs(c.farmRequirement - budget);
  const steps = Math.floor(diff * 0.5);
  if (steps === 0) return reasons;
  const penalty = w * -steps;
  const magnitude = Math.abs(penalty);
  const r = reasons.set('farm_sensitivity_penalty', reason(penalty, [], [], 'farm_sensitivity_penalty'));
  display(r, `${c.name} loses `, twoDecimals(magnitude),
    ` point${magnitude === 1 ? '' : 's'} for farm requirement ${fixed(c.farmRequirement, 1)} vs budget ${fixed(budget, 1)} (diff ${fixed(diff, 1)})`);
  return reasons;
}

// Evaluation order; `text` is the form the factor writes its points in.
const factors = [
  { id: 'countering_enemy_tags', label: 'Countering Enemy Tags', slider: 0, compute: counteringEnemyTags, text: pointsText },
  { id: 'team_synergies', label: 'Team Synergies', slider: 2, compute: teamSynergies, text: pointsText },
  { id: 'fulfilling_requirements', label: 'Fulfilling Requirements', slider: 1, compute: fulfillingRequirements, text: pointsText },
  { id: 'unsupported_by_team', label: 'Unsupported by Team', slider: 3, compute: unsupportedByTeam, text: pointsText },
  { id: 'enemy_counter_provisions', label: 'Enemy Counter Provisions', slider: 4, compute: enemyCounterProvisions, text: pointsText },
  { id: 'directly_countered', label: 'Directly Countered', slider: 5, compute: directlyCountered, text: pointsText },
  { id: 'is_direct_counter', label: 'Is Direct Counter', slider: 6, compute: isDirectCounter, text: pointsText },
  { id: 'power_curve_fix', label: 'Power Curve Fix', slider: 12, compute: powerCurveFix, text: twoDecimals },
  { id: 'enemy_win_rate', label: 'Enemy Win Rate', slider: 11, compute: enemyWinRate, text: twoDecimals },
  { id: 'personal_win_rate', label: 'Personal Win Rate', slider: 9, compute: personalWinRate, text: twoDecimals },
  { id: 'team_win_rate', label: 'Team Win Rate', slider: 10, compute: teamWinRate, text: twoDecimals },
  { id: 'out_of_role_pick', label: 'Out of Role Pick', slider: 8, compute: outOfRolePick, text: twoDecimals },
  { id: 'farm_sensitivity', label: 'Farm Sensitivity', slider: 7, compute: farmSensitivity, text: twoDecimals },
];

// ---------------------------------------------------------------- driver

function heroGameWinRate(ctx, c, enemies) {
  const row = ctx.draft.winRateAgainst.get(c.name);
  if (!row || enemies.length === 0) return 0.5;
  return mean(enemies.map((e) => {
    if (row.has(e)) return row.get(e);
    ctx.warn(`Failed to find win rate against ${e} as ${c.name}, is there a new hero?`);
    return 0.5;
  }));
}

function rescale(heroes) {
  if (heroes.length === 0) return;
  for (const { factor } of heroes[0].scoring) {
    const scores = heroes.map((h) => h.scoring.find((s) => s.factor === factor));
    const values = scores.map((s) => s.rawScore);
    const avg = mean(values);
    const sd = Math.sqrt(mean(values.map((x) => (x - avg) * (x - avg))));
    const scale = Math.max(sd, 2.0);
    for (const s of scores) {
      const x = s.rawScore;
      const y = sd < 1e-10 ? 0 : x / scale;
      s.rawScore = y;
      const r = Math.abs(x) > 1e-12 ? y / x : 0;
      for (const reasonOf of s.reasons.byKey.values()) {
        const oldText = factor.text(Math.abs(reasonOf.pointShift));
        reasonOf.pointShift *= r;
        const newText = factor.text(Math.abs(reasonOf.pointShift));
        if (oldText === newText) continue;
        const { displayString: text, slotStart: at, slotLength: length } = reasonOf;
        const sign = text[at] === '-' ? '-' : '';
        reasonOf.displayString = text.slice(0, at) + sign + newText + text.slice(at + length);
      }
    }
  }
}

function evaluateDraft(input) {
  const draft = normaliseDraft(input);
  const ctx = makeContext(draft);
  const analysis = analyseTeams(ctx);
  const heroes = draft.heroConfigs.map((c) => {
    const scoring = factors.map((factor) => {
      const reasons = factor.compute(c, ctx, analysis, sliderWeight(draft.sliders[factor.slider]));
      return { factor, reasons, rawScore: reasons.total() };
    });
    let total = 0;
    for (const s of scoring) total += s.rawScore;
    for (const s of scoring) s.computedScore = s.rawScore;
    scoring.sort((x, y) => y.rawScore - x.rawScore);
    const globalRate = ctx.soloWinRate(c.name);
    const gameRate = heroGameWinRate(ctx, c, analysis.enemy.members);
    return { detail: c, globalRate, gameRate, scoring, total };
  });
  rescale(heroes);
  for (const h of heroes) {
    h.total = 0;
    for (const s of h.scoring) h.total += s.rawScore;
  }
  heroes.sort((x, y) => y.total - x.total);
  return { heroes, analysis, warnings: ctx.warnings };
}

// ---------------------------------------------------------------- writer

const list = (items, write) => `[${items.map(write).join(',')}]`;
const object = (pairs) => `{${pairs.map(([k, v]) => `${stringText(k)}:${v}`).join(',')}}`;
const strings = (items) => list(items, stringText);

function tagText(t) {
  return object([
    ['tagName', stringText(t.tagName)],
    ['ratio', t.ratio === undefined ? 'null' : numberText(t.ratio)],
    ['hero', t.hero ? strings(t.hero) : 'null'],
  ]);
}

const recordText = (r) => (r ? object([['games', String(r.games)], ['wins', String(r.wins)]]) : 'null');

function heroText(h) {
  const d = h.detail;
  return object([
    ['name', stringText(d.name)],
    ['directCounters', list(d.directCounters, tagText)],
    ['providesToTeam', list(d.providesToTeam, tagText)],
    ['requiresFromTeam', list(d.requiresFromTeam, tagText)],
    ['requiresFromEnemy', list(d.requiresFromEnemy, tagText)],
    ['farmRequirement', numberText(d.farmRequirement)],
    ['powerCurve', list(d.powerCurve, numberText)],
    ['forbiddenRoles', d.forbiddenRoles ? strings(d.forbiddenRoles) : 'null'],
    ['playerWinRate', recordText(d.playerWinRate)],
    ['playerWinRateAgainst', recordText(d.playerWinRateAgainst)],
    ['heroGlobalWinRate', numberText(h.globalRate)],
    ['heroGameWinRate', numberText(h.gameRate)],
  ]);
}

function reasonText(r) {
  return object([
    ['point_shift', numberText(r.pointShift)],
    ['friendly_contributors', strings(r.friendly)],
    ['enemy_contributors', strings(r.enemy)],
    ['label_string', stringText(r.label)],
    ['display_string', stringText(r.displayString)],
  ]);
}

function factorText(s) {
  return object([
    ['id', stringText(s.factor.id)],
    ['label_string', stringText(s.factor.label)],
    ['raw_score', numberText(s.rawScore)],
    ['score_reasons', object([...s.reasons.byKey].map(([k, r]) => [k, reasonText(r)]))],
  ]);
}

function teamText(t) {
  const [laning, early, mid, late] = t.powerCurve.map(numberText);
  return object([
    ['members', strings(t.members)],
    ['team_type', stringText(t.teamType)],
    ['raw_provides', list(t.rawProvides, tagText)],
    ['raw_requires', list(t.rawRequires, tagText)],
    ['raw_countered_by', list(t.rawCounteredBy, tagText)],
    ['net_requires', list(t.netRequires, tagText)],
    ['unmet_counters', list(t.unmetCounters, tagText)],
    ['team_power_curve', object([['laning', laning], ['early', early], ['mid', mid], ['late', late]])],
    ['net_draft_win_rate', numberText(t.winRate)],
  ]);
}

// Returns { text, stderr, computedScores }: the result document, the warning
// lines in the order the engine writes them, and for each ranked candidate
// the points of every factor (by id) as computed, before rescaling.
function evaluate(draft) {
  const { heroes, analysis, warnings } = evaluateDraft(draft);
  const text = object([
    ['heroes', list(heroes, (h) => object([
      ['hero_detail', heroText(h)],
      ['scoring', list(h.scoring, factorText)],
      ['total_score', numberText(h.total)],
    ]))],
    ['team1', teamText(analysis.player)],
    ['team2', teamText(analysis.enemy)],
    ['pickOutput', '[0.0,0.0,0.0,0.0]'],
  ]);
  const computedScores = heroes.map((h) => Object.fromEntries(h.scoring.map((s) => [s.factor.id, s.computedScore])));
  return { text, stderr: warnings.join(''), computedScores };
}

module.exports = { evaluate, sliderKeys };
