// Text for HTML and SVG: the one function every name goes through.
#pragma once

#include <string>

namespace choice {

// The text as character data or a quoted attribute value of HTML and XML:
// & < > " ' as entities, bytes that are not UTF-8 as U+FFFD (explain/utf8.h),
// and the control characters XML does not allow (all below U+0020 except tab,
// line feed and carriage return) as U+FFFD too, so an SVG stays well-formed.
std::string escapeHtml(const std::string& text);

}  // namespace choice
