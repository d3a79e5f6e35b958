/*
 * Wraps stat, lstat, access, utimensat and readdir into path tests, file identity, timestamp
 * copying and comparison, and folder listing. ListFolder sorts by NaturalLess, which compares
 * names case-blind with digit runs taken by value, then breaks ties case-blind character by
 * character and finally by bytes, so the sort gets a strict order.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kolvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares two digit runs by value: leading zeros ignored, then length, then digits.
int CompareNumbers(std::string_view a, std::string_view b) {
  // An all-zero run such as "000" becomes empty, so it equals "0".
  auto stripZeros = [](std::string_view s) {
    const auto first = s.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
  };
  a = stripZeros(a);
  b = stripZeros(b);
  // After stripping, the longer run is the larger number: "0120" against "99" compares "120" with
  // "99", length 3 over 2, giving 1; nothing is parsed, so no length overflows.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The longest digit run starting at `from`, empty when s[from] is not a digit.
std::string_view DigitRun(std::string_view s, std::size_t from) {
  std::size_t end = from;
  while (end < s.size() && IsDigit(s[end])) ++end;
  return s.substr(from, end - from);
}

int NaturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Only when both sides start a digit run are they compared by value: "img2" against "img10"
    // meets "2" and "10", and the shorter run gives -1.
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::string_view na = DigitRun(a, i), nb = DigitRun(b, j);
      if (const int c = CompareNumbers(na, nb); c != 0) return c;
      // Runs of equal value may differ in length ("02" and "2"), so each index moves by its own
      // run.
      i += na.size();
      j += nb.size();
      continue;
    }
    // Other characters are compared one at a time, case-blind, as unsigned bytes, so bytes above
    // 0x7F sort after ASCII.
    const char ca = LowerAscii(a[i]), cb = LowerAscii(b[j]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    ++i;
    ++j;
  }
  // One name ran out first, so the shorter name sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool StatPath(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

}  // namespace

bool FolderExists(const std::string& path) {
  struct stat info{};
  // X_OK on a folder asks for search permission, which entering it needs.
  return !path.empty() && StatPath(path, info) && S_ISDIR(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

PathKind PathExists(const std::string& path) {
  struct stat info{};
  if (path.empty() || !StatPath(path, info)) {
    // A dangling symbolic link still names something that writing would replace.
    struct stat link{};
    if (!path.empty() && ::lstat(path.c_str(), &link) == 0) return PathIsFile;
    return PathMissing;
  }
  return S_ISDIR(info.st_mode) ? PathIsFolder : PathIsFile;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool CreateFolderPath(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return FolderExists(path);
}

bool CopyModificationTime(const std::string& source, const std::string& target) {
  struct stat info{};
  if (!StatPath(source, info)) return false;
  // The access time is left as it is.
  const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  return ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ModifiedAfter(const std::string& path, const std::string& than) {
  struct stat info{}, other{};
  if (!StatPath(path, info) || !StatPath(than, other)) return false;
  const timespec& a = info.st_mtim;
  const timespec& b = other.st_mtim;
  // Seconds decide first, nanoseconds only on a tie; equal times give false.
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Names equal in natural order ("img2", "Img02") fall back to a letter-case-blind comparison of
// their characters, then to byte order, so the order is total.
int CaseBlindCompare(std::string_view a, std::string_view b) {
  // Unlike NaturalCompare this goes position by position: "Img02" against "img2" ties naturally,
  // then '0' against '2' at index 3 puts "Img02" first.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const char ca = LowerAscii(a[i]), cb = LowerAscii(b[i]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool NaturalLess(std::string_view a, std::string_view b) {
  if (const int c = NaturalCompare(a, b); c != 0) return c < 0;
  if (const int c = CaseBlindCompare(a, b); c != 0) return c < 0;
  // Only case still differs here: "A" sorts before "a".
  return a < b;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, bool includeHidden) {
  std::vector<FolderEntry> entries;
  // An empty folder lists the working directory, and JoinPath then gives the bare name, relative
  // to it as well.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!includeHidden && name.front() == '.') continue;
    bool isFolder = entry->d_type == DT_DIR;
    // File systems that do not report the type give DT_UNKNOWN; lstat keeps a link to a folder
    // counted as not a folder, as DT_LNK would.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info{};
      isFolder = ::lstat(JoinPath(folder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back({std::string(name), isFolder});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return NaturalLess(a.name, b.name); });
  return entries;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  // An empty folder adds no separator, giving the bare name.
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

}  // namespace kolvane
