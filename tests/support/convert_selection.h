/*
 * Sets up a ConversionRun as the Convert Selection command would, with the given settings held
 * fixed, one selected path, and an observer that says yes to every question. The observer writes
 * what the run reports into the SelectionRun that ConvertSelectionOf returns, so that struct holds
 * whatever was reported before Start returned.
 */
#pragma once
// One file converted as Convert Selection converts it, every question answered yes: what the run
// wrote, or why it refused or failed.

#include <string>
#include <vector>

#include "engine/run/conversion_run.h"
#include "engine/run/settings_source.h"

namespace kolvane::test {

// Output paths in the order they were reported, plus the last refusal or failure message; each
// stays empty when none came.
struct SelectionRun {
  std::vector<std::string> written;
  std::string refusal, failure;
};

namespace detail {

class YesToEverything : public ConversionObserver {
 public:
  explicit YesToEverything(SelectionRun& run) : run_(run) {}
  void RunRefused(const std::string& message) override { run_.refusal = message; }
  bool ConfirmCreateFolder(const std::string&) override { return true; }
  void OutputFolderChosen(const std::string&) override {}
  void SetFileCount(std::uint64_t) override {}
  bool ShowFile(const std::string&, const std::string&) override { return true; }
  OverwriteChoice AskOverwrite(const std::string&) override { return OverwriteChoice::Yes; }
  void RunFailed(const std::string&, const std::string& message) override { run_.failure = message; }
  void ExploreFolder(const std::string&) override {}
  void FileConverted(const std::string&, const std::string& output) override { run_.written.push_back(output); }

 private:
  SelectionRun& run_;
};

class OneFile : public SelectedFiles {
 public:
  explicit OneFile(std::string path) : path_(std::move(path)) {}
  // The selection always holds exactly one file, and PathAt returns that path whatever the index.
  std::size_t Count() const override { return 1; }
  std::string PathAt(std::size_t) const override { return path_; }

 private:
  std::string path_;
};

}  // namespace detail

// `input` selected in the browsed folder `browsed`, converted with `settings`.
inline SelectionRun ConvertSelectionOf(const std::string& input, const std::string& browsed,
                                       const SettingsInUse& settings) {
  SelectionRun result;
  const FixedSettings fixed(settings);
  OverwriteAnswers answers;
  detail::YesToEverything observer(result);
  // The run gets its settings, answers and observer from locals that all outlive Start.
  ConversionRun run(fixed, answers, observer);
  const detail::OneFile selected(input);
  run.Start(ConvertScope::ConvertSelection, browsed, &selected);
  return result;
}

}  // namespace kolvane::test
