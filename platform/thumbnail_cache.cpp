#include "platform/thumbnail_cache.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "platform/mapped_file.h"
#include "platform/md5.h"
#include "platform/png_limits.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

constexpr int kNormalEdge = 128;
constexpr int kLargeEdge = 256;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
// A thumbnail of the largest size is a few hundred KB; anything much larger at its name is not one.
constexpr std::uint64_t kMaxThumbnailFileBytes = 4 << 20;

constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kMTimeKey = "Thumb::MTime";
constexpr const char* kSizeKey = "Thumb::Size";
constexpr const char* kWidthKey = "Thumb::Image::Width";
constexpr const char* kHeightKey = "Thumb::Image::Height";
constexpr const char* kSoftwareKey = "Software";

// Characters a URI's path holds literally, besides letters and digits (GLib's set for paths).
bool IsLiteralInPath(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.!~*'()/$&+,:=@").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string_view FolderName(ThumbnailSize size) { return size == ThumbnailSize::Large ? "large" : "normal"; }

// Creates the folder and any missing ones above it, each private to the user.
bool MakePrivateFolders(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  if (folder.has_parent_path() && folder.parent_path() != folder && !MakePrivateFolders(folder.parent_path())) {
    return false;
  }
  return ::mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

// A folder of the cache is used only while it is the user's alone: a folder someone else owns or
// may write in would show us their thumbnails as ours and take in the ones we write.
bool IsPrivateFolder(const fs::path& folder) {
  struct stat info{};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The cache's root and each folder from there down to `folder`, which lies inside it.
bool FoldersArePrivate(const fs::path& root, const fs::path& folder) {
  fs::path current = root;
  if (!IsPrivateFolder(current)) return false;
  for (const fs::path& name : folder.lexically_relative(root)) {
    current /= name;
    if (!IsPrivateFolder(current)) return false;
  }
  return true;
}

// A private temporary file beside the target, renamed over it once complete, so that a reader
// never sees half a thumbnail. (The program's atomic writer is not used: it writes through a link
// at the name, gives new files the umask's permissions and syncs, none of which a cache wants.)
bool WritePrivateFileAtomically(const fs::path& target, const std::string& bytes) {
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, kFileMode) == 0;
  for (std::size_t written = 0; ok && written < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void NoFlush(png_structp) {}

// What is left of a thumbnail file's bytes for libpng to read.
struct ByteSource {
  std::string_view bytes;
};

void ReadFromBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size()) png_error(png, "cut short");
  std::memcpy(data, source->bytes.data(), length);
  source->bytes.remove_prefix(length);
}

void CollectText(png_structp png, png_infop info, ThumbnailFile& file) {
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  for (int i = 0; i < count; ++i) {
    file.keys.emplace_back(texts[i].key, std::string(texts[i].text, texts[i].text_length));
  }
}

// Every libpng call that can fail is made here: its errors come back to the setjmp. `file` lives in
// the caller, so nothing with a destructor is skipped by the jump.
bool ReadPng(ByteSource& source, png_structp png, png_infop info, png_infop endInfo, ThumbnailFile& file,
             std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  LimitPngReadAllocations(png);
  png_set_read_fn(png, &source, ReadFromBytes);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kLargeEdge * 8 || height > kLargeEdge * 8) return false;
  file.image.width = static_cast<int>(width);
  file.image.height = static_cast<int>(height);
  file.image.rgba.resize(std::size_t{width} * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = file.image.rgba.data() + std::size_t{y} * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, endInfo);
  CollectText(png, info, file);
  CollectText(png, endInfo, file);
  return true;
}

bool WritePng(png_structp png, png_infop info, const ThumbnailImage& image, std::vector<png_text>& texts,
              std::vector<png_bytep>& rows, std::string& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

std::optional<std::string> EncodePng(const ThumbnailImage& image,
                                     const std::vector<std::pair<std::string, std::string>>& keys) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
    return std::nullopt;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::vector<png_text> texts(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = const_cast<char*>(keys[i].first.c_str());
    texts[i].text = const_cast<char*>(keys[i].second.c_str());
    texts[i].text_length = keys[i].second.size();
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[y] = const_cast<png_bytep>(image.rgba.data()) + std::size_t(y) * std::size_t(image.width) * 4;
  }
  std::string out;
  const bool ok = info != nullptr && WritePng(png, info, image, texts, rows, out);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (!ok) return std::nullopt;
  return out;
}

// A thumbnail stands for the picture while it names the same URI and the same modification time.
bool MatchesSource(const ThumbnailFile& file, const SourceFile& source) {
  return file.Key(kUriKey) == source.uri && file.Key(kMTimeKey) == std::to_string(source.mtime);
}

}  // namespace

int ThumbnailEdge(ThumbnailSize size) { return size == ThumbnailSize::Large ? kLargeEdge : kNormalEdge; }

