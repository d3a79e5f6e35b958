/*
 * Records the view choice of a list with no items, falling back to Details for unknown ids.
 */
#include "browser/empty_file_list.h"

#include "res/resource_ids.h"

namespace kolvane {

void EmptyFileList::SetView(int viewButtonId) {
  // Any id from Details through Large Icons counts as a view, the same range as FileList's
  // IsViewButton.
  const bool known = viewButtonId >= ids::kViewDetails && viewButtonId <= ids::kViewLargeIcons;
  view_ = known ? viewButtonId : ids::kViewDetails;
}

}  // namespace kolvane
