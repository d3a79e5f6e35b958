#pragma once
// Ctrl-C and SIGTERM during a run: the first one asks the run to stop taking new files; the files
// under way finish, so no output is left half-written.

namespace kolvane {

class StopRequest {
 public:
  // From now on SIGINT and SIGTERM only record the request.
  static void InstallHandlers();
  static bool Requested();
  // The signal that asked to stop, 0 when none did.
  static int Signal();
};

}  // namespace kolvane
