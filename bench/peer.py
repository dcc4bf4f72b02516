#!/usr/bin/python3
"""Reference peer for the benchmark: the least-squares weights of a project
file, written the short way with NumPy and SciPy.

    /usr/bin/python3 bench/peer.py [--per-component] project.txt

Reads the statements with regular expressions, aggregates the ratios of every
pair of alternatives in dictionaries (log2 of the ratio, summed per pair, as
the program's "sum" aggregation does; a flownorm scales the summed flows),
builds the sparse incidence matrix B
and the Laplacian L = B^T B, and solves L x = B^T f per connected component
with one vertex grounded: by a sparse direct solve (SuperLU in minimum degree
order) for small and tree-like components, all of them in one system, and by
conjugate gradients with a Jacobi preconditioner otherwise. With
--per-component every component gets a solve of its own in a Python loop, as
in the script against which the speed goals were first set; the weights are
the same, and on tens of thousands of small components the loop takes most
of the time.
Prints, per component, the weights 2^x / sum 2^x (largest first) and the
inconsistency index, in the program's number format.
"""
import math
import re
import sys

import numpy as np
import scipy.sparse as sp
import scipy.sparse.csgraph as csgraph
import scipy.sparse.linalg as spla

DENSE_LIMIT = 200  # components up to this size always take the direct solve


def statements(text):
    """(keyword, value) in file order; comments, tabs and white space gone."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(r"(\w+)\s*:\s*\{(.*?)\}\s*;", text, re.S):
        yield match.group(1), re.sub(r"\s+", "", match.group(2))


def read_project(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    index = {}  # name -> vertex number, in order of first mention
    names = []
    pair_flow = {}  # (tail, head), tail < head -> the summed log2 ratios of head to tail
    flownorm = 0.0
    for keyword, value in statements(text):
        if keyword == "vertices":
            for name in value.split(","):
                if name and name not in index:
                    index[name] = len(names)
                    names.append(name)
        elif keyword == "ratio":
            left, _, right = value.partition("=")
            who = [index[name] for name in left.split(":")]
            numbers = [float(number) for number in right.partition("=")[0].split(":")]
            if len(who) == 2 and len(numbers) == 2:
                pairs = [(who[0], who[1], math.log2(numbers[0]) - math.log2(numbers[1]))]
            else:
                k = min(len(who), len(numbers))
                logs = np.log2(numbers[:k])
                i, j = np.triu_indices(k, 1)
                pairs = zip(np.take(who, i).tolist(), np.take(who, j).tolist(),
                            (logs[i] - logs[j]).tolist())
            # The earlier name is worth 2^flow times the later one: an arc from
            # the later to the earlier, filed under (smaller, larger) vertex
            # number with the flow from the smaller to the larger.
            for a, b, flow in pairs:
                if b < a:
                    pair_flow[(b, a)] = pair_flow.get((b, a), 0.0) + flow
                else:
                    pair_flow[(a, b)] = pair_flow.get((a, b), 0.0) - flow
        elif keyword == "flownorm":
            flownorm = float(value)
    tails = np.fromiter((p[0] for p in pair_flow), dtype=np.int64, count=len(pair_flow))
    heads = np.fromiter((p[1] for p in pair_flow), dtype=np.int64, count=len(pair_flow))
    flows = np.fromiter(pair_flow.values(), dtype=np.float64, count=len(pair_flow))
    if flownorm > 0 and len(flows) and np.max(np.abs(flows)) > 0:
        flows *= flownorm / np.max(np.abs(flows))
    return names, tails, heads, flows


def system(n, tails, heads, flows):
    """The Laplacian, the divergences, the components, and per component its
    arc and vertex counts."""
    m = len(flows)
    rows = np.concatenate([np.arange(m), np.arange(m)])
    b = sp.csr_matrix((np.concatenate([-np.ones(m), np.ones(m)]),
                       (rows, np.concatenate([tails, heads]))), shape=(m, n))
    laplacian = (b.T @ b).tocsr()
    divergence = b.T @ flows
    count, label = csgraph.connected_components(laplacian, directed=False)
    arcs_of = np.bincount(label[tails], minlength=count)
    size_of = np.bincount(label, minlength=count)
    return laplacian, divergence, count, label, arcs_of, size_of


def solve(n, tails, heads, flows):
    """Mean-zero least-squares potentials per component, the component labels."""
    laplacian, divergence, count, label, arcs_of, size_of = system(n, tails, heads, flows)
    x = np.zeros(n)
    # Small and tree-like components: one direct solve of all of them at
    # once, the first vertex of each grounded (the blocks stay independent).
    direct = (size_of <= DENSE_LIMIT) | (arcs_of - (size_of - 1) <= size_of // 4)
    first = np.full(count, -1)
    first[label[::-1]] = np.arange(n)[::-1]
    grounded = np.zeros(n, dtype=bool)
    grounded[first] = True
    keep = direct[label] & ~grounded
    if keep.any():
        a = laplacian[keep][:, keep].tocsc()
        x[keep] = spla.spsolve(a, divergence[keep], permc_spec="MMD_AT_PLUS_A")
    for c in np.flatnonzero(~direct):
        members = np.flatnonzero((label == c) & ~grounded)
        a = laplacian[members][:, members].tocsr()
        jacobi = sp.diags(1.0 / a.diagonal())
        x[members], _ = spla.cg(a, divergence[members], tol=1e-14, atol=0.0, maxiter=1000,
                                M=jacobi)
    x -= (np.bincount(label, weights=x, minlength=count) / size_of)[label]
    return x, label, count


def solve_per_component(n, tails, heads, flows):
    """As solve, but one component at a time: the vertices sorted by
    component, so that each one's grounded Laplacian is a contiguous block."""
    laplacian, divergence, count, label, arcs_of, size_of = system(n, tails, heads, flows)
    x = np.zeros(n)
    order = np.argsort(label, kind="stable")
    bounds = np.concatenate([[0], np.cumsum(size_of)])
    permuted = laplacian[order][:, order].tocsr()
    rhs = divergence[order]
    for c in range(count):
        s, e = bounds[c], bounds[c + 1]  # the first vertex of the block is grounded
        if e - s < 2:
            continue
        a = permuted[s + 1:e, s + 1:e]
        if size_of[c] <= DENSE_LIMIT or arcs_of[c] - (size_of[c] - 1) <= size_of[c] // 4:
            x[order[s + 1:e]] = spla.spsolve(a.tocsc(), rhs[s + 1:e], permc_spec="MMD_AT_PLUS_A")
        else:
            jacobi = sp.diags(1.0 / a.diagonal())
            x[order[s + 1:e]], _ = spla.cg(a, rhs[s + 1:e], tol=1e-14, atol=0.0, maxiter=1000,
                                           M=jacobi)
    x -= (np.bincount(label, weights=x, minlength=count) / size_of)[label]
    return x, label, count


