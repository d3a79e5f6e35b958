/*
 * Tests a shell-style view of the file system over real folders, files and symbolic links that the
 * fixture creates under a temporary directory. A ShellNamespace, built from places (home, desktop,
 * volumes) or from none, is asked to enumerate a folder, name an item or read its attributes, and
 * the results are compared with expected lists. ScopedVariable lets the desktop-folder test set
 * XDG and HOME variables and restore them afterwards. VisibleVolumes is fed mount-table text
 * directly, so no real mounts are read.
 */
#include "platform/shell_namespace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// Each helper creates what it names below the fixture's temporary dir, making parent folders
// first, and returns the full path as a string for use as an item.
class ShellNamespaceTest : public testing::Test {
 protected:
  std::string Folder(const std::string& name) {
    fs::create_directories(dir / name);
    return (dir / name).string();
  }
  std::string File(const std::string& name) {
    fs::create_directories((dir / name).parent_path());
    test::WriteText(dir / name, "x");
    return (dir / name).string();
  }
  // The target is given as is and need not exist, which is how the dangling links are made.
  std::string Link(const std::string& name, const fs::path& target) {
    fs::create_symlink(target, dir / name);
    return (dir / name).string();
  }

  // Only display names are compared, so a failure shows which entries differ, or in what order,
  // without the paths.
  static std::vector<std::string> Names(const std::vector<ShellItem>& items) {
    std::vector<std::string> names;
    for (const ShellItem& item : items) names.push_back(item.displayName);
    return names;
  }

  test::TempDir dir;
};

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedVariable {
 public:
  // The old value is captured before the new one is set, and nullopt stands for unset, so a
  // variable that was absent is removed again on destruction rather than left empty.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) ::setenv(name_, value->c_str(), 1);
    else ::unsetenv(name_);
  }
  // The name is kept as a pointer, not copied, so it must outlive the object; the tests pass
  // string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The root, asked for with an empty path, lists Home, File System and the volumes first, then the
// desktop's visible folders. Dot-named entries are left out, a link to a folder counts as a folder
// with the link bit, and names sort naturally without regard to case, so "projects 9" precedes
// "Projects 10".
TEST_F(ShellNamespaceTest, TheRootHoldsHomeFileSystemVolumesThenTheDesktopFoldersAndFiles) {
  const std::string home = Folder("home");
  const std::string volume = Folder("volumes/USB Stick");
  Folder("home/Desktop/Projects 10");
  Folder("home/Desktop/projects 9");
  Folder("home/Desktop/.secret");
  File("home/Desktop/notes.txt");
  File("home/Desktop/b.JPG");
  File("home/Desktop/.hidden.png");
  Link("home/Desktop/link to home", home);
  const ShellNamespace shell({home, home + "/Desktop", {volume}});

  const std::vector<ShellItem> folders = shell.Enumerate("", ShellContents::Folders);
  EXPECT_EQ(Names(folders), (std::vector<std::string>{"Home", "File System", "USB Stick", "link to home",
                                                      "projects 9", "Projects 10"}));
  ASSERT_EQ(folders.size(), 6u);
  EXPECT_EQ(folders[0].path, home);
  EXPECT_EQ(folders[1].path, "/");
  EXPECT_EQ(folders[2].path, volume);
  EXPECT_EQ(folders[3].attributes, ShellFolder | ShellLink);
  EXPECT_EQ(folders[5].path, home + "/Desktop/Projects 10");

  // In All, files follow every folder entry, so a file never sorts between folders.
  EXPECT_EQ(Names(shell.Enumerate("", ShellContents::NonFolders)), (std::vector<std::string>{"b.JPG", "notes.txt"}));
  EXPECT_EQ(Names(shell.Enumerate("", ShellContents::All)),
            (std::vector<std::string>{"Home", "File System", "USB Stick", "link to home", "projects 9",
                                      "Projects 10", "b.JPG", "notes.txt"}));
}

