/*
 * Checks StreamingScale against Magick++'s scale to an exact size. StreamingScale takes a picture
 * one source row at a time through Push and hands each reduced row, with its index, to a sink
 * callback. Samples are 16-bit and interleaved: one or three colour lanes and, with matte, a last
 * lane holding opacity as the library keeps it. Every reduction in kReductions runs for grey and
 * colour, with and without alpha, on random samples, and must agree with the library within one
 * step. Further tests push 8-bit rows, which must match the 16-bit result exactly, and make the
 * sink refuse a row to see the scale stop.
 */
#include "engine/decode/streaming_scale.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kolvane {
namespace {

// A source size and the exact size it is scaled to, with the aspect ratio not kept.
struct Reduction {
  Size from;
  Size to;
};

// Odd ratios, reductions by a pixel, a picture's worth to one pixel, a row or column of one, and
// one side kept as it is (a JPEG's decoder scale can give one side exactly).
const Reduction kReductions[] = {
    {{3, 3}, {2, 2}},       {{2, 2}, {1, 1}},     {{10, 7}, {3, 5}},     {{97, 13}, {31, 12}},
    {{1000, 999}, {999, 998}}, {{640, 480}, {1, 1}}, {{300, 2}, {7, 1}},   {{2, 300}, {1, 7}},
    {{2139, 1441}, {800, 539}}, {{80, 50}, {80, 49}}, {{97, 13}, {31, 13}},
};

// Samples that are as hard as they come: random, with runs of the extremes, and alpha that is
// often fully transparent or fully opaque.
std::vector<Quantum16> RandomPixels(Size size, unsigned lanes, bool matte, unsigned seed) {
  // Each case is seeded, so every run sees the same samples and a failure repeats.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> sample(0, 65535);
  std::uniform_int_distribution<int> pick(0, 5);
  std::vector<Quantum16> pixels(std::size_t{size.width} * size.height * lanes);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // One sample in six is 0, one in six is 65535, and the rest are uniform, so sums at the
    // extremes and runs of them are exercised.
    const int kind = pick(random);
    pixels[i] = static_cast<Quantum16>(kind == 0 ? 0 : kind == 1 ? 65535 : sample(random));
  }
  if (matte) {
    // The alpha lane is the last in each pixel, so stepping by lanes from lanes - 1 visits only
    // that lane. About a third of its samples are then forced to 0 or 65535, on top of the first
    // pass.
    for (std::size_t i = lanes - 1; i < pixels.size(); i += lanes) {
      const int kind = pick(random);
      if (kind < 2) pixels[i] = kind == 0 ? 0 : 65535;  // opaque or transparent
    }
  }
  return pixels;
}

// The library's own result: the pixels as an image (grey as three equal channels), then scale.
std::vector<Quantum16> LibraryScale(const std::vector<Quantum16>& pixels, Reduction r, unsigned colourLanes,
                                    bool matte) {
  const unsigned lanes = colourLanes + (matte ? 1 : 0);
  std::vector<Quantum16> rgba(std::size_t{r.from.width} * r.from.height * 4);
  for (std::size_t p = 0; p < std::size_t{r.from.width} * r.from.height; ++p) {
    // Grey copies lane 0 into all three channels, since the library image is always built as RGBA.
    for (unsigned c = 0; c < 3; ++c) rgba[p * 4 + c] = pixels[p * lanes + (colourLanes == 1 ? 0 : c)];
    // The pushed lane holds opacity, so it is flipped into the alpha that RGBA expects. Without
    // matte, every pixel is made fully opaque.
    rgba[p * 4 + 3] = matte ? static_cast<Quantum16>(65535 - pixels[p * lanes + colourLanes]) : 65535;
  }
  Magick::Image image(r.from.width, r.from.height, "RGBA", Magick::ShortPixel, rgba.data());
  image.matte(matte);
  Magick::Geometry exact(r.to.width, r.to.height);
  // aspect(true) forces the exact width and height, so a reduction such as 97 x 13 to 31 x 12 is
  // not fitted inside the box.
  exact.aspect(true);
  image.scale(exact);
  EXPECT_EQ(image.columns(), r.to.width);
  EXPECT_EQ(image.rows(), r.to.height);
  const Magick::PixelPacket* packets = image.getConstPixels(0, 0, r.to.width, r.to.height);
  std::vector<Quantum16> out;
  for (std::size_t p = 0; p < std::size_t{r.to.width} * r.to.height; ++p) {
    const Quantum16 colour[3] = {packets[p].red, packets[p].green, packets[p].blue};
    for (unsigned c = 0; c < colourLanes; ++c) out.push_back(colour[c]);
    // Opacity is read back as the library holds it, matching the lane the scale is fed and
    // returns.
    if (matte) out.push_back(packets[p].opacity);
  }
  return out;
}

