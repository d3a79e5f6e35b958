#include "engine/image_library.h"

#include <Magick++.h>
#include <magick/policy.h>
#include <magick/resource_.h>
#include <magick/client.h>

#include <mutex>
#include <regex>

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
  <policy domain="coder" rights="read|write" pattern="{GIF,GIF87,BMP,BMP2,BMP3,JPEG,JPG,PJPEG,PCD,PCDS,PCX,DCX,PSD,PSB,PICT,PCT,PNG,PNG8,PNG24,PNG32,PNG48,PNG64,PNG00,TIFF,TIF,TIFF64,PTIF,GROUP4,TGA,ICB,VDA,VST,SGI,XC}"/>
</policymap>)";

// Larger pictures fail their load at once instead of filling memory or disk.
constexpr MagickCore::MagickSizeType kMaxSide = 65535;               // pixels; the JPEG limit
constexpr MagickCore::MagickSizeType kMaxArea = 400ull * 1000 * 1000;  // pixels held in memory
constexpr MagickCore::MagickSizeType kMaxDisk = 4ull << 30;           // bytes of pixel cache on disk

void InstallSecurityPolicy() {
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  MagickCore::SetMagickSecurityPolicy(kSecurityPolicy, exception);
  MagickCore::DestroyExceptionInfo(exception);
}

void LimitResources() {
  // The library keeps the lower of this and the system policy's value.
  MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, kMaxSide);
  MagickCore::SetMagickResourceLimit(MagickCore::HeightResource, kMaxSide);
  MagickCore::SetMagickResourceLimit(MagickCore::AreaResource, kMaxArea);
  MagickCore::SetMagickResourceLimit(MagickCore::DiskResource, kMaxDisk);
}

}  // namespace

void InitializeImageLibrary(const char* argv0) {
  static std::once_flag once;
  std::call_once(once, [argv0] {
    Magick::InitializeMagick(argv0);
    InstallSecurityPolicy();
    LimitResources();
  });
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
