// Runs the desktop program's conversion (Convert All over a folder) without a display, with the
// settings of a settings file, and prints files per second. The run's questions are answered as a
// user would: the output folder is created, the first overwrite question gets "Yes to All".
//   kolvane-window-run-bench SETTINGS.atg INPUT-FOLDER OUTPUT-FOLDER [WORKERS]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/decode/image_library.h"
#include "engine/run/conversion_run.h"
#include "platform/heap_tuning.h"
#include "platform/huge_page_heap.h"
#include "settings/settings_file.h"

namespace {

using namespace kolvane;

class UserWhoSaysYes : public ConversionObserver {
 public:
  std::size_t converted = 0, skipped = 0, unreadable = 0;
  bool failed = false;

  void RunRefused(const std::string& message) override { std::fprintf(stderr, "refused: %s\n", message.c_str()); }
  bool ConfirmCreateFolder(const std::string&) override { return true; }
  void OutputFolderChosen(const std::string&) override {}
  void SetFileCount(std::uint64_t) override {}
  bool ShowFile(const std::string&, const std::string&) override { return true; }
  OverwriteChoice AskOverwrite(const std::string&) override { return OverwriteChoice::YesToAll; }
  void RunFailed(const std::string& file, const std::string& message) override {
    failed = true;
    std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
  }
  void ExploreFolder(const std::string&) override {}
  void FileConverted(const std::string&, const std::string&) override { ++converted; }
  void FileSkipped(const std::string&, const std::string&, const std::string&) override { ++skipped; }
  void FileUnreadable(const std::string& input, const std::string& reason) override {
    ++unreadable;
    std::fprintf(stderr, "%s: cannot be read: %s\n", input.c_str(), reason.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  kolvane::RestartWithHugePageHeap(argv);  // as the programs measured against
  kolvane::TuneHeapForConversions();
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SETTINGS.atg INPUT-FOLDER OUTPUT-FOLDER [WORKERS]\n", argv[0]);
    return 2;
  }
  InitializeImageLibrary(argv[0]);
  SettingsInUse settings;
  ResetSettings(settings.conversion);
  LoadSettings(argv[1], settings.conversion);
  settings.jpeg = LoadJpegSettings(argv[1]).value_or(JpegParameters{});
  settings.conversion.FileNames.Folder = argv[3];
  settings.conversion.FileNames.ExploreFiles = false;
  const FixedSettings fixed(std::move(settings));
  const unsigned workers = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 0;

  OverwriteAnswers answers;
  UserWhoSaysYes user;
  ConversionRun run(fixed, answers, user, nullptr, workers);
  const auto start = std::chrono::steady_clock::now();
  run.Start(ConvertScope::ConvertAll, argv[2], nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::size_t files = user.converted + user.skipped + user.unreadable;
  std::printf("%zu files in %.3f s: %.2f files/s (%zu converted, %zu unreadable)\n", files, seconds,
              files / seconds, user.converted, user.unreadable);
  return user.failed ? 1 : 0;
}
