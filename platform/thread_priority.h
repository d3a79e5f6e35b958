#pragma once
// Work that nobody waits for gives way to work that somebody does.

namespace kolvane {

// Lowers the calling thread's scheduling priority well below the others', for good: the
// threads it starts afterwards (the image library's) inherit it. Failing to is harmless.
void MakeThisThreadBackgroundWork();

}  // namespace kolvane
