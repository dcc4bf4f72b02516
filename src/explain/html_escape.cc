// Escaping of names for the HTML page.
#include "explain/html_escape.h"

#include "explain/utf8.h"

namespace choice {

// Repairs the text first, then maps it byte by byte. This works because the bytes of a multi-byte
// UTF-8 character are all 0x80 or above, so they match no case.
std::string escapeHtml(const std::string& text) {
  const std::string valid = repairUtf8(text);
  std::string out;
  out.reserve(valid.size() + 16);
  for (const char c : valid) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out += c;
        break;
      default:
        // Without the cast, a signed char would put those bytes below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += "\xEF\xBF\xBD";
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace choice
