// Numbers in cells: decimals ("2", "0.25", "1e-3"), fractions ("1/3"), the
// decimal comma of files separated by ';' ("0,5"), and blank or NA for a
// pair that was not compared.
#pragma once

#include <string_view>

#include "import/import_error.h"

namespace choice {

struct CellNumber {
  enum class Kind { kBlank, kNumber, kNotANumber, kNotPositive, kOutOfRange };
  Kind kind = Kind::kBlank;
  // For kNumber: the value is numerator / denominator, both positive
  // normal doubles; a decimal has the denominator 1. Kept apart so that
  // "1/3" is written on as 1:3, exactly.
  double numerator = 1.0;
  double denominator = 1.0;
};

// Reads a cell. Blanks and tabs around the text and around the '/' of a
// fraction are ignored; blank and NA (in any case) are kBlank. A number is
// an optional sign, digits with at most one decimal point ('.', or also ','
// when decimalComma), at least one digit, and an optional exponent; nothing
// else may follow it. A number that is zero or negative, or a fraction with
// such a part, is kNotPositive; one beyond the range of normal doubles
// (above about 1.8e308 or below about 2.2e-308, as the project reader
// refuses them too) is kOutOfRange.
CellNumber parseCellNumber(std::string_view cell, bool decimalComma);

// parseCellNumber for a cell that must hold a number or nothing: returns
// kBlank or kNumber and throws ImportError, naming place, for anything else.
CellNumber readCellNumber(std::string_view cell, bool decimalComma, const CellPlace& place);

// The cell without the blanks and tabs at its ends.
std::string_view trimBlanks(std::string_view cell);

}  // namespace choice
