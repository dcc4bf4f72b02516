// The live page of choice-explain: sliders and switches on the judgments,
// the ranking, intervals, ties and the index recomputed in the page by
// ChoiceSolver (web/solver.js), sortable tables, the graph and the tables
// linked by clicks, and the project as tried saved as a project file.
//
// The data is the JSON element #choice-data written with the page. Every
// name is set as text (textContent, setAttribute), never parsed as markup.
(function () {
  "use strict";
  var S = window.ChoiceSolver;
  var data = JSON.parse(document.getElementById("choice-data").textContent);
  var SVG = "http://www.w3.org/2000/svg";
  var LOG2_9 = Math.log2(9);

  // ----- Small helpers ----------------------------------------------------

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
  // A name as shown: control characters as U+FFFD, as the page's other text.
  function shown(name) { return name.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, "\ufffd"); }
  function num(x, digits) {
    if (x === null || x === undefined || isNaN(x)) return "n/a";
    if (!isFinite(x)) return x > 0 ? "inf" : "-inf";
    var text = x.toPrecision(digits || 4);
    if (text.indexOf("e") < 0 && text.indexOf(".") >= 0) text = text.replace(/\.?0+$/, "");
    return text;
  }
  function degrees(x) { return isNaN(x) ? "n/a" : x.toFixed(2) + "\u00b0"; }
  function residualClass(j) {
    var d = j.deleted_residual_log2;
    if (j.unchecked || !isFinite(d)) return "r0";
    if (d <= -1.5) return "rn2";
    if (d <= -0.5) return "rn1";
    if (d < 0.5) return "r0";
    if (d < 1.5) return "rp1";
    return "rp2";
  }
  function pairKey(a, b) { return a + ":" + b; }

  // ----- State --------------------------------------------------------------

  var components = data.components.map(function (c) {
    var index = {};
    c.names.forEach(function (name, i) { index[name] = i; });
    return {
      number: c.component, names: c.names, index: index, live: c.live,
      q05: c.quantile05_deg, q10: c.quantile10_deg,
      arcs: c.judgments.map(function (j, k) {
        return { id: k, a: j.a, b: j.b, head: index[j.a], tail: index[j.b], v: j.v, v0: j.v,
                 stated: j.stated, omitted: false, added: false };
      }),
      structure: null, active: [], result: null, firstRank: null
    };
  });
  var changed = false;

  function scale() {
    if (!changed) return data.scale;
    // The components drawn as written keep their largest ratio.
    var values = [data.static_max_log2];
    components.forEach(function (c) {
      c.arcs.forEach(function (arc) { if (!arc.omitted) values.push(arc.v); });
    });
    return S.flowScale(data.flownorm, values);
  }

  // A change of structure: the component's active arcs factored again.
  function refactor(c) {
    c.active = c.arcs.filter(function (arc) { return !arc.omitted; });
    c.arcs.forEach(function (arc) { arc.slot = undefined; });
    c.active.forEach(function (arc, k) { arc.slot = k; });
    c.structure = S.factor(c.names.length, c.active.map(function (arc) { return [arc.tail, arc.head]; }));
  }

  function solve(c, s) {
    if (!c.live || !c.structure) return;
    var flows = c.active.map(function (arc) { return s * arc.v; });
    c.result = S.explain(c.structure, flows, s, c.names);
    c.bySlot = {};
    c.result.judgments.forEach(function (j) { c.bySlot[j.arc] = j; });
    if (!c.firstRank) c.firstRank = c.result.rank.slice();
  }

  // ----- Sortable tables ------------------------------------------------------

  // A header click sorts the body by that column (data-sort on the cells,
  // numbers where they parse), again to reverse.
  function sortable(table) {
    var state = { column: -1, down: false };
    table._sort = state;
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, column) {
      th.classList.add("sortable");
      th.setAttribute("title", "sort by this column");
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
      var a = key(x), b = key(y), order;
      if (typeof a === "number" && typeof b === "number") order = a - b;
      else order = String(a) < String(b) ? -1 : String(a) > String(b) ? 1 : 0;
      return state.down ? -order : order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, k) {
      th.setAttribute("aria-sort", k !== state.column ? "none" : state.down ? "descending" : "ascending");
    });
  }

  // ----- The ranking chart ----------------------------------------------------

  // Ticks at round values: 1, 2 or 5 times a power of ten, about five of them.
  function ticks(top) {
    var raw = top / 5, power = Math.pow(10, Math.floor(Math.log10(raw)));
    var step = [1, 2, 5, 10].map(function (f) { return f * power; })
      .filter(function (s) { return s >= raw; })[0];
    var end = Math.min(1, Math.ceil(top / step - 1e-9) * step);
    var values = [];
    for (var k = 0; k * step <= end + 1e-12; ++k) values.push(k * step);
    return { values: values, end: Math.max(end, values[values.length - 1]), step: step };
  }

  var BAR_THRESHOLD = data.bar_threshold, BAR_LIMIT = data.bar_limit;

  function drawChart(c) {
    var holder = document.querySelector('[data-chart="' + c.number + '"]');
    if (!holder) return;
    var result = c.result, total = result.ranking.length;
    var drawn = total > BAR_THRESHOLD ? BAR_LIMIT : total;
    var top = 0;
    for (var i = 0; i < drawn; ++i) {
      var r = result.ranking[i];
      top = Math.max(top, r.weight, r.weight_ci95 ? r.weight_ci95[1] : 0);
    }
    var axis = ticks(top > 0 ? top : 1);
    var W = 900, label = 190, value = 110, rowH = 26, topY = 26;
    var plot = W - label - value - 10, height = topY + rowH * drawn + 8;
    function xOf(w) { return label + plot * Math.min(1, Math.max(0, w / axis.end)); }
    var root = svg("svg", { "class": "ranking", viewBox: "0 0 " + W + " " + height, role: "img",
                            "aria-label": "Ranking of Comp_" + c.number });
    // Tied neighbours as shaded bands.
    function addBands() {
      bands.forEach(function (b) {
        var last = Math.min(b.last, drawn - 1);
        if (b.first >= drawn) return;
        var y0 = topY + rowH * b.first + 1, y1 = topY + rowH * (last + 1) - 1;
        var g = svg("g", { "class": "tied" });
        g.appendChild(svg("title", null, "tied: the order within is not settled at 95%"));
        g.appendChild(svg("rect", { "class": "tie", x: 0, y: y0, width: W, height: y1 - y0, rx: 4 }));
        g.appendChild(svg("line", { "class": "tiemark", x1: 3, y1: y0 + 3, x2: 3, y2: y1 - 3 }));
        root.appendChild(g);
      });
    }
    var bands = [], band = null;
    result.order.forEach(function (row, k) {
      if (!row.tied) return;
      if (band && band.last === k) band.last = k + 1;
      else { band = { first: k, last: k + 1 }; bands.push(band); }
    });
    addBands();
    var grid = svg("g", { "class": "axis" });
    axis.values.forEach(function (w) {
      var x = xOf(w);
      grid.appendChild(svg("line", { "class": "grid", x1: x, y1: topY - 4, x2: x, y2: height - 8 }));
      grid.appendChild(svg("text", { x: x, y: topY - 8, "text-anchor": "middle" }, num(w, 3)));
    });
    root.appendChild(grid);
    for (var k = 0; k < drawn; ++k) {
      var row = result.ranking[k];
      var y = topY + rowH * k, mid = y + rowH / 2;
      var g = svg("g", { "class": "row" });
      var tip = shown(row.name) + ": weight " + num(row.weight, 6);
      if (row.weight_ci95) tip += ", 95% interval [" + num(row.weight_ci95[0]) + ", " + num(row.weight_ci95[1]) + "]";
      g.appendChild(svg("title", null, tip));
      var name = shown(row.name);
      if (Array.from(name).length > 24) name = Array.from(name).slice(0, 24).join("") + "\u2026";
      g.appendChild(svg("text", { x: label - 8, y: mid + 4, "text-anchor": "end" }, name));
      g.appendChild(svg("rect", { "class": "bar", x: label, y: y + 5, width: Math.max(0, xOf(row.weight) - label),
                                  height: rowH - 10, rx: 2 }));
      if (row.weight_ci95) {
        var x0 = xOf(row.weight_ci95[0]), x1 = xOf(row.weight_ci95[1]);
        g.appendChild(svg("line", { "class": "whisker", x1: x0, y1: mid, x2: x1, y2: mid }));
        g.appendChild(svg("line", { "class": "whisker", x1: x0, y1: mid - 5, x2: x0, y2: mid + 5 }));
        g.appendChild(svg("line", { "class": "whisker", x1: x1, y1: mid - 5, x2: x1, y2: mid + 5 }));
      }
      var move = c.firstRank[row.index] - row.rank;
      var text = num(row.weight) + (move > 0 ? "  \u25b2" + move : move < 0 ? "  \u25bc" + (-move) : "");
      g.appendChild(svg("text", { x: W - value, y: mid + 4, "class": move ? "moved" : "" }, text));
      root.appendChild(g);
    }
    holder.textContent = "";
    holder.appendChild(root);
    if (total > drawn) holder.appendChild(el("p", { "class": "note" },
      "\u2026 and " + (total - drawn) + " more alternatives: every one is in the table below."));
  }

  // ----- Tables -------------------------------------------------------------

  function rankText(row) {
    if (row.rank_best === null) return "";
    return row.rank_best === row.rank_worst ? String(row.rank_best) : row.rank_best + "\u2013" + row.rank_worst;
  }

  function fillAlternatives(c) {
    var table = document.querySelector('table[data-alternatives="' + c.number + '"]');
    if (!table) return;
    var body = table.tBodies[0];
    if (!c.rows) {
      c.rows = {};
      body.textContent = "";
      c.names.forEach(function (name, i) {
        var tr = el("tr", { "data-alternative": name });
        for (var k = 0; k < 5; ++k) tr.appendChild(el("td"));
        tr.cells[1].textContent = shown(name);
        tr.cells[1].setAttribute("data-sort", name);
        c.rows[i] = tr;
        body.appendChild(tr);
      });
    }
    c.result.ranking.forEach(function (row) {
      var tr = c.rows[row.index];
      var move = c.firstRank[row.index] - row.rank;
      tr.setAttribute("data-weight", String(row.weight));
      tr.setAttribute("data-rank", String(row.rank));
      tr.classList.toggle("moved", move !== 0);
      tr.cells[0].textContent = row.rank + (move > 0 ? " \u25b2" + move : move < 0 ? " \u25bc" + (-move) : "");
      tr.cells[0].setAttribute("data-sort", String(row.rank));
      tr.cells[2].textContent = num(row.weight, 4);
      tr.cells[2].setAttribute("data-sort", String(row.weight));
      tr.cells[3].textContent = row.weight_ci95 ? num(row.weight_ci95[0]) + " \u2013 " + num(row.weight_ci95[1]) : "n/a";
      tr.cells[3].setAttribute("data-sort", row.weight_ci95 ? String(row.weight_ci95[0]) : "-1");
      tr.cells[4].textContent = rankText(row);
      tr.cells[4].setAttribute("data-sort", row.rank_best === null ? "0" : String(row.rank_best));
    });
    if (table._sort.column < 0) {
      c.result.ranking.forEach(function (row) { body.appendChild(c.rows[row.index]); });
    } else {
      resort(table);
    }
  }

  // The judgments' rows, made again when the structure changes (a
  // judgment added); sliders keep their element while they move.
  function buildJudgments(c) {
    var table = document.querySelector('table[data-judgments="' + c.number + '"]');
    if (!table) return;
    var body = table.tBodies[0];
    body.textContent = "";
    // Most worth a second look first, as the solver lists them; left out
    // and added judgments after.
    var listed = c.result ? c.result.judgments.map(function (j) { return c.active[j.arc]; }) : [];
    c.arcs.forEach(function (arc) { if (listed.indexOf(arc) < 0) listed.push(arc); });
    listed.forEach(function (arc, k) {
      var key = pairKey(arc.a, arc.b);
      var tr = el("tr", { "data-row": key });
      var first = el("td");
      first.appendChild(el("span", { "class": "sw r0" }));
      first.appendChild(document.createTextNode(shown(arc.a) + " : " + shown(arc.b)));
      if (arc.added) first.appendChild(el("span", { "class": "tag" }, "added"));
      first.setAttribute("data-sort", key);
      tr.appendChild(first);
      var cell = el("td", { "class": "slider" });
      var slider = el("input", { type: "range", step: "any", "data-judgment": key,
                                 min: String(arc.v0 - LOG2_9), max: String(arc.v0 + LOG2_9),
                                 "aria-label": "log2 of " + shown(arc.a) + " : " + shown(arc.b) });
      var listId = "mark-" + c.number + "-" + k;
      var list = el("datalist", { id: listId });
      list.appendChild(el("option", { value: String(arc.v0) }));
      slider.setAttribute("list", listId);
      slider.value = String(arc.v);
      slider.addEventListener("input", function () {
        var v = parseFloat(slider.value);
        if (!isFinite(v)) return;
        arc.v = v;
        changed = true;
        update(data.flownorm > 0 ? null : c);
      });
      cell.appendChild(slider);
      cell.appendChild(list);
      tr.appendChild(cell);
      for (var i = 0; i < 4; ++i) tr.appendChild(el("td"));
      var omitCell = el("td");
      var omit = el("input", { type: "checkbox", "data-omit": key, "aria-label": "leave out " + shown(arc.a) + " : " + shown(arc.b) });
      omit.checked = arc.omitted;
      function toggle() {
        if (omit.checked === arc.omitted) return;
        arc.omitted = omit.checked;
        changed = true;
        refactor(c);
        update(data.flownorm > 0 ? null : c);
      }
      omit.addEventListener("input", toggle);
      omit.addEventListener("change", toggle);
      omitCell.appendChild(omit);
      tr.appendChild(omitCell);
      tr.addEventListener("click", function (event) {
        if (event.target.tagName === "INPUT") return;
        highlight(c, arc, false);
      });
      arc.row = tr;
      arc.slider = slider;
      arc.omit = omit;
      body.appendChild(tr);
    });
  }

  function fillJudgments(c) {
    var bridge = c.structure ? c.structure.bridge : [];
    c.arcs.forEach(function (arc) {
      if (!arc.row) return;
      var key = pairKey(arc.a, arc.b);
      var cells = arc.row.cells;
      var k = arc.slot;
      var j = k === undefined ? null : c.bySlot[k];
      cells[0].firstChild.className = "sw " + (j ? residualClass(j) : "r0");
      cells[2].textContent = num(Math.pow(2, arc.v));
      cells[2].setAttribute("data-sort", String(arc.v));
      cells[3].textContent = j ? num(j.fitted) : "left out";
      cells[4].textContent = j && !j.unchecked ? num(j.implied) : j ? "nothing checks it" : "";
      cells[5].textContent = j && !j.unchecked ? degrees(j.index_if_fixed_deg) : "";
      cells[5].setAttribute("data-sort", j && !j.unchecked ? String(j.index_if_fixed_deg) : "1e9");
      arc.slider.disabled = arc.omitted;
      // Leaving out a judgment on no cycle would split the component.
      arc.omit.disabled = !arc.omitted && (k === undefined || bridge[k]);
      arc.row.classList.toggle("omitted", arc.omitted);
    });
    var table = document.querySelector('table[data-judgments="' + c.number + '"]');
    if (table) resort(table);
  }

  // ----- The graph ----------------------------------------------------------

  function colourGraph(c) {
    var figure = document.querySelector('svg[data-graph="' + c.number + '"]');
    if (!figure) return;
    var top = Math.max.apply(null, c.result.weights);
    Array.prototype.forEach.call(figure.querySelectorAll("g.node"), function (g) {
      var i = parseInt(g.getAttribute("data-vertex"), 10);
      if (!(i >= 0 && i < c.names.length)) return;
      var share = c.result.weights[i] / top;
      var box = g.querySelector("rect");
      // From white to a light slate (light enough for the label) as the
      // weight grows, as the page was written.
      var mix = function (end) { return Math.round(255 + (end - 255) * share); };
      box.style.fill = "rgb(" + mix(0x9f) + "," + mix(0xb3) + "," + mix(0xc8) + ")";
    });
    Array.prototype.forEach.call(figure.querySelectorAll("line.edge"), function (line) {
      var arc = c.arcs[parseInt(line.getAttribute("data-arc"), 10)];
      var k = arc ? arc.slot : undefined;
      var j = k === undefined ? null : c.bySlot[k];
      var classes = ["edge", j ? residualClass(j) : "r0"];
      if (!j) classes.push("omitted");
      else if (j.unchecked) classes.push("unchecked");
      if (line.classList.contains("hl")) classes.push("hl");
      line.setAttribute("class", classes.join(" "));
      if (j) line.setAttribute("stroke-width", String(1 + 5 * (1 - Math.min(1, Math.max(0, j.leverage)))));
    });
  }

  // Clicking an arc marks its judgment's row, and the row its arc.
  function highlight(c, arc, scroll) {
    document.querySelectorAll(".hl").forEach(function (node) { node.classList.remove("hl"); });
    if (!arc) return;
    if (arc.row) {
      arc.row.classList.add("hl");
      if (scroll && arc.row.scrollIntoView) arc.row.scrollIntoView({ block: "center" });
    }
    var line = document.querySelector('svg[data-graph="' + c.number + '"] line.edge[data-arc="' + arc.id + '"]');
    if (line) line.classList.add("hl");
  }

  // ----- The header and the index ---------------------------------------------

  function verdict(c) {
    var r = c.result;
    if (r.cycles <= 0) return ["none", "no cycles", "no cycles: nothing checks the judgments"];
    if (isNaN(r.index_deg)) return ["none", "no cycles", "index not a number"];
    var i = degrees(r.index_deg);
    if (c.q05 === null) return ["untabulated", "no quantiles", "index " + i + " (quantiles are tabulated for 4 to 15 alternatives only)"];
    if (r.index_deg <= c.q05) return ["ok", "consistent", "consistent: index " + i + ", below the 5% quantile (" + degrees(c.q05) + ")"];
    if (r.index_deg <= c.q10) return ["borderline", "borderline", "borderline: index " + i + ", between the 5% and the 10% quantile (" + degrees(c.q10) + ")"];
    return ["suspicious", "suspicious", "suspicious: index " + i + ", above the 10% quantile (" + degrees(c.q10) + ")"];
  }

  // A complete component's consistency measures, as the text report says them.
  function measuresText(m) {
    if (!m || !m.complete || m.gci === null) return "";
    var text = "Every pair compared: Saaty's consistency ratio ";
    text += m.saaty_cr === null ? "n/a (tabulated for 3 to 10 alternatives)"
      : num(m.saaty_cr, 3) + " (lambda_max " + num(m.lambda_max) + "; acceptable below 0.10)";
    return text + ", geometric consistency index " + num(m.gci, 3) + " (acceptable below " + num(m.gci_threshold, 2) + ").";
  }

  function fillIndex(c) {
    var r = c.result;
    var v = verdict(c);
    document.querySelectorAll('[data-component="' + c.number + '"]').forEach(function (node) {
      node.setAttribute("data-index-deg", String(r.index_deg));
    });
    document.querySelectorAll('[data-verdict="' + c.number + '"]').forEach(function (node) {
      node.textContent = "";
      node.appendChild(el("span", { "class": "badge " + v[0] }, v[1]));
      node.appendChild(document.createTextNode(v[2]));
    });
    var measures = document.querySelector('[data-measures="' + c.number + '"]');
    if (measures) measures.textContent = measuresText(r.measures);
    var noise = document.querySelector('[data-noise="' + c.number + '"]');
    if (noise) noise.textContent = r.cycles > 0 && isFinite(r.sigma_log2)
      ? "Noise of one judgment: a factor of " + num(Math.pow(2, r.sigma_log2)) + "." : "";
  }

  // ----- Updates ----------------------------------------------------------------

  // Everything of one component (c) or of all (null: the scale may have
  // changed for all of them), within the same task.
  function update(only) {
    var s = scale();
    components.forEach(function (c) {
      if (!c.live || (only && only !== c)) return;
      solve(c, s);
      if (!c.result) return;
      fillIndex(c);
      drawChart(c);
      fillAlternatives(c);
      fillJudgments(c);
      colourGraph(c);
    });
    var status = document.querySelector("[data-status]");
    if (status) status.textContent = changed ? "Changed: the page shows the judgments as you set them." : "";
  }

  // ----- Suggestions ------------------------------------------------------------

  function suggestions() {
    var list = document.querySelector("ol[data-ask]");
    if (!list) return;
    var reasons = { join: "joins what is not compared yet", order: "settles an uncertain order",
                    check: "puts judgments nothing checks on a cycle" };
    data.ask.forEach(function (row) {
      var li = el("li");
      li.appendChild(el("strong", null, shown(row.a)));
      li.appendChild(document.createTextNode(" with "));
      li.appendChild(el("strong", null, shown(row.b)));
      li.appendChild(document.createTextNode(" \u2014 " + (reasons[row.reason] || row.reason)));
      var c = components.filter(function (x) {
        return x.live && x.index[row.a] !== undefined && x.index[row.b] !== undefined;
      })[0];
      if (c) {
        var input = el("input", { type: "number", min: "0", step: "any", "data-ask-value": pairKey(row.a, row.b),
                                  "aria-label": "ratio " + shown(row.a) + " : " + shown(row.b) });
        var fitted = Math.pow(2, (c.result.potential[c.index[row.a]] - c.result.potential[c.index[row.b]]) / scale());
        input.value = num(fitted, 3);
        var button = el("button", { type: "button", "data-action": "add", "data-pair": pairKey(row.a, row.b) }, "Add");
        button.addEventListener("click", function () {
          var ratio = parseFloat(input.value);
          if (!(ratio > 0) || !isFinite(ratio)) { input.setCustomValidity("a positive ratio"); input.reportValidity(); return; }
          input.setCustomValidity("");
          var v = Math.log2(ratio);
          c.arcs.push({ id: -1, a: row.a, b: row.b, head: c.index[row.a], tail: c.index[row.b], v: v, v0: v,
                        stated: ratio, omitted: false, added: true });
          changed = true;
          li.classList.add("added");
          button.disabled = true;
          input.disabled = true;
          refactor(c);
          buildJudgments(c);
          update(data.flownorm > 0 ? null : c);
        });
        li.appendChild(document.createTextNode(" "));
        li.appendChild(input);
        li.appendChild(button);
      } else if (row.reason === "join") {
        li.appendChild(el("span", { "class": "note" }, " (add it in the project file: it joins two parts)"));
      }
      list.appendChild(li);
    });
    if (data.ask_more > 0)
      list.parentNode.insertBefore(el("p", { "class": "note" }, "\u2026 and " + data.ask_more +
        " more: every one is in the JSON and CSV output."), list.nextSibling);
  }

  // ----- Reset and download ---------------------------------------------------------

  function reset() {
    changed = false;
    components.forEach(function (c) {
      c.arcs = c.arcs.filter(function (arc) { return !arc.added; });
      c.arcs.forEach(function (arc) { arc.v = arc.v0; arc.omitted = false; });
      if (c.live) { refactor(c); buildJudgments(c); }
    });
    document.querySelectorAll("ol[data-ask] li").forEach(function (li) {
      li.classList.remove("added");
      li.querySelectorAll("input, button").forEach(function (node) { node.disabled = false; });
    });
    update(null);
  }

  // The project as tried: the same alternatives in the same order, one
  // statement per judgment that is not left out (the stated ratio where it
  // was not moved), and the flow norm.
  function projectText() {
    var lines = ["#!", "# The judgments as tried in the page of choice-explain.", "interface: {choice};",
                 "name: {" + data.project + "};", "vertices: {" + data.vertices.join(", ") + "};"];
    components.forEach(function (c) {
      c.arcs.forEach(function (arc) {
        if (arc.omitted) return;
        var ratio = arc.v === arc.v0 ? arc.stated : Math.pow(2, arc.v);
        lines.push("ratio: {" + arc.a + ":" + arc.b + " = " + String(ratio) + ":1};");
      });
    });
    if (data.flownorm > 0) lines.push("flownorm: {" + String(data.flownorm) + "};");
    return lines.join("\n") + "\n";
  }

  function download() {
    var blob = new Blob([projectText()], { type: "text/plain;charset=utf-8" });
    var link = el("a", { download: data.download_name });
    link.href = URL.createObjectURL(blob);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
  }

  // ----- Start ------------------------------------------------------------------

  document.querySelectorAll("table.sort").forEach(sortable);
  components.forEach(function (c) {
    if (!c.live) return;
    refactor(c);
    solve(c, scale());
    buildJudgments(c);
    var figure = document.querySelector('svg[data-graph="' + c.number + '"]');
    if (figure) {
      figure.addEventListener("click", function (event) {
        var line = event.target.closest ? event.target.closest("line.edge") : null;
        if (line) highlight(c, c.arcs[parseInt(line.getAttribute("data-arc"), 10)], true);
      });
    }
  });
  update(null);
  suggestions();
  var resetButton = document.querySelector('[data-action="reset"]');
  if (resetButton) resetButton.addEventListener("click", reset);
  var downloadButton = document.querySelector('[data-action="download"]');
  if (downloadButton) downloadButton.addEventListener("click", download);
  window.choicePage = { projectText: projectText };
})();
