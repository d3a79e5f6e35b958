#include "platform/config_paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kolvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApplicationFolder = "Kolvane";

// An environment variable holding an absolute path; relative ones are ignored, as the base
// directory convention asks.
fs::path AbsolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return fs::path(value);
}

fs::path HomeFolder() {
  fs::path home = AbsolutePathFromEnvironment("HOME");
  if (!home.empty()) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return fs::path(user->pw_dir);
  }
  return {};  // no home at all: the configuration folder becomes relative to the working folder
}

}  // namespace

fs::path ConfigFolder() {
  fs::path base = AbsolutePathFromEnvironment("XDG_CONFIG_HOME");
  if (base.empty()) base = HomeFolder() / ".config";
  return base / kApplicationFolder;
}

fs::path ThumbnailCacheFolder() {
  fs::path base = AbsolutePathFromEnvironment("XDG_CACHE_HOME");
  if (base.empty()) base = HomeFolder() / ".cache";
  return base / "thumbnails";
}

fs::path DefaultSettingsPath() { return ConfigFolder() / "settings.atg"; }

fs::path SettingsFolder() { return ConfigFolder() / "Settings"; }

fs::path EnsureSettingsFolder() {
  fs::path folder = SettingsFolder();
  std::error_code error;
  fs::create_directories(folder, error);
  while (!fs::is_directory(folder, error) && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

}  // namespace kolvane
