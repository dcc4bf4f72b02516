// Small text helpers every layer needs: reading numbers the way project
// files are read, cutting text at a character, removing a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace choice {

// Reads a decimal number the way the project file's values are read: leading
// white space skipped, the longest valid prefix taken ("0.5x" -> 0.5,
// "1e-3" -> 0.001). Gives kNotANumber when no number begins the text or it
// reads as "inf" or "nan", and kOutOfRange when the number is outside the
// range of a double (overflow or underflow); value is then left unchanged.
enum class NumberStatus { kOk, kNotANumber, kOutOfRange };
NumberStatus parseNumber(const std::string& s, double& value);
// The same on the characters from begin on; the conversion stops at the first
// character that cannot continue a number, such as ':' or the terminating 0.
NumberStatus parseNumber(const char* begin, double& value);

// Reads a signed decimal int from the front of s (leading white space
// skipped, trailing characters ignored); false when none begins s or it does
// not fit an int.
bool parseInt(const std::string& s, int& value);

// The pieces of text cut at every ch: "a;;b" -> a, "", b; "a;b;" -> a, b
// (a trailing ch gives no empty last piece); ";a" -> "", a; "" -> nothing.
// The views point into text.
void splitViews(std::string_view text, char ch, std::vector<std::string_view>& pieces);

// Calls visit(piece) for every piece of text cut at ch, in order, as
// splitViews cuts it, without collecting them.
template <typename Visit>
void forEachPiece(std::string_view text, char ch, Visit&& visit) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(ch, start);
    if (end == std::string_view::npos) end = text.size();
    visit(text.substr(start, end - start));
    start = end + 1;
  }
}

// The number of times ch occurs in text.
std::size_t countChar(std::string_view text, char ch);

// The number of pieces splitViews gives, without making them.
std::size_t countPieces(std::string_view text, char ch);

// Removes every ch from s, keeping the order of the rest.
void removeAll(std::string& s, char ch);

}  // namespace choice
