/*
 * Turns a user's overwrite choice into an answer and remembers the to-all choices. Standing
 * returns the remembered answer, with yes to all winning over no to all. Record stores a new
 * choice, and Cancel stops the run.
 */
#include "engine/overwrite_answers.h"

namespace kolvane {

bool OverwriteAnswers::Standing(OverwriteAnswer& answer) const {
  if (yesToAll_) {
    answer = OverwriteAnswer::Write;
    return true;
  }
  if (noToAll_) {
    answer = OverwriteAnswer::Skip;
    return true;
  }
  return false;
}

OverwriteAnswer OverwriteAnswers::Record(OverwriteChoice choice) {
  switch (choice) {
    case OverwriteChoice::YesToAll: yesToAll_ = true; return OverwriteAnswer::Write;
    case OverwriteChoice::Yes: return OverwriteAnswer::Write;
    case OverwriteChoice::NoToAll: noToAll_ = true; return OverwriteAnswer::Skip;
    case OverwriteChoice::No: return OverwriteAnswer::Skip;
    case OverwriteChoice::Cancel: break;
  }
  return OverwriteAnswer::StopRun;
}

}  // namespace kolvane
