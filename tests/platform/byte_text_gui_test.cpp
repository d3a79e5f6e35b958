// Byte strings shown in widgets: names that are not valid UTF-8 are drawn with U+FFFD but keep
// their bytes wherever the user did not edit them.
#include "platform/ui/byte_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QUrl>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

const QChar kReplacement(0xFFFD);

// Failure messages show bytes that are not text as escapes.
std::string Escaped(const std::string& bytes) {
  std::string shown;
  for (unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    }
  }
  return shown;
}

TEST(FromBytes, ShowsEachByteThatStartsNoValidSequenceAsAReplacement) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"plain", "photos", "photos"},
      {"UTF-8", "\xC3\xA9t\xC3\xA9", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
      {"Latin-1", "\xE9t\xE9", QString(kReplacement) + "t" + kReplacement},
      {"cut short", "a\xE2\x82", QString("a") + kReplacement + kReplacement},
      {"overlong slash", "\xC0\xAF", QString(2, kReplacement)},
      {"surrogate half", "\xED\xA0\x80", QString(3, kReplacement)},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", QString(4, kReplacement)},
      {"four bytes", "\xF0\x9F\x93\xB7", QString::fromUtf8("\xF0\x9F\x93\xB7")},
  };
  for (const Case& c : cases) EXPECT_EQ(FromBytes(c.bytes), c.shown) << c.name;
}

// The box shows the bytes it was given; the text the user leaves it with gives back the bytes of
// what is still as shown at its start and end, and the rest as typed.
TEST(BoxBytes, KeepTheBytesOfWhatWasNotEdited) {
  const std::string camera = "\xF0\x9F\x93\xB7";  // U+1F4F7, two UTF-16 units
  const QString otherCamera = QString::fromUtf8("\xF0\x9F\x93\xB8");  // the same first unit
  struct Case {
    const char* edit;
    std::string given;
    QString edited;
    std::string bytes;
  } cases[] = {
      {"none", "/m/o\xE9ut", "/m/o\uFFFDut", "/m/o\xE9ut"},
      {"appended", "/m/o\xE9ut", "/m/o\uFFFDut/small", "/m/o\xE9ut/small"},
      {"put in front", "/m/o\xE9ut", "x/m/o\uFFFDut", "x/m/o\xE9ut"},
      {"changed before", "/m/o\xE9ut", "/media/o\uFFFDut", "/media/o\xE9ut"},
      {"replacement deleted", "/m/o\xE9ut", "/m/out", "/m/out"},
      {"all typed anew", "/m/o\xE9ut", "/new", "/new"},
      {"replacement typed", "/m/o\xE9ut", "/m/o\uFFFD\uFFFDt", "/m/o\xE9\xEF\xBF\xBDt"},
      {"UTF-8 typed", "\xE9_", QString::fromUtf8("\xC3\xA9\xEF\xBF\xBD_"), "\xC3\xA9\xE9_"},
      {"typed after a pair", camera + "\xE9", QString::fromUtf8(camera.c_str()) + "a" + kReplacement,
       camera + "a\xE9"},
      {"pair changed in its second unit", camera + "\xE9", otherCamera + kReplacement,
       "\xF0\x9F\x93\xB8\xE9"},
      {"pair changed before the end", "\xE9" + camera, kReplacement + otherCamera, "\xE9\xF0\x9F\x93\xB8"},
  };
  for (const Case& c : cases) {
    QLineEdit box;
    SetBoxBytes(&box, c.given);
    EXPECT_EQ(box.text(), FromBytes(c.given)) << c.edit;
    box.setText(c.edited);
    EXPECT_EQ(Escaped(BoxBytes(&box)), Escaped(c.bytes)) << c.edit;
  }
  QLineEdit typedOnly;
  typedOnly.setText(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(BoxBytes(&typedOnly), "\xC3\xA9t\xC3\xA9");
}

// The toolkit's dialogs decode names the same lossy way; the names along the path are found
// again on the file system.
TEST(PathBytes, FindsTheNamesOfAPathFromADialog) {
  test::TempDir dir;
  fs::create_directories(dir / "o\xE9ut" / "deeper");
  const std::string top = dir.path().string();
  auto asTheDialogGivesIt = [](const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); };
  struct Case {
    const char* name;
    std::string path;
    std::string bytes;
  } cases[] = {
      {"a folder", top + "/o\xE9ut/deeper", top + "/o\xE9ut/deeper"},
      {"a new file in it", top + "/o\xE9ut/new.atg", top + "/o\xE9ut/new.atg"},
      {"a folder that is not there", top + "/missing\xE9/x", top + "/missing\xEF\xBF\xBD/x"},
      {"valid names", top + "/\xC3\xA9t\xC3\xA9", top + "/\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(PathBytes(asTheDialogGivesIt(c.path))), Escaped(c.bytes)) << c.name;
}

TEST(FileUrl, CarriesTheBytesOfThePath) {
  EXPECT_EQ(FileUrl("/pictures/o\xE9ut and more").toEncoded(), "file:///pictures/o%E9ut%20and%20more");
}

}  // namespace
}  // namespace kolvane
