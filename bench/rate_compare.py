#!/usr/bin/python3
"""Largest difference between the scores of choice-rate (ratings.csv of
--csv) and of the peer (rate_peer.py's output): rate_compare.py RATINGS PEER"""
import csv
import sys

ours = {row["name"]: float(row["score"]) for row in csv.DictReader(open(sys.argv[1]))}
peer = {row["name"]: float(row["score"]) for row in csv.DictReader(open(sys.argv[2]))
        if row["name"] != "(eta)"}
common = set(ours) & set(peer)
if len(common) != len(peer):
    sys.exit("the two runs rate different players")
print("%.3g" % max(abs(ours[n] - peer[n]) for n in common))
