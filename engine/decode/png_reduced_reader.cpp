#include "engine/decode/png_reduced_reader.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/decode/reduced_picture.h"
#include "platform/png_limits.h"

namespace kolvane {

namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t kChunkFrameBytes = 12;  // length, type and CRC around the data
constexpr std::size_t kHeaderDataBytes = 13;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
// The stand-in carries the chunks that describe the picture: a file of more (thousands of empty
// chunks, a sparse file) is left to the library's reader, which keeps only what it uses.
constexpr std::size_t kMaxStandInChunks = 4096;
constexpr std::size_t kMaxStandInBytes = std::size_t{32} << 20;
constexpr std::uint8_t kNoInterlace = 0;
constexpr std::uint8_t kAdam7 = 1;
constexpr std::uint32_t kMaxSide = 0x7FFFFFFF;
// Where the library's reader notes the header's size, as "<width>, <height>".
constexpr const char* kHeaderSizeProperty = "png:IHDR.width,height";
constexpr unsigned kOpaque = 65535;        // the library's opacity is this less alpha
constexpr png_uint_32 kRowsBetweenChecks = 16;  // how often a decode asks whether to keep going

std::uint32_t BigEndian32(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

void AppendBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

struct Chunk {
  std::string_view type;
  std::string_view data;
  std::string_view whole;  // with its length, type and CRC
};

// A chunk's type is four ASCII letters; anything else is not a PNG's chunk.
bool IsChunkType(std::string_view type) {
  return type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// How the chunk at `offset` stands in `bytes`.
enum class ChunkFit {
  Whole,     // all of it lies in the file
  CutShort,  // its frame or its data runs past the end of the file
  NoChunk,   // its type is not a chunk type: not a PNG's chunk at all
};

ChunkFit FitOfChunkAt(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < kChunkFrameBytes) return ChunkFit::CutShort;
  if (!IsChunkType(bytes.substr(offset + 4, 4))) return ChunkFit::NoChunk;
  const std::uint32_t length = BigEndian32(bytes.substr(offset, 4));
  if (length > kMaxChunkLength || bytes.size() - offset - kChunkFrameBytes < length) return ChunkFit::CutShort;
  return ChunkFit::Whole;
}

// The chunk at `offset`, when all of it lies in `bytes`.
std::optional<Chunk> ChunkAt(std::string_view bytes, std::size_t offset) {
  if (FitOfChunkAt(bytes, offset) != ChunkFit::Whole) return std::nullopt;
  const std::uint32_t length = BigEndian32(bytes.substr(offset, 4));
  return Chunk{bytes.substr(offset + 4, 4), bytes.substr(offset + 8, length),
               bytes.substr(offset, kChunkFrameBytes + length)};
}

// A critical chunk's type starts with a capital letter; a decoder must understand it.
bool IsCritical(const Chunk& chunk) { return chunk.type[0] >= 'A' && chunk.type[0] <= 'Z'; }

// The CRC over the chunk's type and data is the one the chunk ends with.
bool CrcIsRight(const Chunk& chunk) {
  const std::string_view typed = chunk.whole.substr(4, 4 + chunk.data.size());
  return libdeflate_crc32(0, typed.data(), typed.size()) == BigEndian32(chunk.whole.substr(8 + chunk.data.size()));
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.append(type);
  out.append(data);
  const auto* typed = reinterpret_cast<const Bytef*>(out.data() + typeAt);
  AppendBigEndian32(out, static_cast<std::uint32_t>(::crc32(0, typed, static_cast<uInt>(type.size() + data.size()))));
}

// Samples a pixel has in the file, by colour type; 0 for a colour type PNG does not have.
unsigned SamplesPerPixel(std::uint8_t colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

// The picture data of a 1 x 1 picture of the file's kind: one row of one pixel, all zeros.
std::optional<std::string> OnePixelPicture(const PngHeader& header) {
  const std::size_t rowBytes = 1 + (std::size_t{header.bitDepth} * SamplesPerPixel(header.colourType) + 7) / 8;
  const std::string row(rowBytes, '\0');
  uLongf packedSize = ::compressBound(static_cast<uLong>(row.size()));
  std::string packed(packedSize, '\0');
  if (::compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(row.data()),
                 static_cast<uLong>(row.size())) != Z_OK) {
    return std::nullopt;
  }
  packed.resize(packedSize);
  return packed;
}

// What libpng's callbacks reach through its pointers: the file's bytes and whether it warned.
struct ReadState {
  std::span<const std::string_view> pieces;  // the file, in pieces read one after another
  std::size_t piece;
  std::size_t at;  // in the piece
  bool warned;
};

// libpng's errors leave by a long jump back to DecodeRows: these frames hold nothing to destroy.
void ReadBytes(png_structp png, png_bytep out, std::size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  while (length > 0) {
    if (state->piece >= state->pieces.size()) png_error(png, "the file ends early");
    const std::string_view piece = state->pieces[state->piece];
    const std::size_t taken = std::min(length, piece.size() - state->at);
    if (taken > 0) std::memcpy(out, piece.data() + state->at, taken);
    out += taken;
    length -= taken;
    state->at += taken;
    if (state->at == piece.size()) {
      ++state->piece;
      state->at = 0;
    }
  }
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void NoteWarning(png_structp png, png_const_charp) {
  static_cast<ReadState*>(png_get_error_ptr(png))->warned = true;
}

// The layout of a decoded row once palettes, small depths and a transparent colour are expanded.
struct RowLayout {
  unsigned channels;  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  unsigned bitDepth;  // 8 or 16
  std::size_t rowBytes;
};

// Decoded rows in the library's samples, handed to the reduced picture.
class ReducingConsumer {
 public:
  ReducingConsumer(Size from, ReducedPicture& picture) : from_(from), picture_(picture) {}

  // The buffer libpng decodes each row into, or null for a layout that is not taken.
  png_bytep Begin(const RowLayout& layout) {
    if (layout.channels < 1 || layout.channels > 4 || (layout.bitDepth != 8 && layout.bitDepth != 16)) return nullptr;
    if (layout.rowBytes != std::size_t{from_.width} * layout.channels * (layout.bitDepth / 8)) return nullptr;
    layout_ = layout;
    const unsigned colourLanes = layout.channels >= 3 ? 3 : 1;
    matte_ = picture_.Matte();
    // 8-bit rows with alpha just where the picture has a matte are the scale's own layout.
    const bool hasAlpha = layout.channels % 2 == 0;
    direct_ = layout.bitDepth == 8 && hasAlpha == matte_;
    decoded_.resize(layout.rowBytes);
    if (!direct_) quanta_.resize(std::size_t{from_.width} * (colourLanes + (matte_ ? 1 : 0)));
    picture_.Begin(from_, colourLanes);
    return decoded_.data();
  }

  bool Take() {
    if (direct_) return picture_.Push(std::span<const std::uint8_t>(decoded_));
    ToQuanta();
    return picture_.Push(quanta_);
  }

 private:
  // The library's pixel: its colour, then its opacity (0 opaque) when the picture has a matte.
  template <unsigned Channels, bool Sixteen, bool Matte>
  void ToQuanta() {
    constexpr unsigned kColourLanes = Channels >= 3 ? 3 : 1;
    constexpr unsigned kLanes = kColourLanes + Matte;
    constexpr bool kAlpha = Channels % 2 == 0;
    constexpr unsigned kSampleBytes = Sixteen ? 2 : 1;
    auto sample = [](const png_byte* at) {
      if constexpr (Sixteen) return static_cast<Quantum16>(at[0] << 8 | at[1]);
      return static_cast<Quantum16>(at[0] * kQuantumPerByte);
    };
    const png_byte* __restrict in = decoded_.data();
    Quantum16* __restrict out = quanta_.data();
    if constexpr (!Matte && !kAlpha) {
      for (std::size_t i = 0; i < std::size_t{from_.width} * Channels; ++i) out[i] = sample(in + i * kSampleBytes);
      return;
    }
    for (std::uint32_t x = 0; x < from_.width; ++x, in += Channels * kSampleBytes, out += kLanes) {
      for (unsigned lane = 0; lane < kColourLanes; ++lane) out[lane] = sample(in + lane * kSampleBytes);
      if constexpr (Matte) {
        out[kColourLanes] = kAlpha ? static_cast<Quantum16>(kOpaque - sample(in + kColourLanes * kSampleBytes)) : 0;
      }
    }
  }

  template <unsigned Channels>
  void ToQuanta() {
    const bool sixteen = layout_.bitDepth == 16;
    if (sixteen && matte_) ToQuanta<Channels, true, true>();
    if (sixteen && !matte_) ToQuanta<Channels, true, false>();
    if (!sixteen && matte_) ToQuanta<Channels, false, true>();
    if (!sixteen && !matte_) ToQuanta<Channels, false, false>();
  }

  void ToQuanta() {
    switch (layout_.channels) {
      case 1: return ToQuanta<1>();
      case 2: return ToQuanta<2>();
      case 3: return ToQuanta<3>();
      default: return ToQuanta<4>();
    }
  }

  Size from_;
  ReducedPicture& picture_;
  RowLayout layout_{};
  bool matte_ = false;
  bool direct_ = false;  // the decoded rows go to the picture as they are
  std::vector<png_byte> decoded_;
  std::vector<Quantum16> quanta_;
};

// An index past the end of a short palette is, to the library's reader, the palette's first colour;
// libpng would give black. The palette is filled up to every index the bit depth allows.
void FillPalette(png_structp png, png_infop info) {
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_PLTE(png, info, &palette, &entries) != PNG_INFO_PLTE || entries < 1) {
    return;
  }
  const int indexes = 1 << png_get_bit_depth(png, info);
  if (entries >= indexes) return;
  std::array<png_color, PNG_MAX_PALETTE_LENGTH> filled{};
  std::copy_n(palette, entries, filled.begin());
  std::fill(filled.begin() + entries, filled.begin() + indexes, palette[0]);
  png_set_PLTE(png, info, filled.data(), indexes);
}

// Every call into libpng that can fail is made here: its errors come back to the setjmp below by
// a long jump, so no object with a destructor lives in this frame.
ReducedRead DecodeRows(png_structp png, png_infop info, ReducingConsumer& consumer, const KeepGoing& keepGoing) {
  if (setjmp(png_jmpbuf(png))) return ReducedRead::LeftToLibrary;
  // Only the chunks that make the pixels: the library reads the rest from the stand-in file.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  LimitPngReadAllocations(png);
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return ReducedRead::LeftToLibrary;
  FillPalette(png, info);
  png_set_expand(png);
  png_read_update_info(png, info);
  const RowLayout layout{png_get_channels(png, info), png_get_bit_depth(png, info), png_get_rowbytes(png, info)};
  png_bytep row = consumer.Begin(layout);
  if (row == nullptr) return ReducedRead::LeftToLibrary;
  const png_uint_32 rows = png_get_image_height(png, info);
  for (png_uint_32 y = 0; y < rows; ++y) {
    if (y % kRowsBetweenChecks == 0 && keepGoing && !keepGoing()) return ReducedRead::Abandoned;
    png_read_row(png, row, nullptr);
    if (!consumer.Take()) return ReducedRead::LeftToLibrary;
  }
  png_read_end(png, nullptr);
  return ReducedRead::Decoded;
}

struct PngReadDeleter {
  png_structp png;
  png_infop info;
  ~PngReadDeleter() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The reduced picture keeps the file's own size where the library records it.
void NoteFileSize(MagickCore::Image& canvas, const PngHeader& header) {
  canvas.magick_columns = header.size.width;
  canvas.magick_rows = header.size.height;
  if (MagickCore::GetImageProperty(&canvas, kHeaderSizeProperty) != nullptr) {
    const std::string fileSize = std::to_string(header.size.width) + ", " + std::to_string(header.size.height);
    MagickCore::SetImageProperty(&canvas, kHeaderSizeProperty, fileSize.c_str());
  }
}

// The rows as the file stores them: a filter byte and the packed samples of each.
std::size_t InflatedBytes(const PngHeader& header) {
  const std::size_t rowBytes =
      (std::size_t{header.size.width} * header.bitDepth * SamplesPerPixel(header.colourType) + 7) / 8;
  return std::size_t{header.size.height} * (1 + rowBytes);
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

StoredPicturePng::StoredPicturePng(std::string_view bytes, std::size_t pictureAt, std::size_t pictureEnd,
                                   std::unique_ptr<char[]> inflated, std::size_t inflatedBytes)
    : inflated_(std::move(inflated)) {
  const std::string_view rows(inflated_.get(), inflatedBytes);
  // The stream's frame: zlib's header, a header before each stored block, and the checksum.
  constexpr std::size_t kMaxStoredBlock = 65535;
  constexpr std::size_t kBlockHeader = 5;
  const std::size_t blocks = (rows.size() + kMaxStoredBlock - 1) / kMaxStoredBlock;
  const std::size_t streamBytes = 2 + blocks * kBlockHeader + rows.size() + 4;
  frames_.reserve(8 + 2 + blocks * kBlockHeader + 4 + 4);
  AppendBigEndian32(frames_, static_cast<std::uint32_t>(streamBytes));
  frames_.append("IDAT\x78\x01", 6);
  for (std::size_t at = 0; at < rows.size(); at += kMaxStoredBlock) {
    const std::size_t length = std::min(kMaxStoredBlock, rows.size() - at);
    frames_.push_back(at + length == rows.size() ? '\x01' : '\x00');  // the last block says so
    frames_.push_back(static_cast<char>(length & 0xFF));
    frames_.push_back(static_cast<char>(length >> 8));
    frames_.push_back(static_cast<char>(~length & 0xFF));
    frames_.push_back(static_cast<char>((~length >> 8) & 0xFF));
  }
  frames_.append(4, '\0');  // the stream's checksum, which is not checked
  // The pieces refer to frames_, which is not to grow any more.
  const std::string_view frames = frames_;
  pieces_.push_back(bytes.substr(0, pictureAt));
  pieces_.push_back(frames.substr(0, 10));
  std::size_t frameAt = 10;
  for (std::size_t at = 0; at < rows.size(); at += kMaxStoredBlock, frameAt += kBlockHeader) {
    pieces_.push_back(frames.substr(frameAt, kBlockHeader));
    pieces_.push_back(rows.substr(at, kMaxStoredBlock));
  }
  pieces_.push_back(frames.substr(frameAt, 4));
  pieces_.push_back(std::string_view(crc_.data(), crc_.size()));  // the chunk's CRC, which is not checked
  pieces_.push_back(bytes.substr(pictureEnd));
}

std::unique_ptr<StoredPicturePng> PngWithPictureDataStored(std::string_view bytes, const PngHeader& header) {
  const std::size_t inflatedBytes = InflatedBytes(header);
  if (header.interlaced || inflatedBytes == 0 || inflatedBytes > kWholeInflateMaxBytes) return nullptr;
  // Every chunk whole up to the end chunk, the critical ones (libpng checks no CRC of those in the
  // stored file) with their CRC right, and the picture data chunks one after another.
  std::size_t offset = kSignature.size();
  std::size_t pictureAt = 0;
  std::size_t pictureEnd = 0;
  std::string joined;
  std::string_view compressed;
  for (std::size_t chunks = 0;; ++chunks) {
    const std::optional<Chunk> chunk = ChunkAt(bytes, offset);
    if (!chunk || chunks > kMaxStandInChunks) return nullptr;
    if (IsCritical(*chunk) && !CrcIsRight(*chunk)) return nullptr;
    if (chunk->type == "IDAT") {
      if (pictureEnd != 0 && pictureEnd != offset) return nullptr;  // picture data in two runs
      if (pictureAt == 0) {
        pictureAt = offset;
        compressed = chunk->data;
      } else {
        if (joined.empty()) joined.assign(compressed);
        joined.append(chunk->data);
        compressed = joined;
      }
      pictureEnd = offset + chunk->whole.size();
    }
    if (chunk->type == "IEND") break;
    offset += chunk->whole.size();
  }
  if (pictureAt == 0) return nullptr;
  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) return nullptr;
  // Every byte is written by the inflater, or the rows are not taken.
  auto inflated = std::make_unique_for_overwrite<char[]>(inflatedBytes);
  std::size_t read = 0;
  std::size_t written = 0;
  if (libdeflate_zlib_decompress_ex(decompressor.get(), compressed.data(), compressed.size(), inflated.get(),
                                    inflatedBytes, &read, &written) != LIBDEFLATE_SUCCESS ||
      read != compressed.size() || written != inflatedBytes) {
    return nullptr;
  }
  return std::make_unique<StoredPicturePng>(bytes, pictureAt, pictureEnd, std::move(inflated), inflatedBytes);
}

std::size_t WholeInflateBytes(const PngHeader& header) {
  const std::size_t inflated = InflatedBytes(header);
  if (header.interlaced || inflated > kWholeInflateMaxBytes) return 0;
  return inflated;
}

std::optional<PngHeader> ReadPngHeader(std::string_view bytes) {
  if (!bytes.starts_with(kSignature)) return std::nullopt;
  const std::optional<Chunk> first = ChunkAt(bytes, kSignature.size());
  if (!first || first->type != "IHDR" || first->data.size() != kHeaderDataBytes) return std::nullopt;
  PngHeader header;
  header.size = {BigEndian32(first->data.substr(0, 4)), BigEndian32(first->data.substr(4, 4))};
  header.bitDepth = static_cast<std::uint8_t>(first->data[8]);
  header.colourType = static_cast<std::uint8_t>(first->data[9]);
  const auto interlace = static_cast<std::uint8_t>(first->data[12]);
  if (header.size.width == 0 || header.size.height == 0 || header.size.width > kMaxSide ||
      header.size.height > kMaxSide || SamplesPerPixel(header.colourType) == 0 ||
      (interlace != kNoInterlace && interlace != kAdam7)) {
    return std::nullopt;
  }
  header.interlaced = interlace == kAdam7;
  return header;
}

bool CanDecodePngReduced(const PngHeader& header, Size size) {
  return !header.interlaced && size.width > 0 && size.height > 0 && size.width < header.size.width &&
         size.height < header.size.height;
}

std::optional<CutPng> MendCutPng(std::string_view bytes) {
  if (!bytes.starts_with(kSignature)) return std::nullopt;
  CutPng cut;
  std::size_t offset = kSignature.size();
  for (;;) {
    const ChunkFit fit = FitOfChunkAt(bytes, offset);
    if (fit == ChunkFit::NoChunk) return std::nullopt;
    if (fit == ChunkFit::CutShort) break;
    const Chunk chunk = *ChunkAt(bytes, offset);
    if (chunk.type == "IEND") return std::nullopt;
    cut.picture = cut.picture || chunk.type == "IDAT";
    offset += chunk.whole.size();
  }
  cut.mended.assign(bytes.substr(0, offset));
  // What arrived of a picture data chunk is picture: the decoder gets it, and tells how far it goes.
  const std::string_view rest = bytes.substr(offset);
  constexpr std::size_t kLengthAndType = 8;
  if (rest.size() > kLengthAndType && rest.substr(4, 4) == "IDAT") {
    const std::size_t declared = BigEndian32(rest);
    AppendChunk(cut.mended, "IDAT", rest.substr(kLengthAndType, std::min(declared, rest.size() - kLengthAndType)));
    cut.picture = true;
  }
  AppendChunk(cut.mended, "IEND", {});
  return cut;
}

std::optional<std::string> PngWithoutPicture(std::string_view bytes) {
  const std::optional<PngHeader> header = ReadPngHeader(bytes);
  if (!header) return std::nullopt;
  const std::optional<std::string> picture = OnePixelPicture(*header);
  if (!picture) return std::nullopt;
  std::string out(kSignature);
  bool pictureWritten = false;
  for (std::size_t offset = kSignature.size(), chunks = 0;; ++chunks) {
    const std::optional<Chunk> chunk = ChunkAt(bytes, offset);
    if (!chunk || chunks > kMaxStandInChunks || out.size() > kMaxStandInBytes) return std::nullopt;
    offset += chunk->whole.size();
    if (chunk->type == "IHDR") {
      std::string data(chunk->data);
      data.replace(0, 8, std::string{0, 0, 0, 1, 0, 0, 0, 1});
      AppendChunk(out, "IHDR", data);
    } else if (chunk->type == "IDAT") {
      if (!pictureWritten) AppendChunk(out, "IDAT", *picture);
      pictureWritten = true;
    } else {
      out.append(chunk->whole);
    }
    if (chunk->type == "IEND") return pictureWritten ? std::optional(out) : std::nullopt;
  }
}

ReducedRead DecodePngReduced(std::string_view bytes, const PngHeader& header, const Magick::Image& described,
                             Size size, Magick::Image& into, const KeepGoing& keepGoing, PngInflater inflater) {
  if (!CanDecodePngReduced(header, size)) return ReducedRead::LeftToLibrary;
  ReducedPicture picture(described, size);
  if (!picture) return ReducedRead::LeftToLibrary;
  NoteFileSize(picture.Canvas(), header);

  const std::unique_ptr<StoredPicturePng> stored =
      inflater == PngInflater::Whole ? PngWithPictureDataStored(bytes, header) : nullptr;
  const std::string_view whole[] = {bytes};
  ReadState state{stored ? stored->Pieces() : std::span<const std::string_view>(whole), 0, 0, false};
  PngReadDeleter png{png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, JumpOnError, NoteWarning), nullptr};
  if (png.png == nullptr) return ReducedRead::LeftToLibrary;
  png.info = png_create_info_struct(png.png);
  if (png.info == nullptr) return ReducedRead::LeftToLibrary;
  png_set_read_fn(png.png, &state, ReadBytes);
  // The file's own checksums were checked with the stored rows made: the stream's by libdeflate, the
  // critical chunks' CRCs by PngWithPictureDataStored. The stored file's are not computed at all.
  if (stored) {
    png_set_option(png.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_crc_action(png.png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
  }
  ReducingConsumer consumer(header.size, picture);
  const ReducedRead outcome = DecodeRows(png.png, png.info, consumer, keepGoing);
  if (outcome != ReducedRead::Decoded) return outcome;
  if (state.warned || !picture.Finished()) return ReducedRead::LeftToLibrary;
  picture.MoveInto(into);
  return ReducedRead::Decoded;
}

}  // namespace kolvane
