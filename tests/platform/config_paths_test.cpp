/*
 * Tests that the configuration folder follows the base directory convention: XDG_CONFIG_HOME is
 * used only when it is set to an absolute path, and otherwise the folder is HOME/.config/Kolvane.
 * With HOME removed, the folder must still be an absolute path ending in .config/Kolvane.
 * ScopedEnvironment changes one variable for a scope and puts back its earlier value when
 * destroyed. HOME is set once around the loop, while XDG_CONFIG_HOME is set anew in each pass.
 */
#include "platform/config_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kolvane {
namespace {

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is saved before Put changes it, so the destructor can restore it; a variable
    // that was unset stays nullopt and is removed again.
    if (const char* old = std::getenv(name)) old_ = old;
    Put(value);
  }
  ~ScopedEnvironment() { Put(old_); }
  // Copying is deleted because each copy's destructor would put back the saved value again.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only nullopt removes the variable; an empty string sets it to empty, which the "empty" case
  // needs.
  void Put(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConfigPathsTest, FollowsTheBaseDirectoryConvention) {
  struct PathCase {
    const char* name;
    std::optional<std::string> configHome;
    std::string expected;
  };
  const PathCase cases[] = {
      {"XDG_CONFIG_HOME set", "/xdg/config", "/xdg/config/Kolvane"},
      {"XDG_CONFIG_HOME unset", std::nullopt, "/home/someone/.config/Kolvane"},
      {"XDG_CONFIG_HOME empty", "", "/home/someone/.config/Kolvane"},
      {"XDG_CONFIG_HOME relative", "relative/config", "/home/someone/.config/Kolvane"},
  };
  const ScopedEnvironment home("HOME", "/home/someone");
  for (const PathCase& c : cases) {
    // Declared inside the loop so each case's value is undone before the next one is set.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(ConfigFolder(), c.expected) << c.name;
    EXPECT_EQ(DefaultSettingsPath(), c.expected + "/settings.atg") << c.name;
    EXPECT_EQ(SettingsFolder(), c.expected + "/Settings") << c.name;
  }
}

TEST(ConfigPathsTest, WithoutHomeVariableUsesThePasswordDatabase) {
  const ScopedEnvironment home("HOME", std::nullopt);
  const ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
  const std::filesystem::path folder = ConfigFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.filename(), "Kolvane");
  EXPECT_EQ(folder.parent_path().filename(), ".config");
}

}  // namespace
}  // namespace kolvane
