// The live page's shell.
#include "explain/page.h"

#include <cstdlib>
#include <ctime>

#include "base/sha256.h"
#include "explain/html_escape.h"

namespace choice {

namespace {

// The sheet is a raw string, so backslashes reach the browser as CSS escapes: \2195 in content is
// an arrow drawn by the browser, not a C++ escape. A closing parenthesis directly followed by a
// double quote would end the literal early. The five residual colours are variables shared by the
// drawn lines (stroke) and the legend swatches (background), so changing one under :root keeps
// both in step.
const char* const kPageStyle = R"(
:root{--ink:#1f2933;--muted:#5f6b7a;--line:#d9dee5;--band:#eef1f5;--bar:#52677f;
--rn2:#2166ac;--rn1:#67a9cf;--r0:#a3a3a3;--rp1:#ef8a62;--rp2:#b2182b}
*{box-sizing:border-box}
body{margin:0;font:15px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif;color:var(--ink);background:#fff}
main{max-width:980px;margin:0 auto;padding:24px 16px 48px}
h1{font-size:1.7em;margin:0 0 4px;overflow-wrap:anywhere}
h2{font-size:1.3em;margin:0 0 4px;overflow-wrap:anywhere}
h3{font-size:1.05em;margin:24px 0 8px;color:var(--muted);text-transform:uppercase;letter-spacing:.04em}
header{border-bottom:2px solid var(--ink);padding-bottom:12px;margin-bottom:8px}
.facts{margin:0 0 8px;color:var(--muted)}
.verdicts{margin:0;padding:0;list-style:none}
.verdicts li{margin:2px 0}
.badge{display:inline-block;padding:0 8px;border-radius:10px;font-size:.85em;font-weight:600;border:1px solid currentColor;margin-right:6px}
.ok{color:#2166ac}.borderline{color:#8a5a00}.suspicious{color:#b2182b}.none,.untabulated{color:var(--muted)}
a{color:inherit}
section{margin-top:32px}
section.component{border-top:1px solid var(--line);padding-top:20px}
.sub{color:var(--muted);margin:0}
svg{display:block;width:100%;height:auto;margin:0 auto}
svg text{font-family:inherit;fill:var(--ink)}
.figure{border:1px solid var(--line);border-radius:6px;padding:8px;background:#fff}
.bar{fill:var(--bar)}
.whisker{stroke:var(--ink);stroke-width:1.5}
.tie{fill:var(--band)}
.tiemark{stroke:var(--muted);stroke-width:2}
.grid{stroke:var(--line);stroke-width:1}
.axis text,.small{font-size:11px;fill:var(--muted)}
.edge{fill:none;stroke-linecap:round}
.unchecked{stroke-dasharray:5 4}
.node rect{fill:#fff;stroke:var(--ink);stroke-width:1.2}
.node text{font-size:12px}
.node{cursor:default}
line.edge{cursor:pointer}
line.edge.omitted{stroke:var(--line);stroke-dasharray:2 4}
line.edge.hl{stroke:#f2b705!important;stroke-width:7px!important}
line.rn2,.sw.rn2{stroke:var(--rn2);background:var(--rn2)}
line.rn1,.sw.rn1{stroke:var(--rn1);background:var(--rn1)}
line.r0,.sw.r0{stroke:var(--r0);background:var(--r0)}
line.rp1,.sw.rp1{stroke:var(--rp1);background:var(--rp1)}
line.rp2,.sw.rp2{stroke:var(--rp2);background:var(--rp2)}
.sw{display:inline-block;width:22px;height:6px;border-radius:3px;vertical-align:middle;margin-right:6px;
-webkit-print-color-adjust:exact;print-color-adjust:exact}
.legend{display:flex;flex-wrap:wrap;gap:4px 18px;margin:8px 0 0;padding:0;list-style:none;font-size:.85em;color:var(--muted)}
.legend .dash{display:inline-block;width:22px;border-top:2px dashed var(--r0);vertical-align:middle;margin-right:6px}
.legend .thin,.legend .thick{display:inline-block;width:22px;border-top:1px solid var(--r0);vertical-align:middle;margin-right:6px}
.legend .thick{border-top-width:6px}
.scroll{overflow-x:auto}
table{border-collapse:collapse;width:100%;font-size:.92em}
th,td{padding:5px 10px;border-bottom:1px solid var(--line);text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left;white-space:normal;overflow-wrap:anywhere}
th{color:var(--muted);font-weight:600}
.note{color:var(--muted);font-size:.9em}
.source{color:var(--muted);font-size:.9em;margin:4px 0 0}
.controls{display:flex;flex-wrap:wrap;gap:8px;align-items:center;margin:12px 0 0}
button{font:inherit;padding:3px 12px;border:1px solid var(--muted);border-radius:4px;background:#fff;color:var(--ink);cursor:pointer}
button:disabled{opacity:.5;cursor:default}
.status{color:#8a5a00;font-size:.9em}
details.read{margin:12px 0 0;font-size:.92em}
details.read summary{cursor:pointer;color:var(--muted);font-weight:600}
details.read li{margin:2px 0}
th.sortable{cursor:pointer;user-select:none}
th.sortable:after{content:" \2195";color:var(--line)}
th[aria-sort=ascending]:after{content:" \2191";color:var(--muted)}
th[aria-sort=descending]:after{content:" \2193";color:var(--muted)}
table.alternatives td:nth-child(2),table.alternatives th:nth-child(2){text-align:left}
td.slider{min-width:180px}
td.slider input{width:100%}
tr.hl td{background:#fff4c2}
tr.omitted td{color:var(--muted);text-decoration:line-through}
tr.omitted td.slider,tr.omitted td:last-child{text-decoration:none}
tr.moved td:first-child,text.moved{font-weight:700;fill:#8a5a00;color:#8a5a00}
.tag{display:inline-block;margin-left:6px;padding:0 6px;border-radius:8px;font-size:.8em;background:var(--band)}
ol.ask input{width:7em;margin:0 4px}
li.added{color:var(--muted)}
ul.tree{list-style:none;margin:0;padding-left:20px;border-left:1px solid var(--line)}
ul.tree.root{padding-left:0;border:0}
.tree-line{display:flex;flex-wrap:wrap;gap:4px 10px;align-items:center;margin:6px 0}
.tree-line input[type=range]{width:180px}
.tree-name{padding:1px 8px;border:1px solid var(--ink);border-radius:9px}
details.judgments{margin:0 0 6px 4px;font-size:.92em}
details.judgments summary{cursor:pointer;color:var(--muted)}
details.judgments table{width:auto}
ol.ask li{margin:3px 0}
footer{margin-top:40px;color:var(--muted);font-size:.85em}
@media (max-width:600px){body{font-size:14px}main{padding:16px 10px}th,td{padding:4px 6px}}
@media print{body{font-size:11pt}main{max-width:none;padding:0}section.component{break-before:page}
.figure{border:none;padding:0}svg,table,tr{break-inside:avoid}.scroll{overflow:visible}}
)";

}  // namespace

// The pointer refers to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* pageStyle() { return kPageStyle; }

std::string scriptSafeJson(std::string_view json) {
  std::string out;
  out.reserve(json.size() + 16);
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      // HTML entities are not decoded inside a script element, so &amp; would reach the JSON
      // parser as five characters; the JSON escape yields one.
      out += "\\u0026";
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
               (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      // U+2028 and U+2029 end a line in older JavaScript.
      out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Skips the two continuation bytes, and the loop's own increment passes the lead byte: a
      // sequence starting at index 5 resumes at 8.
      i += 2;
    } else {
      // Other bytes pass through untouched, including the rest of UTF-8 and a sequence cut off at
      // the end of the input.
      out += c;
    }
  }
  return out;
}

// Assembles the page from its parts. Only the title and the data are escaped here; style, body and
// script go in as they are, so they must already be well-formed for their place, and the script
// must not contain its own closing tag. The policy blocks whatever it does not list, so the page
// can load no outside script, font or style sheet.
std::string livePage(const PageParts& parts) {
  // The hash covers the script's text exactly as it stands between its tags.
  const std::string policy = "default-src 'none'; script-src '" + cspScriptHash(parts.script) +
                             "'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
                             "form-action 'none'";
  std::string page;
  // Only a size hint: the style and the growth from escaping are not in the sum, and the string
  // still grows when they exceed the spare bytes.
  page.reserve(parts.body.size() + parts.data.size() + parts.script.size() + 4096);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // A policy in a meta element governs only what follows it, so it has to precede the style and
  // the script. Its keywords use single quotes, which fit inside the double-quoted attribute.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += escapeHtml(parts.title);
  page += "</title>\n<style>";
  page += parts.style;
  page += "</style>\n</head>\n<body>\n";
  page += parts.body;
  // The JSON type makes this a data block that the browser does not execute. It comes before the
  // script because an inline script runs as soon as it is parsed, when only earlier elements
  // exist.
  page += "<script type=\"application/json\" id=\"choice-data\">";
  page += scriptSafeJson(parts.data);
  page += "</script>\n<script>";
  // Even a newline added between the tags and this text would change the hash, and the browser
  // would then refuse to run the script.
  page += parts.script;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

// Gives the text of CHOICE_PAGE_DATE verbatim, with no check of its format, or else the current
// UTC time to the minute. With the variable set, repeated runs get the same text.
std::string pageDate() {
  const char* fixed = std::getenv("CHOICE_PAGE_DATE");
  // An empty variable counts as unset; the null test must come first, since getenv returns null
  // for a missing name.
  if (fixed != nullptr && *fixed != '\0') return fixed;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Fills the local struct, where plain gmtime would use a static buffer shared between callers.
  gmtime_r(&now, &utc);
  char buffer[32];
  // For a four-digit year the text is 20 characters plus the terminator, within the 32 bytes.
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &utc);
  return buffer;
}

}  // namespace choice
