#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteText;

TEST(FileSystem, NaturalOrderIgnoresCaseAndComparesNumbers) {
  std::vector<std::string> names{"img10.png", "Img2.png", "b.png", "A.png", "img1.png", "img02.png", "a.png"};
  std::sort(names.begin(), names.end(), [](auto& a, auto& b) { return NaturalLess(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"A.png", "a.png", "b.png", "img1.png", "img02.png", "Img2.png",
                                             "img10.png"}));
}

TEST(FileSystem, TellsFilesFromFoldersAndCreatesFolderPaths) {
  TempDir dir;
  WriteText(dir / "file", "x");
  EXPECT_EQ(PathExists((dir / "file").string()), PathIsFile);
  EXPECT_EQ(PathExists(dir.path().string()), PathIsFolder);
  EXPECT_EQ(PathExists((dir / "none").string()), PathMissing);
  std::filesystem::create_symlink(dir / "gone", dir / "dangling");
  EXPECT_EQ(PathExists((dir / "dangling").string()), PathIsFile);

  EXPECT_TRUE(FolderExists(dir.path().string()));
  EXPECT_FALSE(FolderExists((dir / "file").string()));
  EXPECT_FALSE(FolderExists(""));

  const std::string deep = (dir / "a" / "b" / "c").string();
  EXPECT_TRUE(CreateFolderPath(deep));
  EXPECT_TRUE(FolderExists(deep));
  EXPECT_TRUE(CreateFolderPath(deep + "/"));  // already there
  EXPECT_FALSE(CreateFolderPath((dir / "file" / "sub").string()));
}

TEST(FileSystem, ListsFoldersInNaturalOrder) {
  TempDir dir;
  for (const char* name : {"b10.png", "b9.png", ".hidden", "A"}) WriteText(dir / name, "");
  std::filesystem::create_directory(dir / "sub");
  std::vector<std::string> names;
  for (const FolderEntry& e : ListFolder(dir.path().string(), false)) names.push_back(e.name + (e.isFolder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b9.png", "b10.png", "sub/"}));
  EXPECT_EQ(ListFolder(dir.path().string(), true).size(), 5u);
  EXPECT_TRUE(ListFolder((dir / "missing").string()).empty());
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll) {
  TempDir dir;
  const auto target = dir / "out.jpg";
  WriteText(target, "old");
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(target, "new contents").ok);
  EXPECT_EQ(ReadText(target), "new contents");
  struct stat info{};
  ::stat(target.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // Writing over a folder fails and leaves the folder and no temporary file behind.
  std::filesystem::create_directory(dir / "folder.jpg");
  const WriteResult failed = WriteFileAtomically(dir / "folder.jpg", "x");
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.jpg"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

  EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "x.jpg", "x").ok);
}

TEST(AtomicFile, WritesThroughASymbolicLink) {
  TempDir dir;
  WriteText(dir / "real.jpg", "old");
  std::filesystem::create_symlink(dir / "real.jpg", dir / "link.jpg");
  ASSERT_TRUE(WriteFileAtomically(dir / "link.jpg", "new").ok);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.jpg"));
  EXPECT_EQ(ReadText(dir / "real.jpg"), "new");
}

}  // namespace
}  // namespace kolvane
