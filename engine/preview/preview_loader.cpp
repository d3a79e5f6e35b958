#include "engine/preview/preview_loader.h"

#include <algorithm>
#include <utility>

namespace kolvane {

PreviewLoader::PreviewLoader(PreviewListener& listener)
    : listener_(listener),
      worker_("kolvane-preview", WorkerPriority::Normal,
              [this](const Request& request, std::uint64_t generation) { return Handle(request, generation); },
              [this](const PreviewOutcome& outcome) { listener_.PreviewFinished(outcome); }) {
  pipeline_.SetReducedDecoding(true);
  // A settings change arriving mid-step does not abandon the step: the change may start from a
  // later stage and use it. Another file makes the step worthless at once.
  pipeline_.SetStop({[this] { return Overtaken(); }, [this] { return LoadWaiting(); }});
}

// The worker closes, and waits for its thread, before the pipeline goes.
PreviewLoader::~PreviewLoader() = default;

std::uint64_t PreviewLoader::Load(const std::string& path, const ConversionSettings& settings, Size box) {
  const std::uint64_t generation = worker_.Post(Request{path, FromResize, settings, box});
  // Set just after the read waits: until then, a run under way stops between steps only.
  newestLoad_ = generation;
  return generation;
}

std::uint64_t PreviewLoader::Rerun(PipelineStage from, const ConversionSettings& settings, Size box) {
  return worker_.Post(Request{std::nullopt, from, settings, box}, MergeRerun);
}

void PreviewLoader::MergeRerun(Request& waiting, Request&& rerun) {
  waiting.from = std::min(waiting.from, rerun.from);
  waiting.settings = std::move(rerun.settings);
  waiting.box = rerun.box;
}

std::optional<PreviewOutcome> PreviewLoader::Handle(const Request& request, std::uint64_t generation) {
  underWay_ = generation;
  PreviewOutcome outcome;
  outcome.generation = generation;
  try {
    if (const std::optional<PipelineStage> stopped = Work(request, outcome)) {
      HandOver(*stopped);
      return std::nullopt;
    }
  } catch (const std::exception& error) {
    // The pipeline stopped where the library failed; the last picture stands.
    outcome.kind = PreviewOutcome::Failed;
    outcome.reason = error.what();
  }
  outcome.path = path_;
  outcome.loaded = pipeline_.CurrentImage().has_value();
  if (outcome.loaded) outcome.fullSize = pipeline_.CurrentFullSize();
  return outcome;
}

std::optional<PipelineStage> PreviewLoader::Work(const Request& request, PreviewOutcome& outcome) {
  std::optional<PipelineStage> stopped;
  const bool read = request.load.has_value() ||
                    (request.from == FromResize && !unreadable_ &&
                     !pipeline_.CurrentImageServesPreview(request.settings, request.box));
  if (read) {
    if (request.load) path_ = *request.load;
    if (pipeline_.LoadCurrentImage(path_, request.settings, request.box)) {
      unreadable_.reset();
      stopped = pipeline_.StoppedAt();
    } else {
      unreadable_ = pipeline_.LastLoadFailure();
    }
  } else if (!unreadable_) {
    // While the focused file cannot be read the kept stages belong to another file: not shown.
    stopped = pipeline_.RunPipeline(request.from, request.settings, request.box);
  }
  if (stopped) return stopped;
  if (unreadable_) {
    outcome.kind = PreviewOutcome::Unreadable;
    outcome.reason = *unreadable_;
  } else {
    const bool drawn = pipeline_.FinishedLastRun();
    outcome.kind = drawn ? PreviewOutcome::Drawn : PreviewOutcome::Nothing;
    outcome.image = drawn ? &*pipeline_.FinalImage() : nullptr;
    if (drawn) outcome.runDecode = pipeline_.CurrentImageAsRunReadsIt(request.settings);
  }
  return std::nullopt;
}

void PreviewLoader::HandOver(PipelineStage stage) {
  // A waiting read rebuilds every stage anyway. On closing nothing waits.
  worker_.AmendWaiting([stage](Request& waiting) { waiting.from = std::min(waiting.from, stage); });
}

}  // namespace kolvane
