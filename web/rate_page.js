// The page of choice-rate: pick two players and read the probability that
// the first beats the second (with the first at home when the home term was
// fitted), as choice-rate --predict gives it; tables sort by a header's
// click. The data is the JSON element #choice-data; names are set as text.
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("choice-data").textContent);
  function shown(name) { return name.replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, "\ufffd"); }
  function num(x) { return x === null || isNaN(x) ? "n/a" : String(Number(x.toPrecision(6))); }

  var a = document.querySelector('select[data-predict="a"]');
  var b = document.querySelector('select[data-predict="b"]');
  var home = document.querySelector('input[data-predict="home"]');
  var output = document.querySelector("[data-probability]");
  function fill(select, chosen) {
    data.players.forEach(function (name, i) {
      var option = document.createElement("option");
      option.value = name;
      option.textContent = (i + 1) + ". " + shown(name);
      select.appendChild(option);
    });
    select.selectedIndex = chosen;
  }
  function predict() {
    var i = data.players.indexOf(a.value), j = data.players.indexOf(b.value);
    var n = data.players.length;
    output.textContent = "";
    if (i < 0 || j < 0 || i === j) {
      output.removeAttribute("data-probability-ci");
      output.setAttribute("data-probability", "");
      output.textContent = "Pick two different players.";
      return;
    }
    var table = home && home.checked && data.home ? data.home : data.neutral;
    var p = table[i * n + j];
    output.setAttribute("data-probability", String(p[0]));
    var text = "P(" + shown(a.value) + " beats " + shown(b.value) + ") = " + num(p[0]);
    // Without intervals (--no-intervals) the probability stands alone.
    if (p[1] === null || p[2] === null) {
      output.removeAttribute("data-probability-ci");
    } else {
      output.setAttribute("data-probability-ci", String(p[1]) + "," + String(p[2]));
      text += " [" + num(p[1]) + ", " + num(p[2]) + "]";
    }
    output.textContent = text;
  }
  if (a && b && output) {
    fill(a, 0);
    fill(b, 1);
    [a, b, home].forEach(function (control) {
      if (!control) return;
      control.addEventListener("input", predict);
      control.addEventListener("change", predict);
    });
    predict();
  }

  // Sortable tables: a header's click sorts by that column, again to reverse.
  document.querySelectorAll("table.sort").forEach(function (table) {
    var state = { column: -1, down: false };
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, column) {
      th.classList.add("sortable");
      th.addEventListener("click", function () {
        state.down = state.column === column ? !state.down : false;
        state.column = column;
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        function key(row) {
          var cell = row.cells[column];
          var value = cell.getAttribute("data-sort");
          if (value === null) value = cell.textContent;
          var number = parseFloat(value);
          return isNaN(number) ? value : number;
        }
        rows.sort(function (x, y) {
          var p = key(x), q = key(y);
          var order = typeof p === "number" && typeof q === "number" ? p - q : String(p) < String(q) ? -1 : String(p) > String(q) ? 1 : 0;
          return state.down ? -order : order;
        });
        rows.forEach(function (row) { body.appendChild(row); });
        Array.prototype.forEach.call(table.tHead.rows[0].cells, function (cell, k) {
          cell.setAttribute("aria-sort", k !== column ? "none" : state.down ? "descending" : "ascending");
        });
      });
    });
  });
})();
