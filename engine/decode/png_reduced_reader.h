#pragma once
// A PNG decoded row by row with libpng straight to a reduced size: no full-size picture is ever
// held. The reduced picture is what the image library's reader and its plain scale (ScaleImage)
// give together, and it carries what the library's reader makes of the file's chunks (colour
// model, alpha, colour profile, gamma, resolution, text and profiles in text).

#include <Magick++.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/decode/geometry.h"
#include "engine/decode/reduced_picture.h"

namespace kolvane {

struct PngHeader {
  Size size;
  std::uint8_t bitDepth = 0;
  std::uint8_t colourType = 0;
  bool interlaced = false;
};

// The PNG signature and a well-formed header chunk; nullopt for anything else.
std::optional<PngHeader> ReadPngHeader(std::string_view bytes);

// A PNG whose chunks run past the end of the file: cut short (an interrupted copy), or given a
// length no honest chunk has (to make a reader allocate it). What a decoder may read instead is
// `mended`: the file up to its last whole chunk, with what arrived of a cut picture data chunk,
// closed by an end chunk. `picture`: some picture data arrived. Nullopt for a PNG whose chunks
// lead to its end chunk, and for anything else (the decoder decides).
struct CutPng {
  std::string mended;
  bool picture = false;
};
std::optional<CutPng> MendCutPng(std::string_view bytes);

// Whether this reader takes a picture of `header` to `size`: a reduction on both sides of a
// picture that is not interlaced (Adam7 passes would need the whole picture).
bool CanDecodePngReduced(const PngHeader& header, Size size);

// The file without its picture: a 1 x 1 PNG with the file's own chunks, in their order, before
// and after its picture data, those the library reads and no more than it keeps. Read by the image
// library it gives everything its reader takes from the chunks, for the cost of one pixel. Nullopt
// when the chunks do not lead to the end chunk (a truncated file) within a bound, or there is no
// picture data.
std::optional<std::string> PngWithoutPicture(std::string_view bytes);

// How the picture data is inflated. Whole: where the inflated rows fit kWholeInflateMaxBytes, all
// at once by libdeflate straight from the file's bytes (about twice zlib's speed), and handed to
// libpng stored, so that it unfilters and expands the rows as it does when it inflates them
// itself. Anything unusual in the data (a bad CRC, a stream that ends early or runs on, data after
// it) is left to the streaming inflater, which meets it as before. Streaming: zlib through libpng
// as the rows are read.
enum class PngInflater { Whole, Streaming };
inline constexpr std::size_t kWholeInflateMaxBytes = std::size_t{48} << 20;

// The file with its picture data inflated at once and stored again in one chunk, as the whole
// inflater hands it to libpng: pieces of the file and of the inflated rows, read one after
// another, so that nothing but the inflated rows is copied. The stored chunk's CRC and its
// stream's checksum are left zero: libpng is told to skip them, the file's own having been checked.
class StoredPicturePng {
 public:
  StoredPicturePng(std::string_view bytes, std::size_t pictureAt, std::size_t pictureEnd,
                   std::unique_ptr<char[]> inflated, std::size_t inflatedBytes);
  StoredPicturePng(const StoredPicturePng&) = delete;
  StoredPicturePng& operator=(const StoredPicturePng&) = delete;
  std::span<const std::string_view> Pieces() const { return pieces_; }

 private:
  std::unique_ptr<char[]> inflated_;
  std::string frames_;  // the chunk's length and type, the stream's header, block headers, checksum
  std::array<char, 4> crc_{};
  std::vector<std::string_view> pieces_;
};

// Null where the picture data is left to the streaming inflater: anything unusual in the file's
// chunks (a critical chunk's CRC wrong, picture data in two runs, no end chunk) or its picture data.
std::unique_ptr<StoredPicturePng> PngWithPictureDataStored(std::string_view bytes, const PngHeader& header);

// The bytes the whole inflater holds for a picture of `header` that it takes: the inflated rows,
// with their filter bytes; 0 for one left to streaming.
std::size_t WholeInflateBytes(const PngHeader& header);

// Decodes the picture of `bytes` reduced to `size` into `into` (whose read options it keeps).
// `described` is the library's reading of PngWithoutPicture(bytes): the result has its attributes,
// with the file's own size where the library records it. Left to the library, leaving `into` as it
// was, whenever libpng reports anything unusual (an error or a warning): the library's own reader
// is then the one to decide what the file gives. `keepGoing`, when given, is asked every few rows.
ReducedRead DecodePngReduced(std::string_view bytes, const PngHeader& header, const Magick::Image& described,
                             Size size, Magick::Image& into, const KeepGoing& keepGoing = {},
                             PngInflater inflater = PngInflater::Whole);

}  // namespace kolvane
