/*
 * Makes one picture's thumbnail against a shared cache. FitThumbnail works out the scaled size.
 * Make first looks in the cache for a valid thumbnail or a recorded failure, and decodes only when
 * neither is found. It then scales the image, turns it into sRGB RGBA bytes, and either stores the
 * result or records the failure.
 */
#include "engine/preview/thumbnail_maker.h"

#include <algorithm>

#include "engine/decode/image_loader.h"
#include "platform/config_paths.h"

namespace kolvane {

// For example, 4000 x 3000 with edge 256 takes the wide branch: 3000 * 256 / 4000 = 192, giving
// 256 x 192.
Size FitThumbnail(Size picture, int edge) {
  const auto limit = static_cast<std::uint32_t>(edge);
  if (picture.width <= limit && picture.height <= limit) return picture;
  if (picture.width >= picture.height) {
    // The product is taken in 64 bits so large sizes cannot overflow. The max keeps thin pictures
    // visible: 10000 x 5 at edge 256 gives 0, raised to 1.
    const auto height = static_cast<std::uint32_t>(std::uint64_t{picture.height} * limit / picture.width);
    return {limit, std::max<std::uint32_t>(height, 1)};
  }
  const auto width = static_cast<std::uint32_t>(std::uint64_t{picture.width} * limit / picture.height);
  return {std::max<std::uint32_t>(width, 1), limit};
}

ThumbnailMaker::ThumbnailMaker(ThumbnailCache cache) : cache_(std::move(cache)) {}

ThumbnailResult ThumbnailMaker::Make(const std::filesystem::path& picture, ThumbnailSize size) const {
  // A file of the cache itself gets the default result, Skipped.
  if (cache_.Holds(picture)) return {};
  const std::optional<SourceFile> source = DescribeSourceFile(picture);
  if (!source) return {};
  if (std::optional<ThumbnailImage> cached = cache_.Find(*source, size)) {
    return {ThumbnailOutcome::Cached, std::move(cached)};
  }
  if (cache_.HasFailed(*source)) return {ThumbnailOutcome::Failed, std::nullopt};

  const int edge = ThumbnailEdge(size);
  const DecodeTarget target = [edge](Size full) -> std::optional<Size> { return FitThumbnail(full, edge); };
  std::optional<LoadedImage> loaded;
  ThumbnailImage thumbnail;
  try {
    // A thumbnail the file carries for this purpose serves when it is large enough.
    loaded = LoadImageFile(picture, target, nullptr, {}, LoadOrientation::Upright,
                           EmbeddedThumbnails::UsedWhenLargeEnough);
    if (loaded) {
      Magick::Image& image = loaded->image;
      image.quiet(true);  // warnings of the scaling never fail the thumbnail
      // The decoder's reduction or an embedded thumbnail can still exceed the edge, so the loaded
      // size is fitted again.
      const Size fitted = FitThumbnail({static_cast<std::uint32_t>(image.columns()),
                                        static_cast<std::uint32_t>(image.rows())}, edge);
      Magick::Geometry geometry(fitted.width, fitted.height);
      // Without this, the library would adjust one side to keep its own ratio instead of the size
      // computed above.
      geometry.aspect(true);  // the exact size worked out above
      if (fitted.width != image.columns() || fitted.height != image.rows()) image.resize(geometry);
      image.colorSpace(Magick::sRGBColorspace);
      thumbnail.width = static_cast<int>(image.columns());
      thumbnail.height = static_cast<int>(image.rows());
      thumbnail.rgba.resize(std::size_t(thumbnail.width) * std::size_t(thumbnail.height) * 4);
      image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::CharPixel, thumbnail.rgba.data());
    }
  } catch (const std::exception&) {  // the library's errors, or no memory for the picture
    loaded.reset();
  }
  // A load that gave no pixels also counts as a failure and is recorded, so later calls return
  // Failed without decoding again.
  if (!loaded || thumbnail.rgba.empty()) {
    cache_.RecordFailure(*source);
    return {ThumbnailOutcome::Failed, std::nullopt};
  }
  // The cache is given the original picture's full size, not the thumbnail's.
  cache_.Store(*source, size, thumbnail, static_cast<int>(loaded->fullSize.width),
               static_cast<int>(loaded->fullSize.height));
  return {ThumbnailOutcome::Made, std::move(thumbnail)};
}

ThumbnailCache DesktopThumbnailCache() {
  return ThumbnailCache(ThumbnailCacheFolder(), "kolvane-" KOLVANE_VERSION, "Kolvane " KOLVANE_VERSION);
}

}  // namespace kolvane