// Names equal without case are still ordered, with Img1.png before img1.png, and numbers compare
// by value, so IMG2.png precedes img10.png. A dangling link is listed with the non-folders, and a
// link to a folder with the folders.
TEST_F(ShellNamespaceTest, AFolderListsItsVisibleEntriesInNaturalOrder) {
  const std::string folder = Folder("pics");
  for (const char* name : {"img10.png", "IMG2.png", "img1.png", "Img1.png", ".thumbs.png", "notes"}) {
    File("pics/" + std::string(name));
  }
  Folder("pics/Album 2");
  Folder("pics/album 11");
  Folder("pics/.cache");
  Link("pics/to album", dir / "pics/Album 2");
  Link("pics/to picture", dir / "pics/img1.png");
  Link("pics/dangling", dir / "gone");
  const ShellNamespace shell({});

  const struct {
    ShellContents contents;
    std::vector<std::string> names;
  } cases[] = {
      {ShellContents::Folders, {"Album 2", "album 11", "to album"}},
      {ShellContents::NonFolders,
       {"dangling", "Img1.png", "img1.png", "IMG2.png", "img10.png", "notes", "to picture"}},
      {ShellContents::All,
       {"Album 2", "album 11", "dangling", "Img1.png", "img1.png", "IMG2.png", "img10.png", "notes", "to album",
        "to picture"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(shell.Enumerate(folder, c.contents)), c.names) << static_cast<int>(c.contents);
  }
  // Every listed item's path is the folder joined with its display name, so plain entries show
  // their file names unchanged.
  for (const ShellItem& item : shell.Enumerate(folder, ShellContents::All)) {
    EXPECT_EQ(item.path, folder + "/" + item.displayName);
  }
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(shell.Enumerate((dir / "missing").string(), ShellContents::All).empty());
}

// An empty item is the desktop, the root shows as File System and home as Home, and any other path
// shows its last component with a trailing slash ignored; ParsingName returns each item unchanged.
TEST_F(ShellNamespaceTest, DisplayAndParsingNames) {
  const std::string home = Folder("home");
  const ShellNamespace shell({home, home + "/Desktop", {}});
  const struct {
    std::string item, display;
  } cases[] = {
      {"", "Desktop"},
      {"/", "File System"},
      {home, "Home"},
      {home + "/Pictures", "Pictures"},
      {"/media/ann/USB Stick/", "USB Stick"},
      {"/photos/scan.TIFF", "scan.TIFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell.DisplayName(c.item), c.display) << c.item;
    EXPECT_EQ(ShellNamespace::ParsingName(c.item), c.item);
  }
}

// The second argument is a mask of the attributes wanted, and the result is limited to it, as the
// second check shows. ShellHasSubFolders needs a visible subfolder or a link to one, so a folder
// holding only .git lacks it. A link keeps ShellLink and takes the folder bits of its target; a
// dangling link has ShellLink alone, and a missing path has 0.
TEST_F(ShellNamespaceTest, AttributesAreReadOnRequest) {
  const std::string withSub = Folder("with sub");
  Folder("with sub/child");
  const std::string onlyHidden = Folder("only hidden");
  Folder("only hidden/.git");
  File("only hidden/readme.txt");
  const std::string linkedOnly = Folder("linked only");
  Link("linked only/to child", dir / "with sub/child");
  const std::string file = File("photo.png");
  const std::string linkToFolder = Link("to folder", withSub);
  const std::string linkToFile = Link("to file", file);
  const std::string dangling = Link("dangling", dir / "gone");
  const std::uint32_t all = ShellFolder | ShellHasSubFolders | ShellLink | ShellReadOnly;
  const ShellNamespace shell({});

  const struct {
    std::string item;
    std::uint32_t attributes;
  } cases[] = {
      {"", ShellFolder | ShellHasSubFolders},
      {withSub, ShellFolder | ShellHasSubFolders},
      {onlyHidden, ShellFolder},
      {linkedOnly, ShellFolder | ShellHasSubFolders},
      {file, 0},
      {linkToFolder, ShellFolder | ShellLink | ShellHasSubFolders},
      {linkToFile, ShellLink},
      {dangling, ShellLink},
      {(dir / "missing").string(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell.Attributes(c.item, all), c.attributes) << c.item;
    EXPECT_EQ(shell.Attributes(c.item, ShellFolder), c.attributes & ShellFolder) << c.item;
  }
  if (::geteuid() != 0) {  // the superuser may write anything
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(shell.Attributes(file, all), ShellReadOnly);
  }
}

// DesktopFolder prefers XDG_DESKTOP_DIR, then the XDG_DESKTOP_DIR line of user-dirs.dirs under
// XDG_CONFIG_HOME with $HOME replaced by the given home. It falls back to home/Desktop when that
// line is relative or the file is absent; comment lines and other keys are skipped, and leading
// blanks are allowed.
TEST_F(ShellNamespaceTest, TheDesktopFolderComesFromTheEnvironmentThenUserDirs) {
  const std::string home = Folder("home");
  const std::string config = Folder("config");
  ScopedVariable configHome("XDG_CONFIG_HOME", config);
  const struct {
    std::optional<std::string> variable;
    std::optional<std::string> userDirs;
    std::string desktop;
  } cases[] = {
      {"/elsewhere/Desk", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/elsewhere/Desk"},
      {std::nullopt, "# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       home + "/Schreibtisch"},
      {std::nullopt, "XDG_DESKTOP_DIR=\"/data/desk\"\n", "/data/desk"},
      {std::nullopt, "XDG_DESKTOP_DIR=relative\n", home + "/Desktop"},
      {std::nullopt, std::nullopt, home + "/Desktop"},
  };
  for (const auto& c : cases) {
    ScopedVariable variable("XDG_DESKTOP_DIR", c.variable);
    // The file is removed each round, so a case without userDirs sees no file left over from the
    // case before.
    fs::remove(dir / "config/user-dirs.dirs");
    if (c.userDirs) test::WriteText(dir / "config/user-dirs.dirs", *c.userDirs);
    EXPECT_EQ(DesktopFolder(home), c.desktop) << c.userDirs.value_or("(no file)");
  }

  // FromEnvironment takes its places from the variables set here, so home and desktop must equal
  // them.
  ScopedVariable homeVariable("HOME", home);
  ScopedVariable desktopVariable("XDG_DESKTOP_DIR", home + "/Desktop");
  const ShellNamespace shell = ShellNamespace::FromEnvironment();
  EXPECT_EQ(shell.Places().home, home);
  EXPECT_EQ(shell.Places().desktop, home + "/Desktop");
}

// Per the table, mounts directly under /mnt, directly under /media or in the given user's folder
// there, and under /run/media for that user are kept. Other users' media, hidden names, deeper
// /mnt paths, system mounts and broken lines drop out, and a repeated mount appears once. The
// octal \040 becomes a space, and the result sorts naturally by the last path component.
TEST(VisibleVolumesTest, OnlyTheUsersMediaAndMntMountsInNaturalOrder) {
  const char* table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n"
      "/dev/sdc1 /media/bob/Other vfat rw 0 0\n"
      "/dev/sdd1 /mnt/backup ext4 rw 0 0\n"
      "/dev/sde1 /run/media/ann/camera vfat rw 0 0\n"
      "/dev/sdf1 /mnt/.snapshots btrfs rw 0 0\n"
      "/dev/sdg1 /mnt/deep/inside ext4 rw 0 0\n"
      "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
      "/dev/sdd1 /mnt/backup ext4 rw 0 0\n"
      "broken-line\n";
  EXPECT_EQ(VisibleVolumes(table, "ann"),
            (std::vector<std::string>{"/mnt/backup", "/run/media/ann/camera", "/media/cdrom0",
                                      "/media/ann/USB Stick"}));
  EXPECT_TRUE(VisibleVolumes("", "ann").empty());
}

}  // namespace
}  // namespace kolvane
