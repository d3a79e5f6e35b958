#pragma once
// What a written file carries of the picture's metadata (its comment and the profiles the image
// library keeps: ICC, EXIF, XMP, IPTC, Photoshop's 8BIM resources, other APPn markers) under the
// Metadata choice of the JPEG parameters:
// - MetadataAll (and any other number): everything, as the picture has it;
// - MetadataNoLocation: everything but where the picture was taken: EXIF's GPS directory, the GPS
//   and place properties of XMP, the place datasets of IPTC, also within 8BIM resources. A block
//   too broken to edit is left out: what it holds cannot be told apart;
// - MetadataNone: the colour profile alone, and an EXIF block holding only the orientation when
//   the picture is kept as stored, turned or mirrored (else a viewer would show it wrongly).

#include <Magick++.h>

#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

class KeptMetadata {
 public:
  struct Profile {
    std::string_view name;  // as the image library names it
    std::string_view bytes;
  };

  // Views into `image` and into edited copies held here: `image` must outlive this object and
  // keep its profiles meanwhile.
  KeptMetadata(const MagickCore::Image& image, int metadata);
  KeptMetadata(const KeptMetadata&) = delete;
  KeptMetadata& operator=(const KeptMetadata&) = delete;

  // Null when no comment is kept.
  const char* Comment() const { return comment_; }
  // In the order the image keeps them.
  const std::vector<Profile>& Profiles() const { return profiles_; }

 private:
  void Keep(std::string_view name, std::string_view bytes) { profiles_.push_back({name, bytes}); }
  void KeepEdited(std::string_view name, std::string bytes);
  void KeepColourAndTurn(std::string_view name, std::string_view bytes);
  void KeepAllButLocation(std::string_view name, std::string_view bytes);

  const char* comment_ = nullptr;
  std::vector<Profile> profiles_;
  std::list<std::string> edited_;  // a list: the views into it stay valid as it grows
};

}  // namespace kolvane
