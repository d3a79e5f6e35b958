/*
 * Finds a helper program from the resolved path of the running executable, trying the installed
 * libexec layout first and then the build tree, and returns the first path this process may
 * execute.
 */
#include "platform/installed_program.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace kolvane {

namespace {

constexpr const char* kInstalledFolder = "../libexec/kolvane";
constexpr const char* kBuildTreeFolder = "libexec/kolvane";

}  // namespace

std::optional<std::string> InstalledProgram(std::string_view name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  for (const char* folder : {kInstalledFolder, kBuildTreeFolder}) {
    // lexically_normal folds "bin/.." without touching the disk: "/usr/bin" gives
    // "/usr/libexec/kolvane/name".
    const std::filesystem::path program = (self.parent_path() / folder / name).lexically_normal();
    if (::access(program.c_str(), X_OK) == 0) return program.string();
  }
  return std::nullopt;
}

}  // namespace kolvane
