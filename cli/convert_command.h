#pragma once
// kolvane-convert from its arguments to its exit status.

namespace kolvane {

inline constexpr int kExitSuccess = 0;           // every file converted or deliberately skipped
inline constexpr int kExitFilesNotConverted = 1;  // a file was unreadable, damaged or failed, for its own sake
inline constexpr int kExitUsageError = 2;         // bad command line or settings; nothing converted
// The run itself failed (the output folder unusable, no room left, the outputs not synced): the
// same files may convert elsewhere. Told over kExitFilesNotConverted.
inline constexpr int kExitRunFailed = 3;
inline constexpr int kExitSignalBase = 128;       // + the signal that stopped the run

int RunConvertCommand(int argc, const char* const* argv);

}  // namespace kolvane
