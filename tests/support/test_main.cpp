/*
 * Runs the non-widget tests with the heap tuned and the image library set up from the program's
 * path.
 */
#include <gtest/gtest.h>

#include "engine/decode/image_library.h"
#include "platform/heap_tuning.h"

int main(int argc, char** argv) {
  kolvane::TuneHeapForConversions();  // as the programs do
  testing::InitGoogleTest(&argc, argv);
  kolvane::InitializeImageLibrary(argv[0]);
  return RUN_ALL_TESTS();
}
