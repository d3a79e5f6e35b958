/*
 * Checks where the image library puts its pixel cache files and how leftovers are cleared.
 * ImageLibraryTemporaryFolder must be named by this process's pid, and it and its parent must have
 * no group or other permission bits. A cache forced to disk by PixelCacheOnDisk must appear there
 * and go with its image. RemoveTemporaryFilesOfDeadRuns must delete a finished pid's folder but
 * keep a live pid's folder and a non-numeric one.
 */
#include <gtest/gtest.h>

#include <Magick++.h>
#include <magick/resource_.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/decode/image_library.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

bool IsPrivate(const fs::path& folder) {
  struct stat info{};
  // lstat is used, so a symbolic link to a folder does not pass; 077 masks every group and other
  // permission bit.
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077) == 0;
}

// Holds the library's memory and mapping limits at 0 while it lives, so that pixels go to disk.
class PixelCacheOnDisk {
 public:
  PixelCacheOnDisk()
      : memory_(MagickCore::GetMagickResourceLimit(MagickCore::MemoryResource)),
        map_(MagickCore::GetMagickResourceLimit(MagickCore::MapResource)) {
    // Limits of 0 leave no room in memory or mappings, so the cache must go to a file.
    MagickCore::SetMagickResourceLimit(MagickCore::MemoryResource, 0);
    MagickCore::SetMagickResourceLimit(MagickCore::MapResource, 0);
  }
  ~PixelCacheOnDisk() {
    // Restoring the saved limits returns later tests in the process to their usual cache.
    MagickCore::SetMagickResourceLimit(MagickCore::MemoryResource, memory_);
    MagickCore::SetMagickResourceLimit(MagickCore::MapResource, map_);
  }

 private:
  MagickCore::MagickSizeType memory_, map_;
};

TEST(ImageLibrary, PixelCacheOnDiskGoesToAPrivateFolderOfTheProcess) {
  const fs::path own = ImageLibraryTemporaryFolder();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.filename(), std::to_string(::getpid()));
  EXPECT_TRUE(IsPrivate(own));
  EXPECT_TRUE(IsPrivate(own.parent_path()));

  const std::size_t before = EntriesIn(own);
  {
    const PixelCacheOnDisk onDisk;
    Magick::Image image(Magick::Geometry(300, 200), Magick::Color("red"));
    image.modifyImage();
    image.pixelColor(1, 1, Magick::Color("blue"));
    EXPECT_GT(EntriesIn(own), before) << "no cache file in " << own;
  }
  EXPECT_EQ(EntriesIn(own), before);  // the library removes a cache file with its image
}

TEST(ImageLibrary, WhatDeadRunsLeftIsRemovedAndLiveRunsAreLeftAlone) {
  const fs::path shared = ImageLibraryTemporaryFolder().parent_path();
  ASSERT_FALSE(shared.empty());
  const pid_t dead = ::fork();
  // The child exits at once and is reaped, so its pid names a run that has ended.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const fs::path deadRun = shared / std::to_string(dead);
  // The parent of the test process is alive while the test runs.
  const fs::path liveRun = shared / std::to_string(::getppid());
  const fs::path notARun = shared / "notes";
  for (const fs::path& folder : {deadRun, liveRun, notARun}) {
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "magick-leftover") << "pixels";
  }

  RemoveTemporaryFilesOfDeadRuns();

  EXPECT_FALSE(fs::exists(deadRun));
  EXPECT_TRUE(fs::exists(liveRun / "sub" / "magick-leftover"));
  EXPECT_TRUE(fs::exists(notARun / "sub" / "magick-leftover"));
  EXPECT_TRUE(fs::exists(ImageLibraryTemporaryFolder()));
  fs::remove_all(liveRun);
  fs::remove_all(notARun);
}

}  // namespace
}  // namespace kolvane
