// Cells of CSV files as RFC 4180 writes them, with text guarded against
// spreadsheets that would run it as a formula.
//
// A spreadsheet that opens a CSV file reads a cell beginning with "=", "+",
// "-" or "@" (and, in some, a tab or a carriage return) as a formula:
// "=1+1" shows 2, and "=HYPERLINK(...)" or "@SUM(...)" runs whatever the
// author of the name wrote. Such a text cell is written with an apostrophe
// in front, inside quotes, the form spreadsheets show as the text itself:
//
//   =1+1      ->  "'=1+1"
//   -3 dB     ->  "'-3 dB"
//   -3        ->  -3          (a number runs nothing and stays as it is)
//   a,b       ->  "a,b"
//   say "hi"  ->  "say ""hi"""
#pragma once

#include <string>
#include <string_view>

namespace choice {

// The field quoted as RFC 4180 wants: a field holding a comma, a double
// quote, a carriage return or a line feed is enclosed in double quotes, and
// a double quote inside it is doubled; every other byte is written as it is.
// For cells the program itself fills (numbers, fixed words).
std::string csvField(std::string_view text);

// A text cell (a name, a reason): as csvField, and a text that begins with
// "=", "+", "-", "@", a tab or a carriage return, and is not a plain decimal
// number, gets a leading apostrophe inside double quotes.
std::string csvTextCell(std::string_view text);

// True when text is a plain decimal number: a sign, digits with at most one
// decimal point, and an exponent ("-3", "+0.5", "1e-3", ".5"), nothing more.
bool isPlainNumber(std::string_view text);

}  // namespace choice
