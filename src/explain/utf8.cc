// UTF-8 repair through the JSON library's replacing error handler.
#include "explain/utf8.h"

#include <nlohmann/json.hpp>

namespace choice {

std::string repairUtf8(const std::string& name) {
  // Valid names (nearly all) go through untouched; the rest round-trip through
  // a JSON string literal, whose writer puts U+FFFD for each bad byte.
  using Json = nlohmann::json;
  const std::string literal = Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
  return Json::parse(literal).get<std::string>();
}

}  // namespace choice