ThumbnailSize ThumbnailSizeFor(int devicePixels) {
  return devicePixels <= kNormalEdge ? ThumbnailSize::Normal : ThumbnailSize::Large;
}

std::string FileUri(std::string_view absolutePath) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char byte : absolutePath) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsLiteralInPath(c)) {
      uri += byte;
    } else {
      uri += '%';
      uri += kDigits[c >> 4];
      uri += kDigits[c & 0xf];
    }
  }
  return uri;
}

std::string ThumbnailFileName(std::string_view uri) { return Md5Hex(uri) + ".png"; }

std::optional<SourceFile> DescribeSourceFile(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error) return std::nullopt;
  struct stat info{};
  if (::stat(absolute.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return SourceFile{FileUri(absolute.native()), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                    static_cast<std::uint64_t>(info.st_size)};
}

std::optional<std::string> ThumbnailFile::Key(std::string_view name) const {
  for (const auto& [key, value] : keys) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<ThumbnailFile> ReadThumbnailFile(const fs::path& path) {
  // Whatever else is found at a thumbnail's name (a FIFO, a device, a link, a huge file) is no
  // thumbnail, and is never waited on or followed.
  std::string reason;
  const std::unique_ptr<MappedFile> mapped = MappedFile::Open(path, kMaxThumbnailFileBytes, reason, FinalLink::Refuse);
  if (!mapped) return std::nullopt;
  ByteSource source{mapped->Bytes()};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = png_create_info_struct(png);
  ThumbnailFile file;
  std::vector<png_bytep> rows;
  const bool ok = info != nullptr && endInfo != nullptr && ReadPng(source, png, info, endInfo, file, rows);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, endInfo != nullptr ? &endInfo : nullptr);
  if (!ok || mapped->Changed()) return std::nullopt;
  return file;
}

ThumbnailCache::ThumbnailCache(fs::path root, std::string failFolderName, std::string software)
    : root_(std::move(root)), failFolderName_(std::move(failFolderName)), software_(std::move(software)) {}

bool ThumbnailCache::Holds(const fs::path& path) const {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  const fs::path root = fs::absolute(root_, error).lexically_normal();
  std::string prefix = root.native();
  if (!prefix.ends_with('/')) prefix += '/';
  return absolute.native() == root.native() || absolute.native().starts_with(prefix);
}

fs::path ThumbnailCache::PathOf(const SourceFile& source, ThumbnailSize size) const {
  return root_ / FolderName(size) / ThumbnailFileName(source.uri);
}

fs::path ThumbnailCache::FailurePathOf(const SourceFile& source) const {
  return root_ / "fail" / failFolderName_ / ThumbnailFileName(source.uri);
}

std::optional<ThumbnailFile> ThumbnailCache::ReadEntry(const fs::path& path) const {
  if (!FoldersArePrivate(root_, path.parent_path())) return std::nullopt;
  return ReadThumbnailFile(path);
}

bool ThumbnailCache::WriteEntry(const fs::path& path, const std::string& bytes) const {
  return MakePrivateFolders(path.parent_path()) && FoldersArePrivate(root_, path.parent_path()) &&
         WritePrivateFileAtomically(path, bytes);
}

std::optional<ThumbnailImage> ThumbnailCache::Find(const SourceFile& source, ThumbnailSize size) const {
  std::optional<ThumbnailFile> file = ReadEntry(PathOf(source, size));
  if (!file || !MatchesSource(*file, source)) return std::nullopt;
  return std::move(file->image);
}

bool ThumbnailCache::Store(const SourceFile& source, ThumbnailSize size, const ThumbnailImage& thumbnail,
                           int originalWidth, int originalHeight) const {
  const std::optional<std::string> png =
      EncodePng(thumbnail, {{kUriKey, source.uri},
                            {kMTimeKey, std::to_string(source.mtime)},
                            {kSizeKey, std::to_string(source.size)},
                            {kWidthKey, std::to_string(originalWidth)},
                            {kHeightKey, std::to_string(originalHeight)},
                            {kSoftwareKey, software_}});
  return png && WriteEntry(PathOf(source, size), *png);
}

bool ThumbnailCache::HasFailed(const SourceFile& source) const {
  const std::optional<ThumbnailFile> file = ReadEntry(FailurePathOf(source));
  return file && MatchesSource(*file, source);
}

void ThumbnailCache::RecordFailure(const SourceFile& source) const {
  // The standard's failure entry: a 1 x 1 PNG with the keys of the picture.
  const ThumbnailImage dot{1, 1, {0, 0, 0, 0}};
  const std::optional<std::string> png =
      EncodePng(dot, {{kUriKey, source.uri}, {kMTimeKey, std::to_string(source.mtime)}, {kSoftwareKey, software_}});
  if (png) WriteEntry(FailurePathOf(source), *png);
}

}  // namespace kolvane
