// CSV reader: one pass over the text.
#include "import/csv.h"

#include "import/import_error.h"

namespace choice {

namespace {

// Splits text into records of fields in one forward scan. parseCsv refuses UTF-16, drops the UTF-8
// mark and asks detectSeparator for the separator, then reads one field per turn of its main loop.
// There i stands at the start of a field on entry and, once the field is stored, at a separator, a
// line end or the end of the text. Errors leave as ImportError with the row and column reached.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

char detectSeparator(std::string_view text) {
  std::size_t commas = 0;
  std::size_t semicolons = 0;
  bool inQuotes = false;
  for (char c : text) {
    if (c == '"') {
      inQuotes = !inQuotes;  // a doubled quote toggles twice
    } else if (!inQuotes) {
      if (isLineEnd(c)) break;
      if (c == ',') ++commas;
      if (c == ';') ++semicolons;
    }
  }
  // A tie goes to the comma, which covers a file of one column, where both counts are 0.
  return semicolons > commas ? ';' : ',';
}

CsvTable parseCsv(std::string_view text, const std::string& file, const CsvLimits& limits) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
    throw ImportError(CellPlace{file, 0, 0},
                      "the file is in UTF-16 (it begins with a UTF-16 byte order mark); "
                      "save it as CSV in UTF-8");
  // Has to come before the first field is read: the mark would otherwise become part of the first
  // cell and hide a quote that opens it.
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());

  CsvTable table;
  table.separator = detectSeparator(text);
  const char separator = table.separator;
  // Without this return the loop would store one record with one empty field for an empty text.
  if (text.empty()) return table;

  const std::string stops = std::string(1, separator) + "\r\n";
  std::size_t total = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  CsvRecord record;
  record.row = 1;
  while (true) {
    const std::size_t column = record.fields.size() + 1;
    // Both limits are tested before the field is read, so a field beyond them is never stored.
    if (column > limits.maxColumns)
      throw ImportError(CellPlace{file, record.row, column},
                        "more than " + std::to_string(limits.maxColumns) + " columns in a row");
    if (++total > limits.maxFields)
      throw ImportError(CellPlace{file, record.row, column},
                        "more than " + std::to_string(limits.maxFields) + " fields in the file");

    // A field whose first character after blanks is a quote is quoted;
    // anything else runs to the next separator or line end.
    std::size_t start = i;
    while (start < n && isBlank(text[start])) ++start;
    std::string field;
    if (start < n && text[start] == '"') {
      std::size_t k = start + 1;
      while (true) {
        const std::size_t quote = text.find('"', k);
        if (quote == std::string_view::npos)
          throw ImportError(CellPlace{file, record.row, column},
                            "the quoted field that begins here is not closed");
        field.append(text, k, quote - k);
        // A doubled quote stands for one quote and the field goes on: "a""b" is gathered as a,
        // then a quote, then b.
        if (quote + 1 < n && text[quote + 1] == '"') {
          field += '"';
          k = quote + 2;
        } else {
          k = quote + 1;
          break;
        }
      }
      while (k < n && isBlank(text[k])) ++k;
      if (k < n && text[k] != separator && !isLineEnd(text[k]))
        throw ImportError(CellPlace{file, record.row, column},
                          "text after the closing quote of a quoted field (a quote inside "
                          "a quoted field is written twice: \"\")");
      i = k;
    } else {
      // The search runs from i, not start, so blanks before an unquoted field are kept.
      std::size_t end = text.find_first_of(stops, i);
      if (end == std::string_view::npos) end = n;
      field.assign(text, i, end - i);
      i = end;
    }
    record.fields.push_back(std::move(field));

    if (i < n && text[i] == separator) {
      // A separator promises another field even at the end of the text: "a," goes round once more
      // with i == n and gives an empty second field.
      ++i;
      continue;
    }
    // The record ends here: at a line end or at the end of the text. A line
    // end just before the end of the text opens no further record.
    const std::size_t row = record.row;
    table.records.push_back(std::move(record));
    if (i >= n) break;
    // CR LF is taken as one line end; otherwise the LF would open an empty record and shift the
    // later row numbers.
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    ++i;
    if (i >= n) break;
    record = CsvRecord();
    record.row = row + 1;
  }
  return table;
}

}  // namespace choice
