#pragma once
// How a conversion run talks to its front end: always on the thread that drives the run, and in
// run order.

#include <cstdint>
#include <string>

#include "engine/run/overwrite_answers.h"

namespace kolvane {

class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;

  // The naming settings cannot be used; nothing is converted.
  virtual void RunRefused(const std::string& message) = 0;
  // "The output folder does not exist. Do you want to create it?" True for OK.
  virtual bool ConfirmCreateFolder(const std::string& folder) = 0;
  // The folder the run writes into; the output folder box shows it from now on.
  virtual void OutputFolderChosen(const std::string& folder) = 0;
  virtual void SetFileCount(std::uint64_t count) = 0;
  // Shows the progress window with the two full paths and advances its bar by one; this is where a
  // cancel is seen. Returns whether the run is to go on after this file.
  virtual bool ShowFile(const std::string& from, const std::string& to) = 0;
  // The overwrite question, asked only when no standing answer applies.
  virtual OverwriteChoice AskOverwrite(const std::string& outputPath) = 0;
  // An error ended the run at this file.
  virtual void RunFailed(const std::string& file, const std::string& message) = 0;
  // "Explore files" is ticked and the run reached its end.
  virtual void ExploreFolder(const std::string& folder) = 0;

  // Outcome of each file the run came to; for front ends that summarise.
  virtual void FileConverted(const std::string& /*input*/, const std::string& /*output*/) {}
  // `reason` is empty when the overwrite answer skipped the file.
  virtual void FileSkipped(const std::string& /*input*/, const std::string& /*output*/,
                           const std::string& /*reason*/) {}
  virtual void FileUnreadable(const std::string& /*input*/, const std::string& /*reason*/) {}
  // Told after FileConverted for a file that ends early or is damaged: its picture was converted
  // as far as it could be read.
  virtual void FileDamaged(const std::string& /*input*/, const std::string& /*reason*/) {}
  // Told after FileConverted for a file larger than the size limit even at the lowest quality: the
  // smallest file was written. `howFar` tells its size and the limit.
  virtual void FileOverSizeLimit(const std::string& /*input*/, const std::string& /*howFar*/) {}
};

}  // namespace kolvane
