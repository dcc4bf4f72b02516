// The live page of choice-explain in Chromium (playwright-core driving the
// system's browser). Each page is opened from a file URL; sliders and
// switches are moved through the page's data-* attributes, and what the page
// then shows is compared with choice-explain --json on the changed project,
// written here from the library's own list of judgments (weights to 1e-9
// relative, the index to 1e-6 degrees). The project the page downloads must
// give the same. Every test also checks that the page asked for nothing but
// its own file and logged no error.
//
// Environment: CHOICE_EXPLAIN (the program), CHOICE_SOURCE (the source
// tree), CHOICE_CHROMIUM (the browser), CHOICE_SHOT_DIR (optional: keep the
// worked example's screenshot there).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const bin = process.env.CHOICE_EXPLAIN;
const source = process.env.CHOICE_SOURCE;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "choice-pages-"));
// Projects by their names in the source tree, as a reader would type them
// there (the page shows the name as given).
process.chdir(source);
const project = (name) => name;

function explainJson(file) {
  const out = execFileSync(bin, ["-f", file, "--json", "-"], { encoding: "utf8", maxBuffer: 1 << 28 });
  return JSON.parse(out);
}

function writePage(file) {
  const page = path.join(work, path.basename(file, ".txt") + ".html");
  execFileSync(bin, ["-f", file, "--html", page], {
    env: { ...process.env, CHOICE_PAGE_DATE: "2027-01-01 00:00 UTC" }, stdio: "ignore",
  });
  return page;
}

// A project with the same alternatives and flow norm as `file`, one
// statement per judgment of the library's list: the changes given as
// {"A:B": log2 ratio}, the left-out pairs omitted, extra pairs added.
function changedProject(file, doc, { values = {}, omit = [], extra = {} }) {
  const text = fs.readFileSync(file, "utf8");
  const vertices = text.match(/vertices:\s*\{([^}]*)\}/)[1];
  const flownorm = text.match(/flownorm:\s*\{([^}]*)\}/);
  const lines = ["#!", "interface: {choice};", `name: {${doc.project}};`, `vertices: {${vertices}};`];
  for (const c of doc.components) {
    for (const j of c.judgments) {
      const key = `${j.a}:${j.b}`;
      if (omit.includes(key)) continue;
      const ratio = key in values ? 2 ** values[key] : j.stated;
      lines.push(`ratio: {${key} = ${ratio}:1};`);
    }
  }
  for (const [key, ratio] of Object.entries(extra)) lines.push(`ratio: {${key} = ${ratio}:1};`);
  if (flownorm) lines.push(`flownorm: {${flownorm[1]}};`);
  const out = path.join(work, `changed-${path.basename(file)}`);
  fs.writeFileSync(out, lines.join("\n") + "\n");
  return out;
}

// What the page shows now: weights and ranks by alternative, index by
// component.
function readPage(page) {
  return page.evaluate(() => {
    const weights = {};
    document.querySelectorAll("[data-alternative][data-weight]").forEach((e) => {
      weights[e.getAttribute("data-alternative")] = {
        weight: Number(e.getAttribute("data-weight")), rank: Number(e.getAttribute("data-rank")),
      };
    });
    const index = {};
    document.querySelectorAll("section[data-component]").forEach((e) => {
      index[e.getAttribute("data-component")] = Number(e.getAttribute("data-index-deg"));
    });
    return { weights, index };
  });
}

function sameAsLibrary(shown, doc, what) {
  let count = 0;
  for (const c of doc.components) {
    if (c.index_deg === null) assert.ok(Number.isNaN(shown.index[c.component]), `${what}: index`);
    else assert.ok(Math.abs(shown.index[c.component] - c.index_deg) <= 1e-6,
                   `${what}: index of Comp_${c.component} ${shown.index[c.component]}, library ${c.index_deg}`);
    c.ranking.forEach((r, i) => {
      const mine = shown.weights[r.name];
      assert.ok(mine, `${what}: ${r.name} is on the page`);
      assert.ok(Math.abs(mine.weight - r.weight) <= 1e-9 * r.weight,
                `${what}: ${r.name} weight ${mine.weight}, library ${r.weight}`);
      assert.strictEqual(mine.rank, i + 1, `${what}: ${r.name} rank`);
      ++count;
    });
  }
  assert.strictEqual(Object.keys(shown.weights).length, count, `${what}: one weight per alternative`);
}

