#pragma once
// A JPEG decoded with libjpeg at the reduced DCT scale that the image library's reader picks for a
// size hint ("jpeg:size"), each decoded row going straight through the streaming scale: the result
// is what the library's reader with that hint and its plain scale (ScaleImage) give together,
// without the picture at the decoder's scale ever being held.

#include <Magick++.h>

#include <string_view>

#include "engine/decode/geometry.h"
#include "engine/decode/reduced_picture.h"

namespace kolvane {

// While one lives on a thread, a progressive JPEG that this reader decodes there at 1/8 scale is
// drawn from its first scans alone, once they hold every component's DC coefficients, which are
// the 1/8-scale picture: a preview's decode. Everything else (and every decode without one: runs,
// byte-size forecasts) reads every scan.
class PreviewScansOnly {
 public:
  PreviewScansOnly();
  ~PreviewScansOnly();
  PreviewScansOnly(const PreviewScansOnly&) = delete;
  PreviewScansOnly& operator=(const PreviewScansOnly&) = delete;

  // Whether a picture was decoded from part of its scans while this lived.
  bool DecodedPartly() const { return partly_; }
  // How many scans the last progressive decode read.
  int ScansRead() const { return scansRead_; }

  // The one living on the calling thread, if any (the innermost).
  static PreviewScansOnly* OnThisThread();
  void NoteDecode(int scansRead, bool partly);

 private:
  PreviewScansOnly* outer_;
  int scansRead_ = 0;
  bool partly_ = false;
};

// Whether this reader takes a JPEG of `full` size to `size`: a reduction on both sides.
bool CanDecodeJpegReduced(Size full, Size size);

// Decodes the JPEG `bytes` reduced to `size` into `into` (whose read options it keeps).
// `described` is the library's ping of the file: the result has its attributes (markers read as
// profiles, comment, resolution, colour model, the jpeg:* properties). Only pictures of one grey
// or three colour components of 8 bits are taken, decoded with the library's parameters; anything
// else (CMYK, YCCK, 12 bits, a picture beyond the library's limits) and anything libjpeg reports
// (an error or a warning: corrupt data, a premature end) is left to the library, with `into` as
// it was. `keepGoing`, when given, is asked while the file is decoded.
ReducedRead DecodeJpegReduced(std::string_view bytes, const Magick::Image& described, Size size,
                              Magick::Image& into, const KeepGoing& keepGoing = {});

}  // namespace kolvane
