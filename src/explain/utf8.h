// Names as valid UTF-8, shared by the writers that must not pass bytes
// through unchanged (JSON, HTML).
#pragma once

#include <string>

namespace choice {

// The name with every byte that is not part of valid UTF-8 replaced by
// U+FFFD: "bad\xFF" "byte" -> "bad\uFFFDbyte", "cut\xC3" -> "cut\uFFFD".
// The same rule as the JSON writer's (the JSON library's replacing error
// handler, which this function uses), so both outputs show a name alike.
std::string repairUtf8(const std::string& name);

}  // namespace choice
