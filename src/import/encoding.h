// The text encoding of input files. Names go into the project as bytes, so
// a file must be UTF-8: a file saved in Windows-1252 or Latin-1 would
// otherwise put "Qualit\xE4t" into the project, a name no other program
// shows as it was meant. Such files are refused, or converted on request
// with the C library's iconv.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import/csv.h"

namespace choice {

enum class TextEncoding { kUtf8, kWindows1252, kLatin1 };

// "windows-1252" (also "cp1252"), "latin1" (also "iso-8859-1"), "utf-8", in
// any case; false for anything else.
bool parseTextEncoding(std::string_view name, TextEncoding& encoding);

// The offset of the first byte of text that is not part of a well-formed
// UTF-8 sequence (overlong forms, surrogates and code points above
// U+10FFFF are not), or npos.
std::size_t firstBadUtf8(std::string_view text);

// text converted from encoding to UTF-8 (unchanged for kUtf8). Throws
// ImportError with the line of a byte the encoding does not define, or
// when the conversion is not available.
std::string convertToUtf8(const std::string& text, TextEncoding encoding, const std::string& file);

// Throws ImportError naming the row and column of the first field that is
// not UTF-8, and --encoding.
void checkUtf8(const CsvTable& csv, const std::string& file);

}  // namespace choice
