#pragma once
// A private scratch folder for one fuzzing process: the readers under test take paths, so every
// input is written to a file first. The folder goes when the process exits.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kolvane::fuzz {

// The scratch folder, created on first use (mode 0700).
const std::filesystem::path& ScratchFolder();

// Starts the image library once, on one thread, with limits that keep every input small: the
// loader's own limits are far above what fuzzing can afford. Every reader under test meets them
// (the RAW reader checks a file's declared size against them too; libheif is held to the same).
void LimitImageLibrary();

// Writes `bytes` to `name` in the scratch folder and returns its path.
std::filesystem::path WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);

}  // namespace kolvane::fuzz
