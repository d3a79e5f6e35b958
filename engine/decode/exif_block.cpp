#include "engine/decode/exif_block.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kolvane {

namespace {

constexpr std::string_view kLittleEndian = "II";
constexpr std::string_view kBigEndian = "MM";
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::size_t kTiffHeaderBytes = 8;
constexpr std::size_t kFirstDirectoryField = 4;  // where the header keeps the first directory's offset
constexpr std::size_t kCountBytes = 2;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kNextFieldBytes = 4;
constexpr std::size_t kTypeInEntry = 2;
constexpr std::size_t kCountInEntry = 4;
constexpr std::size_t kValueInEntry = 8;
constexpr std::size_t kInlineValueBytes = 4;  // a value of up to four bytes lies in the entry itself

constexpr std::uint16_t kImageWidthTag = 0x0100;
constexpr std::uint16_t kImageLengthTag = 0x0101;
constexpr std::uint16_t kStripOffsetsTag = 0x0111;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kStripByteCountsTag = 0x0117;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;  // JPEGInterchangeFormat
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;  // JPEGInterchangeFormatLength
constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kGpsDirectoryTag = 0x8825;
constexpr std::uint16_t kPixelXDimensionTag = 0xA002;
constexpr std::uint16_t kPixelYDimensionTag = 0xA003;
constexpr std::uint16_t kInteropDirectoryTag = 0xA005;

constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kLongType = 4;
constexpr std::uint16_t kDirectoryType = 13;  // an offset to a directory, as a LONG
// Bytes of one value of each TIFF field type (1 to 13); 0 for a type this walker does not know.
constexpr std::array<std::uint8_t, 14> kTypeBytes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
constexpr std::uint16_t kMaxShort = 0xFFFF;

// The thumbnail's directory is the second; a chain running on past a few more loops, or is junk.
constexpr std::size_t kMaxDroppedDirectories = 8;

// Bytes from `begin` up to `end`, counted from the TIFF header.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool Overlaps(const Range& other) const { return begin < other.end && other.begin < end; }
};

struct Directory {
  std::size_t offset = 0;
  std::size_t entries = 0;
  std::size_t Entry(std::size_t index) const { return offset + kCountBytes + index * kEntryBytes; }
  std::size_t NextField() const { return Entry(entries); }
  Range Span() const { return {offset, NextField() + kNextFieldBytes}; }
};

// The TIFF structure's numbers in its byte order. Every read and write is bounds-checked: an
// access outside the block reads 0 and writes nothing.
class TiffStructure {
 public:
  static std::optional<TiffStructure> Open(std::string_view block) {
    const std::size_t start = block.starts_with(kExifHeader) ? kExifHeader.size() : 0;
    const std::string_view order = block.substr(std::min(start, block.size()), kLittleEndian.size());
    if (order != kLittleEndian && order != kBigEndian) return std::nullopt;
    TiffStructure tiff(std::string(block), start, order == kBigEndian);
    if (!tiff.Holds(0, kTiffHeaderBytes) || tiff.Read(2, 2) != kTiffMagic) return std::nullopt;
    return tiff;
  }

  std::size_t Size() const { return bytes_.size() - start_; }
  bool Holds(std::uint64_t offset, std::uint64_t count) const { return offset <= Size() && count <= Size() - offset; }

