// UTF-8 checks by hand, conversions through iconv.
#include "import/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "import/import_error.h"

namespace choice {

namespace {

// Recognises the names of text encodings, finds bytes that break UTF-8, and turns text in the two
// single-byte encodings into UTF-8 through iconv. A file's raw text passes through convertToUtf8
// before it is split into records, and checkUtf8 then looks at the parsed fields, so that a bad
// byte can be reported by row and column. Both throw ImportError and spell the offending byte
// through hexByte. Nothing is kept between calls, and letter case is folded for ASCII letters
// alone, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Expects one of the two single-byte encodings: kUtf8 would come out as ISO-8859-1, which is why
// convertToUtf8 returns early for it.
const char* iconvName(TextEncoding encoding) {
  return encoding == TextEncoding::kWindows1252 ? "WINDOWS-1252" : "ISO-8859-1";
}

const char* optionName(TextEncoding encoding) {
  return encoding == TextEncoding::kWindows1252 ? "windows-1252" : "latin1";
}

std::string hexByte(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

}  // namespace

// On false, encoding keeps the value the caller gave it.
bool parseTextEncoding(std::string_view name, TextEncoding& encoding) {
  for (const char* n : {"windows-1252", "cp1252"}) {
    if (equalsIgnoringCase(name, n)) {
      encoding = TextEncoding::kWindows1252;
      return true;
    }
  }
  for (const char* n : {"latin1", "iso-8859-1"}) {
    if (equalsIgnoringCase(name, n)) {
      encoding = TextEncoding::kLatin1;
      return true;
    }
  }
  if (equalsIgnoringCase(name, "utf-8") || equalsIgnoringCase(name, "utf8")) {
    encoding = TextEncoding::kUtf8;
    return true;
  }
  return false;
}

// Walks from lead byte to lead byte and returns the start of the broken sequence, not the byte
// inside it that failed. In "Qualit\xE4t", E4 at offset 6 announces three bytes, but 6 + 3 exceeds
// the size 8, so the result is 6.
std::size_t firstBadUtf8(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte fixes the length and the range of the second byte,
    // which excludes overlong forms (C0, C1, E0 80..9F, F0 80..8F),
    // surrogates (ED A0..BF) and code points above U+10FFFF (F4 90.., F5..).
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    // Must come before the reads below: it keeps i + 1 and i + k inside text, and reports a
    // sequence cut off by the end of the text.
    if (i + length > n) return i;
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return i;
    for (std::size_t k = 2; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::string convertToUtf8(const std::string& text, TextEncoding encoding, const std::string& file) {
  if (encoding == TextEncoding::kUtf8) return text;
  iconv_t cd = iconv_open("UTF-8", iconvName(encoding));
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw ImportError(CellPlace{file, 0, 0}, std::string("the conversion from ") +
                                                 optionName(encoding) +
                                                 " is not available on this system");
  // Every byte of these encodings takes at most three bytes of UTF-8.
  std::vector<char> out(text.size() * 3 + 1);
  // iconv takes its input through a non-const pointer but does not write to it.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  // iconv moves in and to forward and lowers both counts, so after a failure inLeft tells where it
  // stopped, and after success to marks the end of the output.
  const std::size_t result = iconv(cd, &in, &inLeft, &to, &outLeft);
  // Saved first, because iconv_close may change errno.
  const int error = errno;
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) {
    // The text has no records yet, so the place is a line counted from line feeds: for "a\nb"
    // followed by a bad byte the offset is 3, one line feed precedes it, and line is 2.
    const std::size_t offset = text.size() - inLeft;
    std::size_t line = 1;
    for (std::size_t k = 0; k < offset; ++k)
      if (text[k] == '\n') ++line;
    const std::string what =
        error == EILSEQ || error == EINVAL
            ? "the byte " + hexByte(static_cast<unsigned char>(text[offset])) +
                  " is not a character of " + optionName(encoding)
            : std::string("the text cannot be converted from ") + optionName(encoding);
    throw ImportError(CellPlace{file, line, 0}, what);
  }
  return std::string(out.data(), to);
}

void checkUtf8(const CsvTable& csv, const std::string& file) {
  for (const CsvRecord& record : csv.records) {
    for (std::size_t k = 0; k < record.fields.size(); ++k) {
      const std::string& field = record.fields[k];
      const std::size_t bad = firstBadUtf8(field);
      if (bad == std::string::npos) continue;
      std::string detail =
          "the byte " + hexByte(static_cast<unsigned char>(field[bad])) + " is not UTF-8";
      // The bytes before the bad one are well-formed, so they can be quoted to help find the cell.
      if (bad > 0)
        detail += " (it follows " + quoteText(std::string_view(field).substr(0, bad)) + ")";
      detail +=
          "; the file is in another encoding: save it as CSV in UTF-8, or convert it with "
          "--encoding windows-1252 (Excel on Windows) or --encoding latin1";
      throw ImportError(CellPlace{file, record.row, k + 1}, detail);
    }
  }
}

}  // namespace choice
