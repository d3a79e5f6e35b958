#pragma once
// The desktop's shared thumbnail cache (the freedesktop thumbnail standard): one PNG per picture
// and size, named by the MD5 of the picture's file:// URI and valid while its Thumb::URI and
// Thumb::MTime keys match the picture. File managers read the thumbnails made here and we read
// theirs. Failed pictures are recorded under fail/<program> so they are not retried at every visit.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

enum class ThumbnailSize { Normal, Large };

// The longest side of a thumbnail of that size: 128 or 256 pixels.
int ThumbnailEdge(ThumbnailSize size);
// The smallest cached size that serves an icon of that many device pixels without enlarging it.
ThumbnailSize ThumbnailSizeFor(int devicePixels);

// The canonical URI of an absolute path: "file://" and the path's bytes, those outside the
// characters a URI path may hold literally written as %XX (upper-case digits), as GLib writes it.
std::string FileUri(std::string_view absolutePath);
// MD5 of the URI in lower-case hexadecimal, then ".png".
std::string ThumbnailFileName(std::string_view uri);

// 8-bit RGBA pixels, rows top to bottom without padding.
struct ThumbnailImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// What a thumbnail is checked against: the picture as the file system has it now.
struct SourceFile {
  std::string uri;
  std::int64_t mtime = 0;  // seconds since the epoch
  std::uint64_t size = 0;
};
// Nullopt when the path is not an existing file or cannot be made absolute.
std::optional<SourceFile> DescribeSourceFile(const std::filesystem::path& path);

struct ThumbnailFile;

// A folder of the cache that another user owns or may write in is not used: nothing is found there
// and nothing written (thumbnails are then made at each visit).
class ThumbnailCache {
 public:
  // `failFolderName` is this program's folder under fail/ ("kolvane-0.1.0"); `software` is the
  // text of the Software key of the thumbnails written.
  ThumbnailCache(std::filesystem::path root, std::string failFolderName, std::string software);

  const std::filesystem::path& Root() const { return root_; }
  // Files inside the cache itself are never thumbnailed.
  bool Holds(const std::filesystem::path& path) const;

  // The cached thumbnail of the picture, when one exists and is still valid.
  std::optional<ThumbnailImage> Find(const SourceFile& source, ThumbnailSize size) const;
  // Writes the thumbnail (mode 0600, folders 0700, atomically) with the keys of the picture,
  // whose full size is `original`. False when it could not be written; nothing is lost then.
  bool Store(const SourceFile& source, ThumbnailSize size, const ThumbnailImage& thumbnail, int originalWidth,
             int originalHeight) const;

  bool HasFailed(const SourceFile& source) const;
  void RecordFailure(const SourceFile& source) const;

  std::filesystem::path PathOf(const SourceFile& source, ThumbnailSize size) const;
  std::filesystem::path FailurePathOf(const SourceFile& source) const;

 private:
  std::optional<ThumbnailFile> ReadEntry(const std::filesystem::path& path) const;
  bool WriteEntry(const std::filesystem::path& path, const std::string& bytes) const;

  std::filesystem::path root_;
  std::string failFolderName_;
  std::string software_;
};

// A PNG thumbnail's text keys and pixels, as read from a file; nullopt when it is not a PNG (a
// symbolic link at the name is not followed).
struct ThumbnailFile {
  std::vector<std::pair<std::string, std::string>> keys;
  ThumbnailImage image;
  std::optional<std::string> Key(std::string_view name) const;
};
std::optional<ThumbnailFile> ReadThumbnailFile(const std::filesystem::path& path);

}  // namespace kolvane
