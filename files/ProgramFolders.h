#pragma once

namespace quellix {

// Folders beside the program that the files live in.
inline constexpr const char* kUserdataFolder = "Userdata";
inline constexpr const char* kCellFolder = "Cell";
inline constexpr const char* kSampleFolder = "Sample";
inline constexpr const char* kPIDFolder = "PID";
// Step programs saved as text, beside "PID".
inline constexpr const char* kStepsFolder = "Steps";

// The file dialogs' filters.
inline constexpr const char* kIniFileFilter = "Ini file|*.ini";
inline constexpr const char* kTextFileFilter = "Text file|*.txt";

} // namespace quellix
