#pragma once
// The settings record shared by the pipeline, the naming, the batch run, the settings files,
// the command line and the settings panel. Default member values are the reset values.

#include <string>

#include "platform/colour_ref.h"

namespace kolvane {

// A list whose index read from a file lies outside its entries has no entry chosen.
constexpr int kNoListEntry = -1;

enum CropAnchorIndex { AnchorLeftTop = 0, AnchorCenter = 1, AnchorRightBottom = 2 };
enum RotateIndex { Rotate0 = 0, Rotate90 = 1, Rotate180 = 2, Rotate270 = 3 };
enum NameIndex { NameFile = 0, NameFileIndex = 1, NameIndexFile = 2 };

struct ResizeGroup {
  bool EnableResize = false;
  bool EnableWidth = false;
  int Width = 800;  // pixels
  bool EnableHeight = true;
  int Height = 600;  // pixels
  // At most one is on through the panel; a file may set any combination and the first on counts.
  bool DoNothing = true;
  bool DoCrop = false;
  int CropAnchor = AnchorLeftTop;  // kept while DoCrop is off
  bool DoStretch = false;
  // A light unsharp mask once the picture has its size: a reduced photo looks soft without it.
  bool Sharpen = false;

  bool operator==(const ResizeGroup&) const = default;
};

struct BorderGroup {
  bool EnableBorder = false;
  int Width = 0;  // pixels on each side
  ColorRef Color = MakeColorRef(0, 0, 0);
  bool ThreeD = false;

  bool operator==(const BorderGroup&) const = default;
};

// Percentages 0..200 where 100 leaves the component unchanged. A value read from a file is kept
// as read; the pipeline holds it to 0..200 as a slider would.
struct ImageGroup {
  int Hue = 100;
  int Saturation = 100;
  int Lightness = 100;

  bool operator==(const ImageGroup&) const = default;
};

struct FileNamesGroup {
  std::string Prefix;
  int Name = NameFile;
  std::string Suffix;
  std::string Folder;         // not reset; empty means the browsed folder
  bool ExploreFiles = false;  // not reset
  // A folder run writes the output of IN/a/b/p.png to OUT/a/b/p.jpg; off, every output goes
  // straight into the output folder.
  bool KeepFolders = false;
  int IndexDigits = 0;      // the running index is padded with zeros to this many digits; 0: not padded
  bool KeepDate = false;    // the output gets its input's modification time

  bool operator==(const FileNamesGroup&) const = default;
};

struct ConversionSettings {
  ResizeGroup Resize;
  BorderGroup Border;
  ImageGroup Image;
  int Rotate = Rotate0;
  // A photo stored sideways or mirrored with the orientation its camera recorded is turned upright
  // as it is read, before every step; off, the stored pixels go through and keep their tag.
  bool Upright = true;
  // Transparent and partly transparent pixels are laid over this colour: JPEG has no transparency,
  // and the colour a file stores beneath a transparent pixel is no part of its picture.
  ColorRef Background = MakeColorRef(255, 255, 255);
  FileNamesGroup FileNames;

  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace kolvane
