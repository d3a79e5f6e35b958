#pragma once
// Names the program's own threads, so that top -H, ps -L, a debugger and a profiler tell the workers,
// the preview and the thumbnails apart (a thread is otherwise shown by the program's name).

namespace kolvane {

// Names the calling thread; call first in the thread. The kernel keeps 15 characters of a name.
void NameThisThread(const char* name);

}  // namespace kolvane
