#pragma once
// HEIC and AVIF files written by libheif's own encoders, for the tests of what reads them: the
// image library cannot write a turn, a thumbnail picture or an EXIF block into one.

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/decode/geometry.h"
#include "reduced_read_expectations.h"

namespace kolvane::test {

// An EXIF block that a phone would write beside its picture: big-endian, orientation 6 (which a
// HEIF file's own rotation already says, and a reader ignores).
inline const std::string kExif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);

struct HeifFixture {
  std::string name;
  Size size{96, 64};
  bool alpha = false;
  heif_orientation orientation = heif_orientation_normal;
  bool exif = false;
  bool icc = false;
  int thumbnailBox = 0;  // the side of the square the thumbnail picture fits in; 0 for none
  // The thumbnail made from a picture of this one colour instead, so that a test can tell which
  // picture was drawn.
  std::optional<std::array<std::uint8_t, 3>> thumbnailColour;
  heif_compression_format format = heif_compression_HEVC;
  bool grey = false;  // one luma plane, no colour
};

// Quadrants of different colours with ramps across them, so that turns, mirrors and scales show.
inline void Paint(heif_image* image, const HeifFixture& fixture) {
  const int channels = fixture.alpha ? 4 : 3;
  int stride = 0;
  std::uint8_t* rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (std::uint32_t y = 0; y < fixture.size.height; ++y) {
    for (std::uint32_t x = 0; x < fixture.size.width; ++x) {
      std::uint8_t* p = rows + std::size_t(stride) * y + std::size_t(channels) * x;
      const bool left = x < fixture.size.width / 2;
      const bool top = y < fixture.size.height / 2;
      p[0] = static_cast<std::uint8_t>(left ? 230 : 40 + x);
      p[1] = static_cast<std::uint8_t>(top ? 200 - y : 30);
      p[2] = static_cast<std::uint8_t>((left != top) ? 220 : 2 * y);
      if (fixture.alpha) p[3] = static_cast<std::uint8_t>(top ? 255 : 60 + x);
    }
  }
}

// Written by libheif's own encoders: the image library cannot write a turn, a thumbnail or EXIF.
inline void WriteHeif(const HeifFixture& fixture, const std::filesystem::path& path) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  ASSERT_EQ(heif_context_get_encoder_for_format(context, fixture.format, &encoder).code, heif_error_Ok);
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_image* image = nullptr;
  const int width = static_cast<int>(fixture.size.width);
  const int height = static_cast<int>(fixture.size.height);
  if (fixture.grey) {
    heif_image_create(width, height, heif_colorspace_monochrome, heif_chroma_monochrome, &image);
    heif_image_add_plane(image, heif_channel_Y, width, height, 8);
    int stride = 0;
    std::uint8_t* rows = heif_image_get_plane(image, heif_channel_Y, &stride);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) rows[std::size_t(stride) * y + x] = static_cast<std::uint8_t>(x < width / 2 ? 3 * y : 250 - y);
    }
  } else {
    const heif_chroma chroma = fixture.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    heif_image_create(width, height, heif_colorspace_RGB, chroma, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    Paint(image, fixture);
  }
  const std::string icc = IccProfile(false);
  if (fixture.icc) heif_image_set_raw_color_profile(image, "prof", icc.data(), icc.size());
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = fixture.orientation;
  heif_image_handle* handle = nullptr;
  ASSERT_EQ(heif_context_encode_image(context, image, encoder, options, &handle).code, heif_error_Ok);
  if (fixture.exif) heif_context_add_exif_metadata(context, handle, kExif.data(), static_cast<int>(kExif.size()));
  heif_image* thumbnailSource = image;
  if (fixture.thumbnailColour) {
    heif_image_create(static_cast<int>(fixture.size.width), static_cast<int>(fixture.size.height),
                      heif_colorspace_RGB, heif_chroma_interleaved_RGB, &thumbnailSource);
    heif_image_add_plane(thumbnailSource, heif_channel_interleaved, static_cast<int>(fixture.size.width),
                         static_cast<int>(fixture.size.height), 8);
    int stride = 0;
    std::uint8_t* rows = heif_image_get_plane(thumbnailSource, heif_channel_interleaved, &stride);
    for (std::uint32_t y = 0; y < fixture.size.height; ++y) {
      for (std::uint32_t x = 0; x < fixture.size.width; ++x) {
        std::copy_n(fixture.thumbnailColour->begin(), 3, rows + std::size_t(stride) * y + 3 * x);
      }
    }
  }
  if (fixture.thumbnailBox > 0) {
    heif_image_handle* thumbnail = nullptr;
    ASSERT_EQ(heif_context_encode_thumbnail(context, thumbnailSource, handle, encoder, options, fixture.thumbnailBox, &thumbnail)
                  .code,
              heif_error_Ok);
    heif_image_handle_release(thumbnail);
  }
  ASSERT_EQ(heif_context_write_to_file(context, path.c_str()).code, heif_error_Ok);
  heif_image_handle_release(handle);
  heif_encoding_options_free(options);
  if (thumbnailSource != image) heif_image_release(thumbnailSource);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
}

}  // namespace kolvane::test
