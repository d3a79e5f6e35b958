#pragma once
// Start-up of the image library: security policy, resource limits and its temporary folder; its
// error texts.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/decode/geometry.h"

namespace kolvane {

// Initialises Magick++ once per process and installs a security policy that lets only the
// coders of the supported input formats read (and JPEG write, for comparisons); every other
// coder, every delegate program and "@file" indirection are refused. Also bounds the image
// size the library accepts, whatever the system policy allows. Safe to call more than once.
void InitializeImageLibrary(const char* argv0 = nullptr);

// Whether the library accepts a picture of this size: within its width, height and area limits.
bool WithinImageLibraryLimits(Size size);

// Number of threads the library's own operations may use, for the whole process (a run of several
// workers holds it to 1 while it lasts).
void SetImageLibraryThreads(unsigned threads);
unsigned ImageLibraryThreads();

// Holds the library to a number of threads while it lives, then gives back the number it found.
class ImageLibraryThreadsHeld {
 public:
  explicit ImageLibraryThreadsHeld(unsigned threads) : found_(ImageLibraryThreads()) {
    SetImageLibraryThreads(threads);
  }
  ~ImageLibraryThreadsHeld() { SetImageLibraryThreads(found_); }
  ImageLibraryThreadsHeld(const ImageLibraryThreadsHeld&) = delete;
  ImageLibraryThreadsHeld& operator=(const ImageLibraryThreadsHeld&) = delete;

 private:
  unsigned found_;
};

// The name under which a file's bytes are handed to the library ("input" and the extension): its
// messages would name it, and not the real file.
inline constexpr std::string_view kLibraryFileNameStem = "input";

// An error text of the library fit to follow the real file's name: without the program's name
// in front (the library adds it) and without the made-up file name.
std::string LibraryErrorText(std::string message);

// The library's temporary files (its pixel cache on disk, hundreds of megabytes for a large
// picture) go to a folder of this process: <base>/kolvane-<uid>/<pid>, where base is
// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp; kolvane-<uid> is private to the user (0700, owned by
// them, not a link) or not used at all. InitializeImageLibrary makes it, removes what runs that no
// longer exist left beside it, and points the library at it. Empty when it could not be made
// safely (the library then keeps its own default).
std::filesystem::path ImageLibraryTemporaryFolder();

// Removes the folders beside this process's folder whose process no longer exists: what a run
// killed outright (kill -9, a crash) left behind. Folders of live processes are never touched.
void RemoveTemporaryFilesOfDeadRuns();

}  // namespace kolvane
