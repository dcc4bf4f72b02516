#!/usr/bin/env python3
"""Writes a generated decision hierarchy for choice-tree's benchmark.

  gen_hierarchy.py NODES ALTERNATIVES [--degree D] [--seed S] > h.yaml

The goal and its inner criteria (about one in six nodes) form a tree of
several levels; every other node is a leaf criterion that compares all the
alternatives: a random path through them (so that they are connected) and
D - 1 random chords per alternative, each judgment a ratio from 1/9 to 9
around hidden true weights with some noise. Inner nodes compare their
children completely, every fourth of them by values instead.
"""
import argparse
import math
import random


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("nodes", type=int)
    parser.add_argument("alternatives", type=int)
    parser.add_argument("--degree", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    alternatives = ["alt%d" % i for i in range(args.alternatives)]

    inner = max(1, args.nodes // 6)
    leaves = args.nodes - inner
    # Inner nodes 0..inner-1 (0 the goal) in a tree; leaves spread over them.
    children = {i: [] for i in range(inner)}
    for i in range(1, inner):
        children[rng.randrange(0, i)].append(("c%d" % i, i))
    for j in range(leaves):
        children[rng.randrange(0, inner)].append(("leaf%d" % j, None))
    for i in range(inner):  # every inner node needs a child
        if not children[i]:
            children[i].append(("leaf%d" % leaves, None))
            leaves += 1

    def ratio(a, b, truth):
        r = truth[a] / truth[b] * math.exp(rng.gauss(0, 0.3))
        return min(9.0, max(1 / 9.0, r))

    def leaf_statements(indent):
        truth = [math.exp(rng.gauss(0, 1)) for _ in alternatives]
        order = list(range(len(alternatives)))
        rng.shuffle(order)
        lines = [indent + "compare:"]
        pairs = [(order[k], order[k + 1]) for k in range(len(order) - 1)]
        for _ in range((args.degree - 1) * len(alternatives)):
            a, b = rng.sample(range(len(alternatives)), 2)
            pairs.append((a, b))
        for a, b in pairs:
            lines.append("%s  - [%s, %s, %.4g]" % (indent, alternatives[a], alternatives[b],
                                                  ratio(a, b, truth)))
        return lines

    def node_lines(index, indent):
        kids = children[index]
        lines = []
        if len(kids) > 1:
            if index % 4 == 3:
                lines.append(indent + "values: {%s}" % ", ".join(
                    "%s: %d" % (name, rng.randint(1, 20)) for name, _ in kids))
            else:
                truth = [math.exp(rng.gauss(0, 0.7)) for _ in kids]
                lines.append(indent + "compare:")
                for a in range(len(kids)):
                    for b in range(a + 1, len(kids)):
                        lines.append("%s  - [%s, %s, %.4g]" % (indent, kids[a][0], kids[b][0],
                                                              ratio(a, b, truth)))
        lines.append(indent + "criteria:")
        for name, child in kids:
            lines.append(indent + "  - name: " + name)
            if child is None:
                lines.extend(leaf_statements(indent + "    "))
            else:
                lines.extend(node_lines(child, indent + "    "))
        return lines

    print("# generated: %d nodes, %d alternatives, degree %d, seed %d" %
          (args.nodes, args.alternatives, args.degree, args.seed))
    print("goal: generated goal")
    print("alternatives: [%s]" % ", ".join(alternatives))
    print("\n".join(node_lines(0, "")))


if __name__ == "__main__":
    main()
