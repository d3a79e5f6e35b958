/*
 * Tests the file system helpers: natural ordering of names, telling files from folders, listing
 * folders, replacing files atomically, reading mapped files, and refusing links in shared folders.
 * Each test works in its own TempDir, and many count what is left in it to show that no temporary
 * file stays behind. Tests that change process-wide state (the SIGXFSZ handler, the file size
 * limit, the umask) put it back before their last checks. The link tests need PlantLink to give a
 * link to another user and are skipped when it cannot.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/profile_file.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::kOtherUser;
using test::MakeSharedFolder;
using test::PlantLink;
using test::ReadText;
using test::TempDir;
using test::WriteText;

TEST(FileSystem, NaturalOrderIgnoresCaseAndComparesNumbers) {
  std::vector<std::string> names{"img10.png", "Img2.png", "b.png", "A.png", "img1.png", "img02.png", "a.png"};
  // The expected order compares numbers by value (img2 before img10). Because std::sort is not
  // stable, it also needs a fixed order for names that differ only in case or leading zeros.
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
  // A dangling link still exists as a name, so it counts as a file and not as missing.
  EXPECT_EQ(PathExists((dir / "dangling").string()), PathIsFile);

  EXPECT_TRUE(FolderExists(dir.path().string()));
  EXPECT_FALSE(FolderExists((dir / "file").string()));
  EXPECT_FALSE(FolderExists(""));

  const std::string deep = (dir / "a" / "b" / "c").string();
  EXPECT_TRUE(CreateFolderPath(deep));
  EXPECT_TRUE(FolderExists(deep));
  // A trailing slash on a path that already exists still succeeds.
  EXPECT_TRUE(CreateFolderPath(deep + "/"));  // already there
  // Fails when one component of the path is a regular file.
  EXPECT_FALSE(CreateFolderPath((dir / "file" / "sub").string()));
}

TEST(FileSystem, ListsFoldersInNaturalOrder) {
  TempDir dir;
  for (const char* name : {"b10.png", "b9.png", ".hidden", "A"}) WriteText(dir / name, "");
  std::filesystem::create_directory(dir / "sub");
  std::vector<std::string> names;
  for (const FolderEntry& e : ListFolder(dir.path().string(), false)) names.push_back(e.name + (e.isFolder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b9.png", "b10.png", "sub/"}));
  // The flag takes in the hidden entry: four visible entries plus .hidden give 5.
  EXPECT_EQ(ListFolder(dir.path().string(), true).size(), 5u);
  // A missing folder gives an empty list rather than an error.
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
  // The replacement keeps the mode of the file it replaced (0640), not that of a newly made file.
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // Writing over a folder fails and leaves the folder and no temporary file behind.
  std::filesystem::create_directory(dir / "folder.jpg");
  const WriteResult failed = WriteFileAtomically(dir / "folder.jpg", "x");
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.jpg"));
  // Only out.jpg and folder.jpg may remain; a temporary file left behind would make 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

  EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "x.jpg", "x").ok);
}

TEST(AtomicFile, AReplacedFileSurvivesAFailedReplacement) {
  TempDir dir;
  const auto target = dir / "photo.jpg";
  WriteText(target, "the only copy");
  // The replacement runs out of room part way (as on a full disk).
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // Under a 4096-byte limit the 64 KiB replacement fails part way, while the small original stays
  // intact.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  for (const Durability durability : {Durability::SyncNow, Durability::SyncReplacedOnly}) {
    const WriteResult failed = WriteFileAtomically(target, std::string(64 * 1024, 'x'), durability);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("photo.jpg"), std::string::npos) << failed.error;
    EXPECT_EQ(failed.systemError, EFBIG);
    // EFBIG does not count as a full disk, since a smaller file would still fit.
    EXPECT_FALSE(NoRoomForMoreFiles(failed));  // a smaller file would still fit
  }
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(ReadText(target), "the only copy");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary file left
}

TEST(AtomicFile, RemovesWhatAKilledWriterLeftForTheSameOutput) {
  TempDir dir;
  // Temporary files are named "." plus the output name plus ".kolvane-" plus a tag. Only dead01
  // and dead02 should go: dead03 belongs to other.jpg, and live04 is locked.
  for (const char* name : {".out.jpg.kolvane-dead01", ".out.jpg.kolvane-dead02", ".other.jpg.kolvane-dead03",
                           ".out.jpg.kolvane-live04"})
    WriteText(dir / name, "partial");
  // A writer still at work holds its temporary file locked.
  const int live = ::open((dir / ".out.jpg.kolvane-live04").c_str(), O_RDONLY);
  // The lock is held until after the write, so live04 looks like a writer still at work.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  ASSERT_TRUE(WriteFileAtomically(dir / "out.jpg", "new", Durability::SyncReplacedOnly).ok);
  ::close(live);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".other.jpg.kolvane-dead03", ".out.jpg.kolvane-live04", "out.jpg"}));
  EXPECT_EQ(ReadText(dir / "out.jpg"), "new");
}

TEST(MappedFile, AFileCutShortWhileMappedReadsAsZerosAndSaysSo) {
  TempDir dir;
  const auto path = dir / "shrinking.png";
  WriteText(path, std::string(64 * 1024, 'a'));
  std::string reason;
  const auto file = MappedFile::Open(path, 1 << 20, reason);
  ASSERT_TRUE(file) << reason;
  EXPECT_EQ(file->Bytes()[0], 'a');
  EXPECT_FALSE(file->Changed());
  // The file is cut to zero while mapped. Bytes() keeps its old length, its last byte reads as
  // zero, and Changed() reports the cut.
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  EXPECT_EQ(file->Bytes().back(), '\0');  // no crash
  EXPECT_TRUE(file->Changed());

  // Opening the file again, now empty, fails and gives "empty file" as the reason.
  EXPECT_FALSE(MappedFile::Open(path, 1 << 20, reason));
  EXPECT_EQ(reason, "empty file");
}

TEST(AtomicFile, WritesThroughASymbolicLink) {
  TempDir dir;
  WriteText(dir / "real.jpg", "old");
  std::filesystem::create_symlink(dir / "real.jpg", dir / "link.jpg");
  const WriteResult written = WriteFileAtomically(dir / "link.jpg", "new");
  ASSERT_TRUE(written.ok);
  // The result names the link's target, so the folder synced is that of real.jpg.
  EXPECT_EQ(written.file, dir / "real.jpg");  // the folder to sync is that of the file
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.jpg"));
  EXPECT_EQ(ReadText(dir / "real.jpg"), "new");
}

// A link is followed only where the kernel's protected-symlinks rule would follow it.
TEST(AtomicFile, FollowsALinkInASharedFolderOnlyWhenItsOwnerIsTrusted) {
  struct Case {
    const char* name;
    bool shared;        // the link's folder is sticky and everyone may write to it
    bool othersLink;    // the link belongs to another user
    bool othersFolder;  // the folder belongs to the link's owner
    bool followed;
  };
  // Only the first case is refused: another user's link in a sticky, world-writable folder that
  // the link's owner does not own.
  const Case cases[] = {
      {"another user's link in a shared folder", true, true, false, false},
      {"own link in a shared folder", true, false, false, true},
      {"another user's link in a folder that is not shared", false, true, false, true},
      {"the folder owner's link in their shared folder", true, true, true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir / "notes.txt", "the user's notes");
    const auto folder = dir / "out";
    MakeSharedFolder(folder);
    // Mode 0777 clears the sticky bit, so the folder is no longer shared.
    if (!c.shared) ::chmod(folder.c_str(), 0777);
    const auto link = folder / "photo.jpg";
    if (!PlantLink(link, dir / "notes.txt", c.othersLink ? kOtherUser : ::geteuid()))
      GTEST_SKIP() << "links cannot be given to another user";
    if (c.othersFolder) {
      ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    }

    const WriteResult written = WriteFileAtomically(link, "JPEG", Durability::SyncReplacedOnly);

    EXPECT_EQ(written.ok, c.followed) << c.name << ": " << written.error;
    EXPECT_EQ(written.linkRefused, !c.followed) << c.name;
    // LinkRefusal is empty exactly when the link would be followed.
    EXPECT_EQ(LinkRefusal(link).empty(), c.followed) << c.name;
    EXPECT_EQ(ReadText(dir / "notes.txt"), c.followed ? "JPEG" : "the user's notes") << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
    // Whether the link was followed or refused, no temporary file is left beside it.
    EXPECT_EQ(test::FileNamesIn(folder), std::vector<std::string>{"photo.jpg"}) << c.name;  // nothing left over
    if (!c.followed) {
      EXPECT_NE(written.error.find(link.string()), std::string::npos) << written.error;
    }
  }
}

TEST(AtomicFile, ALinkChainIsCheckedAtEveryLink) {
  TempDir dir;
  WriteText(dir / "notes.txt", "the user's notes");
  MakeSharedFolder(dir / "shared");
  std::filesystem::create_directory(dir / "own");
  // The user's own link leads into the shared folder, where another user's link waits.
  std::filesystem::create_symlink("../shared/photo.jpg", dir / "own" / "photo.jpg");
  if (!PlantLink(dir / "shared" / "photo.jpg", dir / "notes.txt", kOtherUser))
    GTEST_SKIP() << "links cannot be given to another user";

  const WriteResult written = WriteFileAtomically(dir / "own" / "photo.jpg", "JPEG");

  EXPECT_TRUE(written.linkRefused) << written.error;
  EXPECT_EQ(ReadText(dir / "notes.txt"), "the user's notes");
}

// New files are made as any program makes them: 0666 less the umask.
TEST(AtomicFile, NewFilesTakeTheUmask) {
  // umask(0) returns the old mask, so the old mask can be put back at the end.
  const mode_t previous = ::umask(0);
  for (const mode_t mask : {mode_t{077}, mode_t{022}, mode_t{002}}) {
    ::umask(mask);
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "now.jpg", "x", Durability::SyncNow).ok);
    ASSERT_TRUE(WriteFileAtomically(dir / "later.jpg", "x", Durability::SyncReplacedOnly).ok);
    ASSERT_TRUE(ProfileFile("[Resize]\n").Save(dir / "settings.atg").ok);
    for (const char* name : {"now.jpg", "later.jpg", "settings.atg"}) {
      struct stat info {};
      ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
      // For example, mask 022 gives 0644 and 077 gives 0600, for both durability modes and for
      // ProfileFile::Save alike.
      EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << name << " under umask " << std::oct << mask;
    }
  }
  ::umask(previous);
}

}  // namespace
}  // namespace kolvane
