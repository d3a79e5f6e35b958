/*
 * Checks a reader and editor of sectioned key=value settings text through its calls: Get looks a
 * value up by section and key, Set edits the text in place, Save and Load move it to and from
 * disk, and Text returns the current bytes. Each test builds a ProfileFile from a string or a
 * file, calls these in that order and compares the results with tables of cases, so a new
 * behaviour is covered by adding a row. The round-trip and garbage tests tie Set, Save, Load and
 * Get together: whatever Set writes, Get must return unchanged after a reload, even in a file of
 * random bytes.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteText;
using namespace std::string_literals;

// One lookup: the file text, the section and key asked for, and the value Get must return, nullopt
// where the key is not found.
struct GetCase {
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

TEST(ProfileFileTest, GetReadsAsThePlatformReader) {
  // The NUL case is built with the s suffix so the NUL stays inside the string's length; a plain
  // literal would end at it. The cases also show that a repeated section is searched as one, so
  // the k in the second [A] is found.
  const GetCase cases[] = {
      {"names match without letter case", "[resize]\nENABLERESIZE=1\n", "Resize", "EnableResize", "1"},
      {"blanks around names and values", "  [ Resize ]  \n\t Width  =  800 \t\n", "Resize", "Width", "800"},
      {"quoted value loses its quotes", "[F]\nPrefix = \"  a b  \"\n", "F", "Prefix", "  a b  "},
      {"a lone quote stays", "[F]\nPrefix=\"abc\n", "F", "Prefix", "\"abc"},
      {"empty value", "[F]\nPrefix=\n", "F", "Prefix", ""},
      {"equals sign inside the value", "[F]\nk=a=b\n", "F", "k", "a=b"},
      {"NUL inside the value", "[F]\nk=a\0b\n"s, "F", "k", "a\0b"s},
      {"CRLF line ends", "[A]\r\nk=v\r\nm=w\r\n", "A", "k", "v"},
      {"UTF-8 byte order mark before the first section", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
      {"header without its closing bracket", "[A\nk=v\n", "A", "k", "v"},
      {"last line without line end", "[A]\nk=v", "A", "k", "v"},
      {"first of two keys wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
      {"key in a repeated section", "[A]\nx=1\n[B]\nk=2\n[A]\nk=3\n", "A", "k", "3"},
      {"missing key", "[A]\nx=1\n", "A", "k", std::nullopt},
      {"missing section", "[B]\nk=1\n", "A", "k", std::nullopt},
      {"key of another section", "[B]\nk=1\n[A]\n", "A", "k", std::nullopt},
      {"key before any section", "k=1\n[A]\n", "A", "k", std::nullopt},
      {"comment line", "[A]\n;k=1\n", "A", "k", std::nullopt},
      {"line without equals sign", "[A]\nk\n", "A", "k", std::nullopt},
      {"empty file", "", "A", "k", std::nullopt},
  };
  for (const GetCase& c : cases) {
    EXPECT_EQ(ProfileFile(c.text).Get(c.section, c.key), c.expected) << c.name;
  }
}

// One edit: the text before, the section, key and value passed to Set, and the exact text expected
// after, byte for byte, line ends included.
struct SetCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

// Per the cases, Set keeps the file's line-end style, edits the first matching key in any repeat
// of the section, adds a missing key to the first section of that name ahead of trailing comments
// and blank lines, and appends a missing section behind exactly one blank line.
TEST(ProfileFileTest, SetChangesOnlyTheValueLine) {
  const SetCase cases[] = {
      {"replaced where it stands, spacing kept", "; note\n[A]\nx = 1\nk = old\ny=2\n", "A", "k", "new",
       "; note\n[A]\nx = 1\nk = new\ny=2\n"},
      {"replaced without regard to letter case", "[a]\nK=1\n", "A", "k", "2", "[a]\nK=2\n"},
      {"added after the section's last key, before blank lines", "[A]\nx=1\n; about B\n\n[B]\ny=2\n", "A",
       "k", "v", "[A]\nx=1\nk=v\n; about B\n\n[B]\ny=2\n"},
      {"added below the header of a section without keys", "[A]\n\n[B]\n", "A", "k", "v",
       "[A]\nk=v\n\n[B]\n"},
      {"added to the first of repeated sections", "[A]\nx=1\n[B]\n[A]\ny=3\n", "A", "k", "v",
       "[A]\nx=1\nk=v\n[B]\n[A]\ny=3\n"},
      {"replaced in a repeated section", "[A]\nx=1\n[B]\n[A]\nk=3\n", "A", "k", "4",
       "[A]\nx=1\n[B]\n[A]\nk=4\n"},
      {"section added at the end after a blank line", "[A]\nx=1\n", "B", "k", "v",
       "[A]\nx=1\n\n[B]\nk=v\n"},
      {"no second blank line before a new section", "[A]\nx=1\n\n", "B", "k", "v",
       "[A]\nx=1\n\n[B]\nk=v\n"},
      {"key after an unended last line", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v\n"},
      {"section after an unended last line", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
      {"new file", "", "A", "k", "v", "[A]\nk=v\n"},
      {"CRLF kept when replacing", "[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
      {"CRLF used for a new key", "[A]\r\nx=1\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
      {"CRLF used for a new section", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
      {"blanks at the ends are quoted", "", "A", "k", " v ", "[A]\nk=\" v \"\n"},
      {"a quoted value is quoted again", "", "A", "k", "\"v\"", "[A]\nk=\"\"v\"\"\n"},
      {"line breaks become spaces", "", "A", "k", "a\r\nb", "[A]\nk=a  b\n"},
      {"a line already holding the value is left alone", "[A]\nk = \"x\"  \n", "A", "k", "x",
       "[A]\nk = \"x\"  \n"},
  };
  for (const SetCase& c : cases) {
    ProfileFile file(c.before);
    // Text returns the whole buffer, so the comparison also catches changes to lines other than
    // the one that was set.
    file.Set(c.section, c.key, c.value);
    EXPECT_EQ(file.Text(), c.after) << c.name;
  }
}

// Each value gets its own key, k0, k1 and so on, so a failing value is reported by its index.
TEST(ProfileFileTest, WrittenValuesReadBackUnchanged) {
  const std::string values[] = {
      "", "plain", " leading", "trailing\t", "\"quoted\"", "\"", "\"half", "half\"", "a=b", ";not a comment",
      "[not a section]", std::string(5000, 'x'),
      // A lone CR is no line break for the reader, so it must survive a write.
      "a\rb", "\r", "ends\r", "\rstarts", "a\r\rb",
  };
  TempDir dir;
  ProfileFile written("; kept\n[A]\nk=old\n");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    written.Set("A", "k" + std::to_string(i), values[i]);
  }
  ASSERT_TRUE(written.Save(dir / "values.ini").ok);

  ProfileFile read;
  ASSERT_EQ(read.Load(dir / "values.ini").status, ProfileReadStatus::Loaded);
  // Comparing the whole text first shows whether Save or Load changed any byte, before the per-key
  // checks.
  EXPECT_EQ(read.Text(), written.Text());
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(read.Get("A", "k" + std::to_string(i)), values[i]) << "value " << i;
  }
}

// A path that does not resolve, a regular file used as a folder included, is Missing with empty
// error text; something that exists but cannot be read as a settings file is Unreadable and
// carries an error message.
TEST(ProfileFileTest, LoadTellsMissingFromUnreadable) {
  TempDir dir;
  fs::create_directory(dir / "a-folder");
  // Opening a FIFO with no writer for reading would normally block; this case checks that Load
  // returns Unreadable instead of hanging.
  ASSERT_EQ(::mkfifo((dir / "a-fifo").c_str(), 0600), 0);
  WriteText(dir / "plain-file", "[A]\nk=v\n");
  // Growing the file one byte past kMaxFileBytes means it is refused by size alone; resize_file
  // fills the extra space with zero bytes.
  fs::resize_file(dir / "plain-file", ProfileFile::kMaxFileBytes + 1);

  struct LoadCase {
    const char* name;
    fs::path path;
    ProfileReadStatus expected;
  };
  const LoadCase cases[] = {
      {"no such file", dir / "missing.ini", ProfileReadStatus::Missing},
      {"no such folder on the way", dir / "missing" / "x.ini", ProfileReadStatus::Missing},
      {"a file used as a folder", dir / "plain-file" / "x.ini", ProfileReadStatus::Missing},
      {"a folder", dir / "a-folder", ProfileReadStatus::Unreadable},
      {"a FIFO, refused without waiting for a writer", dir / "a-fifo", ProfileReadStatus::Unreadable},
      {"larger than any settings file", dir / "plain-file", ProfileReadStatus::Unreadable},
  };
  for (const LoadCase& c : cases) {
    // Each file starts with stale text, so the test can see that Load clears it even when the load
    // fails.
    ProfileFile file("[stale]\nk=v\n");
    const ProfileReadResult result = file.Load(c.path);
    EXPECT_EQ(result.status, c.expected) << c.name;
    EXPECT_EQ(result.error.empty(), c.expected != ProfileReadStatus::Unreadable) << c.name;
    EXPECT_EQ(file.Text(), "") << c.name;
  }
}

// Bytes that are not text at all, rich in the characters the parser looks for.
std::string GarbageBytes(unsigned seed, std::size_t size) {
  // Rolls 0 to 255 give any byte, while rolls 256 to 511 index this table, so syntax bytes appear
  // far more often than in uniform noise; for example, roll 300 gives 300 % 11 = 3, which is ';'.
  static constexpr char kSyntaxBytes[] = {'[', ']', '=', ';', '"', '\r', '\n', ' ', '\0', 'k', 'A'};
  // A fixed seed makes every input the same on each run, so a failing seed can be replayed.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    const unsigned roll = random() % 512;
    c = roll < 256 ? static_cast<char>(roll) : kSyntaxBytes[roll % sizeof kSyntaxBytes];
  }
  return bytes;
}

// Twenty inputs from 4 KiB to 80 KiB must load, and Set must still leave readable values both in
// section A, which the garbage may or may not hold, and in a section added fresh.
TEST(ProfileFileTest, GarbageReadsAndTakesValues) {
  TempDir dir;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const fs::path path = dir / ("garbage-" + std::to_string(seed) + ".bin");
    WriteText(path, GarbageBytes(seed, 4096 * seed));
    ProfileFile file;
    ASSERT_EQ(file.Load(path).status, ProfileReadStatus::Loaded);
    // The result is ignored; the call only runs the lookup over the garbage before anything is
    // edited.
    file.Get("A", "k");
    file.Set("A", "k", "first");
    file.Set("Fresh", "k", "second");
    EXPECT_EQ(file.Get("A", "k"), "first") << "seed " << seed;
    EXPECT_EQ(file.Get("Fresh", "k"), "second") << "seed " << seed;
  }
}

}  // namespace
}  // namespace kolvane
