#pragma once
// What a front end decides in a run, as the run engine asks it in run order: which file to
// convert with which settings (asked a few files ahead, when the file is queued), and what to
// do once the run reaches the file (asked when every earlier file is settled). The command line
// decides everything ahead from its plan; the window asks its user when a file is reached.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/pipeline/file_converter.h"
#include "platform/atomic_file.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct RunJob {
  std::string input;
  std::string output;
  std::shared_ptr<const ConversionSettings> settings;
  JpegParameters jpeg;
};

// Writes one output whole. Runs write with WriteFileAtomically; a test may put a failing disk in
// its place.
using OutputWriter = std::function<WriteResult(const std::string& path, const std::string& bytes)>;

// The file the run has reached, handed to RunPolicy::Reach.
class ReachedFile {
 public:
  virtual ~ReachedFile() = default;
  // Waits for the file's conversion (started ahead by a worker) and hands over its result.
  virtual ConvertedJpeg TakeConverted() = 0;
  // Writes the bytes to the job's output, replacing a file only once the new one is whole.
  virtual WriteResult Write(const std::string& bytes) = 0;
};

class RunPolicy {
 public:
  virtual ~RunPolicy() = default;
  virtual std::size_t FileCount() = 0;
  // The conversion of file `i`, or nullopt when nothing is to be converted for it (the plan skips
  // it, or it cannot be named). Called in run order on the driving thread, ahead of Reach(i), and
  // again for the files requeued after a change of settings.
  virtual std::optional<RunJob> Queue(std::size_t i) = 0;
  // The run has reached file `i`; `file` is null when Queue gave nothing. Returns whether the run
  // goes on to the next file.
  virtual bool Reach(std::size_t i, ReachedFile* file) = 0;
  // Whether a setting changed since the jobs were queued (the user changed it during the run); true
  // once for each change. The engine then asks Queue again for the files not yet reached whose
  // conversion has not started. Called on the driving thread.
  virtual bool QueuedJobsOutdated() { return false; }
};

}  // namespace kolvane
