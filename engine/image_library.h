#pragma once
// Start-up of the image library: security policy and resource limits.

namespace kolvane {

// Initialises Magick++ once per process and installs a security policy that lets only the
// coders of the supported input formats read (and JPEG write, for comparisons); every other
// coder, every delegate program and "@file" indirection are refused. Also bounds the image
// size the library accepts, whatever the system policy allows. Safe to call more than once.
void InitializeImageLibrary(const char* argv0 = nullptr);

// Number of threads the library's own operations may use (workers of a parallel run set 1).
void SetImageLibraryThreads(unsigned threads);

}  // namespace kolvane
