#include <gtest/gtest.h>

#include "engine/image_library.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kolvane::InitializeImageLibrary(argv[0]);
  return RUN_ALL_TESTS();
}
