// An RFC 4180 reader for tests, independent of the importer's: records of
// fields, quoted fields with doubled quotes, records ending in "\n".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Works one character at a time with two flags: quoted is true between the quotes of a field,
// start until the field's first character is taken. CR gets no special treatment and stays in the
// field.
inline std::vector<std::vector<std::string>> readCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  bool start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Looks one character ahead, so that "a""b" yields a"b; the second quote of the pair is
      // skipped.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && start) {
      quoted = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      start = true;
      // Skips the reset of start at the loop's end, so the next field may open with a quote.
      continue;
    } else if (c == '\n') {
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      start = true;
      continue;
    } else {
      field += c;
    }
    start = false;
  }
  EXPECT_TRUE(field.empty() && record.empty()) << "text ends inside a record";
  return records;
}
