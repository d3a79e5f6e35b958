#include "platform/profile_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t\v\f\r";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr char kQuote = '"';

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::size_t OffsetIn(std::string_view whole, std::string_view part) {
  return static_cast<std::size_t>(part.data() - whole.data());
}

// One line of the text, by offsets: [begin, contentEnd) is the line without its line end
// ("\n" or "\r\n"); the next line starts at `next`.
struct Line {
  std::size_t begin;
  std::size_t contentEnd;
  std::size_t next;
};

Line LineAt(std::string_view text, std::size_t begin) {
  const std::size_t newline = text.find('\n', begin);
  if (newline == std::string_view::npos) return {begin, text.size(), text.size()};
  const bool crlf = newline > begin && text[newline - 1] == '\r';
  return {begin, crlf ? newline - 1 : newline, newline + 1};
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;       // section or key name, trimmed
  std::string_view rawValue;   // Key: the bytes after "=" up to the line end, untrimmed
};

ParsedLine Parse(std::string_view text, const Line& line) {
  std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
  if (line.begin == 0 && content.starts_with(kUtf8ByteOrderMark)) {
    content.remove_prefix(kUtf8ByteOrderMark.size());
  }
  const std::size_t first = content.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  content.remove_prefix(first);

  if (content.front() == '[') {
    // A header without its closing bracket still starts a section, as the platform reads it.
    const std::size_t close = content.rfind(']');
    const std::size_t length = close == std::string_view::npos ? std::string_view::npos : close - 1;
    return {LineKind::Section, Trim(content.substr(1, length)), {}};
  }
  if (content.front() == ';') return {};
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view key = Trim(content.substr(0, equals));
  if (key.empty()) return {};
  return {LineKind::Key, key, content.substr(equals + 1)};
}

std::string DecodeValue(std::string_view raw) {
  std::string_view value = Trim(raw);
  if (value.size() >= 2 && value.front() == kQuote && value.back() == kQuote) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string EncodeValue(std::string_view value) {
  const bool needsQuotes =
      !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                         (value.size() >= 2 && value.front() == kQuote && value.back() == kQuote));
  if (!needsQuotes) return std::string(value);
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted += kQuote;
  quoted += value;
  quoted += kQuote;
  return quoted;
}

// A profile line cannot hold a line break: LF, and a CR just before it, become spaces. A lone CR is
// no line break for the reader, so it is kept; the value reads back as it was written.
std::string SingleLine(std::string_view text) {
  std::string line(text);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool crBeforeLf = line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n';
    if (line[i] == '\n' || crBeforeLf) line[i] = ' ';
  }
  return line;
}

// Where a key stands, or where it would go.
struct KeyLocation {
  bool keyFound = false;
  std::size_t valueBegin = 0;  // keyFound: the value's bytes, after "=" and the blanks that follow it
  std::size_t valueEnd = 0;
  std::string_view rawValue;
  bool sectionFound = false;
  std::size_t insertAt = 0;    // sectionFound: just after the section's last key line (or header)
};

KeyLocation FindKey(std::string_view text, std::string_view section, std::string_view key) {
  KeyLocation location;
  bool inSection = false;
  bool firstSectionPassed = false;
  for (std::size_t begin = 0; begin < text.size();) {
    const Line line = LineAt(text, begin);
    const ParsedLine parsed = Parse(text, line);
    if (parsed.kind == LineKind::Section) {
      if (inSection) firstSectionPassed = true;
      inSection = EqualsIgnoringCase(parsed.name, section);
      if (inSection && !location.sectionFound) {
        location.sectionFound = true;
        location.insertAt = line.next;
      }
    } else if (parsed.kind == LineKind::Key && inSection) {
      if (EqualsIgnoringCase(parsed.name, key)) {
        const std::size_t rawBegin = OffsetIn(text, parsed.rawValue);
        const std::size_t blanks = parsed.rawValue.find_first_not_of(kBlanks);
        location.keyFound = true;
        location.valueBegin = blanks == std::string_view::npos ? line.contentEnd : rawBegin + blanks;
        location.valueEnd = line.contentEnd;
        location.rawValue = parsed.rawValue;
        return location;
      }
      if (!firstSectionPassed) location.insertAt = line.next;
    }
    begin = line.next;
  }
  return location;
}

// The line end of the file's first line; "\n" for a file without one.
std::string_view LineEndOf(std::string_view text) {
  const std::size_t newline = text.find('\n');
  if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') return "\r\n";
  return "\n";
}

bool EndsWithBlankLine(std::string_view text) {
  if (!text.ends_with('\n')) return false;
  text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  const std::size_t newline = text.rfind('\n');
  const std::string_view lastLine = newline == std::string_view::npos ? text : text.substr(newline + 1);
  return Trim(lastLine).empty();
}

ProfileReadResult Unreadable(std::string error) {
  return {ProfileReadStatus::Unreadable, std::move(error)};
}

std::string SystemReason(const std::string& what, const fs::path& path) {
  return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ProfileReadResult ProfileFile::Load(const fs::path& path) {
  text_.clear();
  // Non-blocking, so that a FIFO named by mistake is refused instead of waited on.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {ProfileReadStatus::Missing, {}};
    return Unreadable(SystemReason("cannot open", path));
  }
  struct stat info{};
  if (::fstat(file.get(), &info) != 0) return Unreadable(SystemReason("cannot read", path));
  if (!S_ISREG(info.st_mode)) return Unreadable("\"" + path.string() + "\" is not a regular file");

  const std::string tooLarge = "\"" + path.string() + "\" is too large for a settings file";
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) return Unreadable(tooLarge);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Unreadable(SystemReason("cannot read", path));
    }
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes) return Unreadable(tooLarge);
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  text_ = std::move(bytes);
  return {ProfileReadStatus::Loaded, {}};
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
  const KeyLocation location = FindKey(text_, section, key);
  if (!location.keyFound) return std::nullopt;
  return DecodeValue(location.rawValue);
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string line = SingleLine(value);
  const std::string keyName = SingleLine(key);
  const std::string sectionName = SingleLine(section);
  const KeyLocation location = FindKey(text_, sectionName, keyName);
  if (location.keyFound) {
    // Leaves the line alone when it already reads as the value (a quoted value stays quoted).
    if (DecodeValue(location.rawValue) == line) return;
    text_.replace(location.valueBegin, location.valueEnd - location.valueBegin, EncodeValue(line));
    return;
  }

  const std::string_view lineEnd = LineEndOf(text_);
  const std::string keyLine = keyName + "=" + EncodeValue(line) + std::string(lineEnd);
  if (location.sectionFound) {
    const bool afterUnendedLine = location.insertAt > 0 && text_[location.insertAt - 1] != '\n';
    text_.insert(location.insertAt, afterUnendedLine ? std::string(lineEnd) + keyLine : keyLine);
    return;
  }
  if (!text_.empty() && !text_.ends_with('\n')) text_ += lineEnd;
  if (!text_.empty() && !EndsWithBlankLine(text_)) text_ += lineEnd;
  text_ += "[" + sectionName + "]";
  text_ += lineEnd;
  text_ += keyLine;
}

WriteResult ProfileFile::Save(const fs::path& path) const { return WriteFileAtomically(path, text_); }

}  // namespace kolvane
