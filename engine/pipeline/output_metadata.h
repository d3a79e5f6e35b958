#pragma once
// The metadata a written picture carries, made to describe that picture rather than the one its
// file stored: a viewer reads the orientation, size and thumbnail of the EXIF block and the XMP
// packet, and would turn the picture again, or show what a crop cut away.

#include <Magick++.h>

namespace kolvane {

struct WrittenPicture {
  // Turned upright as it was read (the Upright setting): it stands as a viewer shows it.
  bool upright = true;
  // Turned, resized, cropped, framed or rotated: a thumbnail of the stored picture no longer shows it.
  bool reshaped = false;
};

// Sets the EXIF block and XMP packet of `image` (as the image library keeps them) to describe it:
// its size in pixels in the size tags they have; orientation 1 when upright; and no EXIF
// thumbnail (it is dropped, not made anew) once reshaped. A picture kept as stored keeps its
// recorded orientation, in an EXIF block made for it when the file recorded it elsewhere (a TIFF's
// own tag). A block too broken to edit is written as it was read.
void DescribeWrittenPicture(Magick::Image& image, const WrittenPicture& written);

}  // namespace kolvane
