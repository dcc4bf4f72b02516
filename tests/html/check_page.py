"""Checks of the HTML page of choice-explain as written, against its JSON
document: one self-contained document whose only code is its one inline
script, allowed by a Content-Security-Policy that names that script's
SHA-256 (computed here) and lets nothing be fetched; the data element
holds nothing that could end it; every <svg> is well-formed XML.

  check_page.py source PAGE JSON
Standard library only. Exits 1 with the failed checks listed. (The page as
Chromium runs it is tested by tests/pages.)
"""
import base64
import hashlib
import json
import re
import sys
import xml.dom.minidom

MAX_PAGE_BYTES = 5 * 1024 * 1024
LIVE_LIMIT = 1000


def check_source(text, doc, failures):
    if len(text.encode("utf-8")) >= MAX_PAGE_BYTES:
        failures.append("page of %d bytes" % len(text.encode("utf-8")))
    if not text.startswith("<!DOCTYPE html>"):
        failures.append("no HTML5 doctype")
    if not re.search(r'<html lang="[a-z]+">', text):
        failures.append("no lang on <html>")
    scripts = re.findall(r"<script([^>]*)>(.*?)</script>", text, re.S | re.I)
    code = [body for attrs, body in scripts if attrs == ""]
    data = [body for attrs, body in scripts if attrs == ' type="application/json" id="choice-data"']
    if len(scripts) != 2 or len(code) != 1 or len(data) != 1:
        failures.append("scripts %r, expected one of code and one of data" %
                        [attrs for attrs, _ in scripts])
    else:
        policy = re.findall(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', text)
        digest = base64.b64encode(hashlib.sha256(code[0].encode("utf-8")).digest()).decode()
        want = ["default-src 'none'", "script-src 'sha256-%s'" % digest,
                "style-src 'unsafe-inline'", "img-src data:"]
        if len(policy) != 1:
            failures.append("no Content-Security-Policy")
        else:
            parts = [p.strip() for p in policy[0].split(";")]
            for w in want:
                if w not in parts:
                    failures.append("the policy %r lacks %r" % (policy[0], w))
        for ch in "<>&\u2028\u2029":
            if ch in data[0]:
                failures.append("the data holds %r" % ch)
        page_data = json.loads(data[0])
        # The names of every component the page computes again.
        live = {c["component"] for c in page_data["components"] if c["live"]}
        names = sorted(n for c in page_data["components"] for n in c["names"])
        want = sorted(r["name"] for c in doc["components"] for r in c["ranking"]
                      if c["component"] in live)
        if names != want:
            failures.append("the data's names differ from the JSON document's")
    # Nothing fetched: no src, no links but to the page's own anchors, no
    # URL but the SVG namespace.
    if re.search(r"\ssrc=", text) or re.search(r'\shref="(?!#)', text):
        failures.append("a reference to another resource")
    urls = set(re.findall(r"(?:https?:)?//[\w.-]+[^\s\"'<>]*", text))
    if urls - {"http://www.w3.org/2000/svg"}:
        failures.append("URLs in the page: %s" % sorted(urls))
    svgs = re.findall(r"<svg\b.*?</svg>", text, re.S)
    # The graph of every component; the ranking chart too where the page's
    # code does not draw it (above LIVE_LIMIT alternatives).
    expected_svgs = sum(1 if len(c["ranking"]) <= LIVE_LIMIT else 2 for c in doc["components"])
    if len(svgs) != expected_svgs:
        failures.append("%d SVG pictures, expected %d" % (len(svgs), expected_svgs))
    for k, svg in enumerate(svgs):
        try:
            xml.dom.minidom.parseString(svg.encode("utf-8"))
        except Exception as error:  # any parser error fails the check
            failures.append("SVG %d is not well-formed XML: %s" % (k, error))


def main():
    mode, path, json_path = sys.argv[1:4]
    with open(json_path, encoding="utf-8") as f:
        doc = json.load(f)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    failures = []
    if mode != "source":
        sys.exit("usage: check_page.py source PAGE JSON")
    check_source(text, doc, failures)
    for failure in failures:
        print("%s (%s): %s" % (path, mode, failure))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
