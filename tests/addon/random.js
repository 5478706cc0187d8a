'use strict';
// A seeded pseudo-random source (mulberry32), so that generated drafts can be
// replayed: the differential test's and the benchmark's.

function makeRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const pick = (items) => items[Math.floor(next() * items.length)];
  const chance = (p) => next() < p;
  const some = (lo, hi, make) => Array.from({ length: int(lo, hi) }, make);
  const subset = (items, lo, hi) => some(lo, hi, () => pick(items));
  return { next, int, pick, chance, some, subset };
}

module.exports = { makeRandom };
