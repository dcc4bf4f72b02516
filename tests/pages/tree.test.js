// The live page of choice-tree in Chromium: global weights as written, after
// a node's weight is moved (against the library's own sensitivity chart at
// that weight) and after a judgment inside a node is moved (against
// choice-tree --json on the hierarchy with that statement changed). Every
// test checks that the page asked for nothing but its own file and logged
// no error. Environment as in explain.test.js, with CHOICE_BUILD.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const bin = path.join(process.env.CHOICE_BUILD, "choice-tree");
const source = process.env.CHOICE_SOURCE;
process.chdir(source);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "choice-tree-pages-"));

function treeJson(file, extra = []) {
  return JSON.parse(execFileSync(bin, [file, "--json", "-", "--top", "0", ...extra], { encoding: "utf8" }));
}
function writePage(file, extra = []) {
  const page = path.join(work, path.basename(file).replace(/\.\w+$/, "") + ".html");
  execFileSync(bin, [file, "--html", page, ...extra], { stdio: "ignore" });
  return page;
}

let browser;
test.before(async () => {
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: process.env.CHOICE_CHROMIUM, args });
});
test.after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function open(file) {
  const url = "file://" + file;
  const context = await browser.newContext();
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

// Sets a slider and reads the global weights and ranks in the same task.
function set(page, selector, value) {
  return page.evaluate(([selector, value]) => {
    const input = document.querySelector(selector);
    if (!input) throw new Error("no element " + selector);
    input.value = String(value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    const out = {};
    document.querySelectorAll("[data-alternative][data-global-weight]").forEach((e) => {
      out[e.getAttribute("data-alternative")] = { weight: Number(e.getAttribute("data-global-weight")),
                                                  rank: Number(e.getAttribute("data-rank")) };
    });
    return out;
  }, [selector, value]);
}

function sameWeights(shown, expected, what) {
  assert.strictEqual(Object.keys(shown).length, Object.keys(expected).length, `${what}: one row each`);
  for (const [name, weight] of Object.entries(expected)) {
    assert.ok(shown[name], `${what}: ${name} shown`);
    assert.ok(Math.abs(shown[name].weight - weight) <= 1e-9 * weight,
              `${what}: ${name} ${shown[name].weight}, library ${weight}`);
  }
  const order = Object.keys(expected).sort((a, b) => expected[b] - expected[a]);
  order.forEach((name, k) => {
    if (k > 0 && expected[order[k - 1]] - expected[name] < 1e-12) return;
    assert.strictEqual(shown[name].rank, k + 1, `${what}: ${name} rank`);
  });
}

const byName = (doc) => Object.fromEntries(doc.global.map((g) => [g.name, g.global_weight]));

for (const mode of [[], ["--ideal"]]) {
  test(`a node's weight moved, its siblings proportional ${mode.join(" ")}`, async () => {
    const file = "examples/garden.yaml";
    const doc = treeJson(file, mode);
    const { page, done } = await open(writePage(file, mode));
    const shown = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll("[data-alternative]")]
      .map((e) => [e.getAttribute("data-alternative"), { weight: Number(e.getAttribute("data-global-weight")),
                                                         rank: Number(e.getAttribute("data-rank")) }])));
    sameWeights(shown, byName(doc), "as written");
    // The library's chart of each criterion holds the global weights at 0,
    // 0.05, ..., 1: the page at 0.25 and 0.8 must give the same.
    for (const s of doc.sensitivity) {
      for (const at of [5, 16]) {
        await page.click('[data-action="reset"]');
        const before = await page.$$eval(`input[data-node]`, (all) => all.map((i) => [i.getAttribute("data-node"), Number(i.value)]));
        const moved = await set(page, `input[data-node=${JSON.stringify(s.node)}]`, s.chart.weights[at]);
        const expected = Object.fromEntries(s.chart.lines.map((l) => [l.name, l.global[at]]));
        sameWeights(moved, expected, `${s.node} at ${s.chart.weights[at]}`);
        // The siblings keep their proportions.
        const node = doc.nodes.find((n) => n.children.some((c) => c.name === s.node));
        const after = Object.fromEntries(await page.$$eval(`input[data-node]`, (all) => all.map((i) => [i.getAttribute("data-node"), Number(i.value)])));
        const was = Object.fromEntries(before);
        const siblings = node.children.map((c) => c.name).filter((n) => n !== s.node);
        for (const x of siblings.slice(1))
          assert.ok(Math.abs(after[x] / after[siblings[0]] - was[x] / was[siblings[0]]) < 1e-9, `${x} kept its proportion`);
      }
    }
    await done();
  });
}