def report(names, x, label, count, tails, heads, flows):
    out = []
    top = np.full(count, -np.inf)
    np.maximum.at(top, label, x)
    w = np.exp2(x - top[label])
    w /= np.bincount(label, weights=w, minlength=count)[label]
    fitted = x[heads] - x[tails]
    arc_label = label[tails]
    dot = np.bincount(arc_label, weights=fitted * flows, minlength=count)
    ff = np.bincount(arc_label, weights=flows * flows, minlength=count)
    xx = np.bincount(arc_label, weights=fitted * fitted, minlength=count)
    order = np.lexsort((-w, label))
    bounds = np.searchsorted(label[order], np.arange(count + 1))
    for c in range(count):
        members = order[bounds[c]:bounds[c + 1]]
        if len(members) < 2:
            continue
        out.append("Comp_%d (node -> W) (sorted):" % (c + 1))
        out.extend("%12s -> %g" % (names[v], w[v]) for v in members)
        norms = ff[c] * xx[c]
        cosine = min(1.0, dot[c] / math.sqrt(norms)) if norms > 0 else math.nan
        angle = math.degrees(math.acos(cosine)) if cosine == cosine else math.nan
        out.append("    inc = %g" % round(angle, 2))
    sys.stdout.write("\n".join(out) + "\n")


def main():
    args = sys.argv[1:]
    per_component = "--per-component" in args
    paths = [arg for arg in args if arg != "--per-component"]
    if len(paths) != 1:
        sys.exit("usage: peer.py [--per-component] project.txt")
    names, tails, heads, flows = read_project(paths[0])
    x, label, count = (solve_per_component if per_component else solve)(len(names), tails, heads,
                                                                          flows)
    report(names, x, label, count, tails, heads, flows)


if __name__ == "__main__":
    main()
