"""Checks of the HTML page of choice-explain, against its JSON document.

  check_page.py source PAGE JSON   the page as written: one self-contained
                                   document, every <svg> well-formed XML
  check_page.py dom DOM JSON       the DOM as Chromium rendered it: the title,
                                   every name as text, the bars and edges, no
                                   script element and no sign that one ran
Standard library only. Exits 1 with the failed checks listed.
"""
import json
import re
import sys
import xml.dom.minidom
from html.parser import HTMLParser

MAX_PAGE_BYTES = 5 * 1024 * 1024
BAR_THRESHOLD, BAR_LIMIT = 60, 50
GRAPH_NODES = 300


class Page(HTMLParser):
    """Elements by tag and class, the text nodes, the document title."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []        # (tag, attrs dict)
        self.texts = []
        self.title = None
        self._stack = []

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, dict(attrs)))
        self._stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.tags.append((tag, dict(attrs)))

    def handle_endtag(self, tag):
        while self._stack and self._stack.pop() != tag:
            pass

    def handle_data(self, data):
        self.texts.append(data)
        # The document's title: a <title> in <head>, not one inside an SVG.
        if self._stack[-1:] == ["title"] and "svg" not in self._stack and self.title is None:
            self.title = data

    def with_class(self, name):
        return [t for t in self.tags if name in (t[1].get("class") or "").split()]


def shown(name):
    """A name as the page shows it: as the JSON has it (bad bytes already
    U+FFFD), control characters other than tab and line ends as U+FFFD too."""
    return re.sub(r"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]", "\ufffd", name)


def expectations(doc):
    names = [shown(r["name"]) for c in doc["components"] for r in c["ranking"]]
    bars = sum(BAR_LIMIT if len(c["ranking"]) > BAR_THRESHOLD else len(c["ranking"])
               for c in doc["components"])
    edges = sum(len(c["judgments"]) for c in doc["components"]
                if len(c["ranking"]) <= GRAPH_NODES)
    return names, bars, edges


def check_source(text, doc, failures):
    if len(text.encode("utf-8")) >= MAX_PAGE_BYTES:
        failures.append("page of %d bytes" % len(text.encode("utf-8")))
    if not text.startswith("<!DOCTYPE html>"):
        failures.append("no HTML5 doctype")
    if not re.search(r'<html lang="[a-z]+">', text):
        failures.append("no lang on <html>")
    if re.search(r"<script", text, re.I):
        failures.append("a <script> tag in the page source")
    # Nothing fetched: no src, no links but to the page's own anchors, no
    # URL but the SVG namespace.
    if re.search(r"\ssrc=", text) or re.search(r'\shref="(?!#)', text):
        failures.append("a reference to another resource")
    urls = set(re.findall(r"(?:https?:)?//[\w.-]+[^\s\"'<>]*", text))
    if urls - {"http://www.w3.org/2000/svg"}:
        failures.append("URLs in the page: %s" % sorted(urls))
    svgs = re.findall(r"<svg\b.*?</svg>", text, re.S)
    expected_svgs = 2 * len(doc["components"])
    if len(svgs) != expected_svgs:
        failures.append("%d SVG pictures, expected %d" % (len(svgs), expected_svgs))
    for k, svg in enumerate(svgs):
        try:
            xml.dom.minidom.parseString(svg.encode("utf-8"))
        except Exception as error:  # any parser error fails the check
            failures.append("SVG %d is not well-formed XML: %s" % (k, error))


def check_dom(page, doc, failures):
    names, bars, edges = expectations(doc)
    want_title = shown(doc["project"])
    if page.title is None or not page.title.startswith(want_title):
        failures.append("title %r, expected it to start with %r" % (page.title, want_title))
    if any(tag == "script" for tag, _ in page.tags):
        failures.append("a script element in the rendered DOM")
    texts = page.texts
    if any("PWNED" in t for t in texts):
        failures.append("text written by a script")
    if not any(want_title in t for t in texts):
        failures.append("the project name is not shown as text")
    for name in names:
        if not any(name in t for t in texts):
            failures.append("name %r is not shown as text" % name)
    got_bars = len(page.with_class("bar"))
    got_edges = len(page.with_class("edge"))
    if got_bars != bars:
        failures.append("%d bars, expected %d" % (got_bars, bars))
    if got_edges != edges:
        failures.append("%d edges, expected %d" % (got_edges, edges))
    for c in doc["components"]:
        n = len(c["ranking"])
        if n > BAR_THRESHOLD and not any("and %d more alternatives" % (n - BAR_LIMIT) in t
                                         for t in texts):
            failures.append("no note of the %d alternatives not drawn" % (n - BAR_LIMIT))


def main():
    mode, path, json_path = sys.argv[1:4]
    with open(json_path, encoding="utf-8") as f:
        doc = json.load(f)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    failures = []
    if mode == "source":
        check_source(text, doc, failures)
    else:
        page = Page()
        page.feed(text)
        check_dom(page, doc, failures)
    for failure in failures:
        print("%s (%s): %s" % (path, mode, failure))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
