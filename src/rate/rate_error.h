// RateError: why contests could not be read or rated; the message is whole
// (place, what was found, what to do).
#pragma once

#include <stdexcept>
#include <string>

namespace choice {

class RateError : public std::runtime_error {
 public:
  explicit RateError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace choice