// Sets an input's value (or a checkbox) and dispatches the event the way a
// reader's move does; returns what the page shows right after, in the same
// task.
function set(page, selector, value, event = "input") {
  return page.evaluate(([selector, value, event]) => {
    const input = document.querySelector(selector);
    if (!input) throw new Error("no element " + selector);
    if (input.type === "checkbox") input.checked = value; else input.value = String(value);
    input.dispatchEvent(new Event(event, { bubbles: true }));
    const weights = {};
    document.querySelectorAll("[data-alternative][data-weight]").forEach((e) => {
      weights[e.getAttribute("data-alternative")] = {
        weight: Number(e.getAttribute("data-weight")), rank: Number(e.getAttribute("data-rank")),
      };
    });
    const index = {};
    document.querySelectorAll("section[data-component]").forEach((e) => {
      index[e.getAttribute("data-component")] = Number(e.getAttribute("data-index-deg"));
    });
    return { weights, index };
  }, [selector, value, event]);
}

function attr(value) { return JSON.stringify(value); }

let browser;
test.before(async () => {
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: process.env.CHOICE_CHROMIUM, args });
});
test.after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Opens a page and watches it: every request and every error.
async function open(file) {
  const url = "file://" + file;
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1100, height: 900 } });
  const page = await context.newPage();
  const watched = { requests: [], errors: [] };
  page.on("request", (r) => watched.requests.push(r.url()));
  page.on("console", (m) => { if (m.type() === "error" || m.type() === "warning") watched.errors.push(m.text()); });
  page.on("pageerror", (e) => watched.errors.push(e.message));
  await page.goto(url);
  const done = async () => {
    assert.deepStrictEqual(watched.errors, [], "no console error");
    assert.deepStrictEqual([...new Set(watched.requests)], [url], "no request but the page's own file");
    await context.close();
  };
  return { page, done };
}

