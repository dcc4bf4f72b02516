// The pages' solver against the library: for every JSON document that
// choice-explain wrote into $CHOICE_EXPLAIN_JSON (a folder), the solver is
// given each component's judgments as the document states them and must
// reproduce its weights, index, intervals, ties, judgments and rank ranges.
// Then properties that need no library: the normal equations, resistances
// of small graphs worked by hand, and a re-solve after a change of flows
// against a fresh factorisation.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const solver = require(path.join(__dirname, "..", "..", "web", "solver.js"));

function close(actual, expected, tolerance, what) {
  if (expected === null) {
    assert.ok(actual === null || Number.isNaN(actual), `${what}: ${actual}, expected none`);
    return;
  }
  const scale = Math.max(1, Math.abs(expected));
  assert.ok(Math.abs(actual - expected) <= tolerance * scale,
            `${what}: ${actual}, expected ${expected}`);
}

function relative(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance * Math.abs(expected),
            `${what}: ${actual}, expected ${expected}`);
}

// The component as the page receives it: names and arcs (tail b, head a,
// the flow s log2 stated).
function componentInput(component, scale) {
  const names = component.ranking.map((r) => r.name);
  const index = new Map(names.map((name, i) => [name, i]));
  const arcs = component.judgments.map((j) => [index.get(j.b), index.get(j.a)]);
  const flows = component.judgments.map((j) => scale * Math.log2(j.stated));
  return { names, arcs, flows };
}

const folder = process.env.CHOICE_EXPLAIN_JSON;
const documents = folder ? fs.readdirSync(folder).filter((f) => f.endsWith(".json")).sort() : [];

test("documents of the library are given", () => {
  assert.ok(documents.length > 0, "set CHOICE_EXPLAIN_JSON to a folder of choice-explain --json");
});

for (const file of documents) {
  const doc = JSON.parse(fs.readFileSync(path.join(folder, file), "utf8"));
  for (const component of doc.components) {
    test(`${file} Comp_${component.component}`, () => {
      const s = doc.flownorm_scale;
      const { names, arcs, flows } = componentInput(component, s);
      const structure = solver.factor(names.length, arcs);
      assert.ok(structure, "the component is connected");
      const result = solver.explain(structure, flows, s, names);

      // The ranking: same order, weights to 1e-9 relative.
      assert.deepStrictEqual(result.ranking.map((r) => r.name), names);
      component.ranking.forEach((row, i) => {
        const mine = result.ranking[i];
        relative(mine.weight, row.weight, 1e-9, `${row.name} weight`);
        close(mine.potential, row.potential, 1e-9, `${row.name} potential`);
        if (row.potential_ci95 === null) {
          assert.ok(Number.isNaN(mine.ci_low), `${row.name} has no interval`);
        } else {
          close(mine.ci_low, row.potential_ci95[0], 1e-8, `${row.name} interval low`);
          close(mine.ci_high, row.potential_ci95[1], 1e-8, `${row.name} interval high`);
        }
        if ("rank_best" in row) {
          assert.strictEqual(mine.rank_best, row.rank_best, `${row.name} best rank`);
          assert.strictEqual(mine.rank_worst, row.rank_worst, `${row.name} worst rank`);
        }
        if ("weight_ci95" in row) {
          if (row.weight_ci95 === null) assert.strictEqual(mine.weight_ci95, null);
          else row.weight_ci95.forEach((v, k) => close(mine.weight_ci95[k], v, 1e-9,
                                                       `${row.name} weight interval`));
        }
      });
      close(result.index_deg, component.index_deg, 1e-6, "index");
      if ("saaty_cr" in component) {
        close(result.measures.saaty_cr, component.saaty_cr, 1e-9, "Saaty's ratio");
        close(result.measures.lambda_max, component.lambda_max, 1e-9, "lambda max");
        close(result.measures.gci, component.gci, 1e-9, "GCI");
      }
      close(result.sigma_log2, component.sigma_log2, 1e-9, "sigma");
      assert.strictEqual(result.cycles, component.cycles);

      // Neighbours: the ties and their intervals.
      component.order.forEach((row, i) => {
        const mine = result.order[i];
        assert.strictEqual(mine.upper, row.upper);
        assert.strictEqual(mine.tied, row.tied, `${row.upper} over ${row.lower} tied`);
        relative(mine.ratio, row.ratio, 1e-9, `${row.upper} over ${row.lower}`);
        if (row.ratio_ci95 !== null) {
          relative(mine.ci_low, row.ratio_ci95[0], 1e-8, "neighbour interval low");
          relative(mine.ci_high, row.ratio_ci95[1], 1e-8, "neighbour interval high");
        }
      });

      // Judgments: the same values per pair; the list ordered as the
      // library orders it (the arcs here are in the document's order, so
      // equal values may come in another order).
      const mine = new Map(result.judgments.map((j) => [`${j.a}:${j.b}`, j]));
      assert.strictEqual(mine.size, component.judgments.length);
      component.judgments.forEach((row) => {
        const what = `judgment ${row.a}:${row.b}`;
        const j = mine.get(`${row.a}:${row.b}`);
        assert.ok(j, `${what} is in the list`);
        assert.strictEqual(j.unchecked, row.unchecked, `${what} unchecked`);
        relative(j.fitted, row.fitted, 1e-9, `${what} fitted`);
        close(j.leverage, row.leverage, 1e-9, `${what} leverage`);
        if (row.implied !== null) relative(j.implied, row.implied, 1e-8, `${what} implied`);
        close(j.index_if_fixed_deg, row.index_if_fixed_deg, 1e-6, `${what} index if fixed`);
      });
      const key = (j) => (j.unchecked ? 2 : Number.isNaN(j.index_if_fixed_deg) ? 1 : 0);
      result.judgments.forEach((j, i) => {
        if (i === 0) return;
        const before = result.judgments[i - 1];
        assert.ok(key(before) < key(j) || (key(before) === key(j) &&
                  !(before.index_if_fixed_deg > j.index_if_fixed_deg)), `order at ${j.a}:${j.b}`);
      });
    });
  }
}

