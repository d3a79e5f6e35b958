// Runs the widget tests offscreen, with a home and configuration folder of their own, so that the
// user's settings and thumbnails are never read or written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <cstdlib>

#include "app/desktop_program.h"
#include "platform/heap_tuning.h"
#include "support/test_support.h"

int main(int argc, char** argv) {
  kolvane::TuneHeapForConversions();  // as the programs do
  static kolvane::test::TempDir home;
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home.path() / ".cache").c_str(), 1);  // thumbnails
  ::setenv("XDG_DESKTOP_DIR", (home.path() / "Desktop").c_str(), 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  kolvane::SetUpDesktopProgram(argv[0]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
