// The page of choice-rate in Chromium: the two selects give the probability
// that one player beats another with its interval, as choice-rate --predict
// prints it (six significant digits) with the home term, and as the JSON's
// neighbour pairs give it at a neutral venue. Every test checks that the page
// asked for nothing but its own file and logged no error.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const bin = path.join(process.env.CHOICE_BUILD, "choice-rate");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "choice-rate-pages-"));

// A season of a small league: every pair meets twice, at each ground, with
// scores from a seeded generator; some games at neutral venues.
function league(names, seed) {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const strength = names.map(() => 2 * next());
  const rows = ["home,away,home_score,away_score,neutral"];
  names.forEach((h, i) => names.forEach((a, j) => {
    if (i === j) return;
    const goals = (s) => Math.floor(next() * 3 + s);
    rows.push(`"${h.replace(/"/g, '""')}","${a.replace(/"/g, '""')}",${goals(strength[i] + 0.4)},${goals(strength[j])},${next() < 0.2 ? "TRUE" : "FALSE"}`);
  }));
  const file = path.join(work, `league${seed}.csv`);
  fs.writeFileSync(file, rows.join("\n") + "\n");
  return file;
}

const words = ["--home-advantage", "--neutral", "neutral"];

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

// Picks a and b (and the home switch) and reads the probability in the same task.
function pick(page, a, b, home) {
  return page.evaluate(([a, b, home]) => {
    const set = (selector, value) => {
      const control = document.querySelector(selector);
      if (control.type === "checkbox") control.checked = value; else control.value = value;
      control.dispatchEvent(new Event("input", { bubbles: true }));
    };
    set('select[data-predict="a"]', a);
    set('select[data-predict="b"]', b);
    if (home !== null) set('input[data-predict="home"]', home);
    const out = document.querySelector("[data-probability]");
    const ci = out.getAttribute("data-probability-ci");
    return { p: Number(out.getAttribute("data-probability")), ci: ci === null ? null : ci.split(",").map(Number) };
  }, [a, b, home]);
}

function near(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) <= 5e-6 * Math.abs(expected), `${what}: ${actual}, expected ${expected}`);
}

test("the probability of any two players, at home and at a neutral venue", async () => {
  const names = ["Ash", "Birch", "Cedar", "Elm", "Fir", "Hazel", "Larch", "Oak"];
  const file = league(names, 5);
  const html = path.join(work, "league.html");
  execFileSync(bin, [...words, path.basename(file), "--html", html], { stdio: "ignore", cwd: work });
  const doc = JSON.parse(execFileSync(bin, [...words, file, "--json", "-"], { encoding: "utf8" }));
  const { page, done } = await open(html);
  for (const [a, b] of [["Ash", "Oak"], ["Oak", "Ash"], ["Hazel", "Birch"], ["Fir", "Elm"]]) {
    const line = execFileSync(bin, [...words, file, "--predict", `${a},${b}`], { encoding: "utf8" });
    const [, p, lo, hi] = line.match(/= ([0-9.e-]+) \[([0-9.e-]+), ([0-9.e-]+)\]/);
    const shown = await pick(page, a, b, true);
    near(shown.p, Number(p), `${a} at home to ${b}`);
    near(shown.ci[0], Number(lo), `${a} at home to ${b}, low`);
    near(shown.ci[1], Number(hi), `${a} at home to ${b}, high`);
  }
  // Neighbours at a neutral venue, as the JSON's pairs give them (unrounded).
  for (const pair of doc.components[0].pairs) {
    const shown = await pick(page, pair.upper, pair.lower, false);
    assert.ok(Math.abs(shown.p - pair.p_upper_wins) <= 1e-12, `${pair.upper} over ${pair.lower}`);
    assert.ok(shown.ci[0] < shown.p && shown.p < shown.ci[1]);
  }
  if (process.env.CHOICE_SHOT_DIR)
    await page.screenshot({ path: path.join(process.env.CHOICE_SHOT_DIR, "rate-page.png"), fullPage: true });
  // The top 20 table holds the same numbers, and the ratings table sorts.
  assert.strictEqual(await page.$$eval("table.probabilities tbody tr", (rows) => rows.length), names.length);
  await page.click("table.alternatives th:nth-child(2)");
  const sorted = await page.$$eval("table.alternatives tbody tr", (rows) => rows.map((r) => r.cells[1].textContent));
  assert.deepStrictEqual(sorted, [...names].sort());
  await done();
});

test("names that are markup stay text", async () => {
  const names = ["<img src=x onerror=alert(1)>", "A & B", "</table>", "\"quoted\""];
  const file = league(names, 9);
  const html = path.join(work, "hostile.html");
  execFileSync(bin, [file, "--html", html], { stdio: "ignore" });
  const { page, done } = await open(html);
  const state = await page.evaluate(() => ({
    images: document.images.length,
    options: [...document.querySelectorAll('select[data-predict="a"] option')].map((o) => o.value).sort(),
    cells: [...document.querySelectorAll("table.alternatives tbody tr")].map((r) => r.cells[1].textContent).sort(),
    home: document.querySelectorAll('input[data-predict="home"]').length,
  }));
  assert.strictEqual(state.images, 0);
  assert.deepStrictEqual(state.options, [...names].sort());
  assert.deepStrictEqual(state.cells, [...names].sort());
  assert.strictEqual(state.home, 0, "no home switch without a home term");
  const line = execFileSync(bin, [file, "--predict", `${names[0]},${names[1]}`], { encoding: "utf8" });
  const shown = await pick(page, names[0], names[1], null);
  near(shown.p, Number(line.match(/= ([0-9.e-]+) \[/)[1]), "neutral");
  await done();
});

test("without intervals the probability stands alone", async () => {
  const file = league(["Ash", "Birch", "Cedar", "Elm"], 13);
  const html = path.join(work, "plain.html");
  execFileSync(bin, [file, "--no-intervals", "--html", html], { stdio: "ignore" });
  const { page, done } = await open(html);
  const shown = await pick(page, "Ash", "Elm", null);
  const line = execFileSync(bin, [file, "--no-intervals", "--predict", "Ash,Elm"], { encoding: "utf8" });
  near(shown.p, Number(line.match(/= ([0-9.e-]+)/)[1]), "Ash over Elm");
  assert.strictEqual(shown.ci, null);
  await done();
});
