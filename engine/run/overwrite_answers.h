#pragma once

#include <optional>

namespace kolvane {

// WriteIfNewer: replace an output only when its input was modified after it (the command line's
// --overwrite newer); an output an earlier file of the run writes is newer than any input.
enum class OverwriteAnswer { Write, Skip, StopRun, WriteIfNewer };

// The buttons of the overwrite question.
enum class OverwriteChoice { Yes, YesToAll, No, NoToAll, Cancel };

// The standing answers of one run: Yes to All or No to All, once given, answer every later question.
class OverwriteAnswers {
 public:
  void Clear() { yesToAll_ = noToAll_ = false; }
  bool YesToAll() const { return yesToAll_; }
  bool NoToAll() const { return noToAll_; }

  // The answer that stands without asking, if any.
  std::optional<OverwriteAnswer> Standing() const;
  // Records the user's choice and returns its answer.
  OverwriteAnswer Record(OverwriteChoice choice);

 private:
  bool yesToAll_ = false;
  bool noToAll_ = false;
};

}  // namespace kolvane
