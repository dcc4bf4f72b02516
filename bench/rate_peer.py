#!/usr/bin/python3
"""The peer of choice-rate's benchmarks: the same Bradley-Terry objective
fitted the way public rating boards fit it, by L-BFGS (SciPy) on the counts
of the unique pairs.

  rate_peer.py [--prior K] [--home] FILE OUT.csv

FILE: a,b,result (a, b or draw), or football results
(home_team,away_team,home_score,away_score,neutral; --home fits the home
term on the rows whose neutral is FALSE). Maximises
  sum_pairs [W_ab log sigma(d) + W_ba log sigma(-d)]
    + K sum_i [log sigma(s_i) + log sigma(-s_i)] / 2,  d = s_a - s_b (+ eta)
with W the shares (draws half), and writes name,score (and eta) to OUT.csv.
L-BFGS runs again from where it stopped until the largest gradient entry is
at most 1e-9 or a run makes no step (at most ten runs).
Prints the seconds spent reading and fitting. Needs Debian's python3-scipy.
"""
import argparse
import csv
import sys
import time

import numpy as np
from scipy.optimize import minimize


def read(path, home_term):
    names = {}
    keys = {}
    share = []
    count = []

    def player(name):
        name = name.strip()
        if name not in names:
            names[name] = len(names)
        return names[name]

    with open(path, newline="", encoding="utf-8") as f:
        rows = csv.reader(f)
        header = [h.strip().lower() for h in next(rows)]
        football = "home_score" in header
        col = {h: i for i, h in enumerate(header)}
        for row in rows:
            if not row:
                continue
            if football:
                a, b = player(row[col["home_team"]]), player(row[col["away_team"]])
                x, y = float(row[col["home_score"]]), float(row[col["away_score"]])
                y_a = 1.0 if x > y else 0.0 if x < y else 0.5
                h = 1 if home_term and row[col["neutral"]].strip().upper() == "FALSE" else 0
            else:
                a, b = player(row[col["a"]]), player(row[col["b"]])
                r = row[col["result"]].strip()
                y_a = 1.0 if r == "a" else 0.0 if r == "b" else 0.5
                h = 0
            key = (a, b, h)
            k = keys.get(key)
            if k is None:
                k = keys[key] = len(share)
                share.append(0.0)
                count.append(0.0)
            share[k] += y_a
            count[k] += 1.0
    pairs = np.array(list(keys.keys()), dtype=np.int64).reshape(-1, 3)
    return names, pairs, np.array(share), np.array(count)


def fit(n, pairs, share, count, prior, home_term):
    a, b, h = pairs[:, 0], pairs[:, 1], pairs[:, 2].astype(float)
    size = n + (1 if home_term else 0)

    def terms(x):
        s = x[:n]
        d = s[a] - s[b] + (x[n] * h if home_term else 0.0)
        contests = share * -np.logaddexp(0.0, -d) + (count - share) * -np.logaddexp(0.0, d)
        virtual = prior * 0.5 * (-np.logaddexp(0.0, -s) - np.logaddexp(0.0, s))
        return d, contests, virtual

    # The objective is summed as its change from a reference point, term by
    # term: near the maximum the change is far smaller than the objective,
    # and L-BFGS stops on rounding long before the gradient is small when it
    # sees the whole sum. Each run restarts from where the last one stopped.
    x = np.zeros(size)
    runs = iterations = 0
    while True:
        _, ref_contests, ref_virtual = terms(x)

        def negative(y):
            d, contests, virtual = terms(y)
            value = np.sum(contests - ref_contests) + np.sum(virtual - ref_virtual)
            r = share - count / (1.0 + np.exp(-d))
            grad = np.zeros(size)
            s = y[:n]
            grad[:n] = np.bincount(a, weights=r, minlength=n) - np.bincount(b, weights=r,
                                                                              minlength=n)
            grad[:n] += prior * (0.5 - 1.0 / (1.0 + np.exp(-s)))
            if home_term:
                grad[n] = np.dot(h, r)
            return -value, -grad

        result = minimize(negative, x, jac=True, method="L-BFGS-B",
                          options={"maxiter": 100000, "maxfun": 200000, "ftol": 0.0,
                                   "gtol": 1e-10, "maxcor": 20})
        runs += 1
        iterations += result.nit
        x = result.x
        if result.nit == 0 or np.max(np.abs(result.jac)) <= 1e-9 or runs == 10:
            break
    result.nit = iterations
    result.runs = runs
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prior", type=float, default=1.0)
    parser.add_argument("--home", action="store_true")
    parser.add_argument("file")
    parser.add_argument("out")
    args = parser.parse_args()
    start = time.perf_counter()
    names, pairs, share, count = read(args.file, args.home)
    read_done = time.perf_counter()
    result = fit(len(names), pairs, share, count, args.prior, args.home)
    fit_done = time.perf_counter()
    with open(args.out, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["name", "score"])
        for name, i in names.items():
            w.writerow([name, repr(float(result.x[i]))])
        if args.home:
            w.writerow(["(eta)", repr(float(result.x[len(names)]))])
    print("read %.3f s, fit %.3f s, %d iterations in %d runs, %d unique pairs, largest gradient "
          "entry %.3g" % (read_done - start, fit_done - read_done, result.nit, result.runs,
                          len(share), float(np.max(np.abs(result.jac)))), file=sys.stderr)


if __name__ == "__main__":
    main()
