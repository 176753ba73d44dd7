#pragma once

#include <string>

namespace quellix {

// The main window's caption, which names the program's release.
inline constexpr const char* kProgramCaption = "Quellix 2020-11-10";

// What `quellix --version` prints: the caption, the build version and the category loggers.
std::string ProgramInfoText();

} // namespace quellix
