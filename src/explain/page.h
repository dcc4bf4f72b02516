// The shell of a live page: one self-contained HTML document whose data is
// JSON in a <script type="application/json"> element and whose code is one
// inline script allowed by its hash. The Content-Security-Policy lets the
// page fetch nothing at all: no network, no other file; styles inline and
// images from data: only. The pages of choice-explain, choice-tree and
// choice-rate are written through it.
#pragma once

#include <string>
#include <string_view>

namespace choice {

struct PageParts {
  std::string title;   // the document's title, as text (escaped here)
  std::string style;   // CSS for the <style> element
  std::string body;    // markup of <body>, escaped by the caller
  std::string data;    // a JSON document, escaped here for its element
  std::string script;  // the page's code, inline
};

// The pages' shared look: colours, type, figures, tables, controls.
const char* pageStyle();

// JSON made safe inside a <script> element: '<', '>', '&', U+2028 and
// U+2029 as \u escapes (the same value once parsed), so no name can end
// the element or start a comment or a tag.
std::string scriptSafeJson(std::string_view json);

// The whole document: doctype, head with the policy, title and style, the
// body, the data element (id "choice-data") and the script.
std::string livePage(const PageParts& parts);

// The date a page shows as written: $CHOICE_PAGE_DATE when it is set (the
// tests fix it so that pages of two runs compare equal), otherwise the
// current time as "YYYY-MM-DD HH:MM UTC".
std::string pageDate();

}  // namespace choice
