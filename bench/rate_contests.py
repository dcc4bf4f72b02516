#!/usr/bin/env python3
"""Writes a synthetic contest file for choice-rate benchmarks.

  rate_contests.py PLAYERS CONTESTS SEED > contests.csv

Players P0..P{n-1} have true scores drawn from N(0, 1); each contest pairs
two distinct players at random, and side a wins with probability
sigma(s_a - s_b), with one contest in ten a draw. Columns: a,b,result
(a, b or draw).
"""
import math
import random
import sys


def main():
    players, contests, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    truth = [rng.gauss(0.0, 1.0) for _ in range(players)]
    out = sys.stdout
    out.write("a,b,result\n")
    lines = []
    for _ in range(contests):
        a = rng.randrange(players)
        b = rng.randrange(players - 1)
        if b >= a:
            b += 1
        u = rng.random()
        if u < 0.1:
            result = "draw"
        else:
            p = 1.0 / (1.0 + math.exp(truth[b] - truth[a]))
            result = "a" if rng.random() < p else "b"
        lines.append("P%d,P%d,%s\n" % (a, b, result))
        if len(lines) >= 100000:
            out.write("".join(lines))
            lines = []
    out.write("".join(lines))


if __name__ == "__main__":
    main()
