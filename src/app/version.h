// Version text and the project's contact settings, printed by --version.
#pragma once

namespace choice {

inline constexpr const char* kVersionText = "\nVersion: beta (2019)\n";
inline constexpr const char* kContactLine =
    "Contact: choice maintainers <choice-maintainers@example.org>";
inline constexpr const char* kWebLine = "Web: https://example.org/choice";

}  // namespace choice
