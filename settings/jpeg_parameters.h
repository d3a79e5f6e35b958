#pragma once

namespace kolvane {

// The JPEG encoder's parameters, one value per process.
struct JpegParameters {
  int Compress = 75;  // quality 0..100; 0 is encoded as libjpeg's minimum 1
  int Smooth = 0;     // libjpeg smoothing factor 0..100
  bool OptimizeHuffman = true;
  // The largest file wanted, in bytes: the quality is lowered until the file fits. 0 = no limit.
  int MaxBytes = 0;

  bool operator==(const JpegParameters&) const = default;
};

}  // namespace kolvane
