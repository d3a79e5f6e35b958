#include "platform/ui/byte_text.h"

#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kolvane {

namespace {

namespace fs = std::filesystem;

constexpr char32_t kReplacement = 0xFFFD;
// The bytes a box was given, kept as a property of the box.
constexpr const char* kBytesProperty = "kolvaneBytes";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `bytes`, 0 when there is none
// (the table of well-formed sequences in the Unicode standard, chapter 3).
std::size_t SequenceLength(std::string_view bytes, char32_t& codePoint) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(at(i))) return 0;
  codePoint = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (at(i) & 0x3F);
  return length;
}

// A byte string decoded for showing, with where in the bytes each UTF-16 unit of the text begins.
struct Decoded {
  QString text;
  std::vector<std::size_t> unitStart;  // one per unit of `text`, then the size of the bytes
};

Decoded Decode(std::string_view bytes) {
  Decoded decoded;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t codePoint = kReplacement;
    const std::size_t length = SequenceLength(bytes.substr(i), codePoint);
    const QString shown = QString::fromUcs4(&codePoint, 1);
    for (qsizetype unit = 0; unit < shown.size(); ++unit) decoded.unitStart.push_back(i);
    decoded.text += shown;
    i += length == 0 ? 1 : length;
  }
  decoded.unitStart.push_back(bytes.size());
  return decoded;
}

// Whether a text may be cut before unit `i` without splitting a character in two.
bool IsCharacterBoundary(const QString& text, qsizetype i) {
  return i <= 0 || i >= text.size() || !text[i].isLowSurrogate();
}

// `bytes` as shown, then edited into `now`: the bytes of what is left as shown at the start and at
// the end, cut between characters, and what is new encoded as typed.
std::string BytesAfterEditing(const std::string& bytes, const QString& now) {
  const Decoded shown = Decode(bytes);
  if (now == shown.text) return bytes;
  const qsizetype longest = std::min(now.size(), shown.text.size());
  qsizetype head = 0;
  while (head < longest && now[head] == shown.text[head]) ++head;
  while (!IsCharacterBoundary(shown.text, head)) --head;
  qsizetype tail = 0;
  while (tail < longest - head && now[now.size() - 1 - tail] == shown.text[shown.text.size() - 1 - tail]) ++tail;
  while (!IsCharacterBoundary(shown.text, shown.text.size() - tail)) --tail;
  const std::size_t headEnd = shown.unitStart[head];
  const std::size_t tailStart = shown.unitStart[shown.text.size() - tail];
  return bytes.substr(0, headEnd) + ToBytes(now.mid(head, now.size() - head - tail)) + bytes.substr(tailStart);
}

// The name of the entry of `folder` that the toolkit shows as `shown`.
std::optional<std::string> EntryShownAs(const fs::path& folder, const QString& shown) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (QFile::decodeName(QByteArray::fromStdString(name)) == shown) return name;
  }
  return std::nullopt;
}

}  // namespace

QString FromBytes(const std::string& bytes) { return Decode(bytes).text; }

std::string ToBytes(const QString& text) { return text.toUtf8().toStdString(); }

void SetBoxBytes(QLineEdit* box, const std::string& bytes) {
  box->setProperty(kBytesProperty, QByteArray::fromStdString(bytes));
  box->setText(FromBytes(bytes));
}

std::string BoxBytes(const QLineEdit* box) {
  const QVariant kept = box->property(kBytesProperty);
  if (!kept.isValid()) return ToBytes(box->text());
  return BytesAfterEditing(kept.toByteArray().toStdString(), box->text());
}

std::string PathBytes(const QString& path) {
  const QStringList names = path.split(QLatin1Char('/'));
  std::string bytes;
  bool lookUp = true;  // the path so far exists, so its entries can be read
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (i > 0) bytes += '/';
    std::string name = ToBytes(names[i]);
    std::error_code error;
    if (lookUp && !name.empty() && !fs::exists(fs::path(bytes + name), error)) {
      const std::optional<std::string> entry = EntryShownAs(bytes.empty() ? fs::path(".") : fs::path(bytes), names[i]);
      lookUp = entry.has_value();
      if (entry) name = *entry;
    }
    bytes += name;
  }
  return bytes;
}

QUrl FileUrl(const std::string& path) {
  const std::string absolute = fs::absolute(path).string();
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(absolute).toPercentEncoding("/"));
}

std::string UrlPathBytes(const QUrl& url) {
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace kolvane
