#include "engine/decode/image_library.h"

#include <Magick++.h>
#include <magick/policy.h>
#include <magick/resource_.h>
#include <magick/client.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>

namespace kolvane {

namespace {

// The coders of the supported input formats, including the aliases under which the library
// registers them. FPX and PCL stay listed as supported names but have no coder here.
// XC (a plain canvas, never read from a file) is what the library's own image constructors use.
constexpr const char* kSecurityPolicy = R"(<policymap>
  <policy domain="delegate" rights="none" pattern="*"/>
  <policy domain="filter" rights="none" pattern="*"/>
  <policy domain="path" rights="none" pattern="@*"/>
  <policy domain="coder" rights="none" pattern="*"/>
  <policy domain="coder" rights="read|write" pattern="{GIF,GIF87,BMP,BMP2,BMP3,JPEG,JPG,PJPEG,PCD,PCDS,PCX,DCX,PSD,PSB,PICT,PCT,PNG,PNG8,PNG24,PNG32,PNG48,PNG64,PNG00,TIFF,TIF,TIFF64,PTIF,GROUP4,TGA,ICB,VDA,VST,SGI,WEBP,HEIC,AVIF,JP2,J2K,XC}"/>
</policymap>)";

// One coder of each module the policy allows. The library loads a coder's module when it first
// meets its format, and its module loader is not safe to enter from two threads at once: the
// workers of a run would, on their first files.
constexpr const char* kCoderModules[] = {"GIF", "BMP", "JPEG", "PCD", "PCX", "PSD", "PICT", "PNG", "TIFF", "TGA", "SGI", "WEBP", "HEIC", "JP2", "XC"};

// Larger pictures fail their load at once instead of filling memory or disk.
constexpr MagickCore::MagickSizeType kMaxSide = 65535;               // pixels; the JPEG limit
constexpr MagickCore::MagickSizeType kMaxArea = 400ull * 1000 * 1000;  // pixels held in memory
constexpr MagickCore::MagickSizeType kMaxDisk = 4ull << 30;           // bytes of pixel cache on disk

void InstallSecurityPolicy() {
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  MagickCore::SetMagickSecurityPolicy(kSecurityPolicy, exception);
  MagickCore::DestroyExceptionInfo(exception);
}

void LoadCoderModules() {
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  for (const char* coder : kCoderModules) MagickCore::GetMagickInfo(coder, exception);
  MagickCore::DestroyExceptionInfo(exception);
}

void LimitResources() {
  // The library keeps the lower of this and the system policy's value.
  MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, kMaxSide);
  MagickCore::SetMagickResourceLimit(MagickCore::HeightResource, kMaxSide);
  MagickCore::SetMagickResourceLimit(MagickCore::AreaResource, kMaxArea);
  MagickCore::SetMagickResourceLimit(MagickCore::DiskResource, kMaxDisk);
}

namespace fs = std::filesystem;

constexpr mode_t kPrivateFolder = 0700;

fs::path TemporaryBase() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
  }
  return "/tmp";
}

// A folder that is ours alone: made private here, or found a real folder of this user that no one
// else may enter. Anything else (a link planted by another user, wider rights) is not used.
bool MakePrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return false;
  struct stat info{};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

fs::path& OwnFolder() {
  static fs::path folder;
  return folder;
}

void RemoveOwnFolderIfEmpty() {
  std::error_code ignored;
  fs::remove(OwnFolder(), ignored);  // fails, harmlessly, while an image still has a cache file there
}

bool ProcessExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The process a folder belongs to, or 0 when its name is not a process id.
pid_t OwnerOf(const fs::path& folder) {
  const std::string name = folder.filename().string();
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(name));
}

void UseOwnTemporaryFolder() {
  const fs::path shared = TemporaryBase() / ("kolvane-" + std::to_string(::geteuid()));
  const fs::path own = shared / std::to_string(::getpid());
  if (!MakePrivateFolder(shared) || !MakePrivateFolder(own)) return;
  OwnFolder() = own;
  RemoveTemporaryFilesOfDeadRuns();
  // Read by the library whenever it makes a temporary file; set once at start-up, before any
  // thread of ours runs.
  ::setenv("MAGICK_TEMPORARY_PATH", own.c_str(), 1);
  std::atexit(RemoveOwnFolderIfEmpty);
}

}  // namespace

void InitializeImageLibrary(const char* argv0) {
  static std::once_flag once;
  std::call_once(once, [argv0] {
    UseOwnTemporaryFolder();
    Magick::InitializeMagick(argv0);
    InstallSecurityPolicy();
    LoadCoderModules();
    LimitResources();
  });
}

fs::path ImageLibraryTemporaryFolder() { return OwnFolder(); }

void RemoveTemporaryFilesOfDeadRuns() {
  if (OwnFolder().empty()) return;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(OwnFolder().parent_path(), error)) {
    const pid_t owner = OwnerOf(entry.path());
    if (owner <= 0 || owner == ::getpid() || ProcessExists(owner)) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);  // never follows links
  }
}

bool WithinImageLibraryLimits(Size size) {
  using MagickCore::GetMagickResourceLimit;
  return size.width <= GetMagickResourceLimit(MagickCore::WidthResource) &&
         size.height <= GetMagickResourceLimit(MagickCore::HeightResource) &&
         MagickCore::MagickSizeType{size.width} * size.height <= GetMagickResourceLimit(MagickCore::AreaResource);
}

void SetImageLibraryThreads(unsigned threads) {
  MagickCore::SetMagickResourceLimit(MagickCore::ThreadResource, threads == 0 ? 1 : threads);
}

unsigned ImageLibraryThreads() {
  return static_cast<unsigned>(MagickCore::GetMagickResourceLimit(MagickCore::ThreadResource));
}

std::string LibraryErrorText(std::string message) {
  if (const char* client = MagickCore::GetClientName(); client && *client) {
    const std::string prefix = std::string(client) + ": ";
    if (message.starts_with(prefix)) message.erase(0, prefix.size());
  }
  // The made-up name comes quoted ("`input.gif'"), the library's source location after an "@",
  // both at times in brackets after the reason.
  static const std::regex madeUpName("`" + std::string(kLibraryFileNameStem) + "[^']*'");
  static const std::regex location(R"( ?@ (error|warning)/[^ )]*)");
  static const std::regex emptyBrackets(R"( ?\( *\))");
  message = std::regex_replace(message, madeUpName, "");
  message = std::regex_replace(message, location, "");
  message = std::regex_replace(message, emptyBrackets, "");
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message;
}

}  // namespace kolvane
