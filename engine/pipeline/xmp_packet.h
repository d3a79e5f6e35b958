#pragma once
// Editing the properties of an XMP packet (the text the image library keeps as the "XMP" profile)
// that describe the picture, as far as a text edit can: the packet is outside input and is never
// parsed as a whole.

#include <string>
#include <string_view>

namespace kolvane {

// The packet with every value of the property `name` (as "tiff:Orientation") set to `value`, in
// both forms RDF writes a simple property in: an attribute (tiff:Orientation="6") and an element
// (<tiff:Orientation>6</tiff:Orientation>). Everything else is kept as it was.
std::string WithXmpProperty(std::string_view xmp, std::string_view name, std::string_view value);

}  // namespace kolvane
