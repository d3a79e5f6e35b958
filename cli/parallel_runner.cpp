#include "cli/parallel_runner.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <unordered_set>

#include "cli/decode_estimate.h"
#include "cli/fixed_settings_host.h"
#include "engine/file_converter.h"
#include "engine/image_library.h"

namespace kolvane {

namespace {

// Memory the files under way may hold together, for each worker. A file that needs more than the
// whole budget (a 15-megapixel PNG needs about 130 MB) runs while the others wait.
constexpr std::size_t kMemoryBudgetPerWorker = std::size_t{80} << 20;
// Free heap memory kept for the next files: returning it costs page faults when it is used again.
constexpr std::size_t kFreeHeapKept = std::size_t{24} << 20;

// Transforms and writes one file; an error of the library or of the write fails this file only.
// The pipeline lives for this file alone, so its full-size picture is freed when the file ends.
// True when the output was written.
bool ConvertOne(PipelineHost& host, const PlannedFile& file, const JpegParameters& jpeg,
                ProgressReporter& reporter) {
  try {
    TransformPipeline pipeline(host);
    pipeline.SetPreviewEnabled(false);
    pipeline.SetReducedDecoding(true);  // the settings stay fixed for the whole run
    std::string reason;
    if (TransformAndWrite(pipeline, file.input, file.output, jpeg, &reason) == FileOutcome::Converted) {
      reporter.Converted(file);
      return true;
    }
    reporter.Unreadable(file, reason);
  } catch (const std::exception& error) {
    reporter.Failed(file, error.what());
  } catch (...) {
    reporter.Failed(file, "unknown error");
  }
  return false;
}

// The allocator keeps the freed buffers of a file (several MB each) in its heaps for reuse, and
// would keep one heap per worker: the process would hold what each heap once held at its peak.
// One heap, with its free pages given back after each file, keeps memory to the budget.
void UseOneHeap() { mallopt(M_ARENA_MAX, 1); }
void ReturnFreedMemory() {
  if (mallinfo2().fordblks > kFreeHeapKept) malloc_trim(0);
}

}  // namespace

ParallelRunner::ParallelRunner(const ConversionSettings& settings, const JpegParameters& jpeg,
                               unsigned workers, std::function<bool()> stopRequested)
    : settings_(settings),
      jpeg_(jpeg),
      workers_(std::max(1u, workers)),
      stopRequested_(std::move(stopRequested)),
      budget_(kMemoryBudgetPerWorker * workers_) {}

std::size_t ParallelRunner::Run(const std::vector<PlannedFile>& files, const JobChains& chains,
                                ProgressReporter& reporter) {
  nextChain_ = 0;
  started_ = 0;
  const auto workers = static_cast<unsigned>(std::min<std::size_t>(workers_, chains.size()));
  // The library's own threads would compete with the workers for the same processors.
  if (workers > 1) SetImageLibraryThreads(1);
  UseOneHeap();
  std::vector<std::jthread> threads;
  for (unsigned i = 0; i < workers; ++i)
    threads.emplace_back([&] { Work(files, chains, reporter); });
  threads.clear();  // joins
  std::size_t total = 0;
  for (const auto& chain : chains) total += chain.size();
  return total - started_;
}

std::optional<std::size_t> ParallelRunner::TakeChain(const JobChains& chains) {
  std::lock_guard lock(queueMutex_);
  if (nextChain_ >= chains.size() || stopRequested_()) return std::nullopt;
  return nextChain_++;
}

bool ParallelRunner::StartFile() {
  std::lock_guard lock(queueMutex_);
  if (stopRequested_()) return false;
  ++started_;
  return true;
}

void ParallelRunner::Work(const std::vector<PlannedFile>& files, const JobChains& chains,
                          ProgressReporter& reporter) {
  FixedSettingsHost host(settings_);
  while (const std::optional<std::size_t> chain = TakeChain(chains)) {
    // Every writer of one output is on one chain, so the chain knows what the run has written.
    std::unordered_set<std::string> written;
    for (std::size_t index : chains[*chain]) {
      const PlannedFile& file = files[index];
      if (!WritesOutput(ActionWhenReached(file, written.contains(file.output)))) {
        if (!StartFile()) return;
        reporter.Skipped(file);
        continue;
      }
      {
        const BudgetShare share(budget_, EstimateConversionBytes(file.input, settings_.Resize));
        if (!StartFile()) return;
        if (ConvertOne(host, file, jpeg_, reporter)) written.insert(file.output);
      }
      ReturnFreedMemory();
    }
  }
}

}  // namespace kolvane