test("a judgment inside a node moved, the node solved again", async () => {
  const file = "examples/garden.yaml";
  const text = fs.readFileSync(file, "utf8");
  const { page, done } = await open(writePage(file));
  const sliders = await page.$$eval("input[data-node-judgment]", (all) => all.map((s) => [s.getAttribute("data-node-judgment"), Number(s.value)]));
  const judgment = sliders.find(([key]) => key === "Sunlight/Rail yard:School field");
  assert.ok(judgment, "a slider on Sunlight's Rail yard:School field");
  assert.ok(Math.abs(judgment[1] - Math.log2(3)) < 1e-12);
  const shown = await set(page, 'input[data-node-judgment="Sunlight/Rail yard:School field"]', Math.log2(0.5));
  const changed = path.join(work, "garden-changed.yaml");
  fs.writeFileSync(changed, text.replace("Rail yard:School field = 3:1", "Rail yard:School field = 1:2"));
  sameWeights(shown, byName(treeJson(changed)), "changed");
  if (process.env.CHOICE_SHOT_DIR)
    await page.screenshot({ path: path.join(process.env.CHOICE_SHOT_DIR, "tree-live.png"), fullPage: true });
  await page.click('[data-action="reset"]');
  const again = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll("[data-alternative]")]
    .map((e) => [e.getAttribute("data-alternative"), { weight: Number(e.getAttribute("data-global-weight")),
                                                       rank: Number(e.getAttribute("data-rank")) }])));
  sameWeights(again, byName(treeJson(file)), "after reset");
  await done();
});

test("names that are markup stay text", async () => {
  const file = path.join(work, "hostile.yaml");
  fs.writeFileSync(file, [
    "goal: \"<script>document.title='pwned'</script> & goal\"",
    "alternatives: [\"<img src=x onerror=alert(1)>\", \"A & B\", \"</table>\"]",
    "compare: [\"<b>Price</b>:Quality = 2:1\"]",
    "criteria:",
    "  - name: \"<b>Price</b>\"",
    "    compare: [[\"<img src=x onerror=alert(1)>\", \"A & B\", 2], \"A & B:</table> = 3:1\"]",
    "  - name: Quality",
    "    values: {\"<img src=x onerror=alert(1)>\": 1, \"A & B\": 2, \"</table>\": 3}",
    "",
  ].join("\n"));
  const { page, done } = await open(writePage(file));
  const state = await page.evaluate(() => ({
    title: document.title,
    images: document.images.length,
    bold: document.querySelectorAll("main b").length,
    names: [...document.querySelectorAll("table[data-global] tbody tr")].map((tr) => tr.cells[1].textContent).sort(),
    node: document.querySelector('input[data-node]').getAttribute("data-node"),
  }));
  assert.strictEqual(state.title, "<script>document.title='pwned'</script> & goal \u2014 choice-tree");
  assert.strictEqual(state.images, 0);
  assert.strictEqual(state.bold, 0);
  assert.deepStrictEqual(state.names, ["</table>", "<img src=x onerror=alert(1)>", "A & B"]);
  assert.strictEqual(state.node, "<b>Price</b>");
  await done();
});

test("the eigenvector method: a judgment of a node where every pair is compared", async () => {
  const file = "examples/garden.yaml";
  const words = ["--method", "eigenvector"];
  const { page, done } = await open(writePage(file, words));
  // Access's judges leave a pair out: its sliders stay as written.
  const access = await page.$$eval('input[data-node-judgment^="Access/"]', (all) => all.map((s) => s.disabled));
  assert.ok(access.length > 0 && access.every((d) => d), "Access's judgments are fixed");
  const shown = await set(page, 'input[data-node-judgment="Sunlight/Rail yard:School field"]', Math.log2(0.5));
  const changed = path.join(work, "garden-eigen.yaml");
  fs.writeFileSync(changed, fs.readFileSync(file, "utf8").replace("Rail yard:School field = 3:1", "Rail yard:School field = 1:2"));
  sameWeights(shown, byName(treeJson(changed, words)), "changed");
  assert.notDeepStrictEqual(byName(treeJson(changed, words)), byName(treeJson(file, words)));
  await done();
});
