// The live page of choice-tree: a slider on every node's local weight (its
// siblings keep their proportions) and on every judgment inside a node (the
// node's least-squares weights solved again by ChoiceSolver), the global
// weights, ranks and sensitivity charts recomputed at once.
//
// The data is the JSON element #choice-data. Names are set as text only.
(function () {
  "use strict";
  var S = window.ChoiceSolver;
  var data = JSON.parse(document.getElementById("choice-data").textContent);
  var SVG = "http://www.w3.org/2000/svg";
  var LOG2_9 = Math.log2(9);
  var nodes = data.nodes, alternatives = data.alternatives;

  function el(tag, attributes, text) {
    var node = document.createElement(tag);
    if (attributes) Object.keys(attributes).forEach(function (k) { node.setAttribute(k, attributes[k]); });
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function svg(tag, attributes, text) {
    var node = document.createElementNS(SVG, tag);
    if (attributes) Object.keys(attributes).forEach(function (k) { node.setAttribute(k, attributes[k]); });
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function shown(name) { return name.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, "\ufffd"); }
  function num(x, digits) {
    if (x === null || x === undefined || isNaN(x)) return "n/a";
    var text = x.toPrecision(digits || 4);
    if (text.indexOf("e") < 0 && text.indexOf(".") >= 0) text = text.replace(/\.?0+$/, "");
    return text;
  }
  function childName(i, k) {
    var c = nodes[i].children[k];
    return nodes[i].leaf ? alternatives[c] : nodes[c].name;
  }

  // ----- State: local weights per node, the judgments' values per node -----

  var locals, values, changed;
  // What solves a node's judgments again: its factored Laplacian for least
  // squares; for the eigenvector method only a node with every pair
  // compared (an incomplete one needs the completion the program computes).
  function arcsOf(node) { return node.pairs.map(function (p) { return [p.b, p.a]; }); }
  var structures = nodes.map(function (node) {
    if (!node.pairs.length) return null;
    if (data.method === "lls") return S.factor(node.children.length, arcsOf(node));
    var complete = S.eigenvectorWeights(node.children.length, arcsOf(node),
                                        node.pairs.map(function (p) { return Math.pow(2, p.v); }));
    return complete ? { eigen: true } : null;
  });
  // The node's local weights and index from its judgments' values now.
  function solveNode(i) {
    var node = nodes[i];
    if (structures[i].eigen) {
      var w = S.eigenvectorWeights(node.children.length, arcsOf(node),
                                   values[i].map(function (v) { return Math.pow(2, v); }));
      return { weights: w, index_deg: NaN };
    }
    return S.explain(structures[i], values[i], 1, node.children.map(function (_, c) { return String(c); }));
  }
  function start() {
    locals = nodes.map(function (n) { return n.local.slice(); });
    values = nodes.map(function (n) { return n.pairs.map(function (p) { return p.v; }); });
    changed = false;
  }
  start();

  // The global weights: shares down the tree, summed over leaves; in the
  // ideal synthesis each leaf's weights over their largest, then normalised.
  function globals(ls) {
    var share = nodes.map(function () { return 0; });
    share[0] = 1;
    var raw = alternatives.map(function () { return 0; });
    nodes.forEach(function (node, i) {
      if (node.leaf) {
        var w = ls[i];
        var top = data.ideal ? Math.max.apply(null, w) : 1;
        node.children.forEach(function (a, k) { raw[a] += share[i] * w[k] / top; });
      } else {
        node.children.forEach(function (c, k) { share[c] = share[i] * ls[i][k]; });
      }
    });
    if (data.ideal) {
      var sum = raw.reduce(function (x, y) { return x + y; }, 0);
      raw = raw.map(function (x) { return x / sum; });
    }
    return { share: share, global: raw };
  }

  // Node i's weight set to x, its siblings keeping their proportions.
  function withWeight(ls, i, x) {
    var parent = nodes[i].parent;
    var at = nodes[parent].children.indexOf(i);
    var w = ls[parent].slice();
    var rest = 0;
    w.forEach(function (v, k) { if (k !== at) rest += v; });
    var out = ls.slice();
    out[parent] = w.map(function (v, k) {
      if (k === at) return x;
      // Siblings that all had no weight share what is left equally.
      return rest > 0 ? v * (1 - x) / rest : (1 - x) / (w.length - 1);
    });
    return out;
  }

  function ranking(global) {
    var order = global.map(function (_, i) { return i; });
    order.sort(function (a, b) { return global[b] - global[a] || a - b; });
    var rank = [];
    order.forEach(function (a, k) { rank[a] = k + 1; });
    return { order: order, rank: rank };
  }
  var firstRank = ranking(globals(locals).global).rank;

  // ----- Sortable tables ------------------------------------------------------

  function sortable(table) {
    var state = { column: -1, down: false };
    table._sort = state;
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, column) {
      th.classList.add("sortable");
      th.addEventListener("click", function () {
        state.down = state.column === column ? !state.down : false;
        state.column = column;
        resort(table);
      });
    });
  }
  function resort(table) {
    var state = table._sort;
    if (!state || state.column < 0) return;
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    function key(row) {
      var cell = row.cells[state.column];
      var value = cell.getAttribute("data-sort");
      if (value === null) value = cell.textContent;
      var number = parseFloat(value);
      return isNaN(number) ? value : number;
    }
    rows.sort(function (x, y) {
      var a = key(x), b = key(y);
      var order = typeof a === "number" && typeof b === "number" ? a - b : String(a) < String(b) ? -1 : String(a) > String(b) ? 1 : 0;
      return state.down ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, k) {
      th.setAttribute("aria-sort", k !== state.column ? "none" : state.down ? "descending" : "ascending");
    });
  }

  // ----- The global ranking ---------------------------------------------------

  var globalTable = document.querySelector("table[data-global]");
  var globalRows = alternatives.map(function (name, a) {
    var tr = el("tr", { "data-alternative": name });
    for (var k = 0; k < 5; ++k) tr.appendChild(el("td"));
    tr.cells[1].textContent = shown(name);
    tr.cells[1].setAttribute("data-sort", name);
    if (data.low.length) {
      tr.cells[3].textContent = num(data.low[a]) + " \u2013 " + num(data.high[a]);
      tr.cells[3].setAttribute("data-sort", String(data.low[a]));
      tr.cells[4].textContent = data.rank_probability.length ? num(data.rank_probability[a][0], 3) : "";
    } else {
      tr.cells[3].textContent = "n/a";
    }
    return tr;
  });
  sortable(globalTable);
  var drawsNote = document.querySelector("[data-draws]");
  drawsNote.textContent = data.draws > 0
    ? "Intervals and P(first) from " + data.draws + " draws of the file's judgments, as written."
    : "No draws: the intervals need the least-squares method.";

  function fillGlobal(result) {
    var r = ranking(result.global);
    r.order.forEach(function (a) {
      var tr = globalRows[a], move = firstRank[a] - r.rank[a];
      tr.setAttribute("data-global-weight", String(result.global[a]));
      tr.setAttribute("data-rank", String(r.rank[a]));
      tr.classList.toggle("moved", move !== 0);
      tr.cells[0].textContent = r.rank[a] + (move > 0 ? " \u25b2" + move : move < 0 ? " \u25bc" + (-move) : "");
      tr.cells[0].setAttribute("data-sort", String(r.rank[a]));
      tr.cells[2].textContent = num(result.global[a]);
      tr.cells[2].setAttribute("data-sort", String(result.global[a]));
      if (globalTable._sort.column < 0) globalTable.tBodies[0].appendChild(tr);
    });
    resort(globalTable);
  }

  // ----- The tree -------------------------------------------------------------

  function badge(node, index) {
    if (!node.pairs.length) return null;
    var kind = "none", word = "no cycles";
    if (!isNaN(index) && index !== null) {
      if (node.quantile05_deg === null) { kind = "untabulated"; word = "index " + index.toFixed(2) + "\u00b0"; }
      else if (index <= node.quantile05_deg) { kind = "ok"; word = "consistent"; }
      else if (index <= node.quantile10_deg) { kind = "borderline"; word = "borderline"; }
      else { kind = "suspicious"; word = "suspicious"; }
    }
    var span = el("span", { "class": "badge " + kind }, word);
    var tip = "index " + (index === null || isNaN(index) ? "n/a" : index.toFixed(2) + "\u00b0");
    if (node.saaty_cr !== null) tip += ", CR " + num(node.saaty_cr, 3) + " (as written)";
    span.setAttribute("title", tip);
    return span;
  }

  var nodeSliders = {}, nodeTexts = {}, nodeNames = {}, judgmentSliders = [], badges = {};
  function buildTree() {
    var holder = document.querySelector("[data-tree]");
    function item(i) {
      var node = nodes[i];
      var li = el("li", { "class": "tree-node" });
      var line = el("div", { "class": "tree-line" });
      var title = el("strong", { "class": "tree-name" }, shown(node.name));
      nodeNames[i] = title;
      line.appendChild(title);
      var text = el("span", { "class": "note" });
      nodeTexts[i] = text;
      line.appendChild(document.createTextNode(" "));
      line.appendChild(text);
      var b = badge(node, node.index_deg);
      if (b) { badges[i] = b; line.appendChild(document.createTextNode(" ")); line.appendChild(b); }
      if (i > 0 && nodes[node.parent].children.length > 1) {
        var slider = el("input", { type: "range", step: "any", min: "0", max: "1", "data-node": node.name,
                                   "aria-label": "local weight of " + shown(node.name) });
        slider.value = String(locals[node.parent][nodes[node.parent].children.indexOf(i)]);
        slider.addEventListener("input", function () {
          var x = parseFloat(slider.value);
          if (!(x >= 0 && x <= 1)) return;
          locals = withWeight(locals, i, x);
          changed = true;
          update(i);
        });
        nodeSliders[i] = slider;
        line.appendChild(slider);
      }
      li.appendChild(line);
      if (node.pairs.length) {
        var details = el("details", { "class": "judgments" });
        details.appendChild(el("summary", null, node.pairs.length + " judgment" + (node.pairs.length === 1 ? "" : "s") +
                               " among " + (node.leaf ? "the alternatives" : "its criteria")));
        var table = el("table");
        var head = el("tr");
        ["judgment", "value", "ratio"].forEach(function (h) { head.appendChild(el("th", null, h)); });
        table.appendChild(el("thead")).appendChild(head);
        var body = table.appendChild(el("tbody"));
        node.pairs.forEach(function (p, k) {
          var tr = el("tr");
          var a = childName(i, p.a), bName = childName(i, p.b);
          tr.appendChild(el("td", { "data-sort": a + ":" + bName }, shown(a) + " : " + shown(bName)));
          var cell = el("td", { "class": "slider" });
          var s = el("input", { type: "range", step: "any", "data-node-judgment": node.name + "/" + a + ":" + bName,
                                min: String(p.v - LOG2_9), max: String(p.v + LOG2_9),
                                "aria-label": "log2 of " + shown(a) + " : " + shown(bName) });
          s.value = String(p.v);
          var ratio = el("td", null, num(Math.pow(2, p.v)));
          if (!structures[i]) s.disabled = true;
          s.addEventListener("input", function () {
            var v = parseFloat(s.value);
            if (!isFinite(v) || !structures[i]) return;
            values[i][k] = v;
            ratio.textContent = num(Math.pow(2, v));
            var result = solveNode(i);
            locals[i] = result.weights.slice();
            if (badges[i] && !structures[i].eigen) {
              var fresh = badge(node, result.index_deg);
              badges[i].replaceWith(fresh);
              badges[i] = fresh;
            }
            changed = true;
            update(-1);
          });
          judgmentSliders.push({ slider: s, node: i, k: k, ratio: ratio });
          cell.appendChild(s);
          tr.appendChild(cell);
          tr.appendChild(ratio);
          body.appendChild(tr);
        });
        details.appendChild(table);
        sortable(table);
        if (!structures[i])
          details.appendChild(el("p", { "class": "note" }, "With the eigenvector method these judgments move only where every pair is compared."));
        li.appendChild(details);
      }
      if (!node.leaf && node.children.length) {
        var ul = el("ul", { "class": "tree" });
        node.children.forEach(function (c) { ul.appendChild(item(c)); });
        li.appendChild(ul);
      }
      return li;
    }
    var root = el("ul", { "class": "tree root" });
    root.appendChild(item(0));
    holder.textContent = "";
    holder.appendChild(root);
  }

  function fillTree(result, moving) {
    nodes.forEach(function (node, i) {
      var text = "global share " + num(result.share[i]);
      if (i > 0) text = "local " + num(locals[node.parent][nodes[node.parent].children.indexOf(i)]) + ", " + text;
      if (nodeTexts[i]) nodeTexts[i].textContent = text;
      // Coloured by global share, from white to a light slate.
      var mix = function (end) { return Math.round(255 + (end - 255) * Math.min(1, Math.max(0, result.share[i]))); };
      if (nodeNames[i]) nodeNames[i].style.background = "rgb(" + mix(0x9f) + "," + mix(0xb3) + "," + mix(0xc8) + ")";
      if (nodeSliders[i] && i !== moving)
        nodeSliders[i].value = String(locals[node.parent][nodes[node.parent].children.indexOf(i)]);
    });
  }

  // ----- Rank probabilities (as written) ---------------------------------------

  function ranks() {
    var holder = document.querySelector("[data-ranks]");
    if (!data.rank_probability.length) {
      holder.appendChild(el("p", { "class": "note" }, "No draws: rank probabilities need the least-squares method."));
      return;
    }
    var table = el("table", { "class": "sort" });
    var head = el("tr");
    head.appendChild(el("th", null, "alternative"));
    data.rank_probability[0].forEach(function (_, k) { head.appendChild(el("th", null, "P(rank " + (k + 1) + ")")); });
    table.appendChild(el("thead")).appendChild(head);
    var body = table.appendChild(el("tbody"));
    alternatives.forEach(function (name, a) {
      var tr = el("tr");
      tr.appendChild(el("td", { "data-sort": name }, shown(name)));
      data.rank_probability[a].forEach(function (p) { tr.appendChild(el("td", { "data-sort": String(p) }, num(p, 3))); });
      body.appendChild(tr);
    });
    holder.appendChild(table);
    holder.appendChild(el("p", { "class": "note" }, "From " + data.draws + " draws of the file's judgments, as written."));
    sortable(table);
  }

  // ----- Sensitivity charts -----------------------------------------------------

  var charts = [];
  function buildCharts() {
    var holder = document.querySelector("[data-sensitivity]");
    nodes.forEach(function (node, i) {
      if (i === 0 || nodes[node.parent].children.length < 2) return;
      var figure = el("div", { "class": "figure", "data-chart-node": node.name });
      holder.appendChild(el("h3", null, shown(node.name)));
      holder.appendChild(figure);
      charts.push({ node: i, figure: figure });
    });
  }
  var COLOURS = ["#2166ac", "#b2182b", "#1b7837", "#8a5a00", "#762a83", "#5f6b7a", "#e08214", "#35978f"];
  function drawCharts() {
    charts.forEach(function (chart) {
      var i = chart.node, node = nodes[i];
      var now = locals[node.parent][nodes[node.parent].children.indexOf(i)];
      var points = [];
      for (var p = 0; p <= 20; ++p) points.push(globals(withWeight(locals, i, p / 20)).global);
      var top = 0;
      points.forEach(function (g) { g.forEach(function (v) { top = Math.max(top, v); }); });
      // Round ticks: 1, 2 or 5 times a power of ten, about four of them.
      var raw = (top || 1) / 4, power = Math.pow(10, Math.floor(Math.log10(raw)));
      var step = [1, 2, 5, 10].map(function (f) { return f * power; }).filter(function (x) { return x >= raw; })[0];
      top = Math.min(1, Math.ceil(top / step - 1e-9) * step) || 1;
      var W = 640, H = 260, L = 44, R = 150, T = 12, B = 30;
      var xOf = function (x) { return L + (W - L - R) * x; };
      var yOf = function (y) { return T + (H - T - B) * (1 - y / top); };
      var root = svg("svg", { viewBox: "0 0 " + W + " " + H, "class": "sensitivity", role: "img",
                              "aria-label": "Global weights against the weight of " + shown(node.name) });
      var axis = svg("g", { "class": "axis" });
      for (var t = 0; t <= 10; t += 2) {
        axis.appendChild(svg("line", { "class": "grid", x1: xOf(t / 10), y1: T, x2: xOf(t / 10), y2: H - B }));
        axis.appendChild(svg("text", { x: xOf(t / 10), y: H - B + 14, "text-anchor": "middle" }, num(t / 10, 2)));
      }
      for (var u = 0; u * step <= top + 1e-12; ++u) {
        var y = u * step;
        axis.appendChild(svg("text", { x: L - 6, y: yOf(y) + 4, "text-anchor": "end" }, num(y, 2)));
      }
      axis.appendChild(svg("text", { x: xOf(0.5), y: H - 4, "text-anchor": "middle" }, "weight of " + shown(node.name)));
      root.appendChild(axis);
      var order = ranking(points[Math.round(now * 20)] || points[0]).order;
      alternatives.forEach(function (name, a) {
        var colour = COLOURS[order.indexOf(a) % COLOURS.length];
        var d = points.map(function (g, p) { return (p ? "L" : "M") + xOf(p / 20).toFixed(1) + " " + yOf(g[a]).toFixed(1); }).join(" ");
        var line = svg("path", { d: d, fill: "none", stroke: colour, "stroke-width": 2 });
        line.appendChild(svg("title", null, shown(name)));
        root.appendChild(line);
        root.appendChild(svg("text", { x: W - R + 6, y: yOf(points[20][a]) + 4, "class": "small", fill: colour },
                             Array.from(shown(name)).slice(0, 20).join("")));
      });
      root.appendChild(svg("line", { x1: xOf(now), y1: T, x2: xOf(now), y2: H - B, stroke: "#1f2933", "stroke-dasharray": "4 3" }));
      chart.figure.textContent = "";
      chart.figure.appendChild(root);
    });
  }

  // ----- Updates ------------------------------------------------------------

  function update(moving) {
    var result = globals(locals);
    fillGlobal(result);
    fillTree(result, moving);
    drawCharts();
    var status = document.querySelector("[data-status]");
    if (status) status.textContent = changed ? "Changed: the page shows the weights as you set them." : "";
  }

  function reset() {
    start();
    judgmentSliders.forEach(function (j) {
      j.slider.value = String(nodes[j.node].pairs[j.k].v);
      j.ratio.textContent = num(Math.pow(2, nodes[j.node].pairs[j.k].v));
    });
    Object.keys(badges).forEach(function (i) {
      var fresh = badge(nodes[i], nodes[i].index_deg);
      badges[i].replaceWith(fresh);
      badges[i] = fresh;
    });
    Object.keys(nodeSliders).forEach(function (i) {
      var node = nodes[i];
      nodeSliders[i].value = String(locals[node.parent][nodes[node.parent].children.indexOf(Number(i))]);
    });
    update(-1);
  }

  buildTree();
  ranks();
  buildCharts();
  update(-1);
  document.querySelector('[data-action="reset"]').addEventListener("click", reset);
})();
