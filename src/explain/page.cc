// The live page's shell.
#include "explain/page.h"

#include <cstdlib>
#include <ctime>

#include "base/sha256.h"
#include "explain/html_escape.h"

namespace choice {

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
      out += "\\u0026";
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
               (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      // U+2028 and U+2029 end a line in older JavaScript.
      out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string livePage(const PageParts& parts) {
  // The hash covers the script's text exactly as it stands between its tags.
  const std::string policy = "default-src 'none'; script-src '" + cspScriptHash(parts.script) +
                             "'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
                             "form-action 'none'";
  std::string page;
  page.reserve(parts.body.size() + parts.data.size() + parts.script.size() + 4096);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += escapeHtml(parts.title);
  page += "</title>\n<style>";
  page += parts.style;
  page += "</style>\n</head>\n<body>\n";
  page += parts.body;
  page += "<script type=\"application/json\" id=\"choice-data\">";
  page += scriptSafeJson(parts.data);
  page += "</script>\n<script>";
  page += parts.script;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

std::string pageDate() {
  const char* fixed = std::getenv("CHOICE_PAGE_DATE");
  if (fixed != nullptr && *fixed != '\0') return fixed;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &utc);
  return buffer;
}

}  // namespace choice
