#pragma once
// Makes the preview of the focused file on a thread of its own, so that the window never waits for
// a picture. The loader owns the pipeline and its four stage images; nothing else touches them.
//
// The newest request wins. Requests are not queued: a new one replaces the one waiting, and the
// one under way is abandoned at the next point where that is possible (between steps, and inside
// a step's operations when another file is to be loaded); its result is never handed over. A
// settings change reruns only the later stages from the kept stage images, as on one thread.

#include <Magick++.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/decode/geometry.h"
#include "engine/pipeline/transform_pipeline.h"
#include "engine/preview/latest_request_worker.h"
#include "settings/conversion_settings.h"

namespace kolvane {

// What a request that was not overtaken came to.
struct PreviewOutcome {
  enum Kind {
    Drawn,       // `image` is the finished preview image
    Unreadable,  // the focused file cannot be read; `reason` says why
    Failed,      // the image library failed in a step; `reason` says why
    Nothing,     // there is nothing to draw: no file has been loaded yet
  };
  std::uint64_t generation = 0;
  Kind kind = Nothing;
  std::string path;    // the focused file
  std::string reason;  // Unreadable, Failed
  bool loaded = false;  // a picture of the focused file is loaded (the transform controls are on)
  Size fullSize;        // when loaded: that picture's size in its file, as the loader reported it
  const Magick::Image* image = nullptr;  // Drawn only; valid during the call
  // Drawn, when the picture the preview was made from is what a run with the request's settings
  // reads: a byte-size forecast can start from it. Shares the loader's pixels, which it never
  // changes in place.
  std::optional<RunDecode> runDecode;
};

class PreviewListener {
 public:
  virtual ~PreviewListener() = default;
  // Called on the loader's thread, once for each request that was not overtaken.
  virtual void PreviewFinished(const PreviewOutcome& outcome) = 0;
};

class PreviewLoader {
 public:
  explicit PreviewLoader(PreviewListener& listener);
  // Abandons what is under way and waits for the thread; the listener is not called after this.
  ~PreviewLoader();
  PreviewLoader(const PreviewLoader&) = delete;
  PreviewLoader& operator=(const PreviewLoader&) = delete;

  // Reads `path` and runs every stage with `settings` for a preview box of `box`. Returns the
  // request's generation; generations grow with every request.
  std::uint64_t Load(const std::string& path, const ConversionSettings& settings, Size box);
  // Reruns the stages from `from` on with `settings`. A request still waiting absorbs it.
  std::uint64_t Rerun(PipelineStage from, const ConversionSettings& settings, Size box);

  // The generation of the newest request: only its outcome is current.
  std::uint64_t Newest() const { return worker_.Newest(); }
  // Waits until every request has been handled or abandoned (tests and benchmarks).
  void WaitUntilIdle() { worker_.WaitUntilIdle(); }

 private:
  struct Request {
    std::optional<std::string> load;  // the file to read, or none for a rerun
    PipelineStage from = FromResize;
    ConversionSettings settings;
    Size box;
  };

  // Merges a rerun into the waiting request: a waiting read stays a read.
  static void MergeRerun(Request& waiting, Request&& rerun);
  // On the worker's thread: the outcome, or nullopt when the run was stopped.
  std::optional<PreviewOutcome> Handle(const Request& request, std::uint64_t generation);
  // Reads the file when the request asks for it, or when the kept picture lacks the detail that
  // the request's resize settings need; otherwise reruns the stages. Fills the outcome; returns
  // the stage where the run was stopped, if it was.
  std::optional<PipelineStage> Work(const Request& request, PreviewOutcome& outcome);
  // A run stopped at `stage` leaves it to the waiting request to rebuild from there.
  void HandOver(PipelineStage stage);
  bool Overtaken() const { return worker_.Overtaken(underWay_); }
  // Another file is to be read, which makes the step under way worthless at once.
  bool LoadWaiting() const { return newestLoad_ > underWay_ || worker_.Closing(); }

  PreviewListener& listener_;
  TransformPipeline pipeline_;
  std::string path_;                       // the file of CurrentImage, or of the last failed read
  std::optional<std::string> unreadable_;  // why the last read failed, until a read succeeds

  std::atomic<std::uint64_t> underWay_ = 0;    // the generation of the request under way
  std::atomic<std::uint64_t> newestLoad_ = 0;  // the generation of the newest read of a file
  // Last: its thread starts once everything above exists, and ends before any of it goes.
  LatestRequestWorker<Request, PreviewOutcome> worker_;
};

}  // namespace kolvane
