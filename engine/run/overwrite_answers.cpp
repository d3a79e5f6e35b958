/*
 * Maps each overwrite choice to writing, skipping or stopping the run, and remembers Yes to All
 * and No to All so that Standing can answer later files.
 */
#include "engine/run/overwrite_answers.h"

namespace kolvane {

std::optional<OverwriteAnswer> OverwriteAnswers::Standing() const {
  if (yesToAll_) return OverwriteAnswer::Write;
  if (noToAll_) return OverwriteAnswer::Skip;
  return std::nullopt;
}

OverwriteAnswer OverwriteAnswers::Record(OverwriteChoice choice) {
  switch (choice) {
    case OverwriteChoice::YesToAll: yesToAll_ = true; return OverwriteAnswer::Write;
    case OverwriteChoice::Yes: return OverwriteAnswer::Write;
    case OverwriteChoice::NoToAll: noToAll_ = true; return OverwriteAnswer::Skip;
    case OverwriteChoice::No: return OverwriteAnswer::Skip;
    case OverwriteChoice::Cancel: break;
  }
  // Cancel falls through to here: it stops the run and sets no standing answer.
  return OverwriteAnswer::StopRun;
}

}  // namespace kolvane