async function downloaded(page) {
  const [download] = await Promise.all([page.waitForEvent("download"),
                                        page.click('[data-action="download"]')]);
  const file = path.join(work, "downloaded-" + download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

test("the worked example: sliders, a switch, reset and the download", async () => {
  const file = project("examples/coffee.txt");
  const doc = explainJson(file);
  const { page, done } = await open(writePage(file));
  sameAsLibrary(await readPage(page), doc, "as written");

  // One slider per judgment, each at log2 of the stated ratio.
  const sliders = await page.$$eval('input[type="range"][data-judgment]', (all) =>
    all.map((s) => [s.getAttribute("data-judgment"), Number(s.value), s.step]));
  const judgments = doc.components.flatMap((c) => c.judgments);
  assert.strictEqual(sliders.length, judgments.length);
  for (const j of judgments) {
    const s = sliders.find((x) => x[0] === `${j.a}:${j.b}`);
    assert.ok(s, `a slider for ${j.a}:${j.b}`);
    assert.ok(Math.abs(s[1] - Math.log2(j.stated)) < 1e-12 && s[2] === "any");
  }
  // A judgment on no cycle cannot be left out.
  assert.strictEqual(await page.isDisabled('input[data-omit="Blend:Decaf"]'), true);
  assert.strictEqual(await page.isDisabled('input[data-omit="Excelsa:Blend"]'), false);

  // Excelsa:Blend moved to 2 (from 1/4) and Arabica:Blend left out.
  const moved = await set(page, 'input[data-judgment="Excelsa:Blend"]', 1);
  const left = await set(page, 'input[data-omit="Arabica:Blend"]', true, "change");
  const expected = explainJson(changedProject(file, doc, { values: { "Excelsa:Blend": 1 },
                                                           omit: ["Arabica:Blend"] }));
  sameAsLibrary(left, expected, "changed");
  assert.notStrictEqual(moved.weights.Arabica.weight, left.weights.Arabica.weight);
  // The rank that changed is marked.
  assert.ok(await page.$$eval("table[data-alternatives] tr.moved", (rows) => rows.length) > 0);
  sameAsLibrary(await readPage(page), explainJson(await downloaded(page)), "downloaded");

  await page.click('[data-action="reset"]');
  sameAsLibrary(await readPage(page), doc, "after reset");
  assert.strictEqual(await page.isChecked('input[data-omit="Arabica:Blend"]'), false);
  await done();
});

test("a suggested comparison added with a value", async () => {
  const file = project("examples/coffee.txt");
  const doc = explainJson(file);
  const order = doc.ask.find((a) => a.reason !== "join");
  assert.ok(order, "the example suggests a comparison inside a component");
  const key = `${order.a}:${order.b}`;
  const { page, done } = await open(writePage(file));
  await page.fill(`input[data-ask-value=${attr(key)}]`, "3");
  await page.click(`button[data-action="add"][data-pair=${attr(key)}]`);
  const expected = explainJson(changedProject(file, doc, { extra: { [key]: 3 } }));
  sameAsLibrary(await readPage(page), expected, "with the added judgment");
  assert.strictEqual(await page.$$eval(`input[type="range"][data-judgment=${attr(key)}]`, (s) => s.length), 1);
  sameAsLibrary(await readPage(page), explainJson(await downloaded(page)), "downloaded");
  await done();
});

test("a flow norm: moving the largest judgment rescales every flow", async () => {
  const file = project("tests/web/projects/flownorm.txt");
  const doc = explainJson(file);
  const { page, done } = await open(writePage(file));
  sameAsLibrary(await readPage(page), doc, "as written");
  const shown = await set(page, 'input[data-judgment="P:R"]', Math.log2(7) + 2.5);
  const expected = explainJson(changedProject(file, doc, { values: { "P:R": Math.log2(7) + 2.5 } }));
  assert.notStrictEqual(expected.flownorm_scale, doc.flownorm_scale);
  sameAsLibrary(shown, expected, "changed");
  sameAsLibrary(await readPage(page), explainJson(await downloaded(page)), "downloaded");
  await done();
});

test("several components, statements of three alternatives and repeated pairs", async () => {
  for (const name of ["tests/web/projects/trees.txt", "tests/html/three.txt"]) {
    const file = project(name);
    const doc = explainJson(file);
    const { page, done } = await open(writePage(file));
    sameAsLibrary(await readPage(page), doc, `${name} as written`);
    // The first judgment of every component moved by a factor of 3.
    const values = {};
    for (const c of doc.components) {
      const j = c.judgments[0];
      values[`${j.a}:${j.b}`] = Math.log2(j.stated) + Math.log2(3);
    }
    let shown;
    for (const [key, v] of Object.entries(values))
      shown = await set(page, `input[data-judgment=${attr(key)}]`, v);
    const changed = explainJson(changedProject(file, doc, { values }));
    sameAsLibrary(shown, changed, `${name} changed`);
    // A complete component's consistency measures follow.
    for (const c of changed.components) {
      if (c.saaty_cr === null || c.saaty_cr === undefined) continue;
      const text = await page.textContent(`[data-measures="${c.component}"]`);
      const cr = text.match(/consistency ratio ([0-9.e-]+)/)[1];
      const gci = text.match(/consistency index ([0-9.e-]+)/)[1];
      assert.ok(Math.abs(Number(cr) - c.saaty_cr) <= 5e-3 * c.saaty_cr, `CR ${cr}, library ${c.saaty_cr}`);
      assert.ok(Math.abs(Number(gci) - c.gci) <= 5e-3 * c.gci, `GCI ${gci}, library ${c.gci}`);
      assert.notStrictEqual(c.saaty_cr, doc.components.find((d) => d.component === c.component).saaty_cr);
    }
    sameAsLibrary(shown, explainJson(await downloaded(page)), `${name} downloaded`);
    await done();
  }
});

test("names that are markup stay text; no download for bytes that are not UTF-8", async () => {
  const file = project("tests/html/hostile.txt");
  const doc = explainJson(file);
  const { page, done } = await open(writePage(file));
  sameAsLibrary(await readPage(page), doc, "as written");
  const state = await page.evaluate(() => ({
    title: document.title,
    scripts: document.scripts.length,
    text: document.body.innerText,
    cells: [...document.querySelectorAll("table[data-alternatives] tbody tr")]
      .map((tr) => tr.cells[1].textContent),
    download: document.querySelectorAll('[data-action="download"]').length,
  }));
  // The project's name sets the title as text; a name that ran would have
  // set it to "pwned" or written PWNED.
  assert.strictEqual(state.title, `${doc.project} \u2014 choice-explain`);
  assert.ok(!state.text.includes("PWNED"), "no name ran as code");
  assert.strictEqual(state.scripts, 2, "only the page's own data and code");
  const names = doc.components.flatMap((c) => c.ranking.map((r) => r.name));
  assert.deepStrictEqual([...state.cells].sort(), [...names].map((n) =>
    n.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, "\ufffd")).sort());
  assert.ok(names.some((n) => n.includes("<script>")) && names.some((n) => n.includes("\ufffd")));
  assert.strictEqual(state.download, 0);
  await done();
});

test("tables sort by a header's click; an arc and its judgment find each other", async () => {
  const file = project("examples/coffee.txt");
  const { page, done } = await open(writePage(file));
  const table = 'table[data-alternatives="2"]';
  const weights = () => page.$$eval(`${table} tbody tr`, (rows) => rows.map((r) => Number(r.getAttribute("data-weight"))));
  await page.click(`${table} th:nth-child(3)`);
  const up = await weights();
  assert.deepStrictEqual(up, [...up].sort((a, b) => a - b));
  await page.click(`${table} th:nth-child(3)`);
  const down = await weights();
  assert.deepStrictEqual(down, [...up].reverse());

  const edge = await page.$('svg[data-graph="2"] line.edge');
  const arc = await edge.getAttribute("data-arc");
  await page.evaluate((a) => document.querySelector(`svg[data-graph="2"] line.edge[data-arc="${a}"]`)
    .dispatchEvent(new MouseEvent("click", { bubbles: true })), arc);
  const marked = await page.$$eval('table[data-judgments="2"] tr.hl', (rows) => rows.map((r) => r.getAttribute("data-row")));
  assert.strictEqual(marked.length, 1);
  const title = await edge.evaluate((e) => e.querySelector("title").textContent);
  assert.ok(title.startsWith(marked[0].replace(":", " : ")), `${title} is the judgment ${marked[0]}`);
  await page.click(`table[data-judgments="2"] tr[data-row="Robusta:Blend"] td:first-child`);
  const lines = await page.$$eval('svg[data-graph="2"] line.edge.hl', (all) => all.map((l) => l.querySelector("title").textContent));
  assert.strictEqual(lines.length, 1);
  assert.ok(lines[0].startsWith("Robusta : Blend"));
  if (process.env.CHOICE_SHOT_DIR) {
    await page.evaluate(() => document.querySelectorAll(".hl").forEach((n) => n.classList.remove("hl")));
    await page.screenshot({ path: path.join(process.env.CHOICE_SHOT_DIR, "explain-example.png"), fullPage: true });
    await set(page, 'input[data-judgment="Excelsa:Blend"]', 1);
    await page.screenshot({ path: path.join(process.env.CHOICE_SHOT_DIR, "explain-live.png"), fullPage: true });
  }
  await done();
});

// Boxes of the graph's nodes and labels, in the picture's own units.
function graphBoxes(page, component) {
  return page.$$eval(`svg[data-graph="${component}"]`, ([svg]) => {
    const view = svg.viewBox.baseVal;
    const nodes = [...svg.querySelectorAll("g.node")].map((g) => {
      const r = g.querySelector("rect").getBBox();
      const t = g.querySelector("text").getBBox();
      return { box: [r.x, r.y, r.x + r.width, r.y + r.height], text: [t.x, t.y, t.x + t.width, t.y + t.height] };
    });
    return { view: [view.width, view.height], nodes, edges: svg.querySelectorAll("line.edge").length };
  });
}

test("thirty alternatives: labels apart and the drawing fills its box", async () => {
  const file = project("tests/pages/projects/sites30.txt");
  const doc = explainJson(file);
  const { page, done } = await open(writePage(file));
  const { view, nodes, edges } = await graphBoxes(page, 1);
  assert.strictEqual(nodes.length, 30);
  assert.strictEqual(edges, doc.components[0].judgments.length);
  for (let i = 0; i < nodes.length; ++i) {
    const [x0, y0, x1, y1] = nodes[i].box;
    const [t0, u0, t1, u1] = nodes[i].text;
    assert.ok(t0 >= x0 - 0.5 && t1 <= x1 + 0.5, `label ${i} inside its box`);
    for (let k = 0; k < i; ++k) {
      const [a0, b0, a1, b1] = nodes[k].box;
      const overlap = Math.min(x1, a1) - Math.max(x0, a0) > 0 && Math.min(y1, b1) - Math.max(y0, b0) > 0;
      assert.ok(!overlap, `nodes ${k} and ${i} overlap`);
    }
    assert.ok(u0 >= 0 && u1 <= view[1]);
  }
  // The nodes reach the picture's edges on every side (a margin of 8).
  const left = Math.min(...nodes.map((n) => n.box[0])), right = Math.max(...nodes.map((n) => n.box[2]));
  const top = Math.min(...nodes.map((n) => n.box[1])), bottom = Math.max(...nodes.map((n) => n.box[3]));
  assert.ok(right - left >= view[0] - 20 && bottom - top >= view[1] - 20, `nodes fill ${view}`);
  await done();
});

test("the chart: round ticks, intervals within [0, 1], the file and the date", async () => {
  const file = project("examples/coffee.txt");
  const { page, done } = await open(writePage(file));
  const ticks = await page.$$eval('[data-chart="2"] g.axis text', (all) => all.map((t) => Number(t.textContent)));
  assert.ok(ticks.length >= 3 && ticks[0] === 0, `ticks ${ticks}`);
  const step = ticks[1];
  const mantissa = step / 10 ** Math.floor(Math.log10(step));
  assert.ok([1, 2, 5].some((m) => Math.abs(mantissa - m) < 1e-9), `step ${step}`);
  ticks.forEach((t, k) => assert.ok(Math.abs(t - k * step) < 1e-9, `tick ${k} is ${t}`));
  assert.ok(ticks[ticks.length - 1] <= 1);
  // Whiskers end inside the axis: no interval is drawn past 1.
  const whiskers = await page.$$eval('[data-chart="2"] line.whisker', (all) => all.map((l) => Number(l.getAttribute("x2"))));
  const end = await page.$$eval('[data-chart="2"] line.grid', (all) => Math.max(...all.map((l) => Number(l.getAttribute("x1")))));
  assert.ok(whiskers.length > 0 && whiskers.every((x) => x <= end + 1e-6));
  const intervals = await page.$$eval('table[data-alternatives="2"] tbody td:nth-child(4)', (all) => all.map((td) => td.textContent));
  for (const text of intervals) {
    const [lo, hi] = text.split(" \u2013 ").map(Number);
    assert.ok(lo >= 0 && hi <= 1 && lo <= hi, text);
  }
  const header = await page.textContent("header");
  assert.ok(header.includes(`From ${file}, written 2027-01-01 00:00 UTC`), header);
  assert.ok(await page.isVisible("details.read summary"));
  await done();
});

test("a thousand alternatives: about sixty drawn, the rest said, still live", async () => {
  // A ring of 1,000 with two chords per alternative, ratios from a seeded
  // generator.
  let state = 11;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const n = 1000;
  const names = Array.from({ length: n }, (_, i) => `Alt${String(i + 1).padStart(4, "0")}`);
  const lines = ["#!", "interface: {choice};", "name: {Thousand};", `vertices: {${names.join(", ")}};`];
  const seen = new Set();
  const add = (a, b) => {
    if (a === b || seen.has(`${a}-${b}`) || seen.has(`${b}-${a}`)) return;
    seen.add(`${a}-${b}`);
    lines.push(`ratio: {${names[a]}:${names[b]} = ${1 + Math.floor(next() * 9)}:${1 + Math.floor(next() * 9)}};`);
  };
  for (let i = 0; i < n; ++i) {
    add(i, (i + 1) % n);
    add(i, Math.floor(next() * n));
  }
  const file = path.join(work, "thousand.txt");
  fs.writeFileSync(file, lines.join("\n") + "\n");
  const doc = explainJson(file);
  const judgments = doc.components[0].judgments.length;
  const { page, done } = await open(writePage(file));
  sameAsLibrary(await readPage(page), doc, "as written");
  const { nodes, edges } = await graphBoxes(page, 1);
  assert.ok(nodes.length <= 60 && nodes.length >= 50, `${nodes.length} nodes drawn`);
  const note = await page.textContent('section[data-component="1"]');
  assert.ok(note.includes(`Drawn: ${nodes.length} alternatives of 1000 and ${edges} judgments of ${judgments}`), "the note says what is drawn");
  assert.ok(note.includes(`Left out: the other ${1000 - nodes.length} alternatives`));
  assert.strictEqual(await page.$$eval('[data-chart="1"] rect.bar', (b) => b.length), 50);
  assert.strictEqual(await page.$$eval("input[type=range][data-judgment]", (s) => s.length), judgments);
  const j = doc.components[0].judgments[0];
  const key = `${j.a}:${j.b}`;
  const shown = await set(page, `input[data-judgment=${attr(key)}]`, Math.log2(j.stated) - 3);
  sameAsLibrary(shown, explainJson(changedProject(file, doc, { values: { [key]: Math.log2(j.stated) - 3 } })), "changed");
  await done();
});

test("a component too large for the page stays as written; the others stay live", async () => {
  // A ring of 1,001 alternatives with chords, a triangle, and a flow norm:
  // the triangle's judgments are scaled by the largest ratio of the whole
  // project, the ring's among them.
  let state = 5;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const n = 1001;
  const names = Array.from({ length: n }, (_, i) => `R${i + 1}`);
  const lines = ["#!", "interface: {choice};", "name: {Large};",
                 `vertices: {${names.join(", ")}, P, Q, S};`, "flownorm: {2};"];
  for (let i = 0; i < n; ++i) {
    lines.push(`ratio: {${names[i]}:${names[(i + 1) % n]} = ${1 + Math.floor(next() * 9)}:1};`);
    if (i % 3 === 0) lines.push(`ratio: {${names[i]}:${names[(i + 7) % n]} = 1:${1 + Math.floor(next() * 9)}};`);
  }
  lines.push("ratio: {P:Q = 3:1};", "ratio: {Q:S = 2:1};", "ratio: {P:S = 5:1};");
  const file = path.join(work, "large.txt");
  fs.writeFileSync(file, lines.join("\n") + "\n");
  const doc = explainJson(file);
  const big = doc.components.find((c) => c.alternative_count === n);
  const small = doc.components.find((c) => c.alternative_count === 3);
  const { page, done } = await open(writePage(file));
  const state0 = await page.evaluate(([b, s]) => ({
    bigSliders: document.querySelectorAll(`table[data-judgments="${b}"] input`).length,
    bigBars: document.querySelectorAll(`section[data-component="${b}"] g.row[data-alternative]`).length,
    note: document.querySelector(`section[data-component="${b}"]`).textContent,
    smallSliders: document.querySelectorAll(`table[data-judgments="${s}"] input[type=range]`).length,
    download: document.querySelectorAll('[data-action="download"]').length,
  }), [big.component, small.component]);
  assert.strictEqual(state0.bigSliders, 0);
  assert.strictEqual(state0.bigBars, 50);
  assert.ok(state0.note.includes("Too large to compute again in the page"));
  assert.strictEqual(state0.smallSliders, 3);
  assert.strictEqual(state0.download, 0, "no download of a project the page does not hold");
  // The drawn bars carry the library's weights.
  const drawn = await page.$$eval(`section[data-component="${big.component}"] g.row[data-alternative]`,
    (rows) => rows.map((r) => [r.getAttribute("data-alternative"), Number(r.getAttribute("data-weight"))]));
  drawn.forEach(([name, w], i) => {
    assert.strictEqual(name, big.ranking[i].name);
    assert.ok(Math.abs(w - big.ranking[i].weight) <= 1e-12 * big.ranking[i].weight);
  });
  // A small move: the ring's largest ratio still sets the scale.
  const slight = await set(page, 'input[data-judgment="P:Q"]', Math.log2(3) + 0.5);
  const slightly = explainJson(changedProject(file, doc, { values: { "P:Q": Math.log2(3) + 0.5 } }));
  for (const r of slightly.components.find((c) => c.alternative_count === 3).ranking)
    assert.ok(Math.abs(slight.weights[r.name].weight - r.weight) <= 1e-9 * r.weight, `${r.name} after a small move`);
  await set(page, 'input[data-judgment="P:Q"]', Math.log2(3));
  // The triangle's largest judgment pushed past every ratio of the ring:
  // the scale of the whole project changes.
  const shown = await set(page, 'input[data-judgment="P:S"]', Math.log2(5) + 3);
  const expected = explainJson(changedProject(file, doc, { values: { "P:S": Math.log2(5) + 3 } }));
  assert.notStrictEqual(expected.flownorm_scale, doc.flownorm_scale);
  const triangle = expected.components.find((c) => c.alternative_count === 3);
  for (const r of triangle.ranking)
    assert.ok(Math.abs(shown.weights[r.name].weight - r.weight) <= 1e-9 * r.weight, r.name);
  assert.ok(Math.abs(shown.index[triangle.component] - triangle.index_deg) <= 1e-6);
  await done();
});
