// CSV reader: text in the form of RFC 4180 (quoted fields with doubled
// quotes, commas and line ends inside quotes, CR LF or LF or CR line ends)
// into records of fields, with a UTF-8 byte order mark skipped and ';' taken
// as the separator where the file uses it.
//
// The core, parseCsv, works on text in memory and either returns or throws
// ImportError, whatever the bytes: it is the entry point for fuzzing. Its
// work and memory are linear in the text, and the number of fields is capped
// (CsvLimits), so that a file of millions of empty fields is refused before
// it takes gigabytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace choice {

struct CsvRecord {
  std::size_t row = 0;              // from 1; every record counts, empty ones too
  std::vector<std::string> fields;  // as written, quotes removed, blanks kept
};

struct CsvTable {
  char separator = ',';
  std::vector<CsvRecord> records;
};

struct CsvLimits {
  std::size_t maxColumns = 10000;   // fields of one record
  std::size_t maxFields = 4000000;  // fields of the whole file
};

// ';' when the first record holds more ';' than ',' outside quotes, else ','.
// A file written where the decimal separator is the comma separates its
// fields by ';': "x;A;B" or "A;B;0,5".
char detectSeparator(std::string_view text);

// The records of text. file only names the input in messages. Lenient where
// a reading is unambiguous: blanks before an opening quote or after a
// closing one are dropped, and a quote inside an unquoted field is an
// ordinary character. Throws ImportError for a quoted field that is not
// closed, text after a closing quote, a UTF-16 file, and more fields than
// the limits allow.
CsvTable parseCsv(std::string_view text, const std::string& file, const CsvLimits& limits = {});

}  // namespace choice