  std::uint32_t Read(std::size_t offset, std::size_t count) const {
    if (!Holds(offset, count)) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[start_ + offset + (bigEndian_ ? i : count - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }
  void Write(std::size_t offset, std::size_t count, std::uint32_t value) {
    if (!Holds(offset, count)) return;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = start_ + offset + (bigEndian_ ? count - 1 - i : i);
      bytes_[at] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  }
  void Clear(const Range& range) {
    if (!Holds(range.begin, range.end - range.begin)) return;
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(start_ + range.begin),
              bytes_.begin() + static_cast<std::ptrdiff_t>(start_ + range.end), '\0');
  }
  // Cuts off the zero bytes at the end, down to `keep` at most.
  void TrimZerosDownTo(std::size_t keep) {
    std::size_t end = bytes_.size();
    while (end > start_ + keep && bytes_[end - 1] == '\0') --end;
    bytes_.resize(end);
  }
  void Append(std::size_t count) { bytes_.resize(bytes_.size() + count, '\0'); }
  void Copy(std::size_t from, std::size_t to, std::size_t count) {
    if (!Holds(from, count) || !Holds(to, count)) return;
    bytes_.replace(start_ + to, count, bytes_, start_ + from, count);
  }
  std::string Take() && { return std::move(bytes_); }

  // The directory at `offset`, when it lies wholly within the block.
  std::optional<Directory> DirectoryAt(std::uint64_t offset) const {
    if (offset < kTiffHeaderBytes || !Holds(offset, kCountBytes)) return std::nullopt;
    const Directory directory{static_cast<std::size_t>(offset), Read(static_cast<std::size_t>(offset), kCountBytes)};
    if (!Holds(directory.offset, directory.Span().end - directory.offset)) return std::nullopt;
    return directory;
  }
  std::optional<Directory> FirstDirectory() const { return DirectoryAt(Read(kFirstDirectoryField, 4)); }

  std::optional<std::size_t> FindEntry(const Directory& directory, std::uint16_t tag) const {
    for (std::size_t index = 0; index < directory.entries; ++index) {
      if (Read(directory.Entry(index), 2) == tag) return directory.Entry(index);
    }
    return std::nullopt;
  }
  std::uint16_t TypeOf(std::size_t entry) const { return static_cast<std::uint16_t>(Read(entry + kTypeInEntry, 2)); }
  std::uint32_t CountOf(std::size_t entry) const { return Read(entry + kCountInEntry, 4); }
  std::uint64_t ValueBytes(std::size_t entry) const {
    const std::uint16_t type = TypeOf(entry);
    return std::uint64_t{type < kTypeBytes.size() ? kTypeBytes[type] : 0u} * CountOf(entry);
  }
  // Where the entry's value lies outside the entry; nullopt when it is held inline, or lies
  // (partly) beyond the block.
  std::optional<Range> OutOfLineValue(std::size_t entry) const {
    const std::uint64_t bytes = ValueBytes(entry);
    if (bytes <= kInlineValueBytes) return std::nullopt;
    const std::uint32_t offset = Read(entry + kValueInEntry, 4);
    if (!Holds(offset, bytes)) return std::nullopt;
    return Range{offset, static_cast<std::size_t>(offset + bytes)};
  }
  // The `index`th number of a SHORT or LONG entry (or a directory offset), nullopt for any other
  // type or beyond its values.
  std::optional<std::uint32_t> NumberOf(std::size_t entry, std::uint32_t index = 0) const {
    const std::uint16_t type = TypeOf(entry);
    if ((type != kShortType && type != kLongType && type != kDirectoryType) || index >= CountOf(entry))
      return std::nullopt;
    const std::size_t bytes = kTypeBytes[type];
    std::uint64_t at = entry + kValueInEntry;
    if (ValueBytes(entry) > kInlineValueBytes) {
      const std::optional<Range> value = OutOfLineValue(entry);
      if (!value) return std::nullopt;
      at = value->begin;
    }
    return Read(static_cast<std::size_t>(at + std::uint64_t{index} * bytes), bytes);
  }
  std::optional<Directory> SubDirectory(const Directory& directory, std::uint16_t pointerTag) const {
    const std::optional<std::size_t> entry = FindEntry(directory, pointerTag);
    if (!entry || CountOf(*entry) != 1) return std::nullopt;
    const std::optional<std::uint32_t> offset = NumberOf(*entry);
    return offset ? DirectoryAt(*offset) : std::nullopt;
  }

 private:
  TiffStructure(std::string bytes, std::size_t start, bool bigEndian)
      : bytes_(std::move(bytes)), start_(start), bigEndian_(bigEndian) {}

  std::string bytes_;
  std::size_t start_;
  bool bigEndian_;
};

std::optional<std::size_t> SingleShort(const TiffStructure& tiff, const Directory& directory, std::uint16_t tag) {
  const std::optional<std::size_t> entry = tiff.FindEntry(directory, tag);
  if (!entry || tiff.TypeOf(*entry) != kShortType || tiff.CountOf(*entry) != 1) return std::nullopt;
  return entry;
}

// A size tag may be a SHORT or a LONG; a SHORT too small for the size becomes a LONG.
void SetSizeTag(TiffStructure& tiff, const Directory& directory, std::uint16_t tag, std::uint32_t value) {
  const std::optional<std::size_t> entry = tiff.FindEntry(directory, tag);
  if (!entry || tiff.CountOf(*entry) != 1) return;
  const std::uint16_t type = tiff.TypeOf(*entry);
  if (type == kShortType && value <= kMaxShort) {
    tiff.Write(*entry + kValueInEntry, 2, value);
    tiff.Write(*entry + kValueInEntry + 2, 2, 0);
  } else if (type == kShortType || type == kLongType) {
    tiff.Write(*entry + kTypeInEntry, 2, kLongType);
    tiff.Write(*entry + kValueInEntry, 4, value);
  }
}

// A directory and the values it keeps outside its entries.
void AddSpans(const TiffStructure& tiff, const Directory& directory, std::vector<Range>& spans) {
  spans.push_back(directory.Span());
  for (std::size_t index = 0; index < directory.entries; ++index) {
    if (const std::optional<Range> value = tiff.OutOfLineValue(directory.Entry(index))) spans.push_back(*value);
  }
}

// The pieces of picture data a thumbnail's directory points at: a JPEG, or strips.
void AddPictureData(const TiffStructure& tiff, const Directory& directory, std::uint16_t offsetTag,
                    std::uint16_t lengthTag, std::vector<Range>& spans) {
  const std::optional<std::size_t> offsets = tiff.FindEntry(directory, offsetTag);
  const std::optional<std::size_t> lengths = tiff.FindEntry(directory, lengthTag);
  if (!offsets || !lengths) return;
  const std::uint32_t pieces = std::min(tiff.CountOf(*offsets), tiff.CountOf(*lengths));
  for (std::uint32_t index = 0; index < pieces; ++index) {
    const std::optional<std::uint32_t> offset = tiff.NumberOf(*offsets, index);
    const std::optional<std::uint32_t> length = tiff.NumberOf(*lengths, index);
    // Numbers that lie beyond the block end the list: no more pieces than the block has bytes.
    if (!offset || !length) return;
    if (tiff.Holds(*offset, *length)) spans.push_back({*offset, std::size_t{*offset} + *length});
  }
}

// The ranges sorted and joined where they overlap or touch: none overlaps the next.
std::vector<Range> Merged(std::vector<Range> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::vector<Range> merged;
  for (const Range& range : ranges) {
    if (!merged.empty() && range.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, range.end);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

// `merged` as Merged gives it: its ends ascend with its beginnings.
bool OverlapsAny(const std::vector<Range>& merged, const Range& range) {
  const auto after = std::upper_bound(merged.begin(), merged.end(), range.begin,
                                      [](std::size_t at, const Range& r) { return at < r.end; });
  return after != merged.end() && after->Overlaps(range);
}

// The directories the written picture keeps: the main picture's and those it points at.
std::vector<Range> KeptSpans(const TiffStructure& tiff, const Directory& first) {
  std::vector<Range> kept{{0, kTiffHeaderBytes}};
  AddSpans(tiff, first, kept);
  const std::optional<Directory> exif = tiff.SubDirectory(first, kExifDirectoryTag);
  for (const std::optional<Directory>& directory :
       {exif, tiff.SubDirectory(first, kGpsDirectoryTag),
        exif ? tiff.SubDirectory(*exif, kInteropDirectoryTag) : std::nullopt}) {
    if (directory) AddSpans(tiff, *directory, kept);
  }
  return kept;
}

// The directories chained after the first (the thumbnail's) and the picture data they point at.
std::vector<Range> ThumbnailSpans(const TiffStructure& tiff, const Directory& first) {
  std::vector<Range> spans;
  std::uint64_t next = tiff.Read(first.NextField(), 4);
  for (std::size_t chained = 0; next != 0 && chained < kMaxDroppedDirectories; ++chained) {
    const std::optional<Directory> directory = tiff.DirectoryAt(next);
    if (!directory) break;
    AddSpans(tiff, *directory, spans);
    AddPictureData(tiff, *directory, kThumbnailOffsetTag, kThumbnailLengthTag, spans);
    AddPictureData(tiff, *directory, kStripOffsetsTag, kStripByteCountsTag, spans);
    next = tiff.Read(directory->NextField(), 4);
  }
  return spans;
}

// Clears the ranges, but no byte that a range of `kept` also covers.
void ClearUnlessKept(TiffStructure& tiff, const std::vector<Range>& cleared, const std::vector<Range>& kept) {
  const std::vector<Range> merged = Merged(kept);
  for (const Range& range : cleared) {
    if (!OverlapsAny(merged, range)) tiff.Clear(range);
  }
}

void DropThumbnail(TiffStructure& tiff, const Directory& first) {
  if (tiff.Read(first.NextField(), 4) == 0) return;
  const std::vector<Range> dropped = ThumbnailSpans(tiff, first);
  tiff.Write(first.NextField(), 4, 0);
  const std::vector<Range> kept = KeptSpans(tiff, first);
  ClearUnlessKept(tiff, dropped, kept);
  tiff.TrimZerosDownTo(Merged(kept).back().end);
}

// Takes the entry at `index` out of the directory: the later entries and the next-directory field
// move up one place, and the place they leave is cleared.
Directory WithoutEntry(TiffStructure& tiff, const Directory& directory, std::size_t index) {
  const Directory shorter{directory.offset, directory.entries - 1};
  for (std::size_t later = index + 1; later < directory.entries; ++later) {
    tiff.Copy(directory.Entry(later), directory.Entry(later - 1), kEntryBytes);
  }
  tiff.Write(shorter.NextField(), kNextFieldBytes, tiff.Read(directory.NextField(), kNextFieldBytes));
  tiff.Write(shorter.offset, kCountBytes, static_cast<std::uint32_t>(shorter.entries));
  tiff.Clear({shorter.Span().end, directory.Span().end});
  return shorter;
}

// Returns the first directory as it stands afterwards.
Directory DropLocation(TiffStructure& tiff, const Directory& first) {
  const std::optional<std::size_t> pointer = tiff.FindEntry(first, kGpsDirectoryTag);
  if (!pointer) return first;
  std::vector<Range> dropped;
  if (const std::optional<Directory> gps = tiff.SubDirectory(first, kGpsDirectoryTag)) AddSpans(tiff, *gps, dropped);
  const Directory shorter = WithoutEntry(tiff, first, (*pointer - first.Entry(0)) / kEntryBytes);
  std::vector<Range> kept = KeptSpans(tiff, shorter);
  const std::vector<Range> thumbnail = ThumbnailSpans(tiff, shorter);
  kept.insert(kept.end(), thumbnail.begin(), thumbnail.end());
  ClearUnlessKept(tiff, dropped, kept);
  return shorter;
}

// A new first directory at the block's end: the old one's entries with the orientation among them
// in tag order. The old directory stays where it was, unused; every offset still holds.
void AddOrientation(TiffStructure& tiff, const Directory& first, std::uint16_t orientation) {
  const std::size_t oldSize = tiff.Size();
  const std::size_t padding = oldSize % 2;  // directories start on a word boundary
  const Directory added{oldSize + padding, first.entries + 1};
  if (added.entries > kMaxShort || added.Span().end > UINT32_MAX) return;  // no room for one more
  tiff.Append(added.Span().end - oldSize);
  std::size_t position = 0;
  while (position < first.entries && tiff.Read(first.Entry(position), 2) < kOrientationTag) ++position;
  for (std::size_t index = 0; index < first.entries; ++index) {
    tiff.Copy(first.Entry(index), added.Entry(index < position ? index : index + 1), kEntryBytes);
  }
  const std::size_t entry = added.Entry(position);
  tiff.Write(entry, 2, kOrientationTag);
  tiff.Write(entry + kTypeInEntry, 2, kShortType);
  tiff.Write(entry + kCountInEntry, 4, 1);
  tiff.Write(entry + kValueInEntry, 2, orientation);
  tiff.Write(added.offset, kCountBytes, static_cast<std::uint32_t>(added.entries));
  tiff.Write(added.NextField(), 4, tiff.Read(first.NextField(), 4));
  tiff.Write(kFirstDirectoryField, 4, static_cast<std::uint32_t>(added.offset));
}

bool HasOrientationTag(const TiffStructure& tiff, const Directory& first) {
  return tiff.FindEntry(first, kOrientationTag).has_value();
}

}  // namespace

std::optional<std::string> EditedExif(std::string_view exif, const ExifEdit& edit) {
  std::optional<TiffStructure> tiff = TiffStructure::Open(exif);
  if (!tiff) return std::nullopt;
  const std::optional<Directory> first = tiff->FirstDirectory();
  if (!first) return std::nullopt;
  if (edit.orientation) {
    if (const std::optional<std::size_t> entry = SingleShort(*tiff, *first, kOrientationTag)) {
      tiff->Write(*entry + kValueInEntry, 2, *edit.orientation);
    }
  }
  if (edit.pixelSize) {
    SetSizeTag(*tiff, *first, kImageWidthTag, edit.pixelSize->width);
    SetSizeTag(*tiff, *first, kImageLengthTag, edit.pixelSize->height);
    if (const std::optional<Directory> sub = tiff->SubDirectory(*first, kExifDirectoryTag)) {
      SetSizeTag(*tiff, *sub, kPixelXDimensionTag, edit.pixelSize->width);
      SetSizeTag(*tiff, *sub, kPixelYDimensionTag, edit.pixelSize->height);
    }
  }
  const Directory kept = edit.dropLocation ? DropLocation(*tiff, *first) : *first;
  if (edit.dropThumbnail) DropThumbnail(*tiff, kept);
  // Last: it moves the first directory to the end, past anything cut off above.
  if (edit.orientation && edit.addOrientation && !HasOrientationTag(*tiff, kept)) {
    AddOrientation(*tiff, kept, *edit.orientation);
  }
  return std::move(*tiff).Take();
}

std::optional<std::uint16_t> ExifOrientationOf(std::string_view exif) {
  const std::optional<TiffStructure> tiff = TiffStructure::Open(exif);
  const std::optional<Directory> first = tiff ? tiff->FirstDirectory() : std::nullopt;
  if (!first) return std::nullopt;
  const std::optional<std::size_t> entry = SingleShort(*tiff, *first, kOrientationTag);
  if (!entry) return std::nullopt;
  return static_cast<std::uint16_t>(tiff->Read(*entry + kValueInEntry, 2));
}

std::string ExifWithOnlyOrientation(std::uint16_t orientation) {
  // Little-endian: the header, then a first directory of one entry and no next directory.
  std::string exif(kExifHeader);
  exif += std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
  exif += {static_cast<char>(orientation & 0xFF), static_cast<char>(orientation >> 8)};
  return exif + std::string(2 + kNextFieldBytes, '\0');
}

std::string_view ExifWithoutHeader(std::string_view exif) {
  if (exif.starts_with(kExifHeader)) exif.remove_prefix(kExifHeader.size());
  return exif;
}

std::string ExifWithHeader(std::string_view exif) {
  std::string block(kExifHeader);
  block += ExifWithoutHeader(exif);
  return block;
}

}  // namespace kolvane
