#include "engine/run/background_run.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/thread_name.h"

namespace kolvane {

namespace {

// The selection as it was when the run was started.
class TakenSelection final : public SelectedFiles {
 public:
  explicit TakenSelection(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  std::size_t Count() const override { return paths_.size(); }
  std::string PathAt(std::size_t i) const override { return paths_[i]; }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

// The way between the run's thread and the front end's. Shared with the calls and answers under
// way, so that one that comes after the run is gone finds it closed instead of a freed object.
class BackgroundRun::Channel : public std::enable_shared_from_this<Channel> {
 public:
  Channel(RunFrontEnd& frontEnd, Post post) : frontEnd_(&frontEnd), post_(std::move(post)) {}

  // Hands `call` to the front end's thread; it is made there unless the channel is closed by then.
  void Tell(std::function<void(RunFrontEnd&)> call) {
    post_([self = shared_from_this(), call = std::move(call)] {
      if (RunFrontEnd* frontEnd = self->FrontEnd()) call(*frontEnd);
    });
  }

  // Asks on the front end's thread and waits, on the run's, for the answer; `ifClosed` when the
  // channel is closed before it comes.
  template <class T>
  T Ask(std::function<void(RunFrontEnd&, std::function<void(T)>)> ask, T ifClosed) {
    auto answer = std::make_shared<std::optional<T>>();
    Tell([self = shared_from_this(), answer, ask = std::move(ask)](RunFrontEnd& frontEnd) {
      ask(frontEnd, [self, answer](T given) { self->Give(*answer, std::move(given)); });
    });
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return answer->has_value() || closed_; });
    return answer->has_value() ? **answer : ifClosed;
  }

  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    answered_.notify_all();
  }

 private:
  RunFrontEnd* FrontEnd() {
    std::lock_guard lock(mutex_);
    return closed_ ? nullptr : frontEnd_;
  }

  // The first answer counts; one given after the run stopped waiting is dropped with `answer`.
  template <class T>
  void Give(std::optional<T>& answer, T given) {
    {
      std::lock_guard lock(mutex_);
      if (!answer.has_value()) answer = std::move(given);
    }
    answered_.notify_all();
  }

  RunFrontEnd* const frontEnd_;
  const Post post_;
  std::mutex mutex_;
  std::condition_variable answered_;
  bool closed_ = false;
};

// The run's observer, on the run's thread: tells the front end, and waits for it where the run
// needs an answer. Once closed, every answer is the one that ends the run soonest.
class BackgroundRun::Relay final : public ConversionObserver {
 public:
  explicit Relay(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

  void RunRefused(const std::string& message) override {
    WaitUntilSeen([message](RunFrontEnd& f, std::function<void()> seen) { f.RunRefused(message, std::move(seen)); });
  }
  bool ConfirmCreateFolder(const std::string& folder) override {
    return channel_->Ask<bool>(
        [folder](RunFrontEnd& f, std::function<void(bool)> answer) { f.ConfirmCreateFolder(folder, std::move(answer)); },
        false);
  }
  void OutputFolderChosen(const std::string& folder) override {
    channel_->Tell([folder](RunFrontEnd& f) { f.OutputFolderChosen(folder); });
  }
  void SetFileCount(std::uint64_t count) override {
    channel_->Tell([count](RunFrontEnd& f) { f.SetFileCount(count); });
  }
  // Waits for the front end, as a cancel made before the file is shown ends the run after it.
  bool ShowFile(const std::string& from, const std::string& to) override {
    return channel_->Ask<bool>(
        [from, to](RunFrontEnd& f, std::function<void(bool)> answer) { answer(f.ShowFile(from, to)); }, false);
  }
  OverwriteChoice AskOverwrite(const std::string& outputPath) override {
    return channel_->Ask<OverwriteChoice>(
        [outputPath](RunFrontEnd& f, std::function<void(OverwriteChoice)> answer) {
          f.AskOverwrite(outputPath, std::move(answer));
        },
        OverwriteChoice::Cancel);
  }
  void RunFailed(const std::string& file, const std::string& message) override {
    channel_->Tell([file, message](RunFrontEnd& f) { f.RunFailed(file, message); });
  }
  void ExploreFolder(const std::string& folder) override {
    WaitUntilSeen([folder](RunFrontEnd& f, std::function<void()> seen) { f.ExploreFolder(folder, std::move(seen)); });
  }
  void FileConverted(const std::string& input, const std::string& output) override {
    channel_->Tell([input, output](RunFrontEnd& f) { f.FileConverted(input, output); });
  }
  void FileSkipped(const std::string& input, const std::string& output, const std::string& reason) override {
    channel_->Tell([input, output, reason](RunFrontEnd& f) { f.FileSkipped(input, output, reason); });
  }
  void FileUnreadable(const std::string& input, const std::string& reason) override {
    channel_->Tell([input, reason](RunFrontEnd& f) { f.FileUnreadable(input, reason); });
  }
  void FileDamaged(const std::string& input, const std::string& reason) override {
    channel_->Tell([input, reason](RunFrontEnd& f) { f.FileDamaged(input, reason); });
  }
  void FileOverSizeLimit(const std::string& input, const std::string& howFar) override {
    channel_->Tell([input, howFar](RunFrontEnd& f) { f.FileOverSizeLimit(input, howFar); });
  }

 private:
  // A message the run goes on after only once the user has read it, as it did when it was modal.
  void WaitUntilSeen(std::function<void(RunFrontEnd&, std::function<void()>)> tell) {
    channel_->Ask<bool>(
        [tell = std::move(tell)](RunFrontEnd& f, std::function<void(bool)> answer) {
          tell(f, [answer = std::move(answer)] { answer(true); });
        },
        true);
  }

  std::shared_ptr<Channel> channel_;
};

BackgroundRun::BackgroundRun(SettingsInUse settings, RunFrontEnd& frontEnd, Post post, Finished finished,
                             unsigned workers)
    : settings_(std::move(settings)),
      channel_(std::make_shared<Channel>(frontEnd, std::move(post))),
      relay_(std::make_unique<Relay>(channel_)),
      finished_(std::move(finished)),
      workers_(workers) {}

BackgroundRun::~BackgroundRun() {
  Close();
  if (thread_.joinable()) thread_.join();
}

void BackgroundRun::Start(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection) {
  std::vector<std::string> paths;
  if (scope == ConvertScope::ConvertSelection && selection) paths = SelectedPaths(*selection);
  thread_ = std::jthread([this, scope, browsedFolder, paths = std::move(paths)]() mutable {
    NameThisThread("kolvane-run");
    bool result = false;
    {
      const TakenSelection selected(std::move(paths));
      ConversionRun run(settings_, answers_, *relay_, &waiter_, workers_);
      result = run.Start(scope, browsedFolder, &selected);
    }
    channel_->Tell([finished = finished_, result](RunFrontEnd&) { finished(result); });
  });
}

void BackgroundRun::Publish(SettingsInUse settings) {
  settings_.Publish(std::move(settings));
  // A run waiting for a file takes the change up at once, before a worker starts a later file
  // with the settings it was queued with.
  waiter_.Wake();
}

void BackgroundRun::Close() { channel_->Close(); }

}  // namespace kolvane