// A random connected graph: a spanning tree plus chords.
function randomGraph(n, extra, seed) {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const arcs = [];
  for (let v = 1; v < n; ++v) arcs.push([Math.floor(next() * v), v]);
  for (let k = 0; k < extra; ++k) {
    const a = Math.floor(next() * n), b = Math.floor(next() * n);
    if (a !== b) arcs.push([a, b]);
  }
  return { arcs, flows: arcs.map(() => 4 * next() - 2) };
}

test("potentials satisfy the normal equations B^T (f - B X) = 0", () => {
  for (const [n, extra] of [[2, 0], [7, 9], [40, 120]]) {
    const { arcs, flows } = randomGraph(n, extra, n);
    const x = solver.potentials(solver.factor(n, arcs), flows);
    const divergence = new Array(n).fill(0);
    arcs.forEach(([t, h], k) => {
      const r = flows[k] - (x[h] - x[t]);
      divergence[h] += r;
      divergence[t] -= r;
    });
    divergence.forEach((d, v) => assert.ok(Math.abs(d) < 1e-10, `n ${n}, vertex ${v}: ${d}`));
    assert.ok(Math.abs(x.reduce((a, b) => a + b, 0)) < 1e-10, "mean zero");
  }
});

test("resistances of small graphs", () => {
  // 0-1-2 a path: a bridge has resistance 1, the ends 2.
  // 0-1-2-0 a triangle: each side 2/3 (one unit resistor beside two in series).
  // 0-1 twice: two parallel judgments, 1/2.
  const cases = [
    { n: 3, arcs: [[0, 1], [1, 2]], pairs: [[0, 1, 1], [0, 2, 2]] },
    { n: 3, arcs: [[0, 1], [1, 2], [2, 0]], pairs: [[0, 1, 2 / 3], [1, 2, 2 / 3]] },
    { n: 2, arcs: [[0, 1], [1, 0]], pairs: [[0, 1, 0.5]] },
  ];
  for (const c of cases) {
    const structure = solver.factor(c.n, c.arcs);
    for (const [u, v, r] of c.pairs)
      close(solver.resistance(structure, u, v), r, 1e-12, `${JSON.stringify(c.arcs)} ${u}-${v}`);
  }
  assert.deepStrictEqual(solver.factor(3, [[0, 1], [1, 2]]).bridge, [true, true]);
  assert.deepStrictEqual(solver.factor(4, [[0, 1], [1, 2], [2, 0], [2, 3]]).bridge,
                         [false, false, false, true]);
  assert.strictEqual(solver.factor(3, [[0, 1]]), null, "a split graph is refused");
});

test("one factorisation serves every set of flows", () => {
  const { arcs, flows } = randomGraph(25, 60, 3);
  const structure = solver.factor(25, arcs);
  const changed = flows.map((f, k) => (k % 3 === 0 ? f + 1.5 : f));
  const again = solver.potentials(structure, changed);
  const fresh = solver.potentials(solver.factor(25, arcs.slice()), changed);
  again.forEach((x, i) => close(x, fresh[i], 1e-12, `vertex ${i}`));
  const before = solver.potentials(structure, flows);
  assert.ok(before.some((x, i) => Math.abs(x - again[i]) > 1e-3), "the change moved something");
});

test("flow scale of a flownorm target", () => {
  assert.strictEqual(solver.flowScale(0, [3, -5]), 1);
  close(solver.flowScale(10, [2, -5, 1]), 2, 1e-15, "10 / 5");
  assert.strictEqual(solver.flowScale(10, [0, 0]), 1);
});

test("Student's t quantiles against a published table", () => {
  // 0.975 quantiles for 1, 2, 5, 10 and 30 degrees of freedom.
  const table = [[1, 12.706], [2, 4.303], [5, 2.571], [10, 2.228], [30, 2.042]];
  for (const [nu, t] of table) close(solver.studentQuantile(0.975, nu), t, 5e-4, `nu ${nu}`);
});
