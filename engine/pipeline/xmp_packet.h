#pragma once
// Editing the properties of an XMP packet (the text the image library keeps as the "XMP" profile)
// that describe the picture, as far as a text edit can: the packet is outside input and is never
// parsed as a whole.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// The packet with every value of the property `name` (as "tiff:Orientation") set to `value`, in
// both forms RDF writes a simple property in: an attribute (tiff:Orientation="6") and an element
// (<tiff:Orientation>6</tiff:Orientation>). Everything else is kept as it was.
std::string WithXmpProperty(std::string_view xmp, std::string_view name, std::string_view value);

// Picks properties by their qualified name as the packet spells it ("exif:GPSLatitude").
using XmpPropertyTest = std::function<bool(std::string_view name)>;

// The packet without the properties `removes` picks, in both forms: an attribute of an element,
// and an element with all it holds (a structure or an array too). Everything else is kept as it
// was. Nullopt when the packet is too broken to tell where a tag, a value or a removed element
// ends: what it holds cannot be told apart.
std::optional<std::string> WithoutXmpProperties(std::string_view xmp, const XmpPropertyTest& removes);

}  // namespace kolvane