std::vector<Quantum16> StreamedScale(const std::vector<Quantum16>& pixels, Reduction r, unsigned colourLanes,
                                     bool matte) {
  const unsigned lanes = colourLanes + (matte ? 1 : 0);
  std::vector<Quantum16> out(std::size_t{r.to.width} * r.to.height * lanes);
  // Each output row is marked, so a row handed over twice fails the test. The buffer is sized up
  // front because rows arrive by index.
  std::vector<bool> delivered(r.to.height, false);
  StreamingScale scale(r.from, r.to, colourLanes, matte, [&](std::uint32_t y, std::span<const Quantum16> row) {
    EXPECT_FALSE(delivered[y]) << "row " << y << " twice";
    delivered[y] = true;
    // Row y starts after y rows of to.width pixels with lanes samples each.
    std::copy(row.begin(), row.end(), out.begin() + std::ptrdiff_t{y} * r.to.width * lanes);
    return true;
  });
  const std::size_t rowLength = std::size_t{r.from.width} * lanes;
  for (std::uint32_t y = 0; y < r.from.height; ++y) {
    // Each source row goes in once, from top to bottom, and every push must be accepted because
    // this sink never refuses.
    EXPECT_TRUE(scale.Push(std::span(pixels).subspan(y * rowLength, rowLength)));
  }
  // Once the last source row is in, every reduced row must have been delivered.
  EXPECT_TRUE(scale.Finished());
  return out;
}

TEST(StreamingScale, GivesTheLibrarysScaleSampleForSample) {
  // A fresh seed for each combination gives each one a different picture.
  unsigned seed = 1;
  for (const Reduction& r : kReductions) {
    for (unsigned colourLanes : {1u, 3u}) {
      for (bool matte : {false, true}) {
        const std::vector<Quantum16> pixels =
            RandomPixels(r.from, colourLanes + (matte ? 1 : 0), matte, seed++);
        const std::vector<Quantum16> expected = LibraryScale(pixels, r, colourLanes, matte);
        const std::vector<Quantum16> streamed = StreamedScale(pixels, r, colourLanes, matte);
        ASSERT_EQ(streamed.size(), expected.size());
        int worst = 0;
        // At most one step on the 0 to 65535 scale may separate the streamed and library samples.
        for (std::size_t i = 0; i < expected.size(); ++i) worst = std::max(worst, std::abs(streamed[i] - expected[i]));
        EXPECT_LE(worst, 1) << r.from.width << "x" << r.from.height << " -> " << r.to.width << "x" << r.to.height
                            << (colourLanes == 1 ? " grey" : " colour") << (matte ? " with alpha" : "");
      }
    }
  }
}

// Rows of 8-bit samples, alpha in place of opacity, give what the same picture gives as the
// library's samples: the scale turns them itself, with nothing lost or rounded on the way.
TEST(StreamingScale, EightBitRowsScaleAsTheirSixteenBitSamples) {
  unsigned seed = 100;
  // The second reduction is wide, from 2139 columns to 800, over few rows.
  for (const Reduction& r : {Reduction{{97, 13}, {31, 12}}, Reduction{{2139, 41}, {800, 15}}}) {
    for (unsigned colourLanes : {1u, 3u}) {
      for (bool matte : {false, true}) {
        SCOPED_TRACE(std::to_string(colourLanes) + (matte ? " lanes with alpha" : " lanes"));
        const unsigned lanes = colourLanes + (matte ? 1 : 0);
        std::mt19937 random(seed++);
        std::vector<std::uint8_t> bytes(std::size_t{r.from.width} * r.from.height * lanes);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        std::vector<Quantum16> quanta(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          const bool alpha = matte && i % lanes == colourLanes;
          // The same bytes, widened by kQuantumPerByte and with alpha turned into opacity, form
          // the 16-bit picture the byte rows must reproduce.
          quanta[i] = static_cast<Quantum16>(alpha ? 65535 - bytes[i] * kQuantumPerByte : bytes[i] * kQuantumPerByte);
        }
        std::vector<Quantum16> fromBytes;
        // Rows arrive in order here, so appending them builds the whole reduced picture.
        StreamingScale scale(r.from, r.to, colourLanes, matte, [&](std::uint32_t, std::span<const Quantum16> row) {
          fromBytes.insert(fromBytes.end(), row.begin(), row.end());
          return true;
        });
        const std::size_t rowLength = std::size_t{r.from.width} * lanes;
        for (std::uint32_t y = 0; y < r.from.height; ++y) {
          ASSERT_TRUE(scale.Push(std::span<const std::uint8_t>(bytes).subspan(y * rowLength, rowLength)));
        }
        // The byte rows must equal the 16-bit path exactly, with no tolerance.
        EXPECT_TRUE(fromBytes == StreamedScale(quanta, r, colourLanes, matte));
      }
    }
  }
}

TEST(StreamingScale, StopsWhenTheSinkRefusesARow) {
  const Reduction r{{8, 8}, {4, 4}};
  const std::vector<Quantum16> pixels(8 * 8 * 3, 1000);
  int rows = 0;
  // The sink accepts the first reduced row and refuses the second: ++rows makes 1 < 2 true, then 2
  // < 2 false.
  StreamingScale scale(r.from, r.to, 3, false, [&](std::uint32_t, std::span<const Quantum16>) { return ++rows < 2; });
  bool accepted = true;
  // Pushing stops at the first refused push. Each source row is 8 pixels of 3 samples, 24 in all.
  for (std::uint32_t y = 0; y < 8 && accepted; ++y) accepted = scale.Push(std::span(pixels).subspan(y * 24, 24));
  EXPECT_FALSE(accepted);
  // Exactly two rows reached the sink, so nothing was delivered after the refusal.
  EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace kolvane
