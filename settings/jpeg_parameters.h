#pragma once

namespace kolvane {

// What a written file keeps of the input's metadata (its comment, EXIF, XMP, IPTC and other
// markers): everything, everything but where the picture was taken, or only the colour profile.
enum MetadataIndex { MetadataAll = 0, MetadataNoLocation = 1, MetadataNone = 2 };

// The kind of file written (see settings/output_format.h for what each one carries).
enum OutputFormatIndex { FormatJpeg = 0, FormatWebp = 1, FormatAvif = 2, FormatPng = 3 };

// The encoder's parameters, one value per process. The quality and the size limit serve every
// format that has a quality; smoothing and the Huffman choice are JPEG's own.
struct JpegParameters {
  int Compress = 75;  // quality 0..100; 0 is encoded as libjpeg's minimum 1
  int Smooth = 0;     // libjpeg smoothing factor 0..100
  bool OptimizeHuffman = true;
  // The largest file wanted, in bytes: the quality is lowered until the file fits. 0 = no limit.
  int MaxBytes = 0;
  int Metadata = MetadataAll;  // a MetadataIndex; any other number keeps everything
  int OutputFormat = FormatJpeg;  // an OutputFormatIndex; any other number writes JPEG

  bool operator==(const JpegParameters&) const = default;
};

}  // namespace kolvane
