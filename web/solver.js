// The least-squares ranking of one component, as the pages recompute it.
//
// A component has n alternatives and m judgments; judgment k is an arc from
// its tail to its head with a flow f_k (log2 of the head:tail ratio times the
// project's scale s). The potentials X minimise |B X - f|^2, B the m x n
// incidence matrix (+1 at the head, -1 at the tail), so they solve the
// Laplace equation L X = B^T f with L = B^T B, the graph Laplacian. L is
// singular (constant vectors), so the last alternative is grounded: its row
// and column are dropped, the remaining (n-1) x (n-1) matrix is positive
// definite for a connected component and is factored once by Cholesky,
// L_g = C C^T. A new set of flows (a slider moved) only changes the right-hand
// side: two triangular solves, then X is shifted to mean zero.
//
// The uncertainty needs L+ (the pseudo-inverse). With G the inverse of L_g
// padded by a zero row and column for the grounded alternative and
// P = I - 1 1^T / n,
//   L+ = P G P,  L+_ii = G_ii - 2 g_i + g,  g_i = mean_j G_ij,  g = mean_ij G_ij,
//   R(u, v) = (e_u - e_v)^T L+ (e_u - e_v) = G_uu + G_vv - 2 G_uv,
// the effective resistance, independent of the grounding. G is formed once
// per structure (O(n^3)); everything per slider move is O(n^2 + m).
//
// What follows from the potentials is the explanations' arithmetic:
//   weights      w_i = 2^X_i / sum_j 2^X_j
//   index        the angle between f and B X, in degrees
//   noise        sigma = |f - B X| / sqrt(nu), nu = m - n + 1 cycles
//   intervals    X_i -+ t sigma sqrt(L+_ii), t the 0.975 quantile of
//                Student's t with nu degrees of freedom
//   neighbours   gamma = X_u - X_l, se = sigma sqrt(R(u, l)); tied when
//                2^(gamma -+ t se) holds 1
//   judgments    leverage h = R(tail, head), deleted residual r / (1 - h),
//                what the others imply, the index if it were that
//   rank ranges  j is significantly above i when X_j - X_i - t sigma
//                sqrt(R(i, j)) > 0: best rank 1 + those above, worst n - those below
// Ratios of judgments are in the project's own units (flow units over s);
// weights and neighbour ratios stay in flow units.
(function (root) {
  "use strict";

  var DEGREES = 180 / 3.141592653589793;

  // ----- Student's t ------------------------------------------------------

  // ln Gamma(x) for x > 0 (Lanczos, g = 7, nine terms; about 1e-15).
  var LANCZOS = [0.99999999999980993, 676.5203681218851, -1259.1392167224028, 771.32342877765313,
    -176.61502916214059, 12.507343278686905, -0.13857109526572012, 9.9843695780195716e-6,
    1.5056327351493116e-7];
  function lgamma(x) {
    if (x < 0.5) return Math.log(Math.PI / Math.abs(Math.sin(Math.PI * x))) - lgamma(1 - x);
    x -= 1;
    var a = LANCZOS[0];
    var t = x + 7.5;
    for (var i = 1; i < 9; ++i) a += LANCZOS[i] / (x + i);
    return 0.5 * Math.log(2 * Math.PI) + (x + 0.5) * Math.log(t) - t + Math.log(a);
  }

  // The continued fraction of I_x(a, b) by the modified Lentz method.
  function betaFraction(a, b, x) {
    var tiny = 1e-300;
    var qab = a + b, qap = a + 1, qam = a - 1;
    var c = 1, d = 1 - qab * x / qap;
    if (Math.abs(d) < tiny) d = tiny;
    d = 1 / d;
    var h = d;
    for (var m = 1; m <= 200000; ++m) {
      var m2 = 2 * m;
      var aa = m * (b - m) * x / ((qam + m2) * (a + m2));
      d = 1 + aa * d;
      if (Math.abs(d) < tiny) d = tiny;
      c = 1 + aa / c;
      if (Math.abs(c) < tiny) c = tiny;
      d = 1 / d;
      h *= d * c;
      aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
      d = 1 + aa * d;
      if (Math.abs(d) < tiny) d = tiny;
      c = 1 + aa / c;
      if (Math.abs(c) < tiny) c = tiny;
      d = 1 / d;
      var step = d * c;
      h *= step;
      if (Math.abs(step - 1) < 1e-16) break;
    }
    return h;
  }

  function incompleteBeta(a, b, x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    var front = Math.exp(lgamma(a + b) - lgamma(a) - lgamma(b) + a * Math.log(x) +
                         b * Math.log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
  }

  function studentCdf(t, nu) {
    if (!(nu > 0) || isNaN(t)) return NaN;
    if (!isFinite(t)) return t > 0 ? 1 : 0;
    var ratio = t / Math.sqrt(nu);
    var tail = 0.5 * incompleteBeta(0.5 * nu, 0.5, 1 / (1 + ratio * ratio));
    return t > 0 ? 1 - tail : tail;
  }

  // The p quantile (p > 0.5) of Student's t with nu degrees of freedom, by
  // bisection on the distribution function.
  function studentQuantile(p, nu) {
    if (!(nu > 0)) return NaN;
    var lo = 0, hi = 2;
    while (studentCdf(hi, nu) < p) {
      lo = hi;
      hi *= 2;
      if (!isFinite(hi)) return hi;
    }
    for (var k = 0; k < 200; ++k) {
      var mid = 0.5 * (lo + hi);
      if (mid <= lo || mid >= hi) break;
      if (studentCdf(mid, nu) < p) lo = mid; else hi = mid;
    }
    return 0.5 * (lo + hi);
  }

  // ----- Structure: factor and inverse ------------------------------------

  // The judgments on no cycle (bridges), by an iterative low-link search.
  function bridges(n, arcs) {
    var adjacent = [];
    for (var v = 0; v < n; ++v) adjacent.push([]);
    arcs.forEach(function (arc, k) {
      adjacent[arc[0]].push([arc[1], k]);
      adjacent[arc[1]].push([arc[0], k]);
    });
    var bridge = arcs.map(function () { return false; });
    var disc = new Array(n).fill(-1), low = new Array(n).fill(0), clock = 0;
    for (var rootVertex = 0; rootVertex < n; ++rootVertex) {
      if (disc[rootVertex] >= 0) continue;
      disc[rootVertex] = low[rootVertex] = clock++;
      var stack = [{ vertex: rootVertex, via: -1, next: 0 }];
      while (stack.length > 0) {
        var top = stack[stack.length - 1];
        var u = top.vertex;
        if (top.next < adjacent[u].length) {
          var entry = adjacent[u][top.next++];
          if (entry[1] === top.via) continue;
          if (disc[entry[0]] < 0) {
            disc[entry[0]] = low[entry[0]] = clock++;
            stack.push({ vertex: entry[0], via: entry[1], next: 0 });
          } else {
            low[u] = Math.min(low[u], disc[entry[0]]);
          }
          continue;
        }
        stack.pop();
        if (stack.length === 0) break;
        var parent = stack[stack.length - 1].vertex;
        low[parent] = Math.min(low[parent], low[u]);
        if (low[u] > disc[parent]) bridge[top.via] = true;
      }
    }
    return bridge;
  }

  // Whether the arcs join all n alternatives.
  function connected(n, arcs) {
    var parent = [];
    for (var v = 0; v < n; ++v) parent.push(v);
    function find(x) {
      while (parent[x] !== x) x = parent[x] = parent[parent[x]];
      return x;
    }
    var parts = n;
    arcs.forEach(function (arc) {
      var a = find(arc[0]), b = find(arc[1]);
      if (a !== b) { parent[a] = b; --parts; }
    });
    return parts <= 1;
  }

  // Factors the grounded Laplacian of n alternatives joined by arcs
  // ([tail, head] pairs of local indices) and forms G. Returns null when the
  // arcs do not join every alternative (the matrix is then singular).
  function factor(n, arcs) {
    if (n < 2 || !connected(n, arcs)) return null;
    var size = n - 1;
    var c = new Float64Array(size * size);  // the Laplacian, then its factor (lower)
    arcs.forEach(function (arc) {
      var t = arc[0], h = arc[1];
      if (t === h) return;
      if (t < size) c[t * size + t] += 1;
      if (h < size) c[h * size + h] += 1;
      if (t < size && h < size) {
        c[t * size + h] -= 1;
        c[h * size + t] -= 1;
      }
    });
    for (var j = 0; j < size; ++j) {
      var rowJ = j * size;
      var diagonal = c[rowJ + j];
      for (var k = 0; k < j; ++k) diagonal -= c[rowJ + k] * c[rowJ + k];
      if (!(diagonal > 0)) return null;
      var pivot = Math.sqrt(diagonal);
      c[rowJ + j] = pivot;
      for (var i = j + 1; i < size; ++i) {
        var rowI = i * size;
        var sum = c[rowI + j];
        for (var q = 0; q < j; ++q) sum -= c[rowI + q] * c[rowJ + q];
        c[rowI + j] = sum / pivot;
      }
    }
    var structure = { n: n, arcs: arcs, size: size, chol: c };
    // G = L_g^-1 = C^-T C^-1: the inverse of the factor first, row by row.
    var inv = new Float64Array(size * size);  // C^-1, lower
    for (var col = 0; col < size; ++col) {
      inv[col * size + col] = 1 / c[col * size + col];
      for (var r = col + 1; r < size; ++r) {
        var s = 0;
        for (var p = col; p < r; ++p) s -= c[r * size + p] * inv[p * size + col];
        inv[r * size + col] = s / c[r * size + r];
      }
    }
    var g = new Float64Array(n * n);
    for (var a = 0; a < size; ++a) {
      for (var b = 0; b <= a; ++b) {
        var value = 0;
        for (var z = a; z < size; ++z) value += inv[z * size + a] * inv[z * size + b];
        g[a * n + b] = value;
        g[b * n + a] = value;
      }
    }
    var rowMean = new Float64Array(n), total = 0;
    for (var x = 0; x < n; ++x) {
      var acc = 0;
      for (var y = 0; y < n; ++y) acc += g[x * n + y];
      rowMean[x] = acc / n;
      total += acc;
    }
    total /= n * n;
    structure.g = g;
    structure.diagonal = [];  // L+_ii
    for (var d = 0; d < n; ++d) structure.diagonal.push(g[d * n + d] - 2 * rowMean[d] + total);
    structure.bridge = bridges(n, arcs);
    structure.degree = new Array(n).fill(0);
    arcs.forEach(function (arc) { ++structure.degree[arc[0]]; ++structure.degree[arc[1]]; });
    return structure;
  }

  function resistance(structure, u, v) {
    var n = structure.n, g = structure.g;
    return g[u * n + u] + g[v * n + v] - 2 * g[u * n + v];
  }

  // The potentials (mean zero) for the flows, one per arc: two triangular
  // solves with the factor.
  function potentials(structure, flows) {
    var n = structure.n, size = structure.size, c = structure.chol;
    var b = new Float64Array(n);
    structure.arcs.forEach(function (arc, k) {
      b[arc[1]] += flows[k];
      b[arc[0]] -= flows[k];
    });
    var y = new Float64Array(size);
    for (var i = 0; i < size; ++i) {
      var s = b[i];
      for (var k = 0; k < i; ++k) s -= c[i * size + k] * y[k];
      y[i] = s / c[i * size + i];
    }
    var x = new Float64Array(n);
    for (var r = size - 1; r >= 0; --r) {
      var t = y[r];
      for (var q = r + 1; q < size; ++q) t -= c[q * size + r] * x[q];
      x[r] = t / c[r * size + r];
    }
    var mean = 0;
    for (var v = 0; v < n; ++v) mean += x[v];
    mean /= n;
    var out = [];
    for (var w = 0; w < n; ++w) out.push(x[w] - mean);
    return out;
  }

  // ----- The explanation of one component ---------------------------------

  function norm(values) {
    var largest = 0;
    values.forEach(function (v) { largest = Math.max(largest, Math.abs(v)); });
    if (!(largest > 0) || !isFinite(largest)) return isNaN(largest) ? NaN : largest;
    var sum = 0;
    values.forEach(function (v) { sum += (v / largest) * (v / largest); });
    return largest * Math.sqrt(sum);
  }

  // Names in the order of their UTF-8 bytes (code point order), as the
  // report orders equal weights.
  function compareNames(x, y) {
    var i = 0, j = 0;
    while (i < x.length && j < y.length) {
      var a = x.codePointAt(i), b = y.codePointAt(j);
      if (a !== b) return a < b ? -1 : 1;
      i += a > 0xffff ? 2 : 1;
      j += b > 0xffff ? 2 : 1;
    }
    return (x.length - i) - (y.length - j);
  }

  // The report's order: largest weight first, equal weights the larger name
  // first, weights that are not a number last.
  function reportOrder(names, weights) {
    var order = names.map(function (_, i) { return i; });
    order.sort(function (x, y) {
      var xn = isNaN(weights[x]), yn = isNaN(weights[y]);
      if (xn !== yn) return xn ? 1 : -1;
      if (!xn && weights[x] !== weights[y]) return weights[x] > weights[y] ? -1 : 1;
      return -compareNames(names[x], names[y]);
    });
    return order;
  }

  function indexIfFixed(flowNorm, residualNorm, flow, residual, leverage) {
    var rho = residualNorm / flowNorm, re = residual / flowNorm, fe = flow / flowNorm;
    var de = re / (1 - leverage);
    var numerator = Math.max(0, rho * rho - re * re / (1 - leverage));
    var denominator = 1 - fe * fe + (fe - de) * (fe - de);
    var sine = Math.sqrt(numerator / denominator);
    return Math.asin(sine > 1 ? 1 : sine) * DEGREES;
  }

  var tCache = {};
  function tQuantile975(nu) {
    if (!(nu > 0)) return NaN;
    if (!(nu in tCache)) tCache[nu] = studentQuantile(0.975, nu);
    return tCache[nu];
  }

  // Everything the page shows of one component: structure from factor(),
  // flows per arc (flow units), scale s, names in local order.
  function explain(structure, flows, scale, names) {
    var n = structure.n, arcs = structure.arcs, m = arcs.length;
    var x = potentials(structure, flows);
    var raw = x.map(function (v) { return Math.pow(2, v); });
    var sum = raw.reduce(function (a, b) { return a + b; }, 0);
    var weights = raw.map(function (v) { return v / sum; });

    var fitted = arcs.map(function (arc) { return x[arc[1]] - x[arc[0]]; });
    var residual = flows.map(function (f, k) { return f - fitted[k]; });
    // The index: both vectors scaled to unit length first, as the library does.
    var fNorm = norm(flows), aNorm = norm(fitted);
    var dot = 0;
    for (var k = 0; k < m; ++k) dot += (flows[k] / fNorm) * (fitted[k] / aNorm);
    var cosine = dot / (norm(fitted.map(function (v) { return v / aNorm; })) *
                        norm(flows.map(function (v) { return v / fNorm; })));
    if (cosine > 1) cosine = 1;
    var indexDeg = Math.acos(cosine) * DEGREES;

    var cycles = m - n + 1;
    var residualNorm = norm(residual);
    var sigma = cycles > 0 ? residualNorm / Math.sqrt(cycles) : NaN;
    var t = cycles > 0 ? tQuantile975(cycles) : NaN;

    var order = reportOrder(names, weights);
    var rank = new Array(n);
    order.forEach(function (v, i) { rank[v] = i + 1; });
    var ranking = order.map(function (v) {
      var half = t * sigma * Math.sqrt(Math.max(0, structure.diagonal[v]));
      var hasNoise = isFinite(half);
      var best = null, worst = null;
      if (hasNoise) {
        var above = 0, below = 0;
        for (var j = 0; j < n; ++j) {
          if (j === v) continue;
          var margin = t * sigma * Math.sqrt(Math.max(0, resistance(structure, v, j)));
          if (x[j] - x[v] - margin > 0) ++above;
          if (x[v] - x[j] - margin > 0) ++below;
        }
        best = 1 + above;
        worst = n - below;
      }
      return {
        index: v, name: names[v], weight: weights[v], potential: x[v],
        ci_low: x[v] - half, ci_high: x[v] + half,
        weight_ci95: hasNoise ? [Math.min(1, Math.max(0, Math.pow(2, x[v] - half) / sum)),
                                 Math.min(1, Math.max(0, Math.pow(2, x[v] + half) / sum))] : null,
        rank: rank[v], rank_best: best, rank_worst: worst
      };
    });

    var neighbours = [];
    for (var p = 0; p + 1 < order.length; ++p) {
      var u = order[p], l = order[p + 1];
      var gamma = x[u] - x[l];
      var se = sigma * Math.sqrt(Math.max(0, resistance(structure, u, l)));
      var row = { upper: names[u], lower: names[l], ratio: Math.pow(2, gamma), tied: null };
      if (cycles > 0) {
        row.ci_low = Math.pow(2, gamma - t * se);
        row.ci_high = Math.pow(2, gamma + t * se);
        if (!isNaN(row.ci_low) && !isNaN(row.ci_high))
          row.tied = row.ci_low <= 1 && 1 <= row.ci_high;
      }
      neighbours.push(row);
    }

    var judgments = arcs.map(function (arc, k) {
      var judgment = {
        arc: k, a: names[arc[1]], b: names[arc[0]],
        stated: Math.pow(2, flows[k] / scale), fitted: Math.pow(2, fitted[k] / scale),
        residual_log2: residual[k] / scale, unchecked: structure.bridge[k],
        leverage: 1, implied: NaN, deleted_residual_log2: NaN, index_if_fixed_deg: NaN
      };
      if (!judgment.unchecked) {
        var low = 1 / Math.min(structure.degree[arc[0]], structure.degree[arc[1]]);
        var high = Math.max(low, 1 - 1 / n);
        var h = Math.min(high, Math.max(low, resistance(structure, arc[0], arc[1])));
        var d = residual[k] / (1 - h);
        judgment.leverage = h;
        judgment.deleted_residual_log2 = d / scale;
        judgment.implied = Math.pow(2, (flows[k] - d) / scale);
        judgment.index_if_fixed_deg = indexIfFixed(fNorm, residualNorm, flows[k], residual[k], h);
      }
      return judgment;
    });
    judgments.sort(function (p1, p2) {
      if (p1.unchecked !== p2.unchecked) return p1.unchecked ? 1 : -1;
      var n1 = isNaN(p1.index_if_fixed_deg), n2 = isNaN(p2.index_if_fixed_deg);
      if (n1 !== n2) return n1 ? 1 : -1;
      if (!n1 && p1.index_if_fixed_deg !== p2.index_if_fixed_deg)
        return p1.index_if_fixed_deg < p2.index_if_fixed_deg ? -1 : 1;
      return p1.arc - p2.arc;
    });

    var measures = completeMeasures(n, arcs, flows.map(function (f) { return Math.pow(2, f / scale); }),
                                    x, scale);
    return {
      potential: x, weights: weights, rank: rank, index_deg: indexDeg, cycles: cycles, measures: measures,
      sigma_log2: sigma / scale, t_quantile: t, ranking: ranking, order: neighbours,
      judgments: judgments
    };
  }

  // Saaty's random index for n = 3..10; null outside.
  var RANDOM_INDEX = { 3: 0.58, 4: 0.90, 5: 1.12, 6: 1.24, 7: 1.32, 8: 1.41, 9: 1.45, 10: 1.49 };

  // The measures of a complete component (every pair compared): the
  // principal eigenvalue of the reciprocal matrix of the stated ratios (power
  // iteration), Saaty's consistency ratio (n = 3..10) and the geometric
  // consistency index of the least-squares weights. null where they do not
  // apply. ratios: a(head, tail) per arc, project units.
  function completeMeasures(n, arcs, ratios, potential, scale) {
    var none = { complete: false, lambda_max: null, saaty_cr: null, gci: null, gci_threshold: null };
    if (n < 2 || arcs.length < n * (n - 1) / 2) return none;
    var a = [], seen = 0;
    for (var i = 0; i < n; ++i) { a.push(new Array(n).fill(1)); a[i].seen = new Array(n).fill(false); }
    arcs.forEach(function (arc, k) {
      var h = arc[1], t = arc[0];
      if (h === t) return;
      a[h][t] *= ratios[k];
      a[t][h] /= ratios[k];
      if (!a[h].seen[t]) { a[h].seen[t] = a[t].seen[h] = true; seen += 2; }
    });
    if (seen !== n * (n - 1)) return none;
    var out = { complete: true, lambda_max: null, saaty_cr: null, gci: null, gci_threshold: null };
    if (n < 3) return out;
    var sum = 0;
    for (var p = 0; p < n; ++p)
      for (var q = p + 1; q < n; ++q) {
        var d = Math.log(a[p][q]) - Math.LN2 * (potential[p] - potential[q]) / scale;
        sum += d * d;
      }
    out.gci = 2 / ((n - 1) * (n - 2)) * sum;
    out.gci_threshold = n === 3 ? 0.31 : n === 4 ? 0.35 : 0.37;
    if (!(n in RANDOM_INDEX)) return out;
    var eigen = perron(a);
    if (!eigen) return out;
    out.lambda_max = eigen.lambda_max;
    out.saaty_cr = ((out.lambda_max - n) / (n - 1)) / RANDOM_INDEX[n];
    return out;
  }

  // The principal eigenvalue and eigenvector (sum 1) of a positive matrix
  // (rows of numbers), by power iteration until the vector settles; null
  // when it does not.
  function perron(a) {
    var n = a.length;
    var w = new Array(n).fill(1 / n);
    function times(v) {
      return a.map(function (row) {
        var s = 0;
        for (var j = 0; j < n; ++j) s += row[j] * v[j];
        return s;
      });
    }
    for (var k = 1; k <= 100000; ++k) {
      var next = times(w);
      var lambda = next.reduce(function (x, y) { return x + y; }, 0);
      var change = 0, top = 0;
      for (var r = 0; r < n; ++r) {
        next[r] /= lambda;
        change = Math.max(change, Math.abs(next[r] - w[r]));
        top = Math.max(top, next[r]);
      }
      w = next;
      if (change <= 1e-15 * (1 + top) * n)
        return { vector: w, lambda_max: times(w).reduce(function (x, y) { return x + y; }, 0) };
    }
    return null;
  }

  // The eigenvector weights of n items every pair of which is compared:
  // arcs [tail, head] with ratios head:tail. null when a pair is missing.
  function eigenvectorWeights(n, arcs, ratios) {
    var a = [], seen = 0;
    for (var i = 0; i < n; ++i) { a.push(new Array(n).fill(1)); a[i].seen = new Array(n).fill(false); }
    arcs.forEach(function (arc, k) {
      var h = arc[1], t = arc[0];
      if (h === t) return;
      a[h][t] *= ratios[k];
      a[t][h] /= ratios[k];
      if (!a[h].seen[t]) { a[h].seen[t] = a[t].seen[h] = true; seen += 2; }
    });
    if (seen !== n * (n - 1)) return null;
    var eigen = perron(a);
    return eigen ? eigen.vector : null;
  }

  // The scale of every flow: with a flownorm target N > 0 the largest |log2
  // ratio| of the project becomes N, otherwise 1. values: log2 ratios in the
  // project's own units.
  function flowScale(target, values) {
    if (!(target > 0)) return 1;
    var largest = -1;
    values.forEach(function (v) { if (Math.abs(v) > largest) largest = Math.abs(v); });
    return largest > 0 ? target / largest : 1;
  }

  var api = {
    factor: factor, potentials: potentials, resistance: resistance, explain: explain,
    flowScale: flowScale, reportOrder: reportOrder, eigenvectorWeights: eigenvectorWeights, studentQuantile: studentQuantile
  };
  if (typeof module === "object" && module.exports) module.exports = api;
  else root.ChoiceSolver = api;
})(this);
